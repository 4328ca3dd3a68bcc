/*
 * Overwrites the times of generated sessions with a repeatable, scattered sequence.
 */
#include "BenchSessions.h"

#include "support/ManySessions.h"

QList<PXHistoryListModel> benchSessions(int count)
{
    QList<PXHistoryListModel> list = manySessions(count);
    for (int i = 0; i < count; ++i) {
        // Index 1 gives "2024-08-14 17:00:00"; days stop at 28, so every month has them.
        list[i].time = QStringLiteral("2024-%1-%2 %3:00:00")
                           .arg(1 + (i * 7) % 12, 2, 10, QLatin1Char('0'))
                           .arg(1 + (i * 13) % 28, 2, 10, QLatin1Char('0'))
                           .arg((i * 17) % 24, 2, 10, QLatin1Char('0'));
    }
    return list;
}
