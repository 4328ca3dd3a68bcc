#include "live/rows/TranslateCell.h"

#include "app/PXGlobalOptionManager.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "records/SubtitleDisplay.h"

namespace {
void applyHexColor(QLabel* label, const QString& hex, double alpha = 1.0)
{
    // A text that is not a hex colour keeps the label's colour.
    const std::optional<QColor> color = colorFromHex(hex, alpha);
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
    // The mark of a failed translation is fainter than a translation.
    const bool untranslated = model() && model()->untranslated();
    applyHexColor(targetLab(), options.translationTextColor(), untranslated ? 0.55 : 1.0);
    const SubtitleDisplay mode = options.isShowBilingual();
    sourceLab()->setVisible(mode != SubtitleDisplay::translationOnly);
    targetLab()->setVisible(mode != SubtitleDisplay::originalOnly);
}
