/*
 * Rewrites, searches and splits text without keeping state between calls. Work on whole characters
 * goes through StringRange's grapheme list, while classifying single characters for marks and
 * words runs over UCS-4, so that code points outside the 16-bit range are seen whole. Folding
 * accents and transliterating share one last step, which strips combining marks. ICU is used only
 * for the transliteration; case, normalization and character classes come from Qt.
 */
#include "text/standalone/StringTransform.h"

#include "text/standalone/StringRange.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {
// Decomposition splits "é" into "e" and a combining acute, which is a nonspacing mark and gets
// dropped. Composing again at the end rejoins what was split but not dropped, such as Hangul
// syllables.
QString withoutMarks(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const char32_t c : decomposed.toUcs4()) {
        if (QChar::category(c) != QChar::Mark_NonSpacing)
            out += QString::fromUcs4(&c, 1);
    }
    return out.normalized(QString::NormalizationForm_C);
}

// Each word's first character upper-cased and the rest lower-cased; words
// are delimited by white space and line breaks only.
QString capitalizedWords(const QString& text)
{
    QString out;
    bool atWordStart = true;
    for (const QString& character : StringRange::charactersArray(text)) {
        // at(0) needs a non-empty character, which charactersArray() guarantees.
        if (character.at(0).isSpace()) {
            out += character;
            atWordStart = true;
        } else {
            out += atWordStart ? character.toUpper() : character.toLower();
            atWordStart = false;
        }
    }
    return out;
}

bool isLineBreak(QChar c)
{
    const ushort u = c.unicode();
    return u == '\n' || u == '\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}
}

QString StringTransform::withoutSpacesAndNewLines(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    out.remove(QLatin1Char('\n'));
    return out;
}

QString StringTransform::reversedText(const QString& text)
{
    QStringList chars = StringRange::charactersArray(text);
    std::reverse(chars.begin(), chars.end());
    return chars.join(QString());
}

QString StringTransform::camelCased(const QString& text)
{
    const QString source = text.toLower();
    // Text without a space is only lower-cased, so "HelloWorld" becomes "helloworld".
    if (!source.contains(QLatin1Char(' ')))
        return source;
    const QString head = StringRange::character(source, 0);
    // "hello world" becomes "Hello World", then "HelloWorld". Its first character is replaced by
    // the lower-case head, giving "helloWorld". Capitalizing must come before the spaces go, as
    // they mark the word starts.
    const QStringList joined = StringRange::charactersArray(withoutSpacesAndNewLines(capitalizedWords(source)));
    return head + joined.mid(1).join(QString());
}

void StringTransform::capitalizeFirstLetter(QString& text)
{
    const std::optional<QString> first = StringRange::firstCharacterAsString(text);
    if (!first)
        return;
    // The rest starts after the original character's size, not the upper-cased one's: "ßa" becomes
    // "SS" plus "a".
    text = first->toUpper() + text.mid(first->size());
}

QString StringTransform::latinized(const QString& text)
{
    return withoutMarks(text);
}

QString StringTransform::pinyin(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    // createInstance() hands ownership to the caller, and the unique_ptr frees the object on each
    // return path.
    std::unique_ptr<icu::Transliterator> latin(
        icu::Transliterator::createInstance(icu::UnicodeString("Any-Latin"), UTRANS_FORWARD, status));
    // When ICU cannot supply the transliterator, the text keeps its script and loses only its
    // marks.
    if (U_FAILURE(status) || !latin)
        return withoutMarks(text);
    icu::UnicodeString value(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    latin->transliterate(value);
    // The length is passed along because ICU's buffer need not end in a null character.
    const QString latinText(reinterpret_cast<const QChar*>(value.getBuffer()), value.length());
    // The transliteration carries tone marks, "zhōng guó", which this step removes.
    return withoutMarks(latinText);
}

QString StringTransform::digitsOnly(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // Compares with ASCII digits only, so digits of other scripts are dropped too.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    }
    return out;
}

QString StringTransform::removingPrefix(const QString& text, const QString& prefix)
{
    if (!text.startsWith(prefix))
        return text;
    // "ab" counts 2 characters, so "abc" leaves "c"; an empty prefix matches and removes nothing.
    return StringRange::charactersArray(text).mid(StringRange::count(prefix)).join(QString());
}

QString StringTransform::removingSuffix(const QString& text, const QString& suffix)
{
    if (!text.endsWith(suffix))
        return text;
    const QStringList chars = StringRange::charactersArray(text);
    // The floor of 0 matters because mid() reads a length of -1 as everything up to the end.
    const int keep = std::max<int>(0, int(chars.size()) - StringRange::count(suffix));
    return chars.mid(0, keep).join(QString());
}

void StringTransform::removeFirstOccurrence(QString& text, const QString& other)
{
    if (other.isEmpty())
        return;
    const qsizetype at = text.indexOf(other);
    if (at >= 0)
        text.remove(at, other.size());
}

QString StringTransform::repeated(const QString& text, int count)
{
    if (count <= 0)
        return QString();
    return text.repeated(count);
}

int StringTransform::countOccurrences(const QString& text, const QString& other, bool caseSensitive)
{
    if (other.isEmpty())
        return 0;
    const QString haystack = caseSensitive ? text : text.toLower();
    const QString needle = caseSensitive ? other : other.toLower();
    // Splitting gives one piece more than there are matches, and matches do not overlap: "aaaa"
    // split at "aa" gives three empty pieces, so 2.
    return int(haystack.split(needle).size()) - 1;
}

std::optional<QString> StringTransform::mostCommonCharacter(const QString& text)
{
    const QStringList chars = StringRange::charactersArray(withoutSpacesAndNewLines(text));
    QHash<QString, int> counts;
    std::optional<QString> best;
    int bestCount = 0;
    for (const QString& c : chars) {
        const int n = ++counts[c];
        // The strict comparison gives a tie to the character that reached the count first: in
        // "abba" that is "b", as its second one comes before the second "a".
        if (n > bestCount) {
            bestCount = n;
            best = c;
        }
    }
    return best;
}

QStringList StringTransform::lines(const QString& text)
{
    QStringList out;
    QString current;
    // True while the current line has characters but no break yet. It keeps "a\n" at one line,
    // whereas "a\n\nb" still gives an empty line in the middle.
    bool pending = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isLineBreak(c)) {
            current += c;
            pending = true;
            continue;
        }
        out.append(current);
        current.clear();
        pending = false;
        // Skips the line feed of a CR LF pair, which would otherwise end a second, empty line.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
    }
    if (pending)
        out.append(current);
    return out;
}

QStringList StringTransform::words(const QString& text)
{
    QStringList out;
    QString current;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c) || QChar::isPunct(c)) {
            // The test swallows runs of separators: "Hi, you" gives "Hi" and "you". An apostrophe
            // is punctuation as well, so "don't" gives "don" and "t".
            if (!current.isEmpty())
                out.append(current);
            current.clear();
        } else {
            current += QString::fromUcs4(&c, 1);
        }
    }
    if (!current.isEmpty())
        out.append(current);
    return out;
}
