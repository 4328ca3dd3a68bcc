/*
 * Places the image and its caption in one vertically centred row.
 */
#include "account/LoginSelectButtonView.h"

#include "kit/ImageView.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

LoginSelectButtonView::LoginSelectButtonView(QWidget* parent)
    : ImageCaptionView(QStringLiteral("自动登录"), 16, QStringLiteral("login_nomel"), parent)
{
    Anchors::make(logoImg()).left(this).centerY(this).size(15, 15);
    // The caption starts 20 from the left edge: 15 of image plus the gap of 5.
    Anchors::make(textFiled()).left(logoImg(), 5, Anchors::Right).centerY(this);
}
