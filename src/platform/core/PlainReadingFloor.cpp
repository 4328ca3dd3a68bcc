#include "platform/core/PlainReadingFloor.h"

#include "platform/core/IndexGroups.h"
#include "platform/core/ReadingChoice.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

using Line = PlainReadingFloor::Line;
using Word = PlainReadingFloor::Word;

// The middle of some numbers, the lower of two (none: 0).
int middleOf(std::vector<int> values)
{
    if (values.empty())
        return 0;
    const size_t middle = (values.size() - 1) / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    return values[middle];
}

// The height of a line's letters: the middle height of its words that
// hold a letter or digit.
int letterHeightOf(const std::vector<Word>& words)
{
    std::vector<int> heights;
    for (const Word& word : words)
        if (WordLines::hasLetterOrDigit(word.text))
            heights.push_back(word.box.height());
    return middleOf(heights);
}

// A tall word of this many letters or more in a plain line is a word
// (one under a block cursor), not an icon.
constexpr qsizetype kWordOfText = 4;

bool isIcon(const Word& word, int letterHeight)
{
    return letterHeight > 0 && word.box.height() > PlainReadingFloor::kIcon * letterHeight;
}

// A line with the words the engine has some idea of; empty when none is
// left.
Line withoutGuesses(const Line& line)
{
    std::vector<Word> words;
    std::copy_if(line.words.begin(), line.words.end(), std::back_inserter(words),
        [](const Word& word) { return word.confidence >= PlainReadingFloor::kNoIdea; });
    return words.size() == line.words.size() ? line : WordLines::lineOf(words);
}

bool holdsText(const Line& line)
{
    return !line.words.empty() && WordLines::lettersOf(line.text) >= 2
        && !WordLines::isNoText(line.text, line.confidence);
}

// A line as it is weighed: its words but icons.
struct Weighed {
    Line line;
    std::vector<Word> words;
    int letterHeight = 0;
    int left = 0;
    int right = -1;
};

Weighed weighedOf(const Line& line, const std::function<bool(const Word&)>& leftOut = {}, bool tallWordsOfText = false)
{
    Weighed weighed;
    weighed.line = line;
    weighed.letterHeight = letterHeightOf(line.words);
    for (const Word& word : line.words) {
        const bool text = tallWordsOfText && WordLines::lettersOf(word.text) >= kWordOfText;
        if ((isIcon(word, weighed.letterHeight) && !text) || (leftOut && leftOut(word)))
            continue;
        weighed.left = weighed.words.empty() ? word.box.left() : std::min(weighed.left, word.box.left());
        weighed.right = weighed.words.empty() ? word.box.right() : std::max(weighed.right, word.box.right());
        weighed.words.push_back(word);
    }
    return weighed;
}

// A word of the plain reading lies on a chosen word: they share some of
// their width and its middle lies within the chosen word's height (the
// plain reading's boxes may reach into the rows above and below).
bool liesOn(const QRect& plain, const QRect& chosen)
{
    const int middle = plain.center().y();
    return WordLines::overlap(plain.left(), plain.right(), chosen.left(), chosen.right()) > 0 && middle >= chosen.top()
        && middle <= chosen.bottom();
}

// Any reading of the engine's on the place of a word: on one line,
// sharing some of their width.
bool overlaps(const QRect& a, const QRect& b)
{
    return WordLines::onOneLine(a, b) && WordLines::overlap(a.left(), a.right(), b.left(), b.right()) > 0;
}

bool isCjk(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF)
        || (u >= 0xF900 && u <= 0xFAFF);
}

// What a reading of a place holds: its words (a Chinese or Japanese
// character is a word), letters and digits, the words the engine's
// dictionary holds (a character: one it is fairly sure of), the words
// read wrong (neither known nor fairly sure; a character it is unsure
// of) and the engine's mean confidence.
struct Tally {
    int words = 0;
    int letters = 0;
    int known = 0;
    int wrong = 0;
    int cjk = 0;
    double confidence = 0;
};

Tally tallyOf(const std::vector<const Word*>& words)
{
    Tally tally;
    for (const Word* word : words) {
        tally.confidence += word->confidence / double(words.size());
        tally.letters += int(WordLines::lettersOf(word->text));
        const int cjk = int(std::count_if(word->text.begin(), word->text.end(), isCjk));
        tally.cjk += cjk;
        if (cjk > 0) {
            tally.words += cjk;
            tally.known += word->confidence >= ReadingChoice::kFairlySure ? cjk : 0;
            tally.wrong += word->confidence < ReadingChoice::kSure ? cjk : 0;
        } else if (WordLines::hasLetterOrDigit(word->text)) {
            ++tally.words;
            tally.known += word->known ? 1 : 0;
            tally.wrong += !word->known && word->confidence < ReadingChoice::kFairlySure ? 1 : 0;
        }
    }
    return tally;
}

QString lettersAndDigits(const QString& text)
{
    QString letters;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            letters += c;
    return letters;
}

// The marks at one end of a word (before its first letter or digit, or
// after its last).
QString marksAt(const QString& text, bool start)
{
    qsizetype n = 0;
    if (start)
        while (n < text.size() && !text.at(n).isLetterOrNumber())
            ++n;
    else
        while (n < text.size() && !text.at(text.size() - 1 - n).isLetterOrNumber())
            ++n;
    return start ? text.left(n) : text.right(n);
}

// Whether the chosen words read the marks at one end of a plain word
// worse: they lost marks the plain reading reads there (a sentence's full
// stop, an option's dash) or read them as other marks, where the plain
// reading is as sure of the word and, if the chosen words have no mark
// there, its box reaches past theirs; or they read a mark more where
// their box reaches no further than the plain one, past no ink (a title's
// word read with a comma).
bool marksWorse(
    const Word& plain, const std::vector<const Word*>& chosen, bool start, const std::vector<Word>& plainWords)
{
    if (!WordLines::hasLetterOrDigit(plain.text))
        return false; // a mark alone is kept or lost as a word
    const Word& end = start ? *chosen.front() : *chosen.back();
    const QString plainMarks = marksAt(plain.text, start);
    const QString chosenMarks = marksAt(end.text, start);
    if (plainMarks == chosenMarks)
        return false;
    // How far the plain box reaches past the chosen one at that end.
    const int reach = start ? end.box.left() - plain.box.left() : plain.box.right() - end.box.right();
    const bool holdsThePlainMarks = start ? chosenMarks.endsWith(plainMarks) : chosenMarks.startsWith(plainMarks);
    if (holdsThePlainMarks) {
        // The plain reading may read the mark as a word of its own.
        const bool markBeside = std::any_of(plainWords.begin(), plainWords.end(), [&](const Word& other) {
            return other.box != plain.box && other.box.intersects(end.box)
                && (start ? other.box.left() < plain.box.left() : other.box.right() > plain.box.right());
        });
        return !markBeside && reach > -2;
    }
    if (plain.confidence < end.confidence)
        return false;
    return !chosenMarks.isEmpty() || reach > 1;
}

// Whether chosen words read their part of a floor line worse than the
// plain reading: `floor` the floor line's words there, `plainWords` every
// word of the plain reading.
bool readsWorse(const std::vector<Word>& chosen, int letterHeight, const std::vector<Word>& floor,
    const std::vector<Word>& plainWords)
{
    if (floor.empty())
        return false;
    int floorLeft = floor.front().box.left();
    int floorRight = floor.front().box.right();
    std::vector<const Word*> plainPlace;
    for (const Word& p : floor) {
        floorLeft = std::min(floorLeft, p.box.left());
        floorRight = std::max(floorRight, p.box.right());
        std::vector<const Word*> on;
        for (const Word& q : chosen)
            if (liesOn(p.box, q.box))
                on.push_back(&q);
        // A word or mark of the plain line the engine is fairly sure of
        // that the chosen words lost, or a word of two letters or digits
        // or more it has some idea of (a grid's cell, a word run into a
        // gutter's number); a letter or mark it is unsure of, a band of
        // desktop read as a letter, is no loss.
        if (on.empty()) {
            if (p.confidence < PlainReadingFloor::kFair && WordLines::lettersOf(p.text) < 2)
                continue;
            return true;
        }
        plainPlace.push_back(&p);
        // A mark the plain reading reads as a word of its own, fairly
        // sure, between words of its that the chosen reading reads as one
        // word without the mark (a full stop between two sentences read
        // over; a mark read as a letter of its own is no loss).
        const auto holdsTheMark = [&](const Word* q) {
            return std::any_of(p.text.begin(), p.text.end(), [&](QChar c) { return q->text.contains(c); });
        };
        const auto readOver = [&](const Word* q) {
            return std::any_of(floor.begin(), floor.end(),
                [&](const Word& other) { return other.box != p.box && liesOn(other.box, q->box); });
        };
        if (!WordLines::hasLetterOrDigit(p.text) && p.confidence >= PlainReadingFloor::kFair
            && std::none_of(on.begin(), on.end(), holdsTheMark) && std::any_of(on.begin(), on.end(), readOver))
            return true;
        std::sort(on.begin(), on.end(), [](const Word* a, const Word* b) { return a->box.left() < b->box.left(); });
        if (marksWorse(p, on, true, plainWords) || marksWorse(p, on, false, plainWords))
            return true;
    }
    std::vector<const Word*> chosenPlace;
    const int blank = std::max(letterHeight, 1);
    for (const Word& q : chosen) {
        if (std::any_of(floor.begin(), floor.end(), [&](const Word& p) { return liesOn(p.box, q.box); })) {
            chosenPlace.push_back(&q);
            continue;
        }
        // A word only the chosen words read, where the plain reading reads
        // nothing, amid the floor line, or a few letters a blank from its
        // ends: a number of a column beside it, a fold's mark read as a
        // letter.
        if (!WordLines::hasLetterOrDigit(q.text) || q.known
            || std::any_of(plainWords.begin(), plainWords.end(), [&](const Word& p) { return overlaps(p.box, q.box); }))
            continue;
        const bool amid = q.box.left() >= floorLeft && q.box.right() <= floorRight;
        const int gap = std::max(floorLeft - q.box.right(), q.box.left() - floorRight);
        if (amid || (gap <= blank && WordLines::lettersOf(q.text) <= 2))
            return true;
    }
    // Places where both read the same letters and digits, marks and
    // blanks aside ("price_list.csv", "price list,csv"), weigh nothing.
    IndexGroups places(plainPlace.size() + chosenPlace.size());
    for (size_t a = 0; a < plainPlace.size(); ++a)
        for (size_t b = 0; b < chosenPlace.size(); ++b)
            if (liesOn(plainPlace[a]->box, chosenPlace[b]->box))
                places.join(a, plainPlace.size() + b);
    std::map<size_t, std::pair<QString, QString>> lettersOfPlace;
    for (size_t a = 0; a < plainPlace.size(); ++a)
        lettersOfPlace[places.root(a)].first += lettersAndDigits(plainPlace[a]->text);
    for (size_t b = 0; b < chosenPlace.size(); ++b)
        lettersOfPlace[places.root(plainPlace.size() + b)].second += lettersAndDigits(chosenPlace[b]->text);
    const auto differs = [&](size_t k) {
        const std::pair<QString, QString>& letters = lettersOfPlace[places.root(k)];
        return letters.first != letters.second;
    };
    std::vector<const Word*> plainDiffers;
    std::vector<const Word*> chosenDiffers;
    for (size_t a = 0; a < plainPlace.size(); ++a)
        if (differs(a))
            plainDiffers.push_back(plainPlace[a]);
    for (size_t b = 0; b < chosenPlace.size(); ++b)
        if (differs(plainPlace.size() + b))
            chosenDiffers.push_back(chosenPlace[b]);
    const Tally p = tallyOf(plainDiffers);
    const Tally q = tallyOf(chosenDiffers);
    // Much surer of its words, the chosen reading may know fewer of them.
    const bool muchSurer
        = q.confidence >= ReadingChoice::kFairlySure && q.confidence > p.confidence + ReadingChoice::kLessSure;
    if (q.known < p.known && !muchSurer)
        return true;
    if (q.wrong > p.wrong)
        return true;
    // Words split where the plain reading reads them whole, letters lost
    // ("N ght"), over the line and at each place on its own: a word read
    // better elsewhere on the line does not make up for it ("fo ows"
    // beside "kitchen").
    if (q.letters < p.letters && q.words > p.words && q.known <= p.known)
        return true;
    std::map<size_t, std::pair<std::vector<const Word*>, std::vector<const Word*>>> wordsOfPlace;
    for (const Word* word : plainDiffers)
        for (size_t a = 0; a < plainPlace.size(); ++a)
            if (plainPlace[a] == word)
                wordsOfPlace[places.root(a)].first.push_back(word);
    for (const Word* word : chosenDiffers)
        for (size_t b = 0; b < chosenPlace.size(); ++b)
            if (chosenPlace[b] == word)
                wordsOfPlace[places.root(plainPlace.size() + b)].second.push_back(word);
    for (const auto& [root, words] : wordsOfPlace) {
        const Tally plainHere = tallyOf(words.first);
        const Tally chosenHere = tallyOf(words.second);
        if (chosenHere.letters < plainHere.letters && chosenHere.words > plainHere.words
            && chosenHere.known <= plainHere.known)
            return true;
    }
    if (q.confidence < WordLines::kUnsure && q.confidence < p.confidence - ReadingChoice::kLessSure)
        return true;
    // Characters lost or read twice, less sure than the plain reading.
    if ((q.cjk > 0 || p.cjk > 0) && q.letters != p.letters && q.confidence <= p.confidence)
        return true;
    return false;
}

// Lines of the words, row by row, parted where a gap wider than `gap`
// stands between two neighbours; those that hold no text, or only a
// number or two letters the engine does not know (a column of line
// numbers), are left out, unless the plain reading reads a word of
// theirs (one of `read`).
QList<Line> runsOf(std::vector<Word> words, int gap, const std::vector<Word>& read = {})
{
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.box.x() < b.box.x(); });
    std::vector<std::vector<Word>> rows;
    for (const Word& word : words) {
        const auto row = std::find_if(rows.begin(), rows.end(),
            [&](const std::vector<Word>& r) { return WordLines::onOneLine(r.front().box, word.box); });
        if (row == rows.end())
            rows.push_back({ word });
        else
            row->push_back(word);
    }
    QList<Line> lines;
    for (const std::vector<Word>& row : rows) {
        std::vector<Word> run;
        const auto flush = [&] {
            const Line line = WordLines::lineOf(run);
            const bool known = std::any_of(run.begin(), run.end(), [](const Word& w) { return w.known; });
            const bool readPlainly = std::any_of(run.begin(), run.end(), [&](const Word& q) {
                return std::any_of(read.begin(), read.end(), [&](const Word& p) { return p.box.intersects(q.box); });
            });
            if (holdsText(line) && (known || readPlainly || WordLines::lettersOf(line.text) > 2))
                lines.append(line);
            run.clear();
        };
        for (const Word& word : row) {
            if (!run.empty() && word.box.left() - run.back().box.right() > gap)
                flush();
            run.push_back(word);
        }
        if (!run.empty())
            flush();
    }
    return lines;
}

// Whether a plain line is found with fair confidence: its words, those
// the engine has no idea of included, fairly sure on average; a line of
// a few letters, each of its words it is fairly sure of (a prompt's "$"
// read as "si" is none).
bool isFair(const Line& line)
{
    if (line.words.empty())
        return false;
    double sum = 0;
    for (const Word& word : line.words)
        sum += word.confidence;
    if (sum / double(line.words.size()) < PlainReadingFloor::kFair)
        return false;
    if (WordLines::lettersOf(line.text) > 3)
        return true;
    return std::all_of(line.words.begin(), line.words.end(), [](const Word& word) {
        return !WordLines::hasLetterOrDigit(word.text) || word.confidence >= ReadingChoice::kFairlySure;
    });
}

// Words in their order, parted where a gap wider than kPapersApart
// letters' height stands between words on papers of other levels (a
// side menu's item and the heading beside it); `whole` when nothing is
// parted and it holds the same words.
std::vector<Line> partedAtPapers(const std::vector<Word>& words, const Line& whole, int letterHeight)
{
    std::vector<Line> lines;
    std::vector<Word> run;
    const int wide = PlainReadingFloor::kPapersApart * std::max(letterHeight, 1);
    for (const Word& word : words) {
        if (!run.empty()) {
            const Word& before = run.back();
            if (word.box.left() - before.box.right() > wide && before.paperLevel >= 0 && word.paperLevel >= 0
                && before.paperLevel != word.paperLevel) {
                lines.push_back(WordLines::lineOf(run));
                run.clear();
            }
        }
        run.push_back(word);
    }
    if (lines.empty() && words.size() == whole.words.size())
        return { whole };
    lines.push_back(WordLines::lineOf(run));
    return lines;
}

// A chosen line that stands on a floor line (`floorWords`), less its
// icons where the plain reading reads nothing, and less the words at its
// ends that lie off the floor line and stand further than a blank and a
// half from the rest of it: lines of their own (a menu beside a paragraph
// the plain reading did not find, an unsure line of the column beside
// that the plain reading reads as a line apart).
std::vector<Line> apartFromThePlainReading(
    const Weighed& chosen, const std::vector<Word>& plainWords, const std::vector<Word>& floorWords)
{
    // Icons where the plain reading reads nothing go.
    std::vector<Word> words;
    for (const Word& q : chosen.line.words)
        if (!isIcon(q, chosen.letterHeight) || std::any_of(plainWords.begin(), plainWords.end(), [&](const Word& p) {
                return p.box.intersects(q.box);
            }))
            words.push_back(q);
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.box.x() < b.box.x(); });
    // On the floor line, or a word the chosen reading is fairly sure of
    // where the plain reading reads another (a table's cell the plain
    // reading reads as a line apart).
    const auto onFloor = [&](const Word& q) {
        const auto under = [&](const Word& p) { return p.box.intersects(q.box); };
        return std::any_of(floorWords.begin(), floorWords.end(), under)
            || (q.confidence >= PlainReadingFloor::kFair && std::any_of(plainWords.begin(), plainWords.end(), under));
    };
    const auto firstOn = std::find_if(words.begin(), words.end(), onFloor);
    if (words.empty())
        return {};
    if (firstOn == words.end())
        return { words.size() == chosen.line.words.size() ? chosen.line : WordLines::lineOf(words) };
    size_t first = size_t(firstOn - words.begin());
    size_t last = size_t(std::find_if(words.rbegin(), words.rend(), onFloor).base() - words.begin()) - 1;
    const int far = 3 * std::max(chosen.letterHeight, 1) / 2;
    while (first > 0 && words[first].box.left() - words[first - 1].box.right() <= far)
        --first;
    while (last + 1 < words.size() && words[last + 1].box.left() - words[last].box.right() <= far)
        ++last;
    if (first == 0 && last + 1 == words.size())
        return partedAtPapers(words, chosen.line, chosen.letterHeight);
    std::vector<Line> lines;
    for (const Line& line :
        runsOf(std::vector<Word>(words.begin(), words.begin() + std::ptrdiff_t(first)), far, plainWords))
        lines.push_back(line);
    for (const Line& line : partedAtPapers(
             std::vector<Word>(words.begin() + std::ptrdiff_t(first), words.begin() + std::ptrdiff_t(last + 1)), {},
             chosen.letterHeight))
        lines.push_back(line);
    for (const Line& line :
        runsOf(std::vector<Word>(words.begin() + std::ptrdiff_t(last + 1), words.end()), far, plainWords))
        lines.push_back(line);
    return lines;
}

// Lines far apart on papers of other levels, or further apart than twice
// their height: columns of their own (a sidebar beside its content).
bool inColumnsOfTheirOwn(const std::vector<const Weighed*>& lines)
{
    std::vector<const Weighed*> sorted = lines;
    std::sort(sorted.begin(), sorted.end(), [](const Weighed* a, const Weighed* b) { return a->left < b->left; });
    const auto levelOf = [](const Weighed& w) {
        for (const Word& word : w.words)
            if (word.paperLevel >= 0)
                return word.paperLevel;
        return -1;
    };
    for (size_t i = 1; i < sorted.size(); ++i) {
        const Weighed& a = *sorted[i - 1];
        const Weighed& b = *sorted[i];
        const int height = std::max({ a.letterHeight, b.letterHeight, 1 });
        if (b.left - a.right <= 2 * height)
            return false;
        const int la = levelOf(a);
        const int lb = levelOf(b);
        if (la < 0 || lb < 0 || std::abs(la - lb) <= WordLines::kOtherColumn)
            return false;
    }
    return true;
}

}

QList<PlainReadingFloor::Line> PlainReadingFloor::of(const QList<Line>& chosenLines, const QList<Line>& plainLines)
{
    std::vector<Weighed> chosen;
    for (const Line& line : chosenLines) {
        const Line kept = withoutGuesses(line);
        if (!kept.words.empty())
            chosen.push_back(weighedOf(kept));
    }
    // The words of the plain reading the engine has some idea of.
    std::vector<Word> plainWords;
    for (const Line& line : plainLines) {
        const Line kept = withoutGuesses(line);
        plainWords.insert(plainWords.end(), kept.words.begin(), kept.words.end());
    }
    // A plain word of a few letters far taller than the letters of a
    // chosen line it meets (an icon, or a box the engine drew across rows)
    // tells nothing of the place; a longer one does where it covers chosen
    // words on two rows, and is a word elsewhere (one under a block
    // cursor).
    const auto outOfScale = [&](const Word& p) {
        if (WordLines::lettersOf(p.text) >= kWordOfText) {
            // A longer word is out of scale where it covers chosen words on
            // two rows.
            std::vector<QRect> covered;
            for (const Weighed& c : chosen)
                for (const Word& q : c.words)
                    if (p.box.intersects(q.box)
                        && 2 * WordLines::overlap(p.box.top(), p.box.bottom(), q.box.top(), q.box.bottom())
                            >= q.box.height())
                        covered.push_back(q.box);
            return std::any_of(covered.begin(), covered.end(), [&](const QRect& a) {
                return std::any_of(
                    covered.begin(), covered.end(), [&](const QRect& b) { return !WordLines::onOneLine(a, b); });
            });
        }
        return std::any_of(chosen.begin(), chosen.end(), [&](const Weighed& c) {
            return p.box.height() > kIcon * std::max(c.letterHeight, 1)
                && std::any_of(c.words.begin(), c.words.end(), [&](const Word& q) { return p.box.intersects(q.box); });
        });
    };
    std::vector<Weighed> floor;
    for (const Line& line : plainLines) {
        const Line kept = withoutGuesses(line);
        if (!isFair(line) || !holdsText(kept))
            continue;
        Weighed weighed = weighedOf(kept, outOfScale, true);
        if (!weighed.words.empty())
            floor.push_back(std::move(weighed));
    }
    const size_t n = chosen.size();
    const size_t m = floor.size();
    // Chosen and floor lines tied by floor words lying on chosen ones.
    IndexGroups groups(n + m);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < m; ++j) {
            const bool meet = std::any_of(floor[j].words.begin(), floor[j].words.end(), [&](const Word& p) {
                return std::any_of(chosen[i].words.begin(), chosen[i].words.end(),
                    [&](const Word& q) { return liesOn(p.box, q.box); });
            });
            if (meet)
                groups.join(i, n + j);
        }
    std::map<size_t, std::vector<size_t>> chosenOf;
    std::map<size_t, std::vector<size_t>> floorOf;
    for (size_t i = 0; i < n; ++i)
        chosenOf[groups.root(i)].push_back(i);
    for (size_t j = 0; j < m; ++j)
        floorOf[groups.root(n + j)].push_back(j);

    // Whether the chosen lines of a group stand: one floor line at most,
    // read no worse by one chosen line, by chosen lines on rows of their
    // own together, or by chosen lines in columns of their own each.
    const auto stands = [&](const std::vector<size_t>& cs, const std::vector<size_t>& fs) {
        if (fs.empty())
            return true;
        if (cs.empty() || fs.size() > 1)
            return false;
        const Weighed& f = floor[fs.front()];
        if (cs.size() == 1)
            return !readsWorse(chosen[cs.front()].words, chosen[cs.front()].letterHeight, f.words, plainWords);
        bool rowsOfTheirOwn = true;
        std::vector<Word> together;
        int letterHeight = 0;
        std::vector<const Weighed*> parts;
        for (size_t a : cs) {
            parts.push_back(&chosen[a]);
            together.insert(together.end(), chosen[a].words.begin(), chosen[a].words.end());
            letterHeight = std::max(letterHeight, chosen[a].letterHeight);
            for (size_t b : cs)
                rowsOfTheirOwn
                    = rowsOfTheirOwn && (a == b || !WordLines::onOneLine(chosen[a].line.box, chosen[b].line.box));
        }
        if (rowsOfTheirOwn)
            return !readsWorse(together, letterHeight, f.words, plainWords);
        if (!inColumnsOfTheirOwn(parts))
            return false;
        // Each part against the floor words that lie on it.
        for (const Weighed* part : parts) {
            std::vector<Word> under;
            for (const Word& p : f.words)
                if (std::any_of(
                        part->words.begin(), part->words.end(), [&](const Word& q) { return liesOn(p.box, q.box); }))
                    under.push_back(p);
            if (under.empty() || readsWorse(part->words, part->letterHeight, under, plainWords))
                return false;
        }
        return true;
    };

    // Each line sent, with where it goes: the chosen lines' order, and the
    // floor lines no chosen line finds after the floor line before them.
    struct Sent {
        Line line;
        double order = 0;
    };
    std::vector<Sent> sent;
    std::vector<double> floorOrder(m, -1.0);
    std::vector<bool> groupDone(n + m, false);
    for (size_t i = 0; i < n; ++i) {
        const size_t root = groups.root(i);
        if (groupDone[root])
            continue;
        groupDone[root] = true;
        const std::vector<size_t>& cs = chosenOf[root];
        const std::vector<size_t>& fs = floorOf[root];
        const double order = double(i);
        for (size_t j : fs)
            floorOrder[j] = order;
        if (stands(cs, fs)) {
            for (size_t c : cs) {
                const std::vector<Line> runs = fs.empty()
                    ? std::vector<Line> { chosen[c].line }
                    : apartFromThePlainReading(chosen[c], plainWords, floor[fs.front()].words);
                for (size_t k = 0; k < runs.size(); ++k)
                    sent.push_back({ runs[k], double(c) + 0.5 * double(k) / double(runs.size()) });
            }
            continue;
        }
        // The floor lines of the place, and beside them the words only the
        // chosen lines read that lie on no floor line's row within its ends.
        std::vector<Sent> place;
        for (size_t j : fs)
            place.push_back({ floor[j].line, order });
        for (size_t c : cs) {
            const Weighed& w = chosen[c];
            std::vector<Word> beside;
            for (const Word& q : w.line.words) {
                const bool onFloor = std::any_of(fs.begin(), fs.end(), [&](size_t j) {
                    const Weighed& f = floor[j];
                    return q.box.right() >= f.left && q.box.left() <= f.right
                        && std::any_of(f.words.begin(), f.words.end(), [&](const Word& p) {
                               return WordLines::overlap(p.box.top(), p.box.bottom(), q.box.top(), q.box.bottom()) > 0;
                           });
                });
                if (!onFloor && !isIcon(q, w.letterHeight))
                    beside.push_back(q);
            }
            for (const Line& line : runsOf(beside, 3 * std::max(w.letterHeight, 1) / 2))
                place.push_back({ line, order });
        }
        std::stable_sort(place.begin(), place.end(), [](const Sent& a, const Sent& b) {
            if (WordLines::onOneLine(a.line.box, b.line.box))
                return a.line.box.left() < b.line.box.left();
            return a.line.box.top() < b.line.box.top();
        });
        for (size_t k = 0; k < place.size(); ++k)
            sent.push_back({ place[k].line, order + 0.5 * double(k) / double(place.size()) });
    }
    // Floor lines no chosen line found, after the floor line before them.
    double last = -1.0;
    for (size_t j = 0; j < m; ++j) {
        if (floorOrder[j] >= 0) {
            last = floorOrder[j];
            continue;
        }
        last += 1e-3;
        sent.push_back({ floor[j].line, last + 0.75 });
    }
    std::stable_sort(sent.begin(), sent.end(), [](const Sent& a, const Sent& b) { return a.order < b.order; });
    QList<Line> lines;
    for (const Sent& s : sent)
        lines.append(s.line);
    return lines;
}
