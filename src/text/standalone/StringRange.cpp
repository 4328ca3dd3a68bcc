/*
 * Splits text into grapheme clusters and does its range work on that list, so a cut never falls
 * inside a surrogate pair or between a letter and its combining mark. Ranges that don't fit come
 * back as none, and the in-place methods then leave their text alone. The list is built anew on
 * each call, so access by position costs time in proportion to the whole text; loops should fetch
 * charactersArray() once.
 */
#include "text/standalone/StringRange.h"

#include <QTextBoundaryFinder>

QStringList StringRange::charactersArray(const QString& text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        // Boundaries are offsets in UTF-16 units, and a piece runs from one to the next. Empty
        // pieces are skipped, so callers may read a character's first unit unchecked.
        if (end > start)
            out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

int StringRange::count(const QString& text)
{
    return int(charactersArray(text).size());
}

std::optional<QString> StringRange::safeCharacter(const QString& text, int position)
{
    const QStringList chars = charactersArray(text);
    if (position < 0 || position >= chars.size())
        return std::nullopt;
    return chars.at(position);
}

QString StringRange::character(const QString& text, int position)
{
    return safeCharacter(text, position).value_or(QString());
}

std::optional<QString> StringRange::firstCharacterAsString(const QString& text)
{
    return safeCharacter(text, 0);
}

std::optional<QString> StringRange::lastCharacterAsString(const QString& text)
{
    const QStringList chars = charactersArray(text);
    if (chars.isEmpty())
        return std::nullopt;
    return chars.last();
}

std::optional<QString> StringRange::substring(const QString& text, int from, int to)
{
    if (to < from)
        return std::nullopt;
    const QStringList chars = charactersArray(text);
    const qint64 start = std::max(from, 0);
    // A start equal to the count is allowed: substring("abc", 3, 3) is the empty text, not none.
    if (start > chars.size())
        return std::nullopt;
    // The length comes from the unclamped from, in 64 bits because to - from can exceed an int
    // when from is very negative.
    const qint64 end = start + (qint64(to) - qint64(from));
    if (end > chars.size())
        return std::nullopt;
    return chars.mid(start, end - start).join(QString());
}

std::optional<QString> StringRange::substringThrough(const QString& text, int from, int through)
{
    // Widened before subtracting, since from - 1 would overflow for the smallest int.
    if (qint64(through) < qint64(from) - 1)
        return std::nullopt;
    const QStringList chars = charactersArray(text);
    const qint64 start = std::max(from, 0);
    if (start > chars.size())
        return std::nullopt;
    // The extra 1 makes the end inclusive: from 1 through 3 gives end 4, three characters.
    const qint64 end = start + (qint64(through) - qint64(from) + 1);
    if (end > chars.size())
        return std::nullopt;
    return chars.mid(start, end - start).join(QString());
}

std::optional<QString> StringRange::slicing(const QString& text, int from, int length)
{
    const int n = count(text);
    if (length < 0 || from < 0 || from >= n)
        return std::nullopt;
    // slicing("hello", 3, 10) reaches 13, past 5, and becomes substring 3 to 5, "lo". Past this
    // test from + length is at most n, so the int sum below cannot overflow.
    if (qint64(from) + length > n)
        return substring(text, from, n);
    if (length == 0)
        return QString();
    return substring(text, from, from + length);
}

void StringRange::slice(QString& text, int from, int length)
{
    if (const std::optional<QString> part = slicing(text, from, length))
        text = *part;
}

void StringRange::sliceRange(QString& text, int from, int to)
{
    if (to < from)
        return;
    if (const std::optional<QString> part = substring(text, from, to))
        text = *part;
}

void StringRange::sliceFrom(QString& text, int position)
{
    const int n = count(text);
    // A position at or after the end keeps the whole text instead of emptying it. A negative one
    // changes nothing either: -2 asks substring() for n + 2 characters, which gives none.
    if (position >= n)
        return;
    if (const std::optional<QString> part = substring(text, position, n))
        text = *part;
}

void StringRange::truncate(QString& text, int length, const std::optional<QString>& trailing)
{
    const QStringList chars = charactersArray(text);
    if (length <= 0 || chars.size() <= length)
        return;
    // The trailing text comes on top of length: "abcdef" cut to 3 with "..." is "abc...", six
    // characters.
    text = chars.mid(0, length).join(QString()) + trailing.value_or(QString());
}
