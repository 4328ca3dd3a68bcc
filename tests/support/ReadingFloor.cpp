#include "support/ReadingFloor.h"

#include "support/ReadingScore.h"

namespace {

// The read line nearest a drawn line, or "" when nothing was read.
QString nearest(const QString& line, const QStringList& read, int distance)
{
    for (const QString& r : read)
        if (ReadingScore::lineDistances({ line }, { r }).value(0) == distance)
            return r;
    return QString();
}

}

namespace ReadingFloor {

QStringList linesReadWorse(const QStringList& expected, const QStringList& program, const QStringList& plain)
{
    const QList<int> ours = ReadingScore::lineDistances(expected, program);
    const QList<int> floor = ReadingScore::lineDistances(expected, plain);
    QStringList worse;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The plain reading does not find the line either: no floor.
        if (floor[i] > expected[i].size() / 2 || ours[i] <= floor[i])
            continue;
        worse << QStringLiteral("\"%1\": program \"%2\" (%3 edits), plain reading \"%4\" (%5)")
                     .arg(expected[i], nearest(expected[i], program, ours[i]))
                     .arg(ours[i])
                     .arg(nearest(expected[i], plain, floor[i]))
                     .arg(floor[i]);
    }
    return worse;
}

QStringList linesLostOrMerged(const QStringList& expected, const QStringList& program, const QStringList& plain)
{
    const QStringList missing = ReadingScore::linesLostOrMerged(expected, program);
    const QList<int> ours = ReadingScore::lineDistances(expected, program);
    const QList<int> floor = ReadingScore::lineDistances(expected, plain);
    QStringList described;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (floor[i] > expected[i].size() / 2 || !missing.contains(expected[i]))
            continue;
        // The plain reading's line holds a good deal more than this line
        // (another column's line run into it, read too badly to count as
        // that line): it does not read the line on its own either.
        if (nearest(expected[i], plain, floor[i]).size() >= expected[i].size() * 5 / 4 + 4)
            continue;
        const QString merged = ReadingScore::mergedInto(expected, i, program);
        const QString how = merged.isEmpty() ? QStringLiteral("lost by the program (its nearest line \"%1\", %2 edits)")
                                                   .arg(nearest(expected[i], program, ours[i]))
                                                   .arg(ours[i])
                                             : QStringLiteral("merged by the program into \"%1\"").arg(merged);
        described << QStringLiteral("\"%1\": %2, plain reading \"%3\" (%4)")
                         .arg(expected[i], how, nearest(expected[i], plain, floor[i]))
                         .arg(floor[i]);
    }
    return described;
}

}
