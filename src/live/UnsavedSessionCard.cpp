#include "live/UnsavedSessionCard.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

namespace {
constexpr int kButtonWidth = 128;
constexpr int kButtonGap = 12;
}

UnsavedSessionCard::UnsavedSessionCard(QWidget* parent)
    : HomeTipNoView(parent)
{
    setObjectName(QStringLiteral("UnsavedSessionCard"));
    QWidget* box = bgView();
    retryBtn()->titleLab()->setText(retryTitle());
    m_saveAsBtn = new CustomButton(box);
    m_saveAsBtn->styleFilled(Qt::white, 20, saveAsTitle(), systemFont15(), Qt::black);
    ViewExt::setBorderWidth(m_saveAsBtn, 1);
    ViewExt::setBorderColor(m_saveAsBtn, QColor(Qt::black));
    // The two buttons side by side where the card's one button was.
    const qreal offset = (kButtonWidth + kButtonGap) / 2.0;
    Anchors::make(retryBtn()).centerX(box, -offset).size(kButtonWidth, 40);
    Anchors::make(m_saveAsBtn).centerX(box, offset).top(tipLab(), 40, Anchors::Bottom).size(kButtonWidth, 40);
    ClickRecognizer::attach(retryBtn(), [this](ClickRecognizer&) {
        if (retry)
            retry();
    });
    ClickRecognizer::attach(m_saveAsBtn, [this](ClickRecognizer&) {
        if (saveAs)
            saveAs();
    });
}
