/*
 * Pins the image to the tile's top edge and the caption 10 pixels below the image, each centred
 * horizontally.
 */
#include "account/CounstomImgBtnView.h"

#include "kit/ImageView.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

CounstomImgBtnView::CounstomImgBtnView(QWidget* parent)
    : ImageCaptionView(QStringLiteral("手机号码注册"), 12, QStringLiteral("phone_zc"), parent)
{
    Anchors::make(logoImg()).top(this).centerX(this).size(32, 32);
    Anchors::make(textFiled()).top(logoImg(), 10, Anchors::Bottom).centerX(this);
}
