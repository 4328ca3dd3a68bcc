#include "live/rows/HistoryTranslateCell.h"

#include "kit/Palette.h"

HistoryTranslateCell::HistoryTranslateCell(QWidget* parent)
    : TranscriptCell(true, 15, Qt::white, parent)
{
}

void HistoryTranslateCell::modelDidChange()
{
    setTextPixelSize(14);
    for (QLabel* label : { sourceLab(), targetLab() }) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color333333());
        label->setPalette(palette);
    }
}
