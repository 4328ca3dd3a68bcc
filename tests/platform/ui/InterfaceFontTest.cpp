/*
 * Checks that installing the interface font leaves the application with one family that covers
 * Chinese and Latin alike, with no glyph borrowed from a fallback font.
 */
#include "platform/ui/InterfaceFont.h"

#include <QApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {
// The families the glyphs of a line come from when it is set in the font.
QSet<QString> familiesOfLine(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QSet<QString> families;
    // Qt splits a line into separate glyph runs where the font changes, so a fallback for some
    // characters shows up as a second family.
    for (const QGlyphRun& run : layout.glyphRuns())
        families.insert(run.rawFont().familyName());
    return families;
}
}

TEST(InterfaceFont, MixedChineseAndLatinTextIsSetInOneFamilyOnceInstalled)
{
    const QString family = InterfaceFont::chineseSansFamily();
    ASSERT_FALSE(family.isEmpty()) << "the test machine has a font for Chinese (fonts-noto-cjk)";
    const QFont before = QApplication::font();
    InterfaceFont::install();
    const QFont after = QApplication::font();
    EXPECT_EQ(after.families(), QStringList { family });
    EXPECT_EQ(after.pointSizeF(), before.pointSizeF());

    QFont label = after;
    label.setPixelSize(14);
    const QString text = QStringLiteral("珂沃翻译官 Translate 2026");
    EXPECT_EQ(familiesOfLine(text, label), QSet<QString> { family });
    const QRawFont raw = QRawFont::fromFont(label);
    // Going by single QChar works because no character of this text needs a surrogate pair.
    for (const QChar c : text)
        EXPECT_TRUE(raw.supportsCharacter(c)) << "missing " << QString(c).toStdString();
    // The application font is shared by the whole process, so it is put back for later tests.
    QApplication::setFont(before);
}
