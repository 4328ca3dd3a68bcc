#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class CustomSuccessTipView;
class HomeTipNoView;
class QWidget;

// Presenter of the in-window message card and success card. Each window
// has one, found from any view in it, made on first use and destroyed with
// the window. Each card is one instance, moved to the new host on every
// show, so at most one of each is on the window. The host is the given
// view's parent, or the view itself when it has none.
//
//   TipAlertView::of(*this).showMessage(this, "请输入手机号");
class TipAlertView : public QObject {
    Q_OBJECT
public:
    // The presenter of the window the view lies in.
    static TipAlertView& of(QWidget& view);
    ~TipAlertView() override;

    HomeTipNoView* tipView();
    CustomSuccessTipView* suceessView();

    void showMessage(QWidget* view, const QString& message, const QString& buttonTitle = QStringLiteral("确定"));
    void showMessage(const QString& message, QWidget* view, const QString& buttonTitle = QStringLiteral("确定"));
    void showSuccess(QWidget* view, const QString& message, const QString& buttonTitle = QStringLiteral("确定"));
    void showSuccess(const QString& message, QWidget* view, const QString& buttonTitle = QStringLiteral("确定"));

    void sureTip(); // closes the message card
    void sureTip1(); // closes the success card

private:
    explicit TipAlertView(QWidget* window);
    static QWidget* hostFor(QWidget* view);

    QPointer<HomeTipNoView> m_tipView;
    QPointer<CustomSuccessTipView> m_successView;
};
