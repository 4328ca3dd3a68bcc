/*
 * Builds a JSON array of made-up translation sessions whose texts and times follow from their
 * index.
 */
#pragma once

#include "records/PXHistoryListModel.h"

#include <QJsonArray>

namespace MoveTest {
// `count` saved sessions in their stored form, two transcript lines each.
inline QJsonArray sessions(int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        PXTranslationHistoryDetailsModel line;
        // Seconds wrap at 60 and are padded to two digits, so index 65 gives 10:00:05.
        line.time = QStringLiteral("2024-05-01 10:00:%1").arg(i % 60, 2, 10, QLatin1Char('0'));
        line.sourceText = QStringLiteral("第%1句").arg(i);
        line.resultText = QStringLiteral("Sentence %1").arg(i);
        PXHistoryListModel m = PXHistoryListModel::makeNow(
            QStringLiteral("同声传译"), QString::number(1700000000 + i), 0, { line, line });
        // Set to the same number as the name passed above, so each session has its own fixed time.
        m.timeStr = 1700000000 + i;
        out.append(m.toJson());
    }
    return out;
}
}
