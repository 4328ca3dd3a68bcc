#pragma once

#include "platform/core/WordLines.h"

#include <QList>
#include <QStringList>

// Words and lines of a text engine's reading, made up by a test.
namespace ReadingWords {

using Word = WordLines::Word;
using Line = WordLines::Line;

// A word 20 pixels high at x on the row at y, on a paper of `level`.
inline Word word(const char* text, int x, int width, double confidence, int y = 0, int level = 255, int height = 20)
{
    Word w;
    w.text = QString::fromUtf8(text);
    w.box = QRect(x, y, width, height);
    w.confidence = confidence;
    w.paperLevel = level;
    return w;
}

// The same word on the picture's paper number `paper`.
inline Word onPaper(Word w, int paper)
{
    w.paper = paper;
    return w;
}

// The same word, one the engine's dictionary holds.
inline Word known(Word w)
{
    w.known = true;
    return w;
}

inline Line line(std::vector<Word> words)
{
    Line l;
    QStringList texts;
    for (const Word& w : words) {
        texts << w.text;
        l.box |= w.box;
        l.confidence += w.confidence / double(words.size());
    }
    l.text = texts.join(QLatin1Char(' '));
    l.words = std::move(words);
    return l;
}

inline QString textsOf(const QList<Line>& lines)
{
    QStringList texts;
    for (const Line& l : lines)
        texts << l.text;
    return texts.join(QStringLiteral(" | "));
}
}
