#include "platform/core/ReadingChoice.h"

#include "platform/core/IndexGroups.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>
#include <vector>

namespace {

using Line = ReadingChoice::Line;
using Word = ReadingChoice::Word;

// Two lines lie on one another: on one line, sharing some of their width.
bool linesMeet(const QRect& a, const QRect& b)
{
    return WordLines::onOneLine(a, b) && WordLines::overlap(a.left(), a.right(), b.left(), b.right()) > 0;
}

// Up to this many letters or digits are few; a short word has no more
// than the second.
constexpr qsizetype kFewLetters = 3;
constexpr qsizetype kShortWord = 4;

// Whether two readings differ only where one reads a dollar sign and the
// other an s: scaling and smoothing blur the sign's thin bar through its s
// away.
bool differOnlyInDollars(const QString& a, const QString& b)
{
    if (a.size() != b.size() || a == b)
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a.at(i);
        const QChar y = b.at(i);
        const bool dollar = (x == QLatin1Char('$') && y.toLower() == QLatin1Char('s'))
            || (y == QLatin1Char('$') && x.toLower() == QLatin1Char('s'));
        if (x != y && !dollar)
            return false;
    }
    return true;
}

QString textOf(const std::vector<const Word*>& words)
{
    QStringList texts;
    for (const Word* word : words)
        texts << word->text;
    return texts.join(QLatin1Char(' '));
}

// The middle height of a line's words that hold a letter or digit (and
// that the engine is as sure of as asked); 0 when none does.
int letterHeightOf(const Line& line, double confidence = 0)
{
    std::vector<int> heights;
    for (const Word& word : line.words)
        if (WordLines::hasLetterOrDigit(word.text) && word.confidence >= confidence)
            heights.push_back(word.box.height());
    if (heights.empty())
        return 0;
    std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

// A word twice as tall as its line's letters is an icon or a frame beside
// them.
bool standsTall(const Word& word, int letterHeight)
{
    return letterHeight > 0 && word.box.height() > 2 * letterHeight;
}

// A word on a paper that none of its line's words of the letters' height
// lies on: an icon drawn on its own paper beside a message.
bool onPaperOfItsOwn(const Word& word, const Line& line, int letterHeight)
{
    return word.paper >= 0 && std::none_of(line.words.begin(), line.words.end(), [&](const Word& other) {
        return other.paper == word.paper && WordLines::hasLetterOrDigit(other.text) && !standsTall(other, letterHeight);
    });
}

// The paper level of a line: that of its first word on a known paper.
int levelOf(const Line& line)
{
    for (const Word& word : line.words)
        if (word.paperLevel >= 0)
            return word.paperLevel;
    return -1;
}

double confidenceOf(const std::vector<const Word*>& words)
{
    double sum = 0;
    for (const Word* word : words)
        sum += word->confidence;
    return words.empty() ? 0 : sum / double(words.size());
}

double foundationOf(const std::vector<const Word*>& words)
{
    double sum = 0;
    for (const Word* word : words)
        sum += ReadingChoice::foundation(*word);
    return sum;
}

// A word only the plain reading finds is text: it holds a letter or
// digit, and the engine is sure of it, the more so where the prepared
// picture shows no ink (a band of desktop, a cursor, cleared there).
bool plainWordHolds(const Word& word)
{
    if (!WordLines::hasLetterOrDigit(word.text))
        return false;
    return word.confidence >= (word.paperLevel < 0 ? ReadingChoice::kSureWithoutInk : ReadingChoice::kSure);
}

}

double ReadingChoice::foundation(const Word& word)
{
    return double(WordLines::lettersOf(word.text)) * (word.confidence + (word.known ? kKnownBonus : 0.0));
}

QList<ReadingChoice::Line> ReadingChoice::of(const QList<Line>& prepared, const QList<Line>& plain)
{
    const size_t n = size_t(prepared.size());
    const size_t m = size_t(plain.size());
    IndexGroups lineGroups(n + m);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < m; ++j)
            if (linesMeet(prepared[qsizetype(i)].box, plain[qsizetype(j)].box))
                lineGroups.join(i, n + j);
    // Whether a line's group holds lines of both readings.
    std::vector<bool> hasPrepared(n + m, false);
    std::vector<bool> hasPlain(n + m, false);
    for (size_t k = 0; k < n + m; ++k)
        (k < n ? hasPrepared : hasPlain)[lineGroups.root(k)] = true;
    std::vector<bool> paired(n + m);
    for (size_t k = 0; k < n + m; ++k)
        paired[k] = hasPrepared[lineGroups.root(k)] && hasPlain[lineGroups.root(k)];

    // The height of each line's letters, and of its letters the engine is
    // fairly sure of.
    std::vector<int> heightOf(n + m);
    std::vector<int> sureHeightOf(n + m);
    for (size_t k = 0; k < n + m; ++k) {
        const Line& line = k < n ? prepared[qsizetype(k)] : plain[qsizetype(k - n)];
        heightOf[k] = letterHeightOf(line);
        sureHeightOf[k] = letterHeightOf(line, ReadingChoice::kFairlySure);
    }

    // The words of both readings, and the places they read: words of lines
    // paired with each other that lie on one another.
    struct Entry {
        const Word* word;
        // Its line: below n a prepared one, else a plain one.
        size_t line;
    };
    std::vector<Entry> entries;
    for (size_t k = 0; k < n + m; ++k)
        for (const Word& word : (k < n ? prepared[qsizetype(k)] : plain[qsizetype(k - n)]).words)
            entries.push_back({ &word, k });
    // The engine may read one place twice (a light line on dark paper, once
    // as it is and once turned): the better-founded reading of it stays.
    std::vector<bool> twice(entries.size(), false);
    for (size_t a = 0; a < entries.size(); ++a)
        for (size_t b = a + 1; b < entries.size(); ++b)
            if ((entries[a].line < n) == (entries[b].line < n) && entries[a].line != entries[b].line
                && WordLines::samePlace(entries[a].word->box, entries[b].word->box))
                twice[ReadingChoice::foundation(*entries[a].word) < ReadingChoice::foundation(*entries[b].word) ? a : b]
                    = true;
    std::vector<Entry> once;
    for (size_t e = 0; e < entries.size(); ++e)
        if (!twice[e])
            once.push_back(entries[e]);
    entries.swap(once);
    IndexGroups places(entries.size());
    for (size_t a = 0; a < entries.size(); ++a)
        for (size_t b = a + 1; b < entries.size(); ++b)
            if ((entries[a].line < n) != (entries[b].line < n)
                && lineGroups.root(entries[a].line) == lineGroups.root(entries[b].line)
                && WordLines::samePlace(entries[a].word->box, entries[b].word->box))
                places.join(a, b);
    std::map<size_t, std::vector<size_t>> entriesOfPlace;
    for (size_t e = 0; e < entries.size(); ++e)
        entriesOfPlace[places.root(e)].push_back(e);

    // The words kept per prepared line, and per plain line those that no
    // prepared line takes.
    std::vector<std::vector<Word>> keptOf(n + m);
    for (const auto& [place, members] : entriesOfPlace) {
        std::vector<const Word*> fromPrepared;
        std::vector<const Word*> fromPlain;
        size_t preparedLine = n;
        for (size_t e : members) {
            if (entries[e].line < n) {
                fromPrepared.push_back(entries[e].word);
                preparedLine = std::min(preparedLine, entries[e].line);
            } else {
                fromPlain.push_back(entries[e].word);
            }
        }
        if (fromPlain.empty()) {
            // Only the prepared reading finds it: a few letters the engine
            // is unsure of (an icon, a window's buttons read as "Be &") are
            // no text, and on a line the plain reading finds too, neither
            // are marks alone (an icon's edge, a button's frame).
            const bool marksAlone = std::none_of(fromPrepared.begin(), fromPrepared.end(),
                [](const Word* w) { return WordLines::hasLetterOrDigit(w->text); });
            // Beside words the plain reading finds, few letters need the
            // engine surer of them (an icon read as "g" beside a message).
            const double few = paired[preparedLine] ? ReadingChoice::kSureWithoutInk : ReadingChoice::kSure;
            // A word of the line's letters' height at a blank's width from a
            // word the engine is fairly sure of is one of the line's words
            // ("-l" after "ls"), not an icon beside it.
            const Line& own = prepared[qsizetype(preparedLine)];
            const auto inLine = [&](const Word* w) {
                const int height = heightOf[preparedLine];
                if (!WordLines::hasLetterOrDigit(w->text) || 4 * w->box.height() > 5 * height)
                    return false;
                return std::any_of(own.words.begin(), own.words.end(), [&](const Word& other) {
                    const int gap = std::max(other.box.left() - w->box.right(), w->box.left() - other.box.right());
                    return &other != w && WordLines::lettersOf(other.text) >= 2
                        && other.confidence >= ReadingChoice::kFairlySure && WordLines::onOneLine(other.box, w->box)
                        && 2 * gap <= 3 * height;
                });
            };
            const bool guessed = std::all_of(fromPrepared.begin(), fromPrepared.end(), [&](const Word* w) {
                return w->confidence < ReadingChoice::kNoIdea
                    || (w->confidence < few && WordLines::lettersOf(w->text) <= kFewLetters && !inLine(w));
            });
            // Twice as tall as the line's letters: an icon, on a line the
            // plain reading finds too, or on a paper of its own that none of
            // the line's words of letters' height lies on (a dialog's icon
            // beside a message the plain reading was not asked to read).
            const bool icon = std::all_of(fromPrepared.begin(), fromPrepared.end(), [&](const Word* w) {
                return standsTall(*w, heightOf[preparedLine])
                    && (paired[preparedLine] || onPaperOfItsOwn(*w, own, heightOf[preparedLine]));
            });
            // Marks the engine is unsure of, further from the line's words
            // than a blank: a window's buttons ("(=) [|"), a button's frame.
            const bool marksApart = marksAlone && confidenceOf(fromPrepared) < ReadingChoice::kFairlySure
                && std::all_of(fromPrepared.begin(), fromPrepared.end(), [&](const Word* w) {
                       return std::none_of(own.words.begin(), own.words.end(), [&](const Word& other) {
                           const int gap
                               = std::max(other.box.left() - w->box.right(), w->box.left() - other.box.right());
                           return WordLines::lettersOf(other.text) >= 2 && WordLines::onOneLine(other.box, w->box)
                               && 2 * gap <= 3 * heightOf[preparedLine];
                       });
                   });
            if (guessed || icon || marksApart || (marksAlone && paired[preparedLine]))
                continue;
            for (size_t e : members)
                keptOf[entries[e].line].push_back(*entries[e].word);
            continue;
        }
        // The lead asked of the plain reading shrinks with the engine's
        // confidence in the prepared one.
        const double lead = ReadingChoice::kLead * std::min(1.0, confidenceOf(fromPrepared));
        // Two readings of the same shapes: the plain picture shows them as
        // drawn, the prepared one scaled and smoothed; the engine's
        // confidence in either tells little between a full stop and a comma
        // or an s and a $ (unless its dictionary knows only the prepared
        // reading).
        const bool knownOnlyPrepared = std::any_of(fromPrepared.begin(), fromPrepared.end(), [](const Word* w) {
            return w->known;
        }) && std::none_of(fromPlain.begin(), fromPlain.end(), [](const Word* w) { return w->known; });
        const bool sameShapes = differOnlyInDollars(textOf(fromPrepared), textOf(fromPlain))
            && confidenceOf(fromPlain) >= ReadingChoice::kNoIdea && !knownOnlyPrepared;
        // More letters in the same width, the engine no surer of them: the
        // prepared reading split a glyph in two ("-1L" for "-l").
        const auto widthOf = [](const std::vector<const Word*>& words) {
            QRect box;
            for (const Word* word : words)
                box |= word->box;
            return box.width();
        };
        const bool split = !fromPrepared.empty()
            && WordLines::lettersOf(textOf(fromPrepared)) > WordLines::lettersOf(textOf(fromPlain))
            && WordLines::hasLetterOrDigit(textOf(fromPlain))
            && 10 * std::abs(widthOf(fromPrepared) - widthOf(fromPlain))
                <= std::max(widthOf(fromPrepared), widthOf(fromPlain))
            && confidenceOf(fromPlain) >= confidenceOf(fromPrepared) && !knownOnlyPrepared;
        const bool plainBetter = fromPrepared.empty() || sameShapes || split
            || (foundationOf(fromPlain) > foundationOf(fromPrepared) + lead
                && confidenceOf(fromPlain) > confidenceOf(fromPrepared) - ReadingChoice::kLessSure);
        // Both readings unsure of a few letters, the prepared one standing
        // taller than the plain line's letters: an icon.
        const auto fewUnsure = [](const std::vector<const Word*>& words) {
            return std::all_of(words.begin(), words.end(), [](const Word* w) {
                return w->confidence < ReadingChoice::kSureWithoutInk && WordLines::lettersOf(w->text) <= kFewLetters;
            });
        };
        const size_t plainLine = entries[members.back()].line;
        const bool tall = std::all_of(fromPrepared.begin(), fromPrepared.end(),
            [&](const Word* w) { return standsTall(*w, heightOf[plainLine]); });
        // ... or the two reading other letters there, unsure of both, apart
        // from the line's words: a window's buttons beside its title.
        const bool apart = !fromPrepared.empty() && preparedLine < n && [&] {
            QRect place;
            for (const Word* w : fromPrepared)
                place |= w->box;
            const int height = heightOf[preparedLine];
            return std::all_of(prepared[qsizetype(preparedLine)].words.begin(),
                prepared[qsizetype(preparedLine)].words.end(), [&](const Word& other) {
                    const int gap = std::max(other.box.left() - place.right(), place.left() - other.box.right());
                    return place.intersects(other.box) || gap > 2 * height;
                });
        }();
        const bool otherLetters = apart && confidenceOf(fromPrepared) < ReadingChoice::kSure
            && textOf(fromPrepared).toLower() != textOf(fromPlain).toLower();
        // ... on a paper of its own, however sure the plain reading is of
        // what it reads there ("<9)" for a circled i).
        const bool ownPaper
            = tall && preparedLine < n && std::all_of(fromPrepared.begin(), fromPrepared.end(), [&](const Word* w) {
                  return onPaperOfItsOwn(*w, prepared[qsizetype(preparedLine)], heightOf[preparedLine]);
              });
        if (fewUnsure(fromPrepared) && fewUnsure(fromPlain)
            && ((confidenceOf(fromPlain) < ReadingChoice::kSure && (tall || otherLetters)) || ownPaper))
            continue;
        // Marks alone where the plain reading has no idea what it sees: an
        // icon's outline ("( )" around a circled i).
        const bool marksAlone = !fromPrepared.empty()
            && std::none_of(fromPrepared.begin(), fromPrepared.end(),
                [](const Word* w) { return WordLines::hasLetterOrDigit(w->text); });
        if (marksAlone && std::all_of(fromPlain.begin(), fromPlain.end(), [](const Word* w) {
                return w->confidence < ReadingChoice::kNoIdea;
            }))
            continue;
        if (!plainBetter) {
            // Marks the engine is unsure of, or that stand taller than the
            // line, beside a word the plain reading reads alone: a bullet,
            // an icon, a button's edge.
            for (size_t e : members) {
                const Word& word = *entries[e].word;
                const bool mark = !WordLines::hasLetterOrDigit(word.text)
                    && (word.confidence < ReadingChoice::kSure || standsTall(word, heightOf[entries[e].line]));
                if (entries[e].line < n && !mark)
                    keptOf[entries[e].line].push_back(word);
            }
            continue;
        }
        for (size_t e : members) {
            if (entries[e].line < n)
                continue;
            const Word& word = *entries[e].word;
            if (fromPrepared.empty() && !plainWordHolds(word))
                continue;
            // A word that takes another's place goes into that one's line;
            // one in a place of its own, into the prepared line beside it on
            // its paper, else it stays in its own line.
            // A prepared line whose letters the engine is sure of stand half
            // as tall again as the plain line's is two rows read as one (a
            // list's picked row run into the next): no row of the word's.
            const auto rowsAsOne = [&](size_t i) { return 2 * sureHeightOf[i] > 3 * heightOf[entries[e].line]; };
            size_t line = preparedLine < n && rowsAsOne(preparedLine) ? n : preparedLine;
            if (line == n) {
                int most = 0;
                for (size_t i = 0; i < n; ++i) {
                    const Line& candidate = prepared[qsizetype(i)];
                    if (lineGroups.root(i) != lineGroups.root(entries[e].line)
                        || !WordLines::onOneLine(candidate.box, word.box) || rowsAsOne(i))
                        continue;
                    // Beside its words, or on its paper.
                    const int gap
                        = std::max(candidate.box.left() - word.box.right(), word.box.left() - candidate.box.right());
                    const int level = levelOf(candidate);
                    if (gap > 2 * std::max(heightOf[i], word.box.height()) && level >= 0 && word.paperLevel >= 0
                        && std::abs(level - word.paperLevel) > WordLines::kOtherColumn)
                        continue;
                    const int shared = WordLines::overlap(
                        candidate.box.top(), candidate.box.bottom(), word.box.top(), word.box.bottom());
                    if (shared > most) {
                        most = shared;
                        line = i;
                    }
                }
            }
            keptOf[line == n ? entries[e].line : line].push_back(word);
        }
    }

    // Prepared lines on one paper side by side that the plain reading reads
    // as one line are one (the engine may part a line at a wide gap, a
    // list's columns; lines on papers of different levels, a sidebar's
    // item and the content beside it, stay apart).
    for (size_t j = 0; j < m; ++j) {
        std::vector<size_t> across;
        for (size_t i = 0; i < n; ++i)
            if (lineGroups.root(i) == lineGroups.root(n + j)
                && WordLines::onOneLine(prepared[qsizetype(i)].box, plain[qsizetype(j)].box))
                across.push_back(i);
        // Side by side: on one line with the first, none over another.
        std::erase_if(across, [&](size_t i) {
            const QRect& first = prepared[qsizetype(across.front())].box;
            const QRect& box = prepared[qsizetype(i)].box;
            return i != across.front()
                && !(WordLines::onOneLine(first, box)
                    && WordLines::overlap(first.left(), first.right(), box.left(), box.right()) <= 0);
        });
        if (across.size() < 2)
            continue;
        const int level = levelOf(prepared[qsizetype(across.front())]);
        const bool onePaper = std::all_of(across.begin(), across.end(), [&](size_t i) {
            const int other = levelOf(prepared[qsizetype(i)]);
            return level < 0 || other < 0 || std::abs(other - level) <= WordLines::kOtherColumn;
        });
        if (!onePaper)
            continue;
        for (size_t a = 1; a < across.size(); ++a) {
            std::vector<Word>& from = keptOf[across[a]];
            keptOf[across.front()].insert(keptOf[across.front()].end(), from.begin(), from.end());
            from.clear();
        }
    }

    // The prepared lines in their order; a line made of plain words alone
    // after the last prepared line paired with a plain line before it.
    std::vector<std::vector<size_t>> after(n + 1);
    size_t anchor = 0; // one past the prepared line they follow
    for (size_t j = 0; j < m; ++j) {
        for (size_t i = 0; i < n; ++i)
            if (lineGroups.root(i) == lineGroups.root(n + j))
                anchor = std::max(anchor, i + 1);
        after[anchor].push_back(n + j);
    }
    QList<Line> lines;
    const auto say = [&](size_t k) {
        if (keptOf[k].empty())
            return;
        const Line line = WordLines::lineOf(keptOf[k]);
        // A line only one reading finds holds a word of two letters or
        // digits (one is a cursor cut by the selection's edge, an icon).
        const bool alone = !paired[k] && std::none_of(line.words.begin(), line.words.end(), [](const Word& w) {
            return WordLines::lettersOf(w.text) >= 2;
        });
        // Both readings find only short words, none the engine is fairly
        // sure of: glyphs of a script the engine does not read (a window's
        // Chinese labels read as English), a row of icons.
        const bool unread = paired[k] && std::all_of(line.words.begin(), line.words.end(), [](const Word& w) {
            return w.confidence < ReadingChoice::kFairlySure && WordLines::lettersOf(w.text) <= kShortWord;
        });
        if (!line.words.empty() && !alone && !unread && !WordLines::isNoText(line.text, line.confidence))
            lines.append(line);
    };
    for (size_t k : after[0])
        say(k);
    for (size_t i = 0; i < n; ++i) {
        say(i);
        for (size_t k : after[i + 1])
            say(k);
    }
    // A few letters the engine is unsure of, apart on the row of a line of
    // words: a window's buttons beside its title ("ooo").
    QList<Line> text;
    for (const Line& line : lines) {
        const auto letters = WordLines::lettersOf(line.text);
        const bool buttons = letters <= kFewLetters && line.confidence < ReadingChoice::kSureWithoutInk
            && std::any_of(lines.begin(), lines.end(), [&](const Line& other) {
                   return &other != &line && WordLines::lettersOf(other.text) > kFewLetters
                       && WordLines::onOneLine(other.box, line.box);
               });
        if (!buttons)
            text.append(line);
    }
    return text;
}
