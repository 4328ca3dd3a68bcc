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
// the earlier of the two stood. A number's reach is measured to the left
// of the least indented line its column of numbers numbers (a gutter
// beside indented code).
QList<Line> numbersJoined(const QList<Line>& lines)
{
    const qsizetype n = lines.size();
    // The nearest line of text to each number's right on its row.
    std::vector<qsizetype> nearest(size_t(n), -1);
    for (qsizetype i = 0; i < n; ++i) {
        if (!isNumber(lines[i]))
            continue;
        const QRect& number = lines[i].box;
        for (qsizetype j = 0; j < n; ++j) {
            const Line& other = lines[j];
            if (j == i || other.box.left() <= number.right() || !WordLines::onOneLine(number, other.box))
                continue;
            if (nearest[size_t(i)] < 0 || other.box.left() < lines[nearest[size_t(i)]].box.left())
                nearest[size_t(i)] = j;
        }
        const qsizetype j = nearest[size_t(i)];
        if (j >= 0 && (!holdsLetter(lines[j]) || isNumber(lines[j])))
            nearest[size_t(i)] = -1;
    }
    std::vector<bool> gone(size_t(n), false);
    std::vector<Line> out(lines.begin(), lines.end());
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype text = nearest[size_t(i)];
        if (text < 0 || gone[size_t(i)] || gone[size_t(text)])
            continue;
        const QRect& number = lines[i].box;
        int columnLeft = lines[text].box.left();
        bool columnOfNumbers = false;
        // The column's other numbers: lines of their own, or the first
        // words of lines the engine read with their numbers.
        for (qsizetype k = 0; k < n; ++k) {
            const std::vector<WordLines::Word>& words = lines[k].words;
            const QRect first = words.empty() ? QRect() : words.front().box;
            if (WordLines::overlap(number.left(), number.right(), first.left(), first.right()) <= 0)
                continue;
            if (nearest[size_t(k)] >= 0)
                columnLeft = std::min(columnLeft, lines[nearest[size_t(k)]].box.left());
            else if (words.size() > 1 && isNumber(WordLines::lineOf({ words.front() })))
                columnLeft = std::min(columnLeft, words[1].box.left());
            else
                continue;
            columnOfNumbers = columnOfNumbers || k != i;
        }
        // A column of numbers reaches as far as lines of one window stand
        // apart; a number alone, a few letters' height.
        const int reach = columnOfNumbers ? WordLines::kWindowsApart : ReadingOrder::kNumberGap;
        if (columnLeft - number.right() > reach * std::max(number.height(), 1))
            continue;
        std::vector<WordLines::Word> words = lines[i].words;
        words.insert(words.end(), out[size_t(text)].words.begin(), out[size_t(text)].words.end());
        out[size_t(std::min(i, text))] = WordLines::lineOf(words);
        gone[size_t(std::max(i, text))] = true;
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
