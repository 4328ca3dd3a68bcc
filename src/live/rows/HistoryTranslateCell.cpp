#include "live/rows/HistoryTranslateCell.h"

#include "kit/Palette.h"
#include "kit/Style.h"

HistoryTranslateCell::HistoryTranslateCell(QWidget* parent)
    : TranscriptCell(true, 15, Qt::white, parent)
{
}

void HistoryTranslateCell::modelDidChange()
{
    setTextPixelSize(14);
    // Both colour roles: inside a scroll area's viewport a label draws its
    // text with the Text role.
    Style::setTextColor(sourceLab(), color333333());
    // The mark of a failed translation is fainter than a translation.
    Style::setTextColor(targetLab(), model() && model()->untranslated() ? color999999() : color333333());
}
