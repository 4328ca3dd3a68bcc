/*
 * Gives the forms their common frame and turns button clicks into numbers. A derived constructor
 * adds its rows to bgView() and passes its buttons to reportClicks. A click then runs didTap1,
 * which reads the button's tag, and report, which calls didSelectItem.
 */
#include "account/LoginFormView.h"

#include "account/LoginLeftView.h"
#include "account/LoginStyle.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

LoginFormView::LoginFormView(Desktop& desktop, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_leftView(new LoginLeftView(desktop, this))
    , m_bgView(LoginStyle::card(this))
    , m_titleLab(Style::label(title, 20, Qt::black, m_bgView))
{
    // The form fills its page in white, the margin right of the card too,
    // whatever colour the window has (grey after a forced sign-out).
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    Anchors::make(m_leftView).left(this).top(this).bottom(this).width(400);
    Anchors::make(m_bgView).top(this).bottom(this).right(this, -20).width(380);
}

void LoginFormView::reportClicks(std::initializer_list<QPushButton*> buttons)
{
    for (QPushButton* button : buttons)
        connect(button, &QPushButton::clicked, this, [this, button] { didTap1(button); });
}

void LoginFormView::didTap1(QWidget* view)
{
    // The tag is read at click time, so each button must carry a FormTag number by then; 2, for
    // example, becomes FormTag::back and leaves report as 2 again.
    report(static_cast<FormTag>(LoginStyle::tag(view)));
}

void LoginFormView::report(FormTag tag)
{
    // Calling an empty std::function throws, so a click without a handler is dropped.
    if (didSelectItem)
        didSelectItem(tagCode(tag));
}

void LoginFormView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LoginFormView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
