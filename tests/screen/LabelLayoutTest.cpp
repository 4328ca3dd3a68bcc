#include "screen/LabelLayout.h"

#include "LabelFit.h"
#include "screen/LabelText.h"
#include "screen/ScreenTool.h"
#include "screen/SnipDrawView.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <utility>

namespace {

using LabelFit::describe;

// A recognised line: its box in the picture (pixels, origin top-left, as
// tight as the recogniser gives it) and the translation that came for it.
struct LineCase {
    QRect box;
    QString translation;
};

struct PictureCase {
    const char* name;
    QSize picture;
    QList<LineCase> lines;
    // The picture has room for every label beside or around its line: no
    // label needs to cover another line or label, nor to shrink its text.
    bool roomy = true;
    // The picture can hold each translation whole.
    bool holds = true;
};

QString translated(const QString& line)
{
    return QStringLiteral("译：") + line;
}

QList<PictureCase> pictureCases()
{
    return {
        { "a dialog's buttons and question", QSize(320, 120),
            { { QRect(20, 30, 112, 12), translated("Save the changes?") },
                { QRect(154, 88, 38, 10), translated("Cancel") }, { QRect(246, 88, 15, 10), translated("OK") } } },
        { "a one-letter line", QSize(120, 50), { { QRect(60, 20, 7, 10), translated("A") } } },
        { "a long line with a longer Chinese translation", QSize(320, 80),
            { { QRect(10, 34, 300, 12),
                QStringLiteral("请在安装更新之前关闭所有其他程序，否则更新可能无法完成，您的数据也可能因此丢失") } } },
        { "a line flush with the picture's right edge", QSize(200, 40),
            { { QRect(186, 15, 14, 10), translated("OK") } } },
        { "a line in the bottom-left corner", QSize(200, 40), { { QRect(0, 30, 14, 10), translated("OK") } } },
        { "OK and Cancel side by side", QSize(160, 30),
            { { QRect(60, 10, 14, 10), translated("OK") }, { QRect(80, 10, 36, 10), translated("Cancel") } } },
        { "a short line with a long Chinese translation", QSize(200, 50),
            { { QRect(94, 20, 12, 10), QStringLiteral("译：欢迎使用屏幕翻译功能") } } },
        { "a column of short lines", QSize(120, 80),
            { { QRect(10, 10, 18, 10), translated("Yes") }, { QRect(10, 26, 13, 10), translated("No") },
                { QRect(10, 42, 24, 10), translated("Save") }, { QRect(10, 58, 20, 10), translated("Quit") } } },
        { "a row with no room beside a line", QSize(200, 20),
            { { QRect(40, 5, 30, 10), translated("Back") }, { QRect(72, 5, 14, 10), translated("OK") },
                { QRect(88, 5, 30, 10), translated("Next") } },
            false },
        { "a picture smaller than its translation", QSize(16, 12), { { QRect(4, 1, 8, 10), translated("A") } }, false,
            false },
    };
}

// Every case bare and under a frame.
QList<std::pair<PictureCase, bool>> cases()
{
    QList<std::pair<PictureCase, bool>> all;
    for (const PictureCase& c : pictureCases())
        all << std::pair { c, false } << std::pair { c, true };
    return all;
}

// The case's lines as the tool's labels: boxes normalised, origin at the
// picture's bottom-left corner.
QList<ScreenTool::Label> labelsOf(const PictureCase& c)
{
    QList<ScreenTool::Label> labels;
    const qreal w = c.picture.width();
    const qreal h = c.picture.height();
    for (const LineCase& line : c.lines) {
        const QRect& b = line.box;
        labels.append(
            { QRectF(b.x() / w, 1.0 - (b.y() + b.height()) / h, b.width() / w, b.height() / h), line.translation });
    }
    return labels;
}

// What a label covers at least: its line with the margin above and below.
QRect coverOf(const LineCase& line, const QSize& picture)
{
    const int margin = int(ScreenTool::kCoverMargin);
    return line.box.adjusted(0, -margin, 0, margin) & QRect(QPoint(0, 0), picture);
}

qint64 area(const QRect& r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// What a snip's selection of the picture's size draws over it.
QList<QRect> frameOver(const QSize& picture)
{
    SnipDrawView selection;
    selection.resize(picture);
    return selection.frameAreas();
}

}

// Each picture on its own and under a selection's frame, whose text the
// labels keep clear of.
TEST(LabelLayoutTable, EveryLabelShowsItsWholeTranslationInsideThePicture)
{
    for (const auto& [c, framed] : cases()) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(framed ? "under a frame" : "bare");
        const QList<QRect> hidden = framed ? frameOver(c.picture) : QList<QRect>();
        const QList<LabelLayout::Placed> placed = ScreenTool::placeLabels(QSizeF(c.picture), labelsOf(c), hidden);
        ASSERT_EQ(placed.size(), c.lines.size());
        const QRect picture(QPoint(0, 0), c.picture);
        for (qsizetype i = 0; i < placed.size(); ++i) {
            const LabelLayout::Placed& label = placed[i];
            SCOPED_TRACE(c.lines[i].translation.toStdString());
            EXPECT_FALSE(label.untranslated);
            EXPECT_EQ(label.text, c.lines[i].translation);
            EXPECT_TRUE(picture.contains(label.rect)) << describe(label.rect).toStdString();
            EXPECT_GE(label.font.pixelSize(), LabelLayout::kSmallestPixelSize);
            EXPECT_LE(label.font.pixelSize(), LabelLayout::kPixelSize);
            if (!c.holds)
                continue;
            // Over its whole line, so none of the source shows beside it.
            EXPECT_TRUE(label.rect.contains(coverOf(c.lines[i], c.picture))) << describe(label.rect).toStdString();
            EXPECT_TRUE(LabelFit::showsWholeText(label));
            if (!c.roomy)
                continue;
            EXPECT_EQ(label.font.pixelSize(), LabelLayout::kPixelSize);
            for (const QRect& over : hidden)
                EXPECT_FALSE(label.textRect.intersects(over))
                    << describe(label.textRect).toStdString() << " under " << describe(over).toStdString();
            // Clear of the other lines and of their labels.
            for (qsizetype j = 0; j < placed.size(); ++j) {
                if (j == i)
                    continue;
                EXPECT_FALSE(label.rect.intersects(placed[j].rect))
                    << describe(label.rect).toStdString() << " over " << describe(placed[j].rect).toStdString();
                EXPECT_FALSE(label.rect.intersects(coverOf(c.lines[j], c.picture)));
            }
        }
    }
}

// Where nothing leaves room, the label still shows its text whole and
// covers as little of its neighbours as it can: less than it would by
// widening on its line at the full size.
TEST(LabelLayoutTable, ALabelWithoutRoomCoversLittleOfItsNeighbours)
{
    const PictureCase c = pictureCases()[8];
    ASSERT_FALSE(c.roomy);
    const QList<LabelLayout::Placed> placed = ScreenTool::placeLabels(QSizeF(c.picture), labelsOf(c));
    ASSERT_EQ(placed.size(), 3);
    const LabelLayout::Placed& ok = placed[1];
    EXPECT_TRUE(LabelFit::showsWholeText(ok));
    // "译：OK" at the full size on one line, over the middle of its line.
    QFont full = ok.font;
    full.setPixelSize(LabelLayout::kPixelSize);
    const QRect line = coverOf(c.lines[1], c.picture);
    QRect widened(
        QPoint(0, 0), QSize(LabelText(ok.text, full).naturalWidth() + 2 * LabelLayout::kPadding, line.height()));
    widened.moveCenter(line.center());
    const qint64 coveredWidened = area(widened & placed[0].rect) + area(widened & placed[2].rect);
    const qint64 covered = area(ok.rect & placed[0].rect) + area(ok.rect & placed[2].rect);
    EXPECT_LT(covered, coveredWidened) << describe(ok.rect).toStdString();
}

// The drawn picture shows each label's text whole: as much red ink inside
// the label as the text has drawn on its own.
TEST(LabelLayoutTable, TheDrawnLabelsHoldAllTheirInk)
{
    for (const PictureCase& c : pictureCases()) {
        if (!c.holds)
            continue;
        SCOPED_TRACE(c.name);
        QImage source(c.picture, QImage::Format_ARGB32_Premultiplied);
        source.fill(Qt::white);
        for (const ScreenTool::Label& label : labelsOf(c)) {
            // Each on its own, so that no neighbour's ink is counted.
            const LabelLayout::Placed placed = ScreenTool::placeLabels(QSizeF(c.picture), { label }).first();
            const QImage out = ScreenTool::renderViewImage(source, { label });
            const int whole = LabelFit::wholeTextInk(placed.text, placed.font);
            ASSERT_GT(whole, 10);
            EXPECT_GE(LabelFit::redInk(out, placed.rect), whole * 85 / 100) << placed.text.toStdString();
        }
    }
}

// Where the line is wide enough for its translation the label is the
// line's own box, as before.
TEST(LabelLayoutTable, ALineWideEnoughKeepsItsOwnBox)
{
    const QList<LabelLayout::Placed> placed
        = ScreenTool::placeLabels(QSizeF(400, 300), { { QRectF(0.1, 0.2, 0.5, 0.1), QStringLiteral("你好 hello") } });
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed[0].rect, QRect(40, 208, 200, 34));
    EXPECT_EQ(placed[0].font.pixelSize(), LabelLayout::kPixelSize);
}
