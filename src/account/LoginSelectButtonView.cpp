#include "account/LoginSelectButtonView.h"

#include "kit/ImageView.h"
#include "account/LoginStyle.h"
#include "kit/Palette.h"
#include "platform/Anchors.h"

#include <QLabel>
#include <QMouseEvent>

LoginSelectButtonView::LoginSelectButtonView(QWidget* parent)
    : QWidget(parent)
    , m_textFiled(LoginStyle::label(QStringLiteral("自动登录"), 16, color333333(), this))
    , m_logoImg(new ImageView(QStringLiteral("login_nomel"), this))
{
    Anchors::make(m_logoImg).left(this).centerY(this).size(15, 15);
    Anchors::make(m_textFiled).left(m_logoImg, 5, Anchors::Right).centerY(this);
}

void LoginSelectButtonView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LoginSelectButtonView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
