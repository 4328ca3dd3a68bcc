#include "support/ReadingScore.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

QStringList wordsOf(const QStringList& lines)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words;
    for (const QString& line : lines)
        words << line.split(blanks, Qt::SkipEmptyParts);
    return words;
}

template <typename Sequence> int editDistance(const Sequence& a, const Sequence& b, int* insertions = nullptr)
{
    // Costs and, per cell, the insertions of the cheapest way there.
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    std::vector<std::vector<std::pair<int, int>>> cell(size_t(n + 1), std::vector<std::pair<int, int>>(size_t(m + 1)));
    for (qsizetype j = 0; j <= m; ++j)
        cell[0][size_t(j)] = { int(j), int(j) };
    for (qsizetype i = 1; i <= n; ++i) {
        cell[size_t(i)][0] = { int(i), 0 };
        for (qsizetype j = 1; j <= m; ++j) {
            const auto& diagonal = cell[size_t(i - 1)][size_t(j - 1)];
            const auto& up = cell[size_t(i - 1)][size_t(j)];
            const auto& left = cell[size_t(i)][size_t(j - 1)];
            std::pair<int, int> best { diagonal.first + (a[i - 1] == b[j - 1] ? 0 : 1), diagonal.second };
            if (up.first + 1 < best.first)
                best = { up.first + 1, up.second };
            if (left.first + 1 < best.first)
                best = { left.first + 1, left.second + 1 };
            cell[size_t(i)][size_t(j)] = best;
        }
    }
    if (insertions)
        *insertions = cell[size_t(n)][size_t(m)].second;
    return cell[size_t(n)][size_t(m)].first;
}

// The line as read from its first letter or digit on.
QString fromFirstLetter(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && !line.at(i).isLetterOrNumber())
        ++i;
    return line.mid(i);
}

}

ReadingScore ReadingScore::of(const QStringList& expected, const QStringList& read)
{
    ReadingScore score;
    for (const QString& line : expected) {
        // The read line closest to this one is its reading.
        const QString* closest = nullptr;
        int best = 0;
        for (const QString& candidate : read) {
            const int distance = editDistance(line, candidate);
            if (!closest || distance < best) {
                closest = &candidate;
                best = distance;
            }
        }
        if (!closest || line.isEmpty() || best > line.size() / 2 || !fromFirstLetter(*closest).startsWith(line.at(0)))
            ++score.lettersLost;
    }
    int insertions = 0;
    const int distance = editDistance(wordsOf(expected), wordsOf(read), &insertions);
    score.wordsWrong = distance - insertions;
    score.strayMarks = insertions;
    return score;
}

ReadingScore& ReadingScore::operator+=(const ReadingScore& other)
{
    lettersLost += other.lettersLost;
    wordsWrong += other.wordsWrong;
    strayMarks += other.strayMarks;
    return *this;
}
