/*
 * Checks the label's rules by setting values and reading them back: its defaults, the choice
 * between plain and attributed text, its size hints, and its archive form. No test shows the
 * label, so the results come from its stored state and its own measurements.
 */
#include "kit/standalone/JHLabel.h"

#include <gtest/gtest.h>
#include <memory>

TEST(JHLabelTest, DefaultsAndNoneRestoresThem)
{
    JHLabel label;
    EXPECT_EQ(label.font().pixelSize(), 12);
    EXPECT_EQ(label.textColor(), QColor(Qt::black));
    EXPECT_EQ(label.numberOfLines, 1);
    EXPECT_EQ(label.lineBreakMode(), JHLabel::TruncatingTail);
    label.setFont(QFont(QStringLiteral("Sans"), 30));
    // Passing no font brings back the default of 12 pixels; it does not leave the current font in
    // place.
    label.setFont(std::nullopt);
    EXPECT_EQ(label.font().pixelSize(), 12);
    // A half-transparent background lets what lies behind show through, so the label must not
    // claim to be opaque; solid white may.
    label.setBackgroundColor(QColor(255, 0, 0, 128));
    EXPECT_FALSE(label.isOpaque());
    label.setBackgroundColor(QColor(Qt::white));
    EXPECT_TRUE(label.isOpaque());
}

TEST(JHLabelTest, OneTextAtATime)
{
    JHLabel label;
    label.setAttributedText(QStringLiteral("<b>x</b>"));
    label.setText(QStringLiteral("plain"));
    EXPECT_FALSE(label.attributedText().has_value());
    label.setAttributedText(QStringLiteral("<b>y</b>"));
    EXPECT_FALSE(label.text().has_value());
    // Replacing one kind of text by the other must still leave something to draw.
    EXPECT_FALSE(label.drawingRect().isEmpty());
}

TEST(JHLabelTest, WrapsWithinThePreferredWidthOnlyWithUnlimitedLines)
{
    const QString text = QStringLiteral("a long text that certainly needs more than one hundred pixels to show");
    // Keeps the default of one line. Its hint being wider than 100 proves that the text really
    // needs wrapping in the other label.
    JHLabel single;
    single.setText(text);
    JHLabel wrapped;
    wrapped.numberOfLines = 0;
    wrapped.preferredMaxLayoutWidth = 100;
    wrapped.setText(text);
    EXPECT_LE(wrapped.sizeHint().width(), 100);
    EXPECT_GT(wrapped.sizeHint().height(), single.sizeHint().height());
    EXPECT_GT(single.sizeHint().width(), 100);
}

TEST(JHLabelTest, ArchiveRoundTrip)
{
    JHLabel label;
    label.setText(QStringLiteral("标题"));
    QFont font = label.font();
    font.setPixelSize(15);
    label.setFont(font);
    label.setTextColor(QColor(0x33, 0x33, 0x33));
    label.setBackgroundColor(QColor(Qt::transparent));
    label.numberOfLines = 0;
    label.setTextAlignment(Qt::AlignHCenter);
    label.setLineBreakMode(JHLabel::CharWrapping);
    label.preferredMaxLayoutWidth = 120;
    // Set to a value other than 0 so that the check on the copy shows that this field is not
    // carried by the archive.
    label.tagNew = 7;
    // The caller owns the decoded label, hence the unique_ptr.
    std::unique_ptr<JHLabel> copy(JHLabel::decode(label.encode()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text(), label.text());
    EXPECT_EQ(copy->font().pixelSize(), 15);
    EXPECT_EQ(copy->textColor(), label.textColor());
    EXPECT_EQ(copy->backgroundColor(), label.backgroundColor());
    EXPECT_EQ(copy->numberOfLines, 0);
    EXPECT_EQ(copy->textAlignment(), Qt::Alignment(Qt::AlignHCenter));
    EXPECT_EQ(copy->lineBreakMode(), JHLabel::CharWrapping);
    EXPECT_EQ(copy->preferredMaxLayoutWidth, 120);
    EXPECT_EQ(copy->tagNew, 0);
    // Bytes that are no archive give null, not a label with default values.
    EXPECT_EQ(JHLabel::decode(QByteArray("junk")), nullptr);
}
