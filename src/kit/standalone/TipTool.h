// Not opened by the program: kept for the one-second tip of the stand-alone picture screens; only tests use it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class CustomTipView;
class QWidget;

// Shows the one transient tip over a view for one second. A new tip
// replaces the shown one and gets its own full second. Each window has one,
// found from any view in it, made on first use and destroyed with it.
class TipTool : public QObject {
    Q_OBJECT
public:
    // The tip of the window the view lies in.
    static TipTool& of(QWidget& view);
    ~TipTool() override;

    CustomTipView* tipView();

    void showTip(QWidget* view, const QString& text);
    void showTip(const QString& text, QWidget* view) { showTip(view, text); }

    static constexpr int kShowMs = 1000;

private:
    explicit TipTool(QWidget* window);

    QPointer<CustomTipView> m_tipView;
    QTimer m_removal;
};
