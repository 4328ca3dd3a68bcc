/*
 * Gives subtitle row cells a source and translation pair through setModel, then checks the height,
 * visibility, font and colour of the labels that come out. The options from globalOptions() act on
 * a TranslateCell when a line is assigned, so the tests set the options first and call setModel
 * afterwards. The last test feeds a SubtitleTableView from SubtitleRows: the row store changes
 * first, then the table is told which row to insert or reload, and only then is it scrolled.
 */
#include "LiveFixture.h"
#include "kit/Palette.h"
#include "live/rows/HistoryTranslateCell.h"
#include "live/rows/TranslateEjCell.h"
#include "live/rows/TranslateSbCell.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>

using namespace LiveTest;

namespace {
PXTranslationHistoryDetailsModel line(const QString& source, const QString& result)
{
    return SubtitleRows::makeRow(source, result);
}

// Asks for the wrapped height at a given width, so the expected row height can be worked out
// without showing or laying out the cell.
int labelHeight(QLabel* label, int width)
{
    return label->heightForWidth(width);
}
}

using RowViews = LiveFixture;

TEST_F(RowViews, RowHeightFollowsTheWrappedTextOfEachMember)
{
    const QString longText = QString("a long sentence that wraps ").repeated(8);
    const int width = 300;
    TranslateCell translate(globalOptions());
    HistoryTranslateCell history;
    TranslateEjCell ej;
    TranslateSbCell sb;
    for (TranscriptCell* cell : QList<TranscriptCell*> { &translate, &history, &ej, &sb }) {
        SCOPED_TRACE(cell->identifier().toStdString());
        cell->setModel(line(longText, "短"));
        const int source = labelHeight(cell->sourceLab(), width);
        // Proves that the text really wraps at this width; with a one-line label the height checks
        // below would pass without testing wrapping.
        EXPECT_GT(source, 3 * QFontMetrics(cell->sourceLab()->font()).height());
        // Two labels add 20 pixels to their own heights and a lone source label adds 10: labels of
        // 80 and 20 give a row of 120, and a source of 80 alone gives 90.
        if (cell->targetLab())
            EXPECT_EQ(cell->heightForWidth(width), source + labelHeight(cell->targetLab(), width) + 20);
        else
            EXPECT_EQ(cell->heightForWidth(width), source + 10);
    }
    // The loop accepts a cell with or without a translation label, so this pins down which cell
    // must take the one-label branch.
    EXPECT_EQ(sb.targetLab(), nullptr);
}

TEST_F(RowViews, DisplayModesHideALabelButKeepItsBand)
{
    PXGlobalOptionManager& options = globalOptions();
    struct Mode {
        qint64 mode;
        bool source;
        bool target;
    };
    // Mode 7 lies outside the named cases 0 to 2 and is expected to show both labels, just as 2
    // does.
    for (const Mode m :
        { Mode { 0, false, true }, Mode { 1, true, false }, Mode { 2, true, true }, Mode { 7, true, true } }) {
        SCOPED_TRACE(m.mode);
        options.setIsShowBilingual(SubtitleDisplay(m.mode));
        TranslateCell cell(globalOptions());
        cell.setModel(line("Original", "译文"));
        // isHidden() is asked because the cell is never shown: isVisible() would be false for both
        // labels, whatever the mode.
        EXPECT_EQ(!cell.sourceLab()->isHidden(), m.source);
        EXPECT_EQ(!cell.targetLab()->isHidden(), m.target);
        // The hidden label still counts towards the height, so switching modes does not make rows
        // jump: two labels of 20 give 60 in each mode.
        const int both = labelHeight(cell.sourceLab(), 300) + labelHeight(cell.targetLab(), 300) + 20;
        EXPECT_EQ(cell.heightForWidth(300), both);
    }
}

TEST_F(RowViews, TranslateCellReadsTheOptionsWhenALineIsAssigned)
{
    PXGlobalOptionManager& options = globalOptions();
    options.setFontSize(20);
    options.setOriginalTextColor("#112233");
    options.setTranslationTextColor("not a colour");
    TranslateCell cell(globalOptions());
    cell.setModel(line("a", "b"));
    EXPECT_EQ(cell.sourceLab()->font().pixelSize(), 20);
    EXPECT_EQ(TranscriptCell::textColor(cell.sourceLab()), QColor("#112233"));
    EXPECT_EQ(TranscriptCell::textColor(cell.targetLab()), QColor(Qt::white)) << "a bad colour keeps white";
    options.setFontSize(12);
    EXPECT_EQ(cell.sourceLab()->font().pixelSize(), 20) << "unchanged until the line is assigned again";

    HistoryTranslateCell history;
    history.setModel(line("a", "b"));
    // The font size option stands at 12 here, yet the history cell uses 14 and its own text
    // colour, so it does not follow the live window's options.
    EXPECT_EQ(history.sourceLab()->font().pixelSize(), 14);
    EXPECT_EQ(TranscriptCell::textColor(history.targetLab()), color333333());
    EXPECT_TRUE(history.sourceLab()->isVisible() || !history.sourceLab()->isHidden());
}

// A sentence whose translation failed says so on its translation line, in a
// fainter colour, in the interpreting window and in the record detail, and
// shows no translation even where a record (one an earlier version saved)
// still holds that of a part of the sentence; a row reused for a
// translated line is drawn as usual again.
TEST_F(RowViews, AFailedTranslationIsMarkedOnItsRow)
{
    globalOptions().setTranslationTextColor("#6CBAF6");
    PXTranslationHistoryDetailsModel failed = line("Hello there.", "");
    failed.isUntranslated = true;
    PXTranslationHistoryDetailsModel failedWithAPart = line("Hello there.", "你好");
    failedWithAPart.isUntranslated = true;
    TranslateCell translate(globalOptions());
    HistoryTranslateCell history;
    // Both cells come round twice, first with an empty translation and then with a leftover part,
    // so the later cases also run on cells that have already drawn other lines.
    const struct {
        TranscriptCell* cell;
        QColor usual;
        PXTranslationHistoryDetailsModel failed;
    } cells[] = { { &translate, QColor("#6CBAF6"), failed }, { &history, color333333(), failed },
        { &translate, QColor("#6CBAF6"), failedWithAPart }, { &history, color333333(), failedWithAPart } };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.cell->identifier().toStdString() + " " + c.failed.resultText.toStdString());
        c.cell->setModel(c.failed);
        EXPECT_EQ(c.cell->sourceLab()->text(), "Hello there.");
        EXPECT_EQ(c.cell->targetLab()->text(), TranscriptCell::untranslatedMark());
        const QColor marked = TranscriptCell::textColor(c.cell->targetLab());
        EXPECT_NE(marked, c.usual);
        // Either way of being fainter is accepted: partly transparent, or lighter than the usual
        // colour.
        EXPECT_TRUE(marked.alphaF() < 1.0 || marked.lightnessF() > c.usual.lightnessF()) << "fainter";
        c.cell->setModel(line("Hello there.", "你好。"));
        EXPECT_EQ(c.cell->targetLab()->text(), "你好。");
        EXPECT_EQ(TranscriptCell::textColor(c.cell->targetLab()), c.usual);
    }
}

TEST_F(RowViews, ClicksOnARowAreSwallowed)
{
    QWidget host;
    int reached = 0;
    // Qt passes a mouse press that a child ignores on to its parent, so this parent counts the
    // presses that the cell lets through.
    struct Catcher : QWidget {
        int* count;
        void mousePressEvent(QMouseEvent*) override { ++*count; }
    };
    auto* parent = new Catcher;
    parent->count = &reached;
    parent->setParent(&host);
    auto* cell = new TranslateCell(globalOptions(), parent);
    cell->setModel(line("a", "b"));
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack and the count can be read at once.
    QCoreApplication::sendEvent(cell, &press);
    EXPECT_EQ(reached, 0);
}

TEST_F(RowViews, TableShowsOnlyTheRowsOnScreenAndScrollsToTheEnd)
{
    // Declared before the table, so it outlives the table whose callbacks refer to it.
    SubtitleRows rows;
    SubtitleTableView table;
    table.resize(600, 150);
    int made = 0;
    table.setDataSource([&] { return rows.count(); },
        [&](int row, QWidget* reusable) -> QWidget* {
            // The cast gives null both for no view and for a view of another type; a new cell is
            // made and counted only then.
            auto* cell = qobject_cast<TranslateCell*>(reusable);
            if (!cell) {
                cell = new TranslateCell(globalOptions());
                ++made;
            }
            cell->setModel(*rows.rowAt(row));
            return cell;
        });
    table.show();
    for (int i = 0; i < 200; ++i) {
        rows.handleTranslationFinal(QString("sentence %1").arg(i), QString("句子 %1").arg(i));
        // The row is already stored, so its index is count() - 1: the first sentence makes the
        // count 1 and is inserted at 0.
        table.insertRows(rows.count() - 1, 1);
        table.scrollToEnd();
    }
    EXPECT_LT(made, 20) << "views are reused";
    const QList<int> visible = table.visibleRows();
    ASSERT_FALSE(visible.isEmpty());
    EXPECT_EQ(visible.last(), 199);
    EXPECT_EQ(table.contentHeight(), table.rowTop(199) + table.rowHeight(199));
    auto* last = qobject_cast<TranslateCell*>(table.viewAtRow(199));
    ASSERT_NE(last, nullptr);
    // QRect::bottom() is one less than the lower edge, so in a viewport 150 high a flush last row
    // has a bottom of 149.
    EXPECT_EQ(last->geometry().bottom() + 1, table.viewport()->height());

    // An interim change of the last row grows it and keeps it in view.
    rows.replaceRow(199, SubtitleRows::makeRow(QString("word ").repeated(80), "译"));
    // Read before reloadRow, since replacing the stored row does not by itself make the table
    // measure it again.
    const int before = table.rowHeight(199);
    table.reloadRow(199);
    table.scrollToEnd();
    EXPECT_GT(table.rowHeight(199), before);
    EXPECT_EQ(qobject_cast<TranslateCell*>(table.viewAtRow(199))->sourceLab()->text(), QString("word ").repeated(80));
    // The furthest offset is the content height less the viewport height: 5000 of content in a
    // viewport of 150 gives 4850.
    EXPECT_EQ(table.scrollOffset(), table.contentHeight() - table.viewport()->height());

    // Scrolled up by the user, the next change scrolls back to the end.
    table.verticalScrollBar()->setValue(0);
    EXPECT_EQ(table.visibleRows().first(), 0);
    table.scrollToEnd();
    EXPECT_EQ(table.visibleRows().last(), 199);
}
