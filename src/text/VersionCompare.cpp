/*
 * Splits two version strings into integer parts and reports whether the first is strictly greater;
 * if either does not parse, the answer is false.
 */
#include "text/VersionCompare.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace {
std::optional<QList<qint64>> parts(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QList<qint64> out;
    for (const QString& piece : text.split(QLatin1Char('.'))) {
        // split keeps empty pieces, so "1..2" and "1." are refused here. Fifteen digits fit in
        // qint64, so toLongLong cannot overflow.
        if (piece.isEmpty() || piece.size() > 15)
            return std::nullopt;
        for (QChar c : piece)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        out.append(piece.toLongLong());
    }
    return out;
}
}

namespace VersionCompare {
bool isNewer(const QString& candidate, const QString& current)
{
    const auto a = parts(candidate.trimmed());
    const auto b = parts(current.trimmed());
    if (!a || !b)
        return false;
    const qsizetype n = std::max(a->size(), b->size());
    for (qsizetype i = 0; i < n; ++i) {
        // Padding with 0 makes "1.2" equal to "1.2.0".
        const qint64 x = i < a->size() ? a->at(i) : 0;
        const qint64 y = i < b->size() ? b->at(i) : 0;
        // The first difference decides, as numbers: 1.10 is newer than 1.9.
        if (x != y)
            return x > y;
    }
    return false;
}
}
