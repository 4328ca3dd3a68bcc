#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// A single-click recogniser attached to a widget: it fires when the left
// button is pressed and released inside the widget (or its children that
// pass the click on), once for every click, so a quick double click fires
// twice. It watches the widget's events, so it also fires on
// widgets that swallow their mouse events. The recognised release is
// consumed by the recogniser. It belongs to the widget.
class ClickRecognizer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(ClickRecognizer&)>;

    ClickRecognizer(QWidget* view, Action action = {});

    // A clickable view shows the pointing hand unless its owner chose
    // another cursor before attaching (a card's dimmed backdrop keeps the
    // arrow).
    static ClickRecognizer* attach(QWidget* view, Action action);
    // Runs the recognisers of the view as a click would (the keyboard's way
    // to press a view used as a button); false when none is enabled.
    static bool performClick(QWidget* view);
    // Number of click recognisers on a widget.
    static int countOn(const QWidget* view);

    QWidget* view() const { return m_view.data(); }
    void setAction(Action action) { m_action = std::move(action); }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void fire();

private:
    QPointer<QWidget> m_view;
    Action m_action;
    bool m_pressed = false;
    bool m_enabled = true;
};
