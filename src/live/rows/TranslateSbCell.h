#pragma once

#include "live/rows/TranscriptCell.h"

// A row of the speech-recognition window: the recognised text alone, in
// black, 10 below it; the window writes the text and sets the font size.
class TranslateSbCell : public TranscriptCell {
    Q_OBJECT
public:
    explicit TranslateSbCell(QWidget* parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("TranslateSbCell"); }
    QString identifier() const override { return reuseIdentifier(); }
};
