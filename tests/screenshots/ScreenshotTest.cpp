// Pictures of the card frames, row tables and pop-ups that several screens
// share, at fixed sizes with fixed content, compared with reference PNGs
// kept next to this file. PX_UPDATE_SCREENSHOTS=1 writes the references
// anew instead of comparing.
#include "app/ScreenTable.h"
#include "document/DocTranslateAlertView.h"
#include "document/DocumentTranslationFlow.h"
#include "kit/HomeCardFrame.h"
#include "kit/PopUpButton.h"
#include "live/OptionPopUpButton.h"
#include "live/rows/SubtitleTableView.h"
#include "network/FNetworkTool.h"
#include "picture/PictureHistoryTable.h"
#include "picture/PictureHistoryView.h"
#include "picture/PictureTanslateHistroyCell.h"
#include "picture/PictureTranslateDetailView.h"
#include "picture/PictureTranslateView.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "records/PXHistoryListModel.h"
#include "records/PictureHistoryModel.h"
#include "records/PictureHistoryStore.h"
#include "records/PictureImageCodec.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "records/UserSession.h"
#include "screen/ScreenPopUpButton.h"
#include "settings/HistoryView.h"
#include "settings/RowTableView.h"
#include "settings/SettingPopUpButton.h"
#include "speech/audio/RecordingTool.h"
#include "support/FakeDesktop.h"
#include "support/ScriptedHttpPeer.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <memory>

namespace {

// PX_SOURCE_DIR is joined to the path at compile time, so references are read from and written to
// the source tree whatever directory the tests run in.
QString referenceDir()
{
    return QStringLiteral(PX_SOURCE_DIR "/tests/screenshots/reference");
}

// The value must be exactly "1"; when the variable is unset, empty or anything else, such as
// "true", the pictures are compared.
bool updating()
{
    return qEnvironmentVariable("PX_UPDATE_SCREENSHOTS") == QLatin1String("1");
}

// Lets queued work, layouts and repaints run, then takes the widget's
// picture in one fixed format.
QImage shoot(QWidget* widget)
{
    TestEnv::spin(120);
    // Delivers events still posted after the spin, such as layout requests, so that the picture
    // does not catch a half-arranged widget.
    QCoreApplication::sendPostedEvents();
    // The loaded reference is converted to the same format, so both sides hand comparable values
    // to pixel().
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Compares the picture with its reference pixel for pixel (or writes the
// reference when asked to). On a difference the picture taken and a map of
// the differing pixels go to the test output folder.
void expectLooksLike(const QImage& actual, const QString& name)
{
    // A failed ASSERT leaves only this helper, not the test that called it, so one bad picture
    // does not keep the later ones from being taken.
    ASSERT_FALSE(actual.isNull()) << name.toStdString();
    const QString refPath = QDir(referenceDir()).filePath(name + ".png");
    // This branch returns before any comparison, so an updating run checks only that the picture
    // exists and can be saved.
    if (updating()) {
        QDir().mkpath(referenceDir());
        ASSERT_TRUE(actual.save(refPath)) << refPath.toStdString();
        return;
    }
    // Converting a null image gives a null image, so a missing or unreadable PNG is caught by the
    // next check.
    const QImage reference = QImage(refPath).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(reference.isNull()) << "no reference " << refPath.toStdString()
                                     << " (PX_UPDATE_SCREENSHOTS=1 writes it)";
    const QDir out(TestEnv::outputDir());
    // Sizes must agree before the pixel loop, which reads both images at the same coordinates.
    // With different sizes only the picture taken is saved, as there is no map to draw.
    if (reference.size() != actual.size()) {
        actual.save(out.filePath("screenshot-" + name + "-actual.png"));
        FAIL() << name.toStdString() << ": size " << actual.width() << "x" << actual.height() << ", reference "
               << reference.width() << "x" << reference.height();
    }
    QImage diff(actual.size(), QImage::Format_ARGB32);
    diff.fill(Qt::white);
    int differing = 0;
    // Starts null, and joining a rectangle to a null one gives that rectangle, so the first
    // differing pixel sets the box. Differences at (3,4) and (10,6) give a box at (3,4) of 8x3.
    QRect box;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != reference.pixel(x, y)) {
                // There is no tolerance: a difference of one step in one colour channel counts as
                // a whole differing pixel.
                ++differing;
                box |= QRect(x, y, 1, 1);
                diff.setPixel(x, y, qRgb(255, 0, 0));
            }
    if (differing > 0) {
        actual.save(out.filePath("screenshot-" + name + "-actual.png"));
        diff.save(out.filePath("screenshot-" + name + "-diff.png"));
    }
    // Not fatal, and reached after the files are saved, so the folder named in the message already
    // holds both pictures.
    EXPECT_EQ(differing, 0) << name.toStdString() << ": pixels differ within (" << box.x() << "," << box.y() << " "
                            << box.width() << "x" << box.height() << "); see " << TestEnv::outputDir().toStdString();
}

// A plain white window of a fixed size for the pictures.
std::unique_ptr<QWidget> whiteHost(int w, int h)
{
    auto host = std::make_unique<QWidget>();
    host->setAutoFillBackground(true);
    QPalette p = host->palette();
    p.setColor(QPalette::Window, Qt::white);
    host->setPalette(p);
    // With a fixed size neither a layout nor an attached card can resize the window, which would
    // change the size of the picture.
    host->setFixedSize(w, h);
    // Children become visible only inside a shown parent, so the window is shown here and callers
    // just add their content.
    host->show();
    return host;
}

// Wraps a result of any JSON kind, here the array of languages, in the successful reply the
// account server is scripted to give.
QJsonObject envelope(const QJsonValue& result)
{
    return QJsonObject { { "isSucceed", true }, { "message", QString() }, { "result", result } };
}

// One key fills both originalKey and translationKey, so a language made here reads the same as
// source and as target.
QJsonObject language(const QString& name, const QString& key)
{
    return QJsonObject { { "firstLetters", "X" }, { "name", name }, { "originalKey", key }, { "translationKey", key } };
}

// A picture of two colours with a black square, always the same.
QImage picture(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    // Integer division places the block: at 40x30 it starts at (10,7) and measures 20x15.
    p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), Qt::black);
    return image;
}

// The number, the title and the time text are passed separately and nothing here derives one from
// another, so the record does not depend on the time zone of the machine. Callers must keep the
// three in step.
PictureHistoryModel pictureRecord(double timeStr, const QString& title, const QString& time)
{
    PictureHistoryModel r;
    r.timeStr = timeStr;
    r.title = title;
    r.time = time;
    // The record carries its own encoded blue and green images, separate from those a test hands
    // to PictureHistoryStore::append.
    r.oldImgage = *PictureImageCodec::encode(picture(40, 30, Qt::blue));
    r.newImgage = *PictureImageCodec::encode(picture(40, 30, Qt::green));
    r.sourceText = "The quick brown fox jumps over the lazy dog.";
    r.resultText = "敏捷的棕色狐狸跳过了那只懒狗。";
    r.form = "自动检测";
    r.to = "中文";
    return r;
}

// As in pictureRecord, the time text and the number are independent. Each session gets one
// transcript line, so none is empty.
PXHistoryListModel savedSession(const QString& time, const QString& title, double timeStr, const QString& fileName)
{
    PXHistoryListModel m;
    m.time = time;
    m.title = title;
    m.timeStr = timeStr;
    m.fileName = fileName;
    PXTranslationHistoryDetailsModel line;
    line.time = "00:00:05";
    line.sourceText = "Good morning, everyone.";
    line.resultText = "大家早上好。";
    m.models = { line };
    return m;
}

// The texts of the rows of the two generic tables: short, long enough to
// wrap, and mixed; the tables show twelve rows, numbered, taking these in
// turn, more than fit in them.
const QStringList kRowTexts {
    QStringLiteral("第一行：你好"),
    QStringLiteral("Second row, long enough to wrap over more than one line in a narrow table of fixed width."),
    QStringLiteral("第三行 mixed 中文 and English 文字，同样会换行显示在表格之中。"),
    QStringLiteral("4"),
    QStringLiteral("第五行"),
};

const int kRowCount = 12;

// Serves as the row maker for both generic tables. It takes back a label the table offers for
// reuse and makes a new one when it is offered null or another kind of widget, since qobject_cast
// then gives null.
QLabel* rowLabel(int row, QWidget* reusable)
{
    auto* label = qobject_cast<QLabel*>(reusable);
    if (!label) {
        label = new QLabel();
        label->setWordWrap(true);
        label->setFrameShape(QFrame::Box);
        label->setMargin(6);
    }
    // From here on the settings are applied to new and reused labels alike; the text above all
    // must be set each time, because a reused label still holds that of its former row.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    label->setPalette(p);
    QFont f = label->font();
    f.setPixelSize(14);
    label->setFont(f);
    // Rows count from 0 but are numbered from 1. Row 7 takes text 7 % 5 = 2 and reads "8. "
    // followed by the third text.
    label->setText(QString("%1. %2").arg(row + 1).arg(kRowTexts.at(row % kRowTexts.size())));
    return label;
}

// A card frame with a fixed title and background.
class SampleCardFrame : public HomeCardFrame {
public:
    SampleCardFrame()
        : HomeCardFrame(QStringLiteral("卡片标题"), QStringLiteral("tip_bg"), nullptr)
    {
    }
};

}

// A signed-in user of a fresh program against a scripted account server
// that answers the language lists; no stored records beyond those a test
// writes.
class Screenshots : public ::testing::Test {
protected:
    // The order matters: the defaults are reset before the user is stored, or the reset would wipe
    // the user, and the peer is started before its origin is used. If it cannot start, the fatal
    // failure here makes gtest skip the test body.
    void SetUp() override
    {
        TestEnv::resetDefaults(defaults());
        QDir(PictureHistoryStore::folder()).removeRecursively();
        ASSERT_TRUE(peer.start());
        TestEnv::aimAccountServerAt(harness.program().endpoints(), peer.origin());
        UserBaseModel user;
        user.account = "demo";
        user.userId = "61";
        UserBaseModel::store(defaults(), user);
        harness.program().userSession().signIn("tok-61");
        peer.script("/api/language/getlist",
            ScriptedReply::json(envelope(
                QJsonArray { language("中文", "zh-CN"), language("英语", "en-US"), language("日语", "ja-JP") })));
    }

    // Lets work still queued by the closed widgets run while the harness and the peer exist, since
    // members are destroyed only after TearDown.
    void TearDown() override { TestEnv::spin(30); }

    Defaults& defaults() { return harness.program().defaults(); }

    // Members are destroyed in reverse order, so the peer goes first and the program last.
    ProgramHarness harness;
    ScriptedHttpPeer peer;
};

// Each block has its own window, gone before the next begins, but all share one Defaults, so
// records written in one block are still stored in the later ones.
TEST_F(Screenshots, CardFrames)
{
    FakeDesktop desktop;
    {
        auto host = whiteHost(700, 420);
        // Declared after the host so that it is destroyed first. A Qt parent deletes the children
        // it still has, which must not happen to an object on the stack.
        SampleCardFrame frame;
        frame.attachTo(host.get());
        expectLooksLike(shoot(host.get()), "card-home-frame");
    }
    {
        auto host = whiteHost(980, 600);
        auto* panel = new DocTranslateAlertView(desktop, defaults(), harness.program().network());
        panel->attachTo(host.get());
        // The languages come over the network, so the card is pictured only once it has its pair;
        // earlier the picture would depend on timing.
        ASSERT_TRUE(TestEnv::waitFor([&] { return panel->flow()->hasLanguagePair(); }));
        expectLooksLike(shoot(host.get()), "card-document-translate");
        // Deleted while the host is alive; a deleted child leaves its parent's list, so the host
        // does not delete it again.
        delete panel;
    }
    {
        auto host = whiteHost(980, 600);
        auto* panel = new PictureTranslateView();
        panel->attachTo(host.get());
        ASSERT_TRUE(TestEnv::waitFor([&] { return panel->rightModel.has_value(); }));
        expectLooksLike(shoot(host.get()), "card-picture-translate");
        delete panel;
    }
    {
        auto host = whiteHost(980, 600);
        PictureTranslateDetailView detail(desktop);
        detail.attachTo(host.get());
        detail.setModel(pictureRecord(1767225600, "1767225600", "2026-01-01 08:00:00"));
        expectLooksLike(shoot(host.get()), "card-picture-detail");
    }
    {
        // Makes three records one second apart by number and one day apart by text, from
        // 2026-01-01 to 2026-01-03. The "0%1" pattern gives two-digit days only while i + 1 stays
        // below 10.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(PictureHistoryStore::append(defaults(),
                pictureRecord(
                    1767225600 + i, QString::number(1767225600 + i), QString("2026-01-0%1 08:00:00").arg(i + 1)),
                picture(40, 30, Qt::blue), picture(40, 30, Qt::green))
                            .has_value());
        auto host = whiteHost(980, 600);
        PictureHistoryView list(desktop, defaults());
        list.attachTo(host.get());
        list.setDataArr(PictureHistoryStore::rows(defaults()));
        list.reloadData();
        TestEnv::spin(20);
        // Also guards the wait below, whose loop would succeed at once if there were no cells.
        ASSERT_EQ(list.visibleCells().size(), 3);
        ASSERT_TRUE(TestEnv::waitFor([&] {
            for (PictureTanslateHistroyCell* cell : list.visibleCells())
                if (cell->thumbnailPending())
                    return false;
            return true;
        }));
        expectLooksLike(shoot(host.get()), "card-picture-history");
    }
    {
        // Written before the view is built, because nothing below asks it to reload. The numbers
        // lie 106200 seconds apart, the same 29.5 hours as between the two time texts.
        PersistKeys::historyListKey(defaults())
            .write({ savedSession("2026-01-01 09:00:00", "晨会", 1767258000, "a"),
                savedSession("2026-01-02 14:30:00", "Weekly review", 1767364200, "b") });
        auto host = whiteHost(980, 600);
        RecordingTool recordings(RecordingTool::documentsPath());
        HistoryView pop(desktop, recordings, defaults());
        pop.attachTo(host.get());
        expectLooksLike(shoot(host.get()), "card-saved-sessions");
    }
}

TEST_F(Screenshots, RowTables)
{
    {
        auto host = whiteHost(320, 260);
        auto* table = new SubtitleTableView(host.get());
        // Leaves a margin of 10 on each side of the 320x260 window, so the table's edges are in
        // the picture.
        table->setGeometry(10, 10, 300, 240);
        table->show();
        table->setDataSource(
            [] { return kRowCount; }, [](int row, QWidget* reusable) -> QWidget* { return rowLabel(row, reusable); });
        table->reloadData();
        expectLooksLike(shoot(host.get()), "table-subtitle");
        // The same table is scrolled without a reload, so this picture also shows how rows are
        // laid out on scrolling.
        table->scrollToEnd();
        expectLooksLike(shoot(host.get()), "table-subtitle-end");
    }
    {
        auto host = whiteHost(320, 260);
        auto* table = new RowTableView(host.get());
        table->setGeometry(10, 10, 300, 240);
        table->show();
        table->setContentInsets(8, 4, 8, 4);
        table->setDataSource(
            [] { return kRowCount; }, [](int row, QWidget* reusable) -> QWidget* { return rowLabel(row, reusable); });
        table->reloadData();
        expectLooksLike(shoot(host.get()), "table-rows");
        // Rows count from 0, so this is the row whose label reads "4. 4".
        table->scrollToRow(3);
        expectLooksLike(shoot(host.get()), "table-rows-scrolled");
    }
    {
        // The red and yellow images differ from the blue and green ones inside the record, so the
        // picture tells which of them the thumbnails come from.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(PictureHistoryStore::append(defaults(),
                pictureRecord(
                    1767225600 + i, QString::number(1767225600 + i), QString("2026-01-0%1 08:00:00").arg(i + 1)),
                picture(40, 30, Qt::red), picture(40, 30, Qt::yellow))
                            .has_value());
        auto host = whiteHost(600, 440);
        auto* table = new PictureHistoryTable(defaults(), host.get());
        table->setGeometry(10, 10, 580, 420);
        table->show();
        table->loadStored();
        // Waits for the rows first, as the thumbnail check below would pass at once on an empty
        // table.
        ASSERT_TRUE(TestEnv::waitFor([&] { return table->visibleCells().size() == 3; }));
        ASSERT_TRUE(TestEnv::waitFor([&] {
            for (PictureTanslateHistroyCell* cell : table->visibleCells())
                if (cell->thumbnailPending())
                    return false;
            return true;
        }));
        expectLooksLike(shoot(host.get()), "table-picture-history");
        // Empties a table that has just shown three rows, so any row left behind would appear in
        // the picture.
        table->setDataArr({});
        table->reloadData();
        expectLooksLike(shoot(host.get()), "table-picture-history-empty");
    }
}

namespace {
const QStringList kChoices { QStringLiteral("中文"), QStringLiteral("英语"), QStringLiteral("日语"),
    QStringLiteral("Français") };

// The pop-up closed on a tinted ground, then its open list.
void shootPopUp(QComboBox* combo, QWidget* host, const QString& name)
{
    expectLooksLike(shoot(host), "popup-" + name);
    // An open list is a window of its own and does not appear in a grab of the host, hence the
    // picture of the view's window below.
    combo->showPopup();
    ASSERT_TRUE(TestEnv::waitFor([&] { return combo->view()->isVisible(); }));
    expectLooksLike(shoot(combo->view()->window()), "popup-" + name + "-open");
    combo->hidePopup();
}

std::unique_ptr<QWidget> tintedHost()
{
    auto host = whiteHost(200, 60);
    // The window is already shown in white; the repaint with the new colour happens when shoot
    // runs the pending events.
    QPalette p = host->palette();
    p.setColor(QPalette::Window, QColor(0xF2, 0xF4, 0xF8));
    host->setPalette(p);
    return host;
}
}

// The four kinds of pop-up share the same choices and geometry, and 160x30 at (20,15) is centred
// in the 200x60 window. Each selects a different entry, so every choice is seen closed once. The
// hosts own the combos.
TEST_F(Screenshots, PopUps)
{
    {
        auto host = tintedHost();
        auto* combo = new PopUpButton(14, host.get());
        combo->setGeometry(20, 15, 160, 30);
        combo->show();
        combo->setTitles(kChoices);
        combo->selectItemWithTitle(QStringLiteral("英语"));
        shootPopUp(combo, host.get(), "document");
    }
    {
        auto host = tintedHost();
        auto* combo = new SettingPopUpButton(host.get());
        combo->setGeometry(20, 15, 160, 30);
        combo->show();
        combo->addItems(kChoices);
        combo->selectItemWithTitle(QStringLiteral("日语"));
        shootPopUp(combo, host.get(), "settings");
    }
    {
        auto host = tintedHost();
        QFont font;
        font.setPixelSize(13);
        auto* combo = new ScreenPopUpButton(font, host.get());
        combo->setGeometry(20, 15, 160, 30);
        combo->show();
        combo->addItems(kChoices);
        // The selection reports success here, so a title that is not found stops the test before
        // any picture of the wrong entry.
        ASSERT_TRUE(combo->selectItemWithTitle(QStringLiteral("中文")));
        shootPopUp(combo, host.get(), "screen");
    }
    {
        auto host = tintedHost();
        auto* combo = new OptionPopUpButton(host.get());
        combo->setGeometry(20, 15, 160, 30);
        combo->show();
        combo->addItems(kChoices);
        // Selects by position instead of title; counted from 0, index 3 is "Français", the last
        // choice.
        combo->setCurrentIndex(3);
        shootPopUp(combo, host.get(), "option");
    }
}
