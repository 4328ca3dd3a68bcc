/*
 * Drives the saved-session page, its history pop-up and the exporter against a real settings
 * object, session store and files, then checks what reaches the screen, the disk and the
 * clipboard. A typical case writes records through PersistKeys::historyListKey(defaults()), opens
 * the page with showPage(), runs one of its actions, and compares the store with shownTitles() and
 * alertText(). Rows are numbered as shown, newest first, while the store keeps an order of its
 * own, so the same index can mean different records on the two sides. The page reads its rows when
 * it appears, so a write made after showPage() stays unseen until a reload, a new appearance or an
 * action that reloads. Several cases use exactly that gap to act on a row that is out of date.
 */
#include "SavedSessionsFixture.h"
#include "kit/HomeLayerView.h"
#include "platform/core/Defaults.h"
#include "records/SavedSessionList.h"
#include "settings/SessionExporter.h"
#include "settings/SubtitleDetailAlertShareView.h"
#include "settings/SubtitleDetailAlertView.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QJsonDocument>
#include <QTreeView>
#include <sys/stat.h>

using namespace SettingsTest;

using SavedSessions = SavedSessionsFixture;

// The sort key is the text in "time", not the number in "timeStr", and the sort has to be stable.
TEST_F(SavedSessions, ListsNewestFirstByTheTimeTextKeepingTheStoredOrderOfEqualTimes)
{
    // B and B2 share a time but have timeStr 2 and 2.5. Sorting newest first by timeStr would give
    // C, B2, B, A; the expected C, B, B2, A comes out only if the time text decides and ties stay
    // as stored.
    PersistKeys::historyListKey(defaults())
        .write({ session("2024-01-02 10:00:00", "B", 2, "b"), session("2024-01-03 09:00:00", "C", 3, "c"),
            session("2024-01-01 23:59:59", "A", 1, "a"), session("2024-01-02 10:00:00", "B2", 2.5, "b2") });
    showPage();
    EXPECT_EQ(shownTitles(), QList<QString>({ "C", "B", "B2", "A" }));
    auto* cell = page->contentView()->cellAtRow(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->codeLab()->text(), "2024-01-03 09:00:00");
    EXPECT_EQ(cell->nametLab()->text(), "C");
}

// A long list: the page's rows are the sorted list's, made as they show,
// and only the rows on screen have a view; an element that does not read
// stays out of them.
TEST_F(SavedSessions, ALongListShowsTheSortedRowsMakingOnlyThoseOnScreen)
{
    QList<PXHistoryListModel> list;
    // The day runs from 01 to 28 and starts over, so S0, S28, S56 and so on share one time and the
    // list is full of ties. The two-digit padding keeps text order equal to date order.
    for (int i = 0; i < 300; ++i)
        list.append(session(QString("2024-01-%1 10:00:00").arg(1 + i % 28, 2, 10, QChar('0')), QString("S%1").arg(i), i,
            QString("f%1").arg(i)));
    PersistKeys::historyListKey(defaults()).write(list);
    QJsonArray stored = PersistKeys::historyListKey(defaults()).store().elements();
    // A bare number is not a session object. It goes in through the raw JSON elements because
    // write() takes models and could not carry it; the store now has 301 elements for 300 rows.
    stored.insert(5, QJsonValue(42));
    ASSERT_TRUE(PersistKeys::historyListKey(defaults()).store().writeAll(stored));
    showPage();

    const SavedSessionRows& rows = page->contentView()->dataArr;
    ASSERT_EQ(rows.size(), 300);
    // load() gives the whole sorted list at once, so it serves as the reference for rows that are
    // made on demand. The loop below checks that walking the rows gives the same records as
    // toList().
    EXPECT_EQ(rows.toList(), SavedSessionList::load(defaults()));
    QList<PXHistoryListModel> walked;
    for (const PXHistoryListModel& row : rows)
        walked.append(row);
    EXPECT_EQ(walked, SavedSessionList::load(defaults()));
    EXPECT_EQ(page->contentView()->mTableView()->numberOfRows(), 300);
    // A loose ceiling: the page is 460 pixels high, so the cells on screen stay far below 300, and
    // the bound need not follow small changes of the row height.
    EXPECT_LT(page->contentView()->findChildren<SubtitleExportCell*>().size(), 40);
    // positionOf() turns a shown row into its place in a freshly loaded list. With nothing changed
    // in between, the last row, 299, maps to itself.
    EXPECT_EQ(SavedSessionList::positionOf(SavedSessionList::load(defaults()), rows, 299), std::optional<int>(299));
}

namespace {

// Whether the table says its list is empty: the text on screen, inside the
// table's visible area.
bool saysEmpty(RowTableView* table)
{
    // isVisible() is true only when the ancestors are shown too, so the table must be on screen
    // before this is asked. The size check rules out a label that is visible but has no area, and
    // the containment check one that is laid out outside the viewport.
    QLabel* empty = table->emptyLab();
    return empty->isVisible() && empty->text() == "暂无历史记录" && !empty->size().isEmpty()
        && table->viewport()->rect().contains(empty->geometry());
}

}

TEST_F(SavedSessions, AnEmptyListShowsTheHeaderNoRowsAndSaysItIsEmpty)
{
    // No list is written first, so this case relies on the fixture starting with no stored
    // sessions.
    showPage();
    RowTableView* table = page->contentView()->mTableView();
    EXPECT_EQ(table->numberOfRows(), 0);
    EXPECT_EQ(page->contentView()->codeTitleView()->text(), "编号");
    EXPECT_EQ(page->contentView()->nameTitleView()->text(), "名称");
    EXPECT_EQ(page->contentView()->optionTitleView()->text(), "操作");
    EXPECT_TRUE(page->contentView()->codeTitleView()->isVisible());
    EXPECT_TRUE(saysEmpty(table));
}

TEST_F(SavedSessions, RowButtonsReportRowAndCode)
{
    // The list view stands alone here, without page, store or actions, so the numbers reported are
    // those of the view itself.
    SubtitleExportView list;
    list.resize(680, 400);
    for (int i = 0; i < 5; ++i)
        list.dataArr.append(session(QString("2024-01-0%1 10:00:00").arg(i + 1), QString("S%1").arg(i), i, "f"));
    // dataArr was filled directly, so the table is told to read it again before the view is shown
    // and row 3 is asked for its cell.
    list.mTableView()->reloadData();
    list.show();
    TestEnv::spin(20);
    QList<QPair<int, int>> reported;
    // The callback gets the row index in dataArr and the code of the button; what the code leads
    // to is decided by whoever sets the callback.
    list.didSelectItem = [&](int row, int code) { reported.append({ row, code }); };
    SubtitleExportCell* cell = list.cellAtRow(3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->lookBtn()->titleLab()->text(), "查看");
    click(cell->lookBtn());
    click(cell->exportBtn());
    click(cell->delBtn());
    // A press on the row outside its buttons reports nothing.
    clickAt(cell, QPoint(5, cell->height() / 2));
    // In click order: view is 2, export is 1, delete is 0. handleRowAction() takes the same codes,
    // so changing one here means changing it there.
    EXPECT_EQ(reported, (QList<QPair<int, int>> { { 3, 2 }, { 3, 1 }, { 3, 0 } }));
    // QRect::right() is left + width - 1, hence the + 1 to get the real edge. The delete button
    // ends 20 pixels and the export button 70 pixels before the right edge of the cell.
    EXPECT_EQ(cell->delBtn()->geometry().right() + 1, cell->width() - 20);
    EXPECT_EQ(cell->exportBtn()->geometry().right() + 1, cell->width() - 70);
    EXPECT_EQ(cell->lookBtn()->size(), QSize(45, 25));
}

// Where a label's text begins and ends, in the list's coordinates.
static QPair<int, int> textSpan(QLabel* label, QWidget* list)
{
    // Measures the text as a single line in the label's own font, so the result fits labels that
    // do not wrap.
    const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
    const QRect box = QRect(label->mapTo(list, QPoint(0, 0)), label->size());
    const Qt::Alignment h = label->alignment() & Qt::AlignHorizontal_Mask;
    // For a box from x = 100, 60 wide, and a text 40 wide: centred gives 100 + (60 - 40) / 2 =
    // 110, right-aligned gives 159 + 1 - 40 = 120, and anything else starts at 100.
    const int left = h & Qt::AlignHCenter ? box.left() + (box.width() - width) / 2
        : h & Qt::AlignRight              ? box.right() + 1 - width
                                          : box.left();
    // The end is exclusive, one past the last pixel, so the sum of both values halved is the true
    // middle of the text.
    return { left, left + width };
}

TEST_F(SavedSessions, TheColumnTitlesStandOverTheirColumns)
{
    // A scroll bar can take width from the rows while the titles above keep theirs, so the
    // alignment is checked both with and without one.
    struct Case {
        const char* what;
        int rows; // enough rows for the table's scroll bar, or not
    };
    // Both cases use the same view size; the row count alone decides whether the rows overflow it.
    for (const Case& c : { Case { "a few rows", 3 }, Case { "a scrolling list", 30 } }) {
        SubtitleExportView list;
        list.resize(570, 385);
        for (int i = 0; i < c.rows; ++i)
            list.dataArr.append(session(QString("2024-05-0%1 14:05:40").arg(i % 9 + 1), "同声传译", i, "f"));
        list.mTableView()->reloadData();
        list.show();
        TestEnv::spin(30);
        SubtitleExportCell* cell = list.cellAtRow(0);
        // Streams the case name into the failure text, since both cases run through the same
        // lines.
        ASSERT_NE(cell, nullptr) << c.what;
        // The titles start where the texts of their columns start; "操作"
        // is centred over the first button, as "查看" is.
        EXPECT_EQ(textSpan(list.codeTitleView(), &list).first, textSpan(cell->codeLab(), &list).first) << c.what;
        EXPECT_EQ(textSpan(list.nameTitleView(), &list).first, textSpan(cell->nametLab(), &list).first) << c.what;
        const QRect look = QRect(cell->lookBtn()->mapTo(&list, QPoint(0, 0)), cell->lookBtn()->size());
        const QPair<int, int> option = textSpan(list.optionTitleView(), &list);
        // QRect::center() rounds down: a button 45 wide at x = 100 has its centre at 122, while
        // the real middle is 122.5. The 0.5 makes up for that, and the tolerance of 1 covers
        // rounding in the layout.
        EXPECT_NEAR((option.first + option.second) / 2.0, look.center().x() + 0.5, 1.0) << c.what;
    }
}

TEST_F(SavedSessions, ALongTitleWrapsAndTheRowGrows)
{
    SubtitleExportView list;
    list.resize(680, 400);
    // The one-character title gives the height of a plain row. The other is 60 wide characters
    // without a space, so it can only fit by breaking between characters.
    list.dataArr = { session("2024-01-01 10:00:00", "短", 1, "a"),
        session("2024-01-01 10:00:00", QString(60, QChar(0x957F)), 1, "b") };
    list.mTableView()->reloadData();
    list.show();
    TestEnv::spin(20);
    const int shortRow = list.mTableView()->rowHeight(0);
    const int longRow = list.mTableView()->rowHeight(1);
    // The margin of 20 pixels makes sure that a whole added line is seen, not a rounding
    // difference of a pixel or two.
    EXPECT_GT(longRow, shortRow + 20);
    SubtitleExportCell* cell = list.cellAtRow(1);
    // The buttons must follow the middle of the grown row. One pixel of slack covers the integer
    // halving.
    EXPECT_NEAR(cell->lookBtn()->geometry().center().y(), cell->height() / 2, 1);
}

TEST_F(SavedSessions, DeleteStoresTheRestNewestFirstKeepsTheRecordingAndConfirms)
{
    // The file has the name that record A carries in fileName, so it is A's recording and the one
    // a delete might be expected to take along.
    QFile recording(documents + "/1700000000.caf");
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    recording.write("caf");
    recording.close();
    PersistKeys::historyListKey(defaults())
        .write({ session("2024-01-01 10:00:00", "A", 1, "1700000000"), session("2024-01-03 10:00:00", "C", 3, "c"),
            session("2024-01-02 10:00:00", "B", 2, "b") });
    showPage();
    page->actions()->handleRowAction(2, 0); // "A", shown last
    EXPECT_EQ(shownTitles(), QList<QString>({ "C", "B" }));
    // The list was written as A, C, B and comes back as C, B: a delete stores what is left in the
    // sorted order, not in the order it found.
    const QList<PXHistoryListModel> stored = PersistKeys::historyListKey(defaults()).read();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].title, "C");
    EXPECT_EQ(stored[1].title, "B");
    EXPECT_TRUE(QFile::exists(documents + "/1700000000.caf"));
    EXPECT_EQ(alertText(false), "删除成功");
    // The card belongs to the page's parent, the content view of the window, and not to the page
    // itself, so it is not confined to the page's area.
    EXPECT_EQ(TipAlertView::of(*window).tipView()->parentWidget(), page->parentWidget());
    dismissAlerts();

    // A session saved afterwards goes to the end of the stored list and
    // still shows first.
    PXHistoryListModel later = session("2024-02-01 10:00:00", "D", 4, "d");
    // Gives the new session a line, unlike the ones written above.
    later.models.append(line("t", "s", "r"));
    PXHistoryListModel::appendToStoredList(defaults(), later);
    // Appending goes straight to the store, so the page has to appear again before it shows D. The
    // store then holds C, B, D while the page shows D, C, B.
    page->beginAppearance();
    EXPECT_EQ(PersistKeys::historyListKey(defaults()).read().last().fileName, later.fileName);
    EXPECT_EQ(shownTitles().first(), later.title);
}

TEST_F(SavedSessions, DeleteKeepsTheOtherSessionsAsStoredWithTheirLinesAndUnknownFields)
{
    // Goes by way of JSON because a field unknown to the model can only be added there.
    QJsonObject extra
        = session("2024-01-03 10:00:00", "C", 3, "c", { line("10:00:01", "源", "译") }).toJson().toObject();
    extra.insert("comment", "kept");
    QJsonArray stored = { session("2024-01-01 10:00:00", "A", 1, "a").toJson(), extra };
    // writeAll() stores the elements as given; write() takes models, which have no place for
    // "comment".
    PersistKeys::historyListKey(defaults()).store().writeAll(stored);
    showPage();
    ASSERT_EQ(shownTitles(), QList<QString>({ "C", "A" }));
    // Rows carry no lines; the detail reads them.
    EXPECT_TRUE(page->contentView()->dataArr.at(0).models.isEmpty());
    // Row 1 is A, although A was stored first.
    page->actions()->deleteRecord(1);
    const QJsonArray after = PersistKeys::historyListKey(defaults()).store().elements();
    ASSERT_EQ(after.size(), 1);
    // Compares the whole object, lines and unknown field included. A delete that wrote the shown
    // rows back would fail here, because they carry neither.
    EXPECT_EQ(after.at(0).toObject(), extra);
    EXPECT_EQ(PersistKeys::historyListKey(defaults()).read().at(0).models.at(0).sourceText, "源");
}

TEST_F(SavedSessions, DeletingTheOnlyRecordStoresAnEmptyList)
{
    PersistKeys::historyListKey(defaults()).write({ session("2024-01-01 10:00:00", "A", 1, "a") });
    showPage();
    // The empty text must be hidden while there is a row, otherwise its appearance after the
    // delete would prove nothing.
    EXPECT_FALSE(page->contentView()->mTableView()->emptyLab()->isVisible());
    page->actions()->deleteRecord(0);
    EXPECT_TRUE(shownTitles().isEmpty());
    EXPECT_TRUE(saysEmpty(page->contentView()->mTableView()));
    QFile index(PersistKeys::historyListKey(defaults()).store().indexPath());
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    // An empty list is an index with just its header line, not a missing index. The check after it
    // makes sure that the session's own "s-" file went as well, so nothing is left behind for a
    // list that no longer names it.
    EXPECT_EQ(index.readAll(), "corvel-session-index 1\n");
    EXPECT_TRUE(QDir(PersistKeys::historyListKey(defaults()).store().folder()).entryList({ "s-*" }).isEmpty());
    EXPECT_EQ(alertText(false), "删除成功");
}

TEST_F(SavedSessions, DeleteFindsTheShownRecordAfterTheStoredListChanged)
{
    PersistKeys::historyListKey(defaults())
        .write({ session("2024-01-02 10:00:00", "B", 2, "b"), session("2024-01-03 10:00:00", "C", 3, "c") });
    showPage();
    ASSERT_EQ(shownTitles(), QList<QString>({ "C", "B" }));
    // A live window saves a newer session while the list is on screen.
    QList<PXHistoryListModel> list = PersistKeys::historyListKey(defaults()).read();
    // The store now holds B, C, N, while the page still has its old rows C, B because nothing told
    // it to reload.
    list.append(session("2024-01-04 10:00:00", "N", 4, "n"));
    PersistKeys::historyListKey(defaults()).write(list);
    // Row 0 showed "C": "C" goes, not the newer session now sorted first.
    page->actions()->deleteRecord(0);
    QList<QString> stored;
    for (const PXHistoryListModel& m : PersistKeys::historyListKey(defaults()).read())
        stored << m.title;
    // The rest is stored sorted, N before B, although N was written last. The page picks up N in
    // the same step, since the delete reloads it.
    EXPECT_EQ(stored, QList<QString>({ "N", "B" }));
    EXPECT_EQ(shownTitles(), QList<QString>({ "N", "B" }));
}

TEST_F(SavedSessions, DeletingARecordRemovedElsewhereRemovesNothing)
{
    PersistKeys::historyListKey(defaults())
        .write({ session("2024-01-02 10:00:00", "B", 2, "b"), session("2024-01-03 10:00:00", "C", 3, "c") });
    showPage();
    // Takes C out of the store behind the page's back; row 0 on screen still shows it.
    PersistKeys::historyListKey(defaults()).write({ session("2024-01-02 10:00:00", "B", 2, "b") });
    page->actions()->deleteRecord(0); // "C", already gone
    ASSERT_EQ(PersistKeys::historyListKey(defaults()).read().size(), 1);
    // The page reloads even though nothing was deleted, so the stale row goes away.
    EXPECT_EQ(shownTitles(), QList<QString>({ "B" }));
    // Nothing was removed, so the user must not be told that a delete succeeded.
    EXPECT_EQ(alertText(false), "");
}

TEST_F(SavedSessions, DeletingTheFirstOfTwoEqualTimesRemovesTheOneStoredFirst)
{
    // Equal times keep the stored order on screen, so row 0 is the record stored first. Different
    // titles and file names let the check tell which of the two went.
    PersistKeys::historyListKey(defaults())
        .write({ session("2024-01-02 10:00:00", "first", 2, "x"), session("2024-01-02 10:00:00", "second", 2.5, "y") });
    showPage();
    ASSERT_EQ(shownTitles(), QList<QString>({ "first", "second" }));
    page->actions()->deleteRecord(0);
    ASSERT_EQ(PersistKeys::historyListKey(defaults()).read().size(), 1);
    EXPECT_EQ(PersistKeys::historyListKey(defaults()).read()[0].title, "second");

    // Identical copies: the shown occurrence is the one removed.
    const PXHistoryListModel twin = session("2024-01-05 10:00:00", "twin", 5, "t");
    // The twins are equal in each field, so no comparison of contents can tell them apart; only
    // their count among equal rows can.
    PersistKeys::historyListKey(defaults()).write({ twin, twin, session("2024-01-01 10:00:00", "old", 1, "o") });
    page->reloadList();
    // The shown rows are twin, twin, old. Row 1 is the second twin and must map to position 1, not
    // to 0, where the first equal record stands.
    EXPECT_EQ(SavedSessionList::positionOf(SavedSessionList::load(defaults()), page->contentView()->dataArr, 1),
        std::optional<int>(1));
    page->actions()->deleteRecord(1);
    // One of the three goes. Removing by equality would have taken both twins and left a single
    // record.
    EXPECT_EQ(PersistKeys::historyListKey(defaults()).read().size(), 2);
}

// Needs no fixture: the exporter functions used here work on a record alone, without settings,
// window or files.
TEST(SessionExport, TranscriptBytesAndNames)
{
    // The text file is named after timeStr cut to a whole number, so 12.9 gives 12 and not 13. The
    // audio file is named after fileName.
    const PXHistoryListModel two = session(
        "2024-01-01 10:00:00", "T", 12.9, "1700000000", { line("10:00:01", "A", "B"), line("10:00:05", "C", "D") });
    // Time, source and result each take a line, and a line break stands between parts only, so
    // there is none after the final D.
    EXPECT_EQ(SessionExporter::transcriptText(two), QByteArray("10:00:01\nA\nB\n10:00:05\nC\nD"));
    EXPECT_EQ(SessionExporter::textFileName(two), "12.txt");
    EXPECT_EQ(SessionExporter::audioFileName(two), "1700000000.wav");

    const PXHistoryListModel empty = session("t", "T", 1.9, "f");
    EXPECT_EQ(SessionExporter::transcriptText(empty), QByteArray());
    EXPECT_EQ(SessionExporter::textFileName(empty), "1.txt");

    // Empty fields keep their line, and a carriage return in the text passes through unchanged.
    // The second line gives an empty time, "源\r" and an empty result; the last line break in the
    // expected bytes is the separator before that empty result, not an ending.
    const PXHistoryListModel blanks = session("t", "T", 1, "f", { line("10:00:01", "", "译文"), line("", "源\r", "") });
    EXPECT_EQ(SessionExporter::transcriptText(blanks), QString("10:00:01\n\n译文\n\n源\r\n").toUtf8());
    // The text is UTF-8 without a byte order mark, which would be these three bytes.
    EXPECT_FALSE(SessionExporter::transcriptText(blanks).startsWith("\xEF\xBB\xBF"));
}

TEST_F(SavedSessions, TextExportWritesTheTranscriptCopiesTheFileUrlAndConfirmsLater)
{
    // The .7 must not show up in the suggested name, which is expected to be 1700000000.txt.
    const PXHistoryListModel record = session("2024-01-01 10:00:00", "T", 1700000000.7, "1700000000",
        { line("10:00:01", "你好", "Hello"), line("10:00:05", "再见", "Bye") });
    PersistKeys::historyListKey(defaults()).write({ record });
    showPage();
    QTemporaryDir dir;
    // A folder with a space and with characters outside ASCII, so that the clipboard check covers
    // both the percent encoding and the real path on disk.
    const QString folder = dir.path() + "/导出 文件";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFileDialog* dialog = chooseExport(page->actions(), 1, record);
    ASSERT_NE(dialog, nullptr);
    // The dialog must not block: chooseExport() gets it back only because handleExportChoice()
    // returns while the dialog is still open.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    // Qt's own dialog rather than the platform's, so that the test can fill it in through
    // selectFile() and accept().
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("/1700000000.txt"));

    const QString target = folder + "/1700000000.txt";
    QElapsedTimer clock;
    // Started before the dialog is accepted, so the time measured can come out longer than the
    // real delay but not shorter.
    clock.start();
    confirm(dialog, target);
    QFile written(target);
    // The file is read right after accept() with no wait: the text is written before the dialog's
    // answer has been handled, and only the alert comes later.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QString("10:00:01\n你好\nHello\n10:00:05\n再见\nBye").toUtf8());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QUrl::fromLocalFile(target).toString(QUrl::FullyEncoded));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("%20"));
    // The alert comes a quarter of a second after the dialog closed.
    EXPECT_EQ(alertText(true), "");
    ASSERT_TRUE(TestEnv::waitFor([this] { return !alertText(true).isEmpty(); }));
    // 240 rather than 250 leaves room for a timer that fires a little early.
    EXPECT_GE(clock.elapsed(), 240);
    EXPECT_EQ(alertText(true), SubtitleExportVC::textExportMessage(target));
    // The success card sits on the window itself, whereas the card after a delete sits on the
    // page's parent.
    EXPECT_EQ(TipAlertView::of(*window).suceessView()->parentWidget(), window.get());
    // The card names the folder of the file and holds its whole text.
    CustomSuccessTipView* card = TipAlertView::of(*window).suceessView();
    QString shown = card->tipLab()->text();
    // Drops any zero-width spaces. They let a long path break across lines but would keep the
    // folder from being found as one piece of text.
    shown.remove(QChar(0x200B));
    EXPECT_TRUE(shown.startsWith("导出成功，链接已复制")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("“" + folder + "”")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("前往"));
    TestEnv::spin(50);
    QLabel* label = card->tipLab();
    EXPECT_TRUE(label->wordWrap());
    // heightForWidth() is the height the wrapped text needs at the label's present width; a
    // smaller label would cut its last line.
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "no line cut off";
    EXPECT_LE(label->width(), CustomSuccessTipView::kMessageWidth);
    EXPECT_TRUE(card->bgView()->rect().contains(label->geometry())) << "inside the white box";
    EXPECT_LE(label->geometry().bottom(), card->sureBtn()->geometry().top()) << "above the button";
}

TEST_F(SavedSessions, TextExportOverwritesAnEarlierFileAndAnEmptyRecordWritesZeroBytes)
{
    // A record without lines has an empty transcript, so whatever is left in the file afterwards
    // can only come from the earlier contents.
    const PXHistoryListModel record = session("2024-01-01 10:00:00", "T", 5, "f");
    PersistKeys::historyListKey(defaults()).write({ record });
    showPage();
    QTemporaryDir dir;
    const QString target = dir.path() + "/5.txt";
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier contents");
    old.close();
    // An existing name is confirmed by the dialog itself; the export then
    // writes over it.
    QFileDialog* dialog = chooseExport(page->actions(), 1, record);
    // Without this, accepting an existing name opens a question that waits for an answer, and the
    // test would hang there.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    confirm(dialog, target);
    EXPECT_EQ(QFileInfo(target).size(), 0);
    EXPECT_TRUE(TestEnv::waitFor([this] { return !alertText(true).isEmpty(); }));
}

// Exports hold what was said: owner-only, a new file and one written over
// alike, whatever the umask.
TEST_F(SavedSessions, ExportedFilesAreReadableByTheirOwnerOnly)
{
    // With this mask a new file would normally get mode 0644, so a result of 0600 shows that the
    // exporter sets the mode itself.
    const mode_t before = ::umask(022);
    QTemporaryDir dir;
    QFile earlier(dir.path() + "/old.txt");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    // Makes the old file readable by group and others. Opening it again for writing would keep
    // that mode, so the export has to narrow it.
    ASSERT_TRUE(earlier.setPermissions(earlier.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    const QString recording = documents + "/1700000003.caf";
    // 1600 frames at 16000 a second, a tenth of a second of sound, is enough for a file mode
    // check.
    ASSERT_TRUE(writeRecording(recording, 16000, 1, 1600));
    struct Case {
        const char* name;
        QString target;
        // Each case brings its own writer, so that text and audio go through the same check of the
        // resulting mode.
        std::function<bool(const QString&)> write;
    };
    const QList<Case> cases {
        { "new text", dir.path() + "/new.txt", [](const QString& p) { return SessionExporter::writeText(p, "x"); } },
        { "text over a readable file", dir.path() + "/old.txt",
            [](const QString& p) { return SessionExporter::writeText(p, "y"); } },
        { "audio", dir.path() + "/a.wav",
            [recording](const QString& p) { return SessionExporter::writeWav(recording, p); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.write(c.target));
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(c.target).constData(), &info), 0);
        // st_mode also holds the file type; the mask keeps the nine permission bits. 0600 is read
        // and write for the owner and nothing for anybody else.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    ::umask(before);
}

// The save dialog is large enough for its columns: size, type and date
// show whole next to the names.
TEST_F(SavedSessions, TheSaveDialogShowsItsColumnsWhole)
{
    const PXHistoryListModel record = session("2024-01-01 10:00:00", "T", 5, "f", { line("a", "b", "c") });
    PersistKeys::historyListKey(defaults()).write({ record });
    // The files are there before the dialog opens, so its columns have real sizes, types and dates
    // to show. The long mixed name competes with those columns for width.
    for (const char* name : { "会议记录 2024-01-01 上午.txt", "b.txt", "1700000000.wav" }) {
        QFile file(documents + "/" + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(123456, 'x'));
    }
    showPage();
    QFileDialog* dialog = chooseExport(page->actions(), 1, record);
    ASSERT_NE(dialog, nullptr);
    // "treeView" is the object name Qt gives to the detail list inside its own file dialog. It is
    // not public API, hence the null check that follows.
    auto* list = dialog->findChild<QTreeView*>("treeView");
    ASSERT_NE(list, nullptr);
    // Qt's file model reads the folder in the background, so the rows come some time after the
    // dialog opens.
    ASSERT_TRUE(TestEnv::waitFor([list] { return list->model()->rowCount(list->rootIndex()) >= 2; }));
    TestEnv::spin(200);
    EXPECT_GE(dialog->width(), 800);
    // Column 0 holds the names, which may be cut short; size, type and date follow in columns 1 to
    // 3.
    for (int column = 1; column < 4; ++column) {
        if (list->isColumnHidden(column))
            continue;
        SCOPED_TRACE(column);
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            const QString text = list->model()->index(row, column, root).data().toString();
            // Compares the width of the text plus 4 pixels of padding with the width of the
            // column: a text 96 wide needs a column of at least 100.
            EXPECT_LE(list->fontMetrics().horizontalAdvance(text) + 4, list->header()->sectionSize(column))
                << text.toStdString();
        }
    }
    // Leaves a picture in the test output for a look by eye; no check depends on it.
    dialog->grab().save(QDir(TestEnv::outputDir()).filePath("export-save-dialog.png"));
    dialog->reject();
}

TEST_F(SavedSessions, CancellingAnExportWritesNothingAndShowsNothing)
{
    const PXHistoryListModel record = session("2024-01-01 10:00:00", "T", 5, "f", { line("a", "b", "c") });
    PersistKeys::historyListKey(defaults()).write({ record });
    showPage();
    QFileDialog* dialog = chooseExport(page->actions(), 1, record);
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    // Longer than the quarter of a second after which a success alert would come, so its absence
    // below means something.
    TestEnv::spin(400);
    // SetUp() put "untouched" on the clipboard; any copy made by the export would have replaced
    // it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    EXPECT_EQ(alertText(true), "");
    EXPECT_EQ(alertText(false), "");
}

TEST_F(SavedSessions, AFailedWriteSaysSoAndLeavesTheClipboardAlone)
{
    const PXHistoryListModel record = session("2024-01-01 10:00:00", "T", 5, "1700000001", { line("a", "b", "c") });
    PersistKeys::historyListKey(defaults()).write({ record });
    // The recording has to exist, or the audio round would end with the message about a missing
    // recording before any dialog opened.
    ASSERT_TRUE(writeRecording(documents + "/1700000001.caf", 16000, 1, 1600));
    showPage();
    // A folder that cannot be written into: its "parent" is a plain file.
    QTemporaryDir dir;
    // A plain file used as a parent folder makes the write fail for any user. Permission bits
    // would not stop a test run as root.
    QFile blocker(dir.path() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // As export choices, 1 is the text and 2 the audio.
    for (int code : { 1, 2 }) {
        SCOPED_TRACE(code);
        // Takes away the card of the round before, which would otherwise satisfy the wait at once.
        dismissAlerts();
        QFileDialog* dialog = chooseExport(page->actions(), code, record);
        confirm(dialog, dir.path() + "/not-a-folder/out.file");
        ASSERT_TRUE(TestEnv::waitFor([this] { return !alertText(false).isEmpty(); }));
        EXPECT_EQ(alertText(false), "导出失败");
        EXPECT_EQ(alertText(true), "");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    }
}

TEST_F(SavedSessions, AudioExportWritesAWavFileOfTheRecordingsSamples)
{
    const PXHistoryListModel record = session("2024-01-01 10:00:00", "T", 5, "1700000002", { line("a", "b", "c") });
    PersistKeys::historyListKey(defaults()).write({ record });
    // 44100 * 3 + 17 = 132317 frames is not a multiple of a usual block size, so a copy loop that
    // dropped its last partial block would come out short. Two channels also catch a mix-up of
    // frames and samples.
    ASSERT_TRUE(writeRecording(documents + "/1700000002.caf", 44100, 2, 44100 * 3 + 17));
    showPage();
    QFileDialog* dialog = chooseExport(page->actions(), 2, record);
    ASSERT_NE(dialog, nullptr);
    // The audio name comes from fileName; the text export of this record would suggest 5.txt.
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("/1700000002.wav"));
    QTemporaryDir dir;
    const QString target = dir.path() + "/1700000002.wav";
    confirm(dialog, target);
    ASSERT_TRUE(TestEnv::waitFor([this] { return !alertText(true).isEmpty(); }));
    EXPECT_EQ(alertText(true), "导出成功");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QUrl::fromLocalFile(target).toString(QUrl::FullyEncoded));

    SF_INFO info {};
    SNDFILE* wav = sf_open(QFile::encodeName(target).constData(), SFM_READ, &info);
    ASSERT_NE(wav, nullptr);
    // Checks container and sample format together: the file must really be WAV and still 16-bit,
    // not just carry the ending.
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, 44100 * 3 + 17);
    // The samples are the recording's.
    SF_INFO cafInfo {};
    SNDFILE* caf = sf_open(QFile::encodeName(documents + "/1700000002.caf").constData(), SFM_READ, &cafInfo);
    // sf_read_short() counts samples, not frames, and needs a multiple of the channel count. 8192
    // samples are 4096 stereo frames.
    std::vector<short> a(8192), b(8192);
    sf_count_t total = 0;
    for (;;) {
        const sf_count_t na = sf_read_short(wav, a.data(), sf_count_t(a.size()));
        const sf_count_t nb = sf_read_short(caf, b.data(), sf_count_t(b.size()));
        // Both files must give the same count in each round, so the single check for the end below
        // serves the two of them.
        ASSERT_EQ(na, nb);
        if (na <= 0)
            break;
        ASSERT_TRUE(std::equal(a.begin(), a.begin() + na, b.begin()));
        total += na;
    }
    // Counts samples over both channels: 132317 frames * 2 = 264634. It also rules out a loop that
    // ended at once on two empty reads.
    EXPECT_EQ(total, (44100 * 3 + 17) * 2);
    sf_close(wav);
    sf_close(caf);
}

TEST_F(SavedSessions, AudioExportOfAMissingRecordingSaysSoWithoutADialog)
{
    const PXHistoryListModel record = session("2024-01-01 10:00:00", "T", 5, "1600000000", { line("a", "b", "c") });
    PersistKeys::historyListKey(defaults()).write({ record });
    showPage();
    // The recording is looked for before the dialog opens, so the user is not asked for a place to
    // save a file that cannot be made.
    QFileDialog* dialog = chooseExport(page->actions(), 2, record);
    EXPECT_EQ(dialog, nullptr);
    // Read without waiting: this message comes at once, not after the delay that follows a closed
    // dialog.
    EXPECT_EQ(alertText(false), "录音文件不存在");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
}

TEST_F(SavedSessions, AnExportOfARecordDeletedMeanwhileDoesNothing)
{
    const PXHistoryListModel record = session("2024-01-01 10:00:00", "T", 5, "f", { line("a", "b", "c") });
    PersistKeys::historyListKey(defaults()).write({ record });
    showPage();
    // Empties the store while the page still shows the record, as a delete in another window
    // would.
    PersistKeys::historyListKey(defaults()).write({});
    // The record passed in is complete, yet no dialog may open: the store decides whether it still
    // exists.
    EXPECT_EQ(chooseExport(page->actions(), 1, record), nullptr);
    EXPECT_TRUE(shownTitles().isEmpty());
}

TEST_F(SavedSessions, ViewAndExportBothOpenTheDetailAndItsShareIconOffersTheChoice)
{
    const PXHistoryListModel record = session(
        "2024-01-01 10:00:00", "T", 5, "f", { line("10:00:01", "你好", "Hello"), line("10:00:02", "谢谢", "Thanks") });
    PersistKeys::historyListKey(defaults()).write({ record });
    showPage();
    // These are row codes, 2 for view and 1 for export, and both lead to the detail. They are not
    // the export choices, where 1 means text and 2 means audio.
    for (int code : { 2, 1 }) {
        page->actions()->handleRowAction(0, code);
        // The detail is put on the page's parent and covers it whole, so the search stays among
        // the direct children there.
        auto details = page->parentWidget()->findChildren<SubtitleDetailAlertView*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(details.size(), 1) << code;
        SubtitleDetailAlertView* detail = details.first();
        EXPECT_EQ(detail->geometry(), page->parentWidget()->rect());
        EXPECT_EQ(detail->dataArr.size(), 2);
        EXPECT_EQ(detail->model->title, "T");
        EXPECT_EQ(detail->contentView()->size(), QSize(600, 400));
        // The backdrop around the card closes the detail.
        clickAt(detail->shareView(), QPoint(5, 5));
        // Lets the closed detail go away before the next round expects to find exactly one.
        TestEnv::spin(10);
    }
    EXPECT_TRUE(page->parentWidget()->findChildren<SubtitleDetailAlertView*>(Qt::FindDirectChildrenOnly).isEmpty());

    page->actions()->handleRowAction(0, 2);
    SubtitleDetailAlertView* detail = page->parentWidget()->findChild<SubtitleDetailAlertView*>();
    ASSERT_NE(detail, nullptr);
    click(detail->iconImg());
    auto* choice = page->parentWidget()->findChild<SubtitleDetailAlertShareView*>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->titleLab()->text(), "选择导出项目");
    // At least 120 wide, and wide enough for the title to keep clear of
    // both edges.
    EXPECT_GE(choice->contentView()->width(), 120);
    TestEnv::spin(10);
    const QRect title = choice->titleLab()->geometry();
    EXPECT_GE(title.left(), SubtitleDetailAlertShareView::kTitleMargin);
    EXPECT_LE(title.right() + 1, choice->contentView()->width() - SubtitleDetailAlertShareView::kTitleMargin);
    // The label must be at least as wide as its text, or the margins checked above could be kept
    // by cutting the title.
    EXPECT_GE(title.width(), QFontMetrics(choice->titleLab()->font()).horizontalAdvance(choice->titleLab()->text()));
    EXPECT_GE(choice->contentView()->height(), 100);
    EXPECT_LE(choice->select1Lab()->geometry().bottom(), choice->contentView()->height());
    QPointer<QFileDialog> dialog;
    QObject::connect(&desktop, &SystemDesktop::fileDialogOpened, [&](QFileDialog* d) { dialog = d; });
    // Picks the text export, as the suggested name 5.txt, made from timeStr, confirms below.
    click(choice->selectLab());
    TestEnv::spin(10);
    EXPECT_FALSE(page->parentWidget()->findChild<SubtitleDetailAlertShareView*>());
    EXPECT_TRUE(detail->isVisible());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("/5.txt"));
    dialog->reject();

    // A click on the choice's backdrop closes only the choice.
    click(detail->iconImg());
    // Looked up again because the first choice is gone; the old pointer must not be used.
    choice = page->parentWidget()->findChild<SubtitleDetailAlertShareView*>();
    ASSERT_NE(choice, nullptr);
    clickAt(choice, QPoint(5, 5));
    TestEnv::spin(10);
    EXPECT_FALSE(page->parentWidget()->findChild<SubtitleDetailAlertShareView*>());
    EXPECT_TRUE(detail->isVisible());
}

// Esc closes the export choice over the detail, then the detail, as their
// backdrops do.
TEST_F(SavedSessions, EscClosesTheChoiceThenTheDetail)
{
    PersistKeys::historyListKey(defaults())
        .write({ session("2024-01-01 10:00:00", "T", 5, "f", { line("t", "a", "b") }) });
    showPage();
    page->actions()->handleRowAction(0, 2);
    // QPointer becomes null when the widget is deleted. The checks below can therefore accept both
    // ways of closing: deleted, or just taken off its parent.
    QPointer<SubtitleDetailAlertView> detail = page->parentWidget()->findChild<SubtitleDetailAlertView*>();
    ASSERT_TRUE(detail);
    click(detail->iconImg());
    QPointer<SubtitleDetailAlertShareView> choice = page->parentWidget()->findChild<SubtitleDetailAlertShareView*>();
    ASSERT_TRUE(choice);
    // The key goes to the page and not to the choice, so it is the handling of layers that has to
    // find the one on top.
    TestInput::pressKey(page, Qt::Key_Escape);
    TestEnv::spin(10);
    EXPECT_TRUE(choice.isNull() || !choice->isAttached());
    // One press closes one layer; the detail has to survive this one.
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->isAttached());
    TestInput::pressKey(page, Qt::Key_Escape);
    TestEnv::spin(10);
    EXPECT_TRUE(detail.isNull() || !detail->isAttached());
}

TEST_F(SavedSessions, HistoryPopUpReloadsOnlyWhenAskedAndClosesFromItsCloseImageOrTheDimmedArea)
{
    PersistKeys::historyListKey(defaults()).write({ session("2024-01-01 10:00:00", "A", 1, "a") });
    WindowHost host;
    host.resize(980, 600);
    HistoryView pop(desktop, program().recordings(), defaults());
    // The pop-up reads the list when it is made, before it is attached to anything.
    EXPECT_EQ(pop.contentView()->dataArr.size(), 1);
    EXPECT_EQ(pop.tip1Lab()->text(), "历史记录");
    PersistKeys::historyListKey(defaults())
        .write({ session("2024-01-01 10:00:00", "A", 1, "a"), session("2024-01-02 10:00:00", "B", 2, "b") });
    pop.attachTo(&host);
    host.show();
    TestEnv::spin(20);
    // Still one row, although the store has two by now: attaching and showing do not read the list
    // again.
    EXPECT_EQ(pop.contentView()->dataArr.size(), 1);
    EXPECT_EQ(pop.bgView()->size(), QSize(600, 500));

    // A click on the card itself must not count as a click on the dimmed area around it.
    click(pop.bgView());
    EXPECT_EQ(pop.parentWidget(), &host);
    click(pop.closeImg());
    // pop lives on the stack, so closing may only detach it and must not delete it. That is also
    // what lets it be attached again below.
    EXPECT_EQ(pop.parentWidget(), nullptr);

    // Reloading works while the pop-up is detached, so the new rows are ready before it shows
    // again.
    pop.reloadHistory();
    EXPECT_EQ(pop.contentView()->dataArr.size(), 2);
    EXPECT_FALSE(pop.contentView()->mTableView()->emptyLab()->isVisible());
    pop.attachTo(&host);
    clickAt(&pop, QPoint(5, 5));
    EXPECT_EQ(pop.parentWidget(), nullptr);

    // A deletion reloads and confirms over the pop-up.
    pop.attachTo(&host);
    // Row 0 is B, the newer of the two.
    pop.actions()->deleteRecord(0);
    EXPECT_EQ(pop.contentView()->dataArr.size(), 1);
    // This case has no page window, so the host is passed; without it alertText() would return an
    // empty string whatever is on screen.
    EXPECT_EQ(alertText(false, &host), "删除成功");
    EXPECT_EQ(TipAlertView::of(host).tipView()->parentWidget(), &host);
    dismissAlerts(&host);
}

TEST_F(SavedSessions, HistoryPopUpTextExportUsesItsOwnMessage)
{
    const PXHistoryListModel record = session("2024-01-01 10:00:00", "T", 5, "f", { line("a", "b", "c") });
    PersistKeys::historyListKey(defaults()).write({ record });
    WindowHost host;
    host.resize(980, 600);
    HistoryView pop(desktop, program().recordings(), defaults());
    pop.attachTo(&host);
    host.show();
    QFileDialog* dialog = chooseExport(pop.actions(), 1, record);
    QTemporaryDir dir;
    confirm(dialog, dir.path() + "/5.txt");
    ASSERT_TRUE(TestEnv::waitFor([&] { return !alertText(true, &host).isEmpty(); }));
    // A fixed text, while the message of the page names the folder that was chosen.
    EXPECT_EQ(alertText(true, &host), "导出成功，地址已复制，粘贴即可查看");
    dismissAlerts(&host);
}

namespace {
// The settings file as an earlier version wrote it, with the list inside,
// and no sessions in the store.
void writeFileWithSessions(Defaults& defaults, const QJsonArray& sessions)
{
    // Empties the store first, so that any session found later must have come out of the settings
    // file.
    PersistKeys::historyListKey(defaults).store().writeAll({});
    QFile file(defaults.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Keeps the other settings: the file is read whole, the list is put in under its key, and the
    // whole is written back.
    QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    all.insert(PersistKeys::historyListKey(defaults).key, sessions);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(all).toJson());
    file.close();
    // The file was changed behind the back of the Defaults object, which has to read it again
    // before anything asks for the list.
    defaults.reload();
}
}

// One entry that does not read among 18 good ones: the list shows the 18,
// the next saved session is added to the list as stored (20 entries, the bad
// one untouched at its place), and a delete keeps it too.
TEST_F(SavedSessions, AnEntryThatDoesNotReadIsSkippedAndKeptInTheStoredList)
{
    PersistKeys::historyListKey(defaults()).write({ session("2024-01-01 10:00:00", "seed", 1, "seed") });
    QJsonObject wrongType = session("2024-02-01 10:00:00", "bad", 5, "bad").toJson().toObject();
    // "timeStr" is a number in a good record; a text there makes the whole entry unreadable,
    // although its other fields are fine.
    wrongType.insert("timeStr", "yesterday");
    QJsonObject noModels = session("2024-02-01 10:00:00", "bad", 5, "bad").toJson().toObject();
    noModels.remove("models");
    // Two objects with one fault each, then values that are not objects at all. The two objects
    // are dated 2024-02-01, later than the good ones, so they would show first if they were taken
    // for sessions.
    const QJsonValue bad[]
        = { wrongType, noModels, QJsonValue(42), QJsonValue(QJsonValue::Null), QJsonValue("text"), QJsonArray {} };
    for (const QJsonValue& entry : bad) {
        SCOPED_TRACE(QJsonDocument(QJsonArray { entry }).toJson(QJsonDocument::Compact).toStdString());
        QJsonArray stored;
        for (int i = 0; i < 18; ++i) {
            // Goes in ahead of S9 and so gets index 9 among 19 elements, in the middle, where
            // losing or moving it would show.
            if (i == 9)
                stored.append(entry);
            stored.append(session(QString("2024-01-%1 10:00:00").arg(i + 1, 2, 10, QChar('0')), QString("S%1").arg(i),
                i, QString("f%1").arg(i), { line("10:00:01", "源", "译") })
                              .toJson());
        }
        writeFileWithSessions(program().defaults(), stored);
        showPage();
        EXPECT_EQ(shownTitles().size(), 18);
        // S17 has the latest day, 2024-01-18.
        EXPECT_EQ(shownTitles().first(), "S17");
        EXPECT_EQ(PersistKeys::historyListKey(defaults()).read().size(), 18);

        PXHistoryListModel later = session("2024-03-01 10:00:00", "new", 100, "new", { line("t", "s", "r") });
        EXPECT_TRUE(PXHistoryListModel::appendToStoredList(defaults(), later));
        QJsonArray after = PersistKeys::historyListKey(defaults()).store().elements();
        // 18 good entries, the bad one and the new one. Had the list been stored again from what
        // could be read, there would be 19.
        ASSERT_EQ(after.size(), 20);
        EXPECT_EQ(after.at(9), entry);
        EXPECT_EQ(after.last().toObject().value("title").toString(), "new");

        // The page loaded its rows before the append, so it has to appear again; the new session
        // then is row 0.
        page->beginAppearance();
        ASSERT_EQ(shownTitles().first(), "new");
        page->actions()->deleteRecord(0);
        after = PersistKeys::historyListKey(defaults()).store().elements();
        ASSERT_EQ(after.size(), 19);
        // Asks only whether the entry is still there, not where, because a delete may store the
        // rest in another order.
        EXPECT_TRUE(after.contains(entry));
        EXPECT_EQ(shownTitles().size(), 18);
    }
}

// A session one of whose lines does not read opens with the lines that do.
TEST_F(SavedSessions, ASessionOpensWithTheLinesThatRead)
{
    QJsonObject stored
        = session("2024-01-03 10:00:00", "C", 3, "c", { line("10:00:01", "一", "1"), line("10:00:02", "二", "2") })
              .toJson()
              .toObject();
    QJsonArray lines = stored.value("models").toArray();
    // The null stands between two good lines, so a reader that stopped at the first bad line would
    // lose the second good one.
    lines.insert(1, QJsonValue(QJsonValue::Null));
    stored.insert("models", lines);
    writeFileWithSessions(program().defaults(), { stored });
    showPage();
    ASSERT_EQ(shownTitles(), QList<QString>({ "C" }));
    // The shown rows carry no lines, so the whole record is fetched from the store by its shown
    // row.
    const std::optional<PXHistoryListModel> whole
        = SavedSessionList::findShown(defaults(), page->contentView()->dataArr, 0);
    ASSERT_TRUE(whole.has_value());
    ASSERT_EQ(whole->models.size(), 2);
    // The lines after the gap move up: the one stored at index 2 is now at 1.
    EXPECT_EQ(whole->models.at(1).sourceText, "二");
}

// The list page holds its rows only while it shows: out of sight it lets
// them go, and it reads them again when it shows again.
TEST_F(SavedSessions, APageOutOfSightHoldsNoRows)
{
    PersistKeys::historyListKey(defaults())
        .write({ session("2024-01-02 10:00:00", "B", 2, "b"), session("2024-01-03 10:00:00", "C", 3, "c") });
    showPage();
    ASSERT_EQ(shownTitles(), QList<QString>({ "C", "B" }));
    page->beginDisappearance();
    EXPECT_TRUE(page->contentView()->dataArr.isEmpty());
    // The table must drop its row count along with the rows, or it would ask for rows that no
    // longer exist.
    EXPECT_EQ(page->contentView()->mTableView()->numberOfRows(), 0);
    page->beginAppearance();
    EXPECT_EQ(shownTitles(), QList<QString>({ "C", "B" }));
}

namespace {
// Replaces the whole contents. The file is closed when the function returns, so the bytes are
// there for the next reader. ASSERT_TRUE needs a function returning void, and a failure leaves
// this helper but not the test that called it.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
}

// A session whose file is gone or does not read: opening or exporting it
// says so, and it leaves the list (a file that did not read is kept aside).
TEST_F(SavedSessions, ASessionWhoseFileIsGoneOrDamagedSaysSoAndLeavesTheList)
{
    // keptAside is the number of files expected under a ".damaged-" name: a missing file leaves
    // nothing to keep, while one cut short is kept once.
    const struct {
        const char* what;
        QByteArray contents; // empty: the file is removed
        int keptAside;
    } cases[] = { { "file gone", {}, 0 }, { "file cut short", "{\"title\":", 1 } };
    for (const auto& c : cases) {
        for (bool viaExport : { false, true }) {
            SCOPED_TRACE(std::string(c.what) + (viaExport ? " export" : " view"));
            // The round before took C out of the store, so each one starts again from fresh
            // settings.
            TestEnv::resetDefaults(defaults());
            dismissAlerts();
            PersistKeys::historyListKey(defaults())
                .write({ session("2024-01-02 10:00:00", "B", 2, "b", { line("t", "s", "r") }),
                    session("2024-01-03 10:00:00", "C", 3, "c", { line("t", "s", "r") }) });
            SavedSessionStore store = PersistKeys::historyListKey(defaults()).store();
            // entries() follows the stored order, B then C, so C is at index 1 here but in row 0
            // on the page.
            const QString cFile = store.folder() + "/" + store.entries().at(1).file;
            if (c.contents.isEmpty())
                QFile::remove(cFile);
            else
                writeBytes(cFile, c.contents);
            showPage();
            // The list still shows C: the page does not notice the damage until the record itself
            // is opened or exported.
            ASSERT_EQ(shownTitles(), QList<QString>({ "C", "B" }));

            if (viaExport)
                EXPECT_EQ(chooseExport(
                              page->actions(), SubtitleDetailAlertShareView::Text, page->contentView()->dataArr.at(0)),
                    nullptr);
            else
                EXPECT_EQ(page->actions()->openDetail(0), nullptr);
            EXPECT_EQ(alertText(false), SavedSessionActions::unreadableMessage());
            EXPECT_EQ(shownTitles(), QList<QString>({ "B" }));
            // Counted in the store's own folder, where the damaged file stays under its new name.
            EXPECT_EQ(QDir(store.folder()).entryList({ "*.damaged-*" }, QDir::Files).size(), c.keptAside);
            // The entry has left the stored index too, so C does not come back with the next load.
            EXPECT_EQ(store.entries().size(), 1);
        }
    }
}

// An index that did not read, kept aside and made again from the session
// files: the page tells it once, naming the file kept, in a card that shows
// the whole text.
TEST_F(SavedSessions, AnIndexKeptAsideAndRebuiltIsToldOnceAndWhole)
{
    QList<PXHistoryListModel> list;
    for (int i = 0; i < 18; ++i)
        list << session(QString("2024-01-%1 10:00:00").arg(i + 1, 2, 10, QChar('0')), QString("S%1").arg(i), i, "f",
            { line("t", "s", "r") });
    PersistKeys::historyListKey(defaults()).write(list);
    SavedSessionStore store = PersistKeys::historyListKey(defaults()).store();
    // The header is right but the line after it is not an entry, so the index does not read, while
    // the 18 session files beside it are untouched.
    writeBytes(store.indexPath(), "corvel-session-index 1\nbroken");
    dismissAlerts();
    showPage();
    EXPECT_EQ(shownTitles().size(), 18);
    // The notice is there as soon as the page has appeared, with no action by the user.
    const QString told = alertText(false);
    const QStringList kept = QDir(store.folder()).entryList({ "index.txt.damaged-*" }, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    // The name of the kept file is taken from the folder, since what follows "damaged-" is not
    // known beforehand.
    EXPECT_TRUE(told.contains(kept.first())) << told.toStdString();
    EXPECT_TRUE(told.contains("18")) << told.toStdString();
    // The card shows all of it.
    QLabel* label = TipAlertView::of(*window).tipView()->tipLab();
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    // Gives way by one pixel at the right and bottom edges.
    EXPECT_TRUE(
        TipAlertView::of(*window).tipView()->bgView()->rect().contains(label->geometry().adjusted(0, 0, -1, -1)));
    dismissAlerts();
    // The index was made again at the first appearance, so this one reads a good index and has
    // nothing to tell.
    page->beginAppearance();
    EXPECT_EQ(alertText(false), "");
}
