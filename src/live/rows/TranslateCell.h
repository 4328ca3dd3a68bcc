#pragma once

#include "live/rows/TranscriptCell.h"

class PXGlobalOptionManager;

// A subtitle row of the interpreting window: font size, colours and which
// of the two texts show come from the global subtitle settings, read each
// time a line is assigned (display mode 0 the translation only, 1 the
// original only, anything else both).
class TranslateCell : public TranscriptCell {
    Q_OBJECT
public:
    explicit TranslateCell(const PXGlobalOptionManager& options, QWidget* parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("TranslateCell"); }
    QString identifier() const override { return reuseIdentifier(); }

protected:
    void modelDidChange() override;

private:
    const PXGlobalOptionManager& m_options;
};
