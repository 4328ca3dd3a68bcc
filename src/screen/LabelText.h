#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;
class QRect;
class QTextLayout;

// A translated label's text laid out as the overlay draws it: centred
// lines, wrapped at word boundaries and, where a word is wider than the
// line, anywhere in it (Chinese breaks between characters). Sizes are whole
// pixels, rounded up, so a rectangle of that size holds every glyph.
class LabelText {
public:
    LabelText(const QString& text, const QFont& font);
    ~LabelText();
    LabelText(const LabelText&) = delete;
    LabelText& operator=(const LabelText&) = delete;

    const QString& text() const { return m_text; }
    const QFont& font() const { return m_font; }

    // The size the text takes wrapped at `width`: its widest line and its
    // lines' height. An empty text takes none.
    QSize sizeAt(int width) const;
    // The narrowest width at which it takes at most `lines` lines; never
    // below its widest character, so more lines may not make it narrower.
    int widthFor(int lines) const;
    // Its width on one line.
    int naturalWidth() const;

    // Draws it wrapped at the rectangle's width, from the rectangle's top.
    void draw(QPainter& painter, const QRect& rect) const;

private:
    struct Laid {
        int lines = 0;
        qreal width = 0;
        qreal height = 0;
    };
    // The text laid out at `width`, measured once.
    Laid lay(int width) const;
    // Lays the text out at `width` now.
    Laid layOut(int width) const;

    QString m_text;
    QFont m_font;
    // The layout that measures and draws the text, laid out anew at each
    // width.
    std::unique_ptr<QTextLayout> m_layout;
    mutable QHash<int, Laid> m_laid;
};
