/*
 * Passes fixed picture and scroll settings to the shared guide view.
 */
#include "screen/ScreenTranslateUsrView.h"

ScreenTranslateUsrView::ScreenTranslateUsrView(QWidget* parent)
    : UsageGuideView({ QStringLiteral("use_img"), 360, 300, Qt::ScrollBarAlwaysOn, std::nullopt }, parent)
{
}
