#include "account/CounstomImgBtnView.h"

#include "kit/ImageView.h"
#include "account/LoginStyle.h"
#include "kit/Palette.h"
#include "platform/Anchors.h"

#include <QLabel>
#include <QMouseEvent>

CounstomImgBtnView::CounstomImgBtnView(QWidget* parent)
    : QWidget(parent)
    , m_textFiled(LoginStyle::label(QStringLiteral("手机号码注册"), 12, color333333(), this))
    , m_logoImg(new ImageView(QStringLiteral("phone_zc"), this))
{
    Anchors::make(m_logoImg).top(this).centerX(this).size(32, 32);
    Anchors::make(m_textFiled).top(m_logoImg, 10, Anchors::Bottom).centerX(this);
}

void CounstomImgBtnView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void CounstomImgBtnView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
