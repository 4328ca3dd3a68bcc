#pragma once

#include "records/PXTranslationHistoryDetailsModel.h"

#include <QColor>
#include <QLabel>
#include <QWidget>
#include <optional>

class QVBoxLayout;

// The common frame of the transcript row views: the original text above
// the translation (or the original alone), both word-wrapped labels filling
// the row's width, 5 between them and a bottom margin below, so a row is as
// tall as its wrapped text. A hidden label keeps its place and height.
// Clicks on a row are swallowed, so they select nothing.
class TranscriptCell : public QWidget {
    Q_OBJECT
public:
    // The identifier hosts reuse rows by.
    virtual QString identifier() const = 0;

    const std::optional<PXTranslationHistoryDetailsModel>& model() const { return m_model; }
    // Shows the line; each member applies its own styling afterwards.
    void setModel(const PXTranslationHistoryDetailsModel& model);

    QLabel* sourceLab() const { return m_sourceLab; }
    // None in a single-label row.
    QLabel* targetLab() const { return m_targetLab; }

    // What the translation line says for a sentence whose translation failed.
    static QString untranslatedMark() { return QStringLiteral("（未翻译）"); }

    // The colour a label's text is drawn in, whatever role its host gives it.
    static QColor textColor(const QLabel* label);

    // Both labels at a pixel size of the system font.
    void setTextPixelSize(int pixelSize);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    TranscriptCell(bool twoLabels, int bottomMargin, const QColor& textColor, QWidget* parent);
    virtual void modelDidChange() { }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QLabel* makeLabel(const QColor& color);

    std::optional<PXTranslationHistoryDetailsModel> m_model;
    QLabel* m_sourceLab = nullptr;
    QLabel* m_targetLab = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
