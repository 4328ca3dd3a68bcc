/*
 * Sets up a single-label row, so targetLab() stays null.
 */
#include "live/rows/TranslateSbCell.h"

TranslateSbCell::TranslateSbCell(QWidget* parent)
    : TranscriptCell(false, 10, Qt::black, parent)
{
}
