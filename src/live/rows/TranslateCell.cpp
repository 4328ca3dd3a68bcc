#include "live/rows/TranslateCell.h"

#include "app/PXGlobalOptionManager.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "records/SubtitleDisplay.h"

namespace {
void applyHexColor(QLabel* label, const QString& hex)
{
    // A text that is not a hex colour keeps the label's colour.
    const std::optional<QColor> color = colorFromHex(hex, 1.0);
    if (!color)
        return;
    Style::setTextColor(label, *color);
}
}

TranslateCell::TranslateCell(const PXGlobalOptionManager& options, QWidget* parent)
    : TranscriptCell(true, 15, Qt::white, parent)
    , m_options(options)
{
}

void TranslateCell::modelDidChange()
{
    const PXGlobalOptionManager& options = m_options;
    setTextPixelSize(int(options.fontSize()));
    applyHexColor(sourceLab(), options.originalTextColor());
    applyHexColor(targetLab(), options.translationTextColor());
    const SubtitleDisplay mode = options.isShowBilingual();
    sourceLab()->setVisible(mode != SubtitleDisplay::translationOnly);
    targetLab()->setVisible(mode != SubtitleDisplay::originalOnly);
}
