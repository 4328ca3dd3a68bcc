#pragma once

#include <QFontMetrics>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Text made up at random from word lists, as windows show it: English
// sentences, Chinese and Japanese sentences (no blanks between words,
// full-width commas and full stops), or lines of code. Every line fits the
// width it is given in the font it is drawn in, holds a letter or digit and
// no blank at either end; no two lines of one call are alike.
class RandomText {
public:
    enum Kind { English, Chinese, Japanese, Code };

    RandomText(QRandomGenerator& random, Kind kind);

    // A paragraph wrapped at `width` pixels as a text view wraps it (at
    // blanks, or between any two characters of Chinese and Japanese, no
    // line starting with a comma or a full stop): its first `count` lines.
    QStringList paragraph(const QFontMetrics& metrics, int width, int count);
    // `count` lines of a list, each a sentence of its own cut at a word's
    // end (of two words at least; four characters of Chinese and Japanese)
    // to a width drawn between half of `width` and all of it, or a
    // statement of code that fits whole.
    QStringList list(const QFontMetrics& metrics, int width, int count);

private:
    QString sentence();
    QString englishSentence();
    QString chineseSentence();
    QString japaneseSentence();
    QString codeLine();
    const QString& pick(const QStringList& words);
    // Whether the text is written without blanks between words.
    bool joined() const { return m_kind == Chinese || m_kind == Japanese; }

    QRandomGenerator& m_random;
    Kind m_kind;
};
