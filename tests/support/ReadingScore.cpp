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

bool isPunctuation(QChar c)
{
    return !c.isLetterOrNumber() && !c.isSpace();
}

// The punctuation marks of a line read otherwise than drawn: each edit of
// the cheapest alignment of the two lines' characters that drops,
// replaces or adds a mark.
int punctuationWrong(const QString& drawn, const QString& read)
{
    const qsizetype n = drawn.size();
    const qsizetype m = read.size();
    std::vector<std::vector<int>> cost(size_t(n + 1), std::vector<int>(size_t(m + 1)));
    for (qsizetype i = 0; i <= n; ++i)
        cost[size_t(i)][0] = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        cost[0][size_t(j)] = int(j);
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j)
            cost[size_t(i)][size_t(j)]
                = std::min({ cost[size_t(i - 1)][size_t(j - 1)] + (drawn[i - 1] == read[j - 1] ? 0 : 1),
                    cost[size_t(i - 1)][size_t(j)] + 1, cost[size_t(i)][size_t(j - 1)] + 1 });
    int wrong = 0;
    qsizetype i = n;
    qsizetype j = m;
    while (i > 0 || j > 0) {
        const int here = cost[size_t(i)][size_t(j)];
        if (i > 0 && j > 0 && here == cost[size_t(i - 1)][size_t(j - 1)] + (drawn[i - 1] == read[j - 1] ? 0 : 1)) {
            if (drawn[i - 1] != read[j - 1] && (isPunctuation(drawn[i - 1]) || isPunctuation(read[j - 1])))
                ++wrong;
            --i;
            --j;
        } else if (i > 0 && here == cost[size_t(i - 1)][size_t(j)] + 1) {
            wrong += isPunctuation(drawn[i - 1]) ? 1 : 0;
            --i;
        } else {
            wrong += isPunctuation(read[j - 1]) ? 1 : 0;
            --j;
        }
    }
    return wrong;
}

// The fewest edits that turn `line` into some part of `text` (the rest of
// the text is free).
int distanceWithin(const QString& line, const QString& text)
{
    std::vector<int> previous(size_t(text.size() + 1), 0);
    std::vector<int> current(previous.size());
    for (qsizetype i = 1; i <= line.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= text.size(); ++j)
            current[size_t(j)] = std::min({ previous[size_t(j - 1)] + (line[i - 1] == text[j - 1] ? 0 : 1),
                previous[size_t(j)] + 1, current[size_t(j - 1)] + 1 });
        std::swap(previous, current);
    }
    return *std::min_element(previous.begin(), previous.end());
}

// The line as read from its first letter or digit on.
QString fromFirstLetter(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && !line.at(i).isLetterOrNumber())
        ++i;
    return line.mid(i);
}

// The read line that holds drawn line `l` merged with another drawn line,
// or -1: the line is not read on its own (its nearest read line is
// farther than half its length: `distance`) but inside a read line that
// holds another drawn line too, and holds more of this one than that line
// alone does (a short line such as "OK" is within an edit of the start of
// many a line read whole).
qsizetype mergedLineOf(const QStringList& expected, qsizetype l, int distance, const QStringList& read)
{
    const QString& line = expected[l];
    if (distance <= line.size() / 2)
        return -1;
    for (qsizetype i = 0; i < read.size(); ++i) {
        const QString& r = read[i];
        if (distanceWithin(line, r) > line.size() / 2)
            continue;
        for (qsizetype o = 0; o < expected.size(); ++o) {
            const QString& other = expected[o];
            if (o == l || distanceWithin(other, r) > other.size() / 2)
                continue;
            const int joined
                = std::min(editDistance(QString(line + ' ' + other), r), editDistance(QString(other + ' ' + line), r));
            if (joined < editDistance(other, r))
                return i;
        }
    }
    return -1;
}

}

ReadingScore ReadingScore::of(const QStringList& expected, const QStringList& read)
{
    ReadingScore score;
    std::vector<bool> taken(size_t(read.size()), false);
    const QString allRead = read.join(QLatin1Char(' '));
    for (const QString& line : expected) {
        score.linesWhole += read.contains(line) ? 1 : 0;
        score.linesLost += distanceWithin(line, allRead) > line.size() / 2 ? 1 : 0;
        // The read line closest to this one is its reading, when it is
        // nearer the line than half the line's length.
        qsizetype closest = -1;
        int best = 0;
        for (qsizetype i = 0; i < read.size(); ++i) {
            const int distance = editDistance(line, read[i]);
            if (closest < 0 || distance < best) {
                closest = i;
                best = distance;
            }
        }
        const bool near = closest >= 0 && !line.isEmpty() && best <= line.size() / 2;
        if (!near || !fromFirstLetter(read[closest]).startsWith(line.at(0)))
            ++score.lettersLost;
        if (near)
            taken[size_t(closest)] = true;
        score.punctuation += punctuationWrong(line, near ? read[closest] : QString());
    }
    for (bool reading : taken)
        score.strayLines += reading ? 0 : 1;
    const QList<int> distances = lineDistances(expected, read);
    for (qsizetype l = 0; l < expected.size(); ++l)
        score.linesMerged += mergedLineOf(expected, l, distances[l], read) >= 0 ? 1 : 0;
    int insertions = 0;
    const int distance = editDistance(wordsOf(expected), wordsOf(read), &insertions);
    score.wordsWrong = distance - insertions;
    score.strayMarks = insertions;
    return score;
}

QStringList ReadingScore::linesLostOrMerged(const QStringList& expected, const QStringList& read)
{
    const QList<int> distances = lineDistances(expected, read);
    QStringList missing;
    for (qsizetype l = 0; l < expected.size(); ++l)
        if (distances[l] > expected[l].size() / 2)
            missing << expected[l];
    return missing;
}

QString ReadingScore::mergedInto(const QStringList& expected, qsizetype line, const QStringList& read)
{
    const qsizetype i = mergedLineOf(expected, line, lineDistances({ expected[line] }, read).value(0), read);
    return i >= 0 ? read[i] : QString();
}

QList<int> ReadingScore::lineDistances(const QStringList& expected, const QStringList& read)
{
    QList<int> distances;
    for (const QString& line : expected) {
        int best = int(line.size());
        for (const QString& r : read)
            best = std::min(best, editDistance(line, r));
        distances << best;
    }
    return distances;
}

ReadingScore& ReadingScore::operator+=(const ReadingScore& other)
{
    linesWhole += other.linesWhole;
    linesLost += other.linesLost;
    lettersLost += other.lettersLost;
    wordsWrong += other.wordsWrong;
    strayMarks += other.strayMarks;
    punctuation += other.punctuation;
    strayLines += other.strayLines;
    linesMerged += other.linesMerged;
    return *this;
}
