#include "screen/SnipTipPlacement.h"

#include "kit/Palette.h"
#include "screen/ScreenTool.h"
#include "screen/SnipGeometry.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

enum class Bar { toolbar, cancelButton };

// The bar of a selection (widget coordinates) as the controller places it:
// through the panel's window coordinates, y up.
QRect barFor(const QRect& selection, const QSize& panel, Bar bar)
{
    const QRectF window = SnipGeometry::windowToWidget(QRectF(selection), panel.height());
    const QRectF frame = bar == Bar::toolbar ? SnipGeometry::toolbarFrame(window, QSizeF(panel))
                                             : SnipGeometry::cancelButtonFrame(window, QSizeF(panel));
    return SnipGeometry::windowToWidget(frame, panel.height()).toRect();
}

QString describe(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What the status lines of a run say: short, the failed lines with their
// count, and a long failure that must wrap on a small screen.
QStringList messages()
{
    return { QStringLiteral("翻译中。。。"), ScreenTool::untranslatedLinesMessage(12),
        ScreenTool::untranslatedLinesMessage(1), ScreenTool::networkFailureMessage(),
        QStringLiteral("文本识别请求发生错误")
            + QStringLiteral("the recognition engine could not read its "
                             "model file for the language that was asked for") };
}

}

// Wherever the selection is on its screen, and however small, narrow or
// large, the status line lies whole on that screen, shows its whole text
// and meets neither the selection's picture nor its bar; only a selection
// that leaves no room around it has the line inside, clear of the picture's
// lines.
TEST(SnipTipPlacement, TheStatusLineIsWholeOnTheScreenAndOffThePicture)
{
    const QSize screen(1440, 900);
    struct Case {
        const char* name;
        QRect selection;
        Bar bar;
        QSize panel;
        // Lines of the picture (none for the selections with room outside).
        QList<QRect> lines;
        bool outside = true;
    };
    const Case cases[] = {
        { "in the middle", QRect(500, 300, 400, 200), Bar::toolbar, screen, {} },
        { "narrow, 159 wide", QRect(640, 300, 159, 260), Bar::toolbar, screen, {} },
        { "tiny", QRect(700, 400, 6, 6), Bar::toolbar, screen, {} },
        { "one line high", QRect(300, 420, 600, 18), Bar::toolbar, screen, {} },
        { "on the left edge, narrow", QRect(0, 300, 100, 200), Bar::toolbar, screen, {} },
        { "on the right edge", QRect(1040, 300, 400, 200), Bar::toolbar, screen, {} },
        { "on the top edge", QRect(500, 0, 400, 200), Bar::toolbar, screen, {} },
        { "on the bottom edge", QRect(500, 700, 400, 200), Bar::toolbar, screen, {} },
        { "top-left corner, tiny", QRect(0, 0, 20, 12), Bar::toolbar, screen, {} },
        { "top-right corner", QRect(1340, 0, 100, 100), Bar::toolbar, screen, {} },
        { "bottom-left corner", QRect(0, 850, 50, 50), Bar::toolbar, screen, {} },
        { "bottom-right corner", QRect(1390, 850, 50, 50), Bar::toolbar, screen, {} },
        { "top to bottom, narrow", QRect(600, 0, 200, 900), Bar::toolbar, screen, {} },
        { "top to bottom at the left edge", QRect(0, 0, 300, 900), Bar::toolbar, screen, {} },
        { "left to right", QRect(0, 300, 1440, 200), Bar::toolbar, screen, {} },
        { "a screen narrower than the text", QRect(100, 60, 120, 60), Bar::toolbar, QSize(400, 300), {} },
        { "cancel: room below", QRect(10, 100, 300, 200), Bar::cancelButton, screen, {} },
        { "cancel: on the bottom edge", QRect(10, 680, 300, 220), Bar::cancelButton, screen, {} },
        { "cancel: past the corner", QRect(1300, 850, 400, 100), Bar::cancelButton, screen, {} },
        { "the whole screen", QRect(QPoint(0, 0), screen), Bar::toolbar, screen, {}, false },
        // Dragged from (2, 2) to (1430, 880): too little room around it.
        { "nearly the whole screen", QRect(2, 2, 1429, 879), Bar::toolbar, screen, {}, false },
        // Lines where the bar's band and the rows above it are.
        { "the whole screen, lines by the bar", QRect(QPoint(0, 0), screen), Bar::toolbar, screen,
            { QRect(40, 862, 1000, 30), QRect(40, 820, 1380, 30), QRect(40, 780, 1380, 30), QRect(40, 40, 600, 30) },
            false },
        { "cancel: the whole screen, lines by the button", QRect(QPoint(0, 0), screen), Bar::cancelButton, screen,
            { QRect(40, 866, 1200, 26), QRect(40, 830, 1380, 26) }, false },
    };
    for (const Case& c : cases) {
        const QRect bar = barFor(c.selection, c.panel, c.bar);
        for (const QString& text : messages()) {
            SCOPED_TRACE(std::string(c.name) + ": " + text.toStdString());
            const SnipTipPlacement placement(text, systemFont14());
            const QRect frame = placement.frame(QRect(QPoint(0, 0), c.panel), c.selection, bar, c.lines);
            const QString where = describe(frame) + " selection " + describe(c.selection) + " bar " + describe(bar);
            EXPECT_TRUE(QRect(QPoint(0, 0), c.panel).contains(frame)) << where.toStdString();
            EXPECT_TRUE(placement.showsWhole(frame.size())) << where.toStdString();
            EXPECT_FALSE(frame.intersects(bar)) << where.toStdString();
            if (c.outside) {
                EXPECT_FALSE(frame.intersects(c.selection)) << where.toStdString();
            }
            for (const QRect& line : c.lines)
                EXPECT_FALSE(frame.intersects(line)) << where.toStdString() << " line " << describe(line).toStdString();
        }
    }
}

// The line goes where the eye already is: beside the bar, level with it,
// on the side where the screen has room; a line that only fits wrapped
// there goes where it reads in fewer lines.
TEST(SnipTipPlacement, TheStatusLineSitsBesideTheBarWhereThereIsRoom)
{
    const QSize screen(1440, 900);
    const QString text = ScreenTool::untranslatedLinesMessage(3);
    const SnipTipPlacement placement(text, systemFont14());
    const QSize oneLine = placement.sizeFor(SnipTipPlacement::kMaxWidth);
    struct Case {
        const char* name;
        QRect selection;
        bool leftOfBar;
    };
    const Case cases[] = {
        { "in the middle", QRect(500, 300, 400, 200), true },
        { "narrow, 159 wide", QRect(640, 300, 159, 260), true },
        { "on the bottom edge, bar above", QRect(500, 700, 400, 200), true },
        { "on the left edge", QRect(0, 300, 100, 200), false },
        { "bottom-left corner, bar above", QRect(0, 850, 50, 50), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect bar = barFor(c.selection, screen, Bar::toolbar);
        const QRect frame = placement.frame(QRect(QPoint(0, 0), screen), c.selection, bar);
        EXPECT_EQ(frame.size(), oneLine);
        EXPECT_EQ(frame.center().y(), bar.center().y()) << describe(frame).toStdString();
        if (c.leftOfBar) {
            EXPECT_EQ(frame.right() + 1 + SnipTipPlacement::kGap, bar.left()) << describe(frame).toStdString();
        } else {
            EXPECT_EQ(bar.right() + 1 + SnipTipPlacement::kGap, frame.left()) << describe(frame).toStdString();
        }
    }

    // Beside the cancel button only a narrow room: it reads on one line on
    // the button's other side.
    const QRect selection(10, 100, 300, 200);
    const QRect button = barFor(selection, screen, Bar::cancelButton);
    const QRect frame = placement.frame(QRect(QPoint(0, 0), screen), selection, button);
    EXPECT_EQ(frame.size(), oneLine);
    EXPECT_EQ(frame.left(), button.right() + 1 + SnipTipPlacement::kGap);

    // A screen narrower than the text: wrapped to it, whole.
    const QSize small(300, 400);
    const QRect inSmall(40, 40, 100, 100);
    const QRect wrapped = placement.frame(QRect(QPoint(0, 0), small), inSmall, barFor(inSmall, small, Bar::toolbar));
    EXPECT_LT(wrapped.width(), oneLine.width());
    EXPECT_GT(wrapped.height(), oneLine.height());
    EXPECT_TRUE(placement.showsWhole(wrapped.size()));
    EXPECT_FALSE(placement.showsWhole(QSize(wrapped.width(), oneLine.height())));
}
