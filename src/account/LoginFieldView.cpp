/*
 * Puts one line editor on a card that fills the widget; text() and setText() go straight to the
 * editor, so no second copy can get out of step.
 */
#include "account/LoginFieldView.h"

#include "account/LayerView.h"
#include "account/LoginStyle.h"
#include "platform/ui/Anchors.h"

#include <QLineEdit>
#include <QMouseEvent>

LoginFieldView::LoginFieldView(QWidget* parent)
    : QWidget(parent)
    , m_bgView(LoginStyle::card(this))
    , m_textFiled(new QLineEdit(m_bgView))
{
    m_textFiled->setPlaceholderText(QStringLiteral("手机号"));
    Anchors::make(m_bgView).edges(this);
}

QString LoginFieldView::text() const
{
    return m_textFiled->text();
}

void LoginFieldView::setText(const QString& text)
{
    m_textFiled->setText(text);
}

// Accepting the press keeps Qt from offering it to the parent widget.
void LoginFieldView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LoginFieldView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
