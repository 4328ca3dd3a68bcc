#pragma once

#include "records/PXTranslationHistoryDetailsModel.h"

#include <QList>
#include <QObject>
#include <QString>

// The subtitle rows of a live window: one row per sentence, each with the
// recognised text and its translation. Engines that deliver text and
// translation together call the partial/final handlers; the text-only
// engines' sentences (SentenceTranslations) are rows keyed by a sentence
// index. Every change builds a new row (with a new time) and is reported as
// a signal, so a table can update just that row, and as rowChanged for live
// sharing. A row that holds a sentence's final text (a final result, a
// sentence's final text or its translation, or a row a window with its own
// rules puts in) is reported as rowFinished too; interim texts are not.
//
// GUI thread only: engines post their results here first.
class SubtitleRows : public QObject {
    Q_OBJECT
public:
    explicit SubtitleRows(QObject* parent = nullptr);

    const QList<PXTranslationHistoryDetailsModel>& rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    // The row at an index; none when out of range.
    const PXTranslationHistoryDetailsModel* rowAt(int index) const;

    // True: the next interim result opens a new row. Starts true.
    bool isFirstData = true;
    // Sentence index of the next sentence of the text-only engines, taken
    // when its first text is recognised; never reset.
    qint64 startIndex = 0;

    // Empties the rows (a session start).
    void clear();

    // Interim result with its translation: appends a row when isFirstData is
    // set or there are no rows, otherwise overwrites the last row.
    void handleTranslationPartial(const QString& text, const QString& translation);
    // Final result: overwrites the row of the sentence the interim results
    // opened; a final result with no interim before it (isFirstData set)
    // appends, so the previous sentence is never lost. Sets isFirstData. A
    // final whose translation failed is marked untranslated (and carries
    // none).
    void handleTranslationFinal(const QString& text, const QString& translation, bool untranslated = false);

    // Replaces the last row with the row's sentence index, or appends it;
    // reported as finished when it holds the sentence's final text.
    void upsertRow(const PXTranslationHistoryDetailsModel& row, bool finished = true);
    // Tells the live share of a row change (rowChanged) that the rows'
    // owner orders itself.
    void announceChange(const QString& text, const QString& translation, bool isSentence)
    {
        emit rowChanged(text, translation, isSentence);
    }

    // Plain edits for windows with their own rules; each row put in is a
    // finished one (a sentence's final text).
    void appendRow(const PXTranslationHistoryDetailsModel& row);
    // Replaces the row at an index; an index out of range changes nothing.
    void replaceRow(int index, const PXTranslationHistoryDetailsModel& row);

    static PXTranslationHistoryDetailsModel makeRow(const QString& text, const QString& translation);

signals:
    void rowsReset();
    void rowAppended(int index);
    void rowReplaced(int index);
    // One per row change, for the live-share message.
    void rowChanged(const QString& text, const QString& translation, bool isSentence);
    // The row at the index now holds a sentence's final text (after its
    // rowAppended or rowReplaced). A later final text of the same sentence
    // may replace it again.
    void rowFinished(int index);

private:
    // Puts the row at the index, or appends it at -1; the index it got, or
    // -1 when the index was out of range.
    int putRow(int index, const PXTranslationHistoryDetailsModel& row);
    // The index of the last row with the sentence index; -1 when none.
    int sentenceRow(qint64 sentence) const;

    QList<PXTranslationHistoryDetailsModel> m_rows;
};
