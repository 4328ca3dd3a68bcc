/*
 * Pins down what the label helpers set on a QLabel and the exact values of the shared colours.
 * Most colours are compared through rgb() or rgba(), because QColor's own equality also compares
 * how the colour is stored. Labels made without a parent are held in a unique_ptr, since no widget
 * would delete them.
 */
#include "kit/Style.h"

#include "kit/Palette.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

TEST(Style, LabelIsReadOnlyClearAndTakesFontColourAndAlignment)
{
    QWidget parent;
    struct Case {
        Qt::Alignment given;
        Qt::Alignment expected;
    };
    const Case cases[] = {
        { Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter }, { Qt::AlignCenter, Qt::AlignCenter },
        { Qt::AlignLeft | Qt::AlignTop, Qt::AlignLeft | Qt::AlignTop }, // the top is kept
    };
    for (const Case& c : cases) {
        QLabel* label
            = Style::label(QStringLiteral("提示"), systemFont(15, QFont::Black), accentColor(), &parent, c.given);
        EXPECT_EQ(label->parentWidget(), &parent);
        EXPECT_EQ(label->text(), QStringLiteral("提示"));
        EXPECT_EQ(label->alignment(), c.expected);
        EXPECT_EQ(label->font().pixelSize(), 15);
        EXPECT_EQ(label->font().weight(), QFont::Black);
        EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
        EXPECT_FALSE(label->autoFillBackground());
        EXPECT_EQ(label->frameShape(), QFrame::NoFrame);
        // Both palette roles must carry the colour, so that code reading either one gets the same
        // answer.
        EXPECT_EQ(label->palette().color(QPalette::WindowText).rgb(), qRgb(15, 227, 189));
        EXPECT_EQ(label->palette().color(QPalette::Text).rgb(), qRgb(15, 227, 189));
    }
    // A plain number in place of a font gives the pixel size, and leaving out the alignment gives
    // left and vertically centred.
    QLabel* plain = Style::label(QString(), 12, color333333(), nullptr);
    std::unique_ptr<QLabel> owned(plain);
    EXPECT_EQ(plain->font().pixelSize(), 12);
    EXPECT_EQ(plain->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(Style, TextColourFollowsTheLastSetting)
{
    std::unique_ptr<QLabel> label(Style::label(QStringLiteral("x"), 14, Qt::black, nullptr));
    // The label was made black, so this shows that a later call replaces the first colour.
    Style::setTextColor(label.get(), failureColor());
    EXPECT_EQ(Style::textColor(label.get()).rgb(), qRgb(236, 39, 39));
    EXPECT_EQ(label->palette().color(QPalette::Text).rgb(), qRgb(236, 39, 39));
}

TEST(Style, WrappingLabelWrapsPlainTextFromTheTopLeft)
{
    std::unique_ptr<QLabel> label(Style::wrappingLabel(systemFont14(), Qt::black, nullptr));
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
    label->setFixedWidth(60);
    // As plain text the tags are ordinary characters. At 60 pixels the text can't fit on one line,
    // so the height must exceed that of a single line.
    label->setText(QStringLiteral("<b>a long line that needs several lines</b>"));
    EXPECT_GT(label->heightForWidth(60), QFontMetrics(label->font()).height());
}

TEST(Palette, SharedColoursOfTheTools)
{
    EXPECT_EQ(accentColor().rgba(), qRgba(15, 227, 189, 255));
    EXPECT_EQ(accentColor(), QColor(15, 227, 189)); // same as the integer form, so drawings match
    // QColor keeps alpha as a 16 bit integer, so 0.1 comes back only nearly equal.
    EXPECT_NEAR(accentColor(0.1).alphaF(), 0.1, 1e-3);
    EXPECT_EQ(failureColor().rgb(), qRgb(236, 39, 39));
    EXPECT_EQ(backdropColor().rgba(), qRgba(0, 0, 0, 51));
    EXPECT_EQ(paleGreenColor().rgb(), qRgb(240, 248, 246));
}
