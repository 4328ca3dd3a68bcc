/*
 * Passes its title and button caption to the alert frame, then attaches one handler to three of
 * the frame's views, so a click on whichever of them takes the alert off its parent.
 */
#include "home/standalone/VersionAlertView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"

VersionAlertView::VersionAlertView(QWidget* parent)
    : VersionAlertFrame(QStringLiteral("版本更新"), QStringLiteral("确定"), parent)
{
    ClickRecognizer::attach(sharedView(), [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(sureBtn(), [this](ClickRecognizer&) { didTap1(); });
}

void VersionAlertView::didTap1()
{
    removeFromSuperview();
}
