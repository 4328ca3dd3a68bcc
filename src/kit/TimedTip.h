#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class CustomTipView;
class QWidget;

// One tip card of a screen shown over a host for a while. Each show
// replaces the text and restarts the time, so a fresh notice always gets
// its own full time.
class TimedTip : public QObject {
    Q_OBJECT
public:
    explicit TimedTip(QObject* parent = nullptr);
    ~TimedTip() override;

    CustomTipView* view();
    void show(QWidget* host, const QString& text, int ms);
    void show(QWidget* host, int ms); // the card's current text
    void hide();
    bool isShown() const;

private:
    QPointer<CustomTipView> m_view;
    QTimer m_timer;
};
