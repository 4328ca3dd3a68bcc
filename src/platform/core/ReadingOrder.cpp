#include "platform/core/ReadingOrder.h"

#include <algorithm>
#include <vector>

namespace {

using Line = ReadingOrder::Line;

// A line of one word of digits, with a mark at its end at most ("12",
// "3.", "14:").
bool isNumber(const Line& line)
{
    if (line.words.size() != 1)
        return false;
    QString text = line.text.trimmed();
    if (!text.isEmpty() && !text.back().isLetterOrNumber())
        text.chop(1);
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool holdsLetter(const Line& line)
{
    return std::any_of(line.text.begin(), line.text.end(), [](QChar c) { return c.isLetter(); });
}

// Numbers joined to the lines they number; each joined line stands where
// the earlier of the two stood.
QList<Line> numbersJoined(const QList<Line>& lines)
{
    std::vector<bool> gone(size_t(lines.size()), false);
    std::vector<Line> out(lines.begin(), lines.end());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& number = lines[i];
        if (!isNumber(number))
            continue;
        const int reach = ReadingOrder::kNumberGap * std::max(number.box.height(), 1);
        // The nearest line to the number's right on its row.
        qsizetype nearest = -1;
        for (qsizetype j = 0; j < lines.size(); ++j) {
            const Line& other = lines[j];
            if (j == i || gone[size_t(j)] || other.box.left() <= number.box.right()
                || !WordLines::onOneLine(number.box, other.box))
                continue;
            if (nearest < 0 || other.box.left() < lines[nearest].box.left())
                nearest = j;
        }
        if (nearest < 0 || gone[size_t(i)] || !holdsLetter(lines[nearest]) || isNumber(lines[nearest])
            || lines[nearest].box.left() - number.box.right() > reach)
            continue;
        std::vector<WordLines::Word> words = number.words;
        words.insert(words.end(), out[size_t(nearest)].words.begin(), out[size_t(nearest)].words.end());
        const qsizetype at = std::min(i, nearest);
        const qsizetype other = std::max(i, nearest);
        out[size_t(at)] = WordLines::lineOf(words);
        gone[size_t(other)] = true;
    }
    QList<Line> joined;
    for (size_t k = 0; k < out.size(); ++k)
        if (!gone[k])
            joined.append(out[k]);
    return joined;
}

// Whether `a` must go before `b`: `a` stands above `b` and they share
// some of their width.
bool before(const Line& a, const Line& b)
{
    return a.box.bottom() < b.box.center().y() && a.box.center().y() < b.box.top()
        && WordLines::overlap(a.box.left(), a.box.right(), b.box.left(), b.box.right()) > 0;
}

// Where each line stands in the plain reading's order: the first plain
// line with a word on it; a line with none, just after the line before it.
std::vector<double> plainOrderOf(const QList<Line>& lines, const QList<Line>& plain)
{
    std::vector<double> order;
    double last = -1.0;
    for (const Line& line : lines) {
        qsizetype first = -1;
        for (qsizetype j = 0; j < plain.size() && first < 0; ++j)
            for (const WordLines::Word& p : plain[j].words)
                if (std::any_of(line.words.begin(), line.words.end(),
                        [&](const WordLines::Word& q) { return q.box.contains(p.box.center()); })) {
                    first = j;
                    break;
                }
        last = first >= 0 ? double(first) : last + 1e-4;
        order.push_back(last);
    }
    return order;
}

}

QList<ReadingOrder::Line> ReadingOrder::of(const QList<Line>& lines, const QList<Line>& plain)
{
    const QList<Line> joined = numbersJoined(lines);
    const std::vector<double> plainOrder = plainOrderOf(joined, plain);
    // Lines above others of their column first; among those free to go,
    // the one the plain reading reads first.
    const size_t n = size_t(joined.size());
    std::vector<int> above(n, 0);
    std::vector<std::vector<size_t>> below(n);
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b)
            if (a != b && before(joined[qsizetype(a)], joined[qsizetype(b)])) {
                below[a].push_back(b);
                ++above[b];
            }
    std::vector<bool> sent(n, false);
    QList<Line> ordered;
    for (size_t k = 0; k < n; ++k) {
        // A line goes before another only with its middle above the
        // other's: one of those left is always free to go.
        size_t next = n;
        for (size_t i = 0; i < n; ++i)
            if (!sent[i] && above[i] == 0 && (next == n || plainOrder[i] < plainOrder[next]))
                next = i;
        sent[next] = true;
        for (size_t b : below[next])
            --above[b];
        ordered.append(joined[qsizetype(next)]);
    }
    return ordered;
}
