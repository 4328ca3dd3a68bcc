#pragma once

#include "live/rows/TranscriptCell.h"

// A transcript line in the record detail of a saved session: both texts in
// grey 14-pixel text whatever the subtitle settings are.
class HistoryTranslateCell : public TranscriptCell {
    Q_OBJECT
public:
    explicit HistoryTranslateCell(QWidget* parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("HistoryTranslateCell"); }
    QString identifier() const override { return reuseIdentifier(); }

protected:
    void modelDidChange() override;
};
