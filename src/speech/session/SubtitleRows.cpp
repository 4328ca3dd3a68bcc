/*
 * Holds the subtitle rows and reports each change by signal. Changes to single rows go through
 * putRow, which stores the row and emits rowAppended or rowReplaced before the caller emits
 * rowFinished or rowChanged, so listeners find the row in place. Partial and final results work on
 * the last row, steered by isFirstData, while upsertRow finds its row by sentence index.
 */
#include "speech/session/SubtitleRows.h"

SubtitleRows::SubtitleRows(QObject* parent)
    : QObject(parent)
{
}

const PXTranslationHistoryDetailsModel* SubtitleRows::rowAt(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    return &m_rows[index];
}

PXTranslationHistoryDetailsModel SubtitleRows::makeRow(const QString& text, const QString& translation)
{
    PXTranslationHistoryDetailsModel row = PXTranslationHistoryDetailsModel::initWithCurrentTime();
    row.sourceText = text;
    row.resultText = translation;
    return row;
}

void SubtitleRows::clear()
{
    m_rows.clear();
    emit rowsReset();
}

int SubtitleRows::putRow(int index, const PXTranslationHistoryDetailsModel& row)
{
    if (index < 0) {
        m_rows.append(row);
        emit rowAppended(int(m_rows.size()) - 1);
        return int(m_rows.size()) - 1;
    }
    if (index >= m_rows.size())
        return -1;
    m_rows[index] = row;
    emit rowReplaced(index);
    return index;
}

int SubtitleRows::sentenceRow(qint64 sentence) const
{
    // A sentence's row is among the last ones.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (m_rows[i].index == sentence)
            return i;
    }
    return -1;
}

void SubtitleRows::appendRow(const PXTranslationHistoryDetailsModel& row)
{
    emit rowFinished(putRow(-1, row));
}

void SubtitleRows::replaceRow(int index, const PXTranslationHistoryDetailsModel& row)
{
    // The sign is checked first because putRow takes a negative index as a request to append.
    if (index >= 0 && putRow(index, row) >= 0)
        emit rowFinished(index);
}

void SubtitleRows::handleTranslationPartial(const QString& text, const QString& translation)
{
    const PXTranslationHistoryDetailsModel row = makeRow(text, translation);
    if (isFirstData || m_rows.isEmpty()) {
        putRow(-1, row);
        isFirstData = false;
    } else {
        putRow(int(m_rows.size()) - 1, row);
    }
    emit rowChanged(text, translation, false);
}

void SubtitleRows::handleTranslationFinal(const QString& text, const QString& translation, bool untranslated)
{
    PXTranslationHistoryDetailsModel row = makeRow(text, translation);
    if (untranslated)
        row.markUntranslated();
    // Read before the flag is set again: false means an interim result has already opened this
    // sentence's row.
    const bool opened = !isFirstData;
    isFirstData = true;
    // A partial followed by its final leaves one row; two finals in a row leave two.
    const int at = putRow(opened && !m_rows.isEmpty() ? int(m_rows.size()) - 1 : -1, row);
    emit rowFinished(at);
    // The translation is taken from the row, since markUntranslated can make it differ from the
    // argument.
    emit rowChanged(text, row.resultText, true);
}

void SubtitleRows::upsertRow(const PXTranslationHistoryDetailsModel& row, bool finished)
{
    // An unknown sentence gives -1, which putRow treats as an append, so one call covers both
    // cases.
    const int at = putRow(sentenceRow(row.index), row);
    if (finished)
        emit rowFinished(at);
}
