#include "account/LoginSecureFieldView.h"

#include "account/LayerView.h"
#include "account/LoginStyle.h"
#include "platform/Anchors.h"

#include <QLineEdit>
#include <QMouseEvent>

LoginSecureFieldView::LoginSecureFieldView(QWidget* parent)
    : QWidget(parent)
    , m_bgView(LoginStyle::card(this))
    , m_textFiled(new QLineEdit(m_bgView))
{
    m_textFiled->setPlaceholderText(QStringLiteral("手机号"));
    m_textFiled->setEchoMode(QLineEdit::Password);
    m_textFiled->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; }"));
    Anchors::make(m_bgView).edges(this);
    Anchors::make(m_textFiled).left(m_bgView, -1).top(m_bgView, -1).right(m_bgView, 2).bottom(m_bgView, 2);
}

QString LoginSecureFieldView::text() const
{
    return m_textFiled->text();
}

void LoginSecureFieldView::setText(const QString& text)
{
    m_textFiled->setText(text);
}

void LoginSecureFieldView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LoginSecureFieldView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
