/*
 * Sets up a two-label row with 15 below the text.
 */
#include "live/rows/TranslateEjCell.h"

#include "kit/Palette.h"

TranslateEjCell::TranslateEjCell(QWidget* parent)
    : TranscriptCell(true, 15, color333333(), parent)
{
}
