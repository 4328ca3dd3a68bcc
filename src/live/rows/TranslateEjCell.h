#pragma once

#include "live/rows/TranscriptCell.h"

// A row of the translation-headphones window: the original above the
// translation in grey; the window sets the font size after the line.
class TranslateEjCell : public TranscriptCell {
    Q_OBJECT
public:
    explicit TranslateEjCell(QWidget* parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("TranslateEjCell"); }
    QString identifier() const override { return reuseIdentifier(); }
};
