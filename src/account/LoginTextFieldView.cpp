/*
 * Wraps a frameless line edit in a white card and keeps mouse clicks on it from reaching the
 * widgets behind.
 */
#include "account/LoginTextFieldView.h"

#include "account/LayerView.h"
#include "account/LoginStyle.h"
#include "platform/Anchors.h"

#include <QLineEdit>
#include <QMouseEvent>

// The card must be initialised first, as it is the line edit's parent; the declaration order in
// the class ensures this.
LoginTextFieldView::LoginTextFieldView(QWidget* parent)
    : QWidget(parent)
    , m_bgView(LoginStyle::card(this))
    , m_textFiled(new QLineEdit(m_bgView))
{
    m_textFiled->setPlaceholderText(QStringLiteral("手机号"));
    m_textFiled->setFrame(false);
    m_textFiled->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    Anchors::make(m_bgView).edges(this);
    Anchors::make(m_textFiled).left(m_bgView, -1).right(m_bgView, 2).centerY(m_bgView);
}

QString LoginTextFieldView::text() const
{
    return m_textFiled->text();
}

void LoginTextFieldView::setText(const QString& text)
{
    m_textFiled->setText(text);
}

void LoginTextFieldView::mousePressEvent(QMouseEvent* event)
{
    // An ignored mouse event would travel on to the parent widget, and a click beside the text
    // could trigger something there.
    event->accept();
}

void LoginTextFieldView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
