/*
 * Computes a list of sessions wholly from their indices, so that the texts, names and line times
 * are the same in each run.
 */
#include "support/ManySessions.h"

QList<PXHistoryListModel> manySessions(int count)
{
    QList<PXHistoryListModel> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        QList<PXTranslationHistoryDetailsModel> lines;
        for (int j = 0; j < 3; ++j) {
            PXTranslationHistoryDetailsModel l;
            l.time = QStringLiteral("2024-05-01 10:%1:%2")
                         .arg(j, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'));
            l.sourceText = QStringLiteral("大家好，欢迎参加今天的会议，这是第%1句。").arg(j);
            l.resultText = QStringLiteral("Hello everyone, welcome to today's meeting, sentence %1.").arg(j);
            lines.append(l);
        }
        list.append(PXHistoryListModel::makeNow(i % 3 == 0 ? QStringLiteral("同声传译") : QStringLiteral("耳机翻译"),
            QString::number(1700000000 + i), 0, lines));
    }
    return list;
}
