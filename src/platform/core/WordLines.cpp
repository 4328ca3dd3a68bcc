#include "platform/core/WordLines.h"

#include "platform/core/PaperMap.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace {

using Word = WordLines::Word;

// The words of one of the engine's lines in runs on papers of one level,
// and on one paper where words stand as far apart as windows side by side.
std::vector<std::vector<Word>> partsOnOnePaper(const std::vector<Word>& words, const WordLines::Between& between)
{
    std::vector<std::vector<Word>> parts;
    // The last word on a known paper (an icon between two words may lie on
    // none).
    const Word* before = nullptr;
    for (const Word& word : words) {
        bool otherPart = false;
        if (before && word.paperLevel >= 0) {
            const int gap = word.box.left() - before->box.right();
            const int height = std::max(word.box.height(), before->box.height());
            // Papers side by side stand apart: their words are further apart
            // than twice the line's height.
            const bool otherLevel
                = gap > 2 * height && std::abs(word.paperLevel - before->paperLevel) > WordLines::kOtherColumn;
            const bool otherWindow = gap > WordLines::kWindowsApart * height && word.paper >= 0 && before->paper >= 0
                && word.paper != before->paper && between && between(before->box, word.box);
            otherPart = otherLevel || otherWindow;
        }
        if (parts.empty() || otherPart)
            parts.emplace_back();
        parts.back().push_back(word);
        if (word.paperLevel >= 0)
            before = &word;
    }
    return parts;
}

// The part without the marks at its ends that stand apart from its words
// by more than its height (a window's menu icon and buttons beside its
// title): a run of words that are no text, or that the engine hardly
// knows what to make of, at either end.
std::vector<Word> withoutMarksApart(std::vector<Word> part)
{
    int height = 0;
    for (const Word& word : part)
        height = std::max(height, word.box.height());
    // A longer word the engine is unsure of is a word read badly, not an
    // icon.
    const auto noText = [](const Word& word) {
        if (WordLines::lettersOf(word.text) > 3)
            return WordLines::isNoText(word.text, 1.0);
        return word.confidence < WordLines::kGuess || WordLines::isNoText(word.text, word.confidence);
    };
    size_t first = 0;
    while (first < part.size() && noText(part[first]))
        ++first;
    if (first > 0 && first < part.size() && part[first].box.left() - part[first - 1].box.right() > height)
        part.erase(part.begin(), part.begin() + std::ptrdiff_t(first));
    size_t end = part.size();
    while (end > 0 && noText(part[end - 1]))
        --end;
    if (end > 0 && end < part.size() && part[end].box.left() - part[end - 1].box.right() > height)
        part.erase(part.begin() + std::ptrdiff_t(end), part.end());
    return part;
}

// A part's paper level: that of its first word on a known paper.
int levelOf(const std::vector<Word>& part)
{
    for (const Word& word : part)
        if (word.paperLevel >= 0)
            return word.paperLevel;
    return -1;
}

// Where the line's letters stand: the middle of its words' lowest edges.
int baselineOf(const std::vector<Word>& part)
{
    std::vector<int> bottoms;
    for (const Word& word : part)
        if (std::any_of(word.text.begin(), word.text.end(), [](QChar c) { return c.isLetter(); }))
            bottoms.push_back(word.box.bottom());
    if (bottoms.size() < 2)
        return -1;
    std::nth_element(bottoms.begin(), bottoms.begin() + std::ptrdiff_t(bottoms.size() / 2), bottoms.end());
    return bottoms[bottoms.size() / 2];
}

WordLines::Line readLine(const std::vector<Word>& part)
{
    WordLines::Line line;
    QStringList texts;
    // A bar standing on the line between words is the letter I, which sans
    // fonts draw as a bar; a vertical bar reaches below the line.
    const int baseline = baselineOf(part);
    for (size_t i = 0; i < part.size(); ++i) {
        const Word& word = part[i];
        const bool betweenWords = i > 0 && i + 1 < part.size();
        const bool standsOnTheLine = baseline >= 0 && word.box.bottom() <= baseline + word.box.height() / 10;
        Word read = word;
        if (word.text == QLatin1String("|") && betweenWords && standsOnTheLine)
            read.text = QStringLiteral("I");
        texts << read.text;
        line.confidence += word.confidence;
        line.box |= word.box;
        line.words.push_back(read);
    }
    line.text = texts.join(QLatin1Char(' '));
    line.confidence /= double(part.size());
    return line;
}

}

QList<WordLines::Line> WordLines::of(const std::vector<Word>& words, NoText noText, const Between& between)
{
    // The engine's lines, each in parts on one paper level.
    std::vector<std::vector<Word>> parts;
    bool split = false;
    for (size_t first = 0; first < words.size();) {
        size_t end = first + 1;
        while (end < words.size() && !words[end].startsLine)
            ++end;
        const std::vector<std::vector<Word>> lineParts = partsOnOnePaper(
            std::vector<Word>(words.begin() + std::ptrdiff_t(first), words.begin() + std::ptrdiff_t(end)), between);
        split = split || lineParts.size() > 1;
        for (const std::vector<Word>& part : lineParts)
            parts.push_back(withoutMarksApart(part));
        first = end;
    }
    // Where the engine read a line across papers side by side, the parts
    // column by column: those on one paper level in the order read, the
    // columns from left to right.
    if (split) {
        // Columns by paper level, each at the left of its leftmost part.
        std::vector<std::pair<int, int>> columns; // level, left
        for (const std::vector<Word>& part : parts) {
            const int level = levelOf(part);
            const int left = readLine(part).box.left();
            auto it = std::find_if(columns.begin(), columns.end(),
                [&](const auto& c) { return std::abs(c.first - level) <= PaperMap::kSameLevel; });
            if (it == columns.end())
                columns.emplace_back(level, left);
            else
                it->second = std::min(it->second, left);
        }
        const auto column = [&](const std::vector<Word>& part) {
            const int level = levelOf(part);
            const auto it = std::find_if(columns.begin(), columns.end(),
                [&](const auto& c) { return std::abs(c.first - level) <= PaperMap::kSameLevel; });
            return it->second;
        };
        std::stable_sort(parts.begin(), parts.end(),
            [&](const std::vector<Word>& a, const std::vector<Word>& b) { return column(a) < column(b); });
    }
    QList<Line> lines;
    for (const std::vector<Word>& part : parts) {
        const Line line = readLine(part);
        if (noText == NoText::Kept || !isNoText(line.text, line.confidence))
            lines.append(line);
    }
    return lines;
}

QList<WordLines::Line> WordLines::asRead(const std::vector<Word>& words)
{
    QList<Line> lines;
    for (size_t first = 0; first < words.size();) {
        size_t end = first + 1;
        while (end < words.size() && !words[end].startsLine)
            ++end;
        lines.append(
            lineOf(std::vector<Word>(words.begin() + std::ptrdiff_t(first), words.begin() + std::ptrdiff_t(end))));
        first = end;
    }
    return lines;
}

WordLines::Line WordLines::lineOf(std::vector<Word> words)
{
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.box.x() < b.box.x(); });
    Line line;
    QStringList texts;
    for (const Word& word : words) {
        texts << word.text;
        line.confidence += word.confidence;
        line.box |= word.box;
    }
    line.text = texts.join(QLatin1Char(' '));
    line.confidence = words.empty() ? 0 : line.confidence / double(words.size());
    line.words = std::move(words);
    return line;
}

bool WordLines::samePlace(const QRect& a, const QRect& b)
{
    const int shared = overlap(a.left(), a.right(), b.left(), b.right());
    return onOneLine(a, b) && shared > 0 && 5 * shared >= std::min(a.width(), b.width());
}

int WordLines::overlap(int aFirst, int aLast, int bFirst, int bLast)
{
    return std::min(aLast, bLast) - std::max(aFirst, bFirst) + 1;
}

bool WordLines::onOneLine(const QRect& a, const QRect& b)
{
    return 2 * overlap(a.top(), a.bottom(), b.top(), b.bottom()) >= std::min(a.height(), b.height());
}

qsizetype WordLines::lettersOf(const QString& text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool WordLines::hasLetterOrDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool WordLines::isNoText(const QString& line, double confidence)
{
    int letters = 0;
    int marks = 0;
    int run = 0;
    bool word = false;
    for (QChar c : line) {
        if (c.isLetterOrNumber()) {
            ++letters;
            word = word || ++run >= 2;
        } else {
            run = 0;
            marks += c.isSpace() ? 0 : 1;
        }
    }
    if (letters == 0)
        return true;
    if (!word)
        return letters < marks;
    return confidence < kUnsure && 2 * marks >= letters;
}
