// The document and picture tools of the home window against the development
// server, on the X server with real pointer clicks: a signed-in user opens a
// tool from the tools page and follows it to its result.

#include "DevServerProcess.h"
#include "app/AppDelegate.h"
#include "document/DocTranslateAlertView.h"
#include "document/DocTranslateResView.h"
#include "document/DocTranslateTopView.h"
#include "document/DocumentTranslationFlow.h"
#include "home/HomeMainView.h"
#include "home/HomeVC.h"
#include "kit/CustomButton.h"
#include "kit/HomeCustomView.h"
#include "kit/HomeItemCell.h"
#include "kit/HomeMainItemView.h"
#include "kit/ImageView.h"
#include "kit/LoadingView.h"
#include "kit/PopUpButton.h"
#include "kit/TimedTip.h"
#include "network/FNetworkTool.h"
#include "picture/LookPictrueAlertView.h"
#include "picture/PictrueTranslateResView.h"
#include "picture/PictureHistoryView.h"
#include "picture/PictureTanslateHistroyCell.h"
#include "picture/PictureTranslateDetailView.h"
#include "picture/PictureTranslateFlow.h"
#include "picture/PictureTranslateView.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "records/PersistKeys.h"
#include "records/PictureHistoryStore.h"
#include "records/PictureImageCodec.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "records/UserSession.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/SnipManager.h"
#include "support/FakeDesktop.h"
#include "support/ScreenInput.h"
#include "support/TestEnv.h"
#include "support/TextPicture.h"
#include "support/program/ProgramHarness.h"

#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStyleHints>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Upper limit given to each waitFor in these tests. It is a ceiling, not a pause: a step goes on
// once its condition holds.
constexpr int kWaitMs = 15000;
using namespace ScreenInput;

// Gives each test a development server, temporary folder and program of its own, since GoogleTest
// builds a new fixture object per test. SetUp leaves the program signed in but with no window
// open; a test calls openHome() first and clicks from there.
class X11_ToolsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening()) << server.error().toStdString();
        ASSERT_TRUE(files.isValid());
        // Comes before the program is built, so that nothing an earlier test stored, such as a
        // picture history, is there when it starts.
        TestEnv::wipeDefaults();
        auto fake = std::make_unique<FakeDesktop>();
        // The raw pointer is taken before ownership moves into the harness. It stays usable until
        // TearDown resets the harness, and the tests use it to answer file panels.
        desktop = fake.get();
        harness = std::make_unique<ProgramHarness>(true, std::move(fake));
        // Has to be set before signIn(), which sends the first requests.
        harness->program().endpoints().baseURL = server.baseUrl();
        // Every notice the program shows in the HUD.
        noticeListener = std::make_unique<QObject>();
        // The lambda writes into the fixture's list. noticeListener is the context object of the
        // connections below, so they end when it is destroyed.
        auto record = [this](const QString& text) { notices.append(text); };
        QObject::connect(&harness->program().network(), &FNetworkTool::notice, noticeListener.get(), record);
        QObject::connect(&harness->program().snips(), &SnipSession::notice, noticeListener.get(), record);
        QObject::connect(&harness->program().screenTranslation(), &SnipSession::notice, noticeListener.get(), record);
        // Stands last because a failed ASSERT inside signIn() returns only from signIn().
        // GoogleTest still sees the fatal failure after SetUp and skips the test body.
        signIn();
    }

    void TearDown() override
    {
        // Written before the program goes, on success and on failure alike, so that a failed run
        // leaves the server's side of the story in the output folder.
        QFile log(TestEnv::outputDir() + QStringLiteral("/e2e-tools-devserver.log"));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.write(server.lines().join(u'\n').toUtf8() + '\n');
        if (WindowHost* window = harness->program().appDelegate().window())
            window->hide();
        // Destroys the program while the notice list and the server, both fixture members, still
        // exist. From here on the desktop pointer is dangling.
        harness.reset();
    }

    // Signs in as the seeded demo user through the server's calls (the
    // server accepts the fixed code), as the sign-in screen would.
    void signIn()
    {
        // Set only by the callbacks. An ASSERT in a callback leaves just that callback, so a bad
        // status keeps this false and the wait after the request fails as well.
        bool done = false;
        // The code has to equal the one the server was started with, "2468" in the server member
        // below.
        QJsonObject params { { "type", 11 }, { "account", "demo" }, { "password", "demo1234" },
            { "num", "1700000000000.1" }, { "code", "2468" } };
        harness->program().network().request(
            "/api/Member/NewLogin", "POST", params, [&](FResponseStatus status, const Json& reply, const QString&) {
                ASSERT_EQ(status, FResponseStatus::success);
                harness->program().userSession().signIn(reply["result"]["token"].string());
                done = true;
            });
        ASSERT_TRUE(TestEnv::waitFor([&] { return done; }, kWaitMs));
        // Without this reset the second wait would see the first reply's true and return before
        // the user's details are stored.
        done = false;
        harness->program().network().request(
            "/api/Member/getuserinfo", "GET", {}, [&](FResponseStatus status, const Json& reply, const QString&) {
                ASSERT_EQ(status, FResponseStatus::success);
                UserBaseModel::store(harness->program().defaults(), UserBaseModel::initFromJSON(reply["result"]));
                done = true;
            });
        ASSERT_TRUE(TestEnv::waitFor([&] { return done; }, kWaitMs));
        // Reads the user back from the defaults, so a reply that could not be stored and parsed
        // again stops the test here and not in some later view.
        ASSERT_TRUE(UserBaseModel::stored(harness->program().defaults()).has_value());
        // The agreement guide was seen today.
        harness->program().defaults().setString(PersistKeys::toDayTime, QDate::currentDate().toString("yyyy-MM-dd"));
    }

    // Starts the program's user interface and waits for the home page. It returns a value, so it
    // cannot use ASSERT, which needs a void function; callers must check the result for null
    // before they use it.
    HomeVC* openHome()
    {
        harness->program().appDelegate().startApplication();
        EXPECT_TRUE(TestEnv::waitFor([this] { return home() && shownOnScreen(home()->mainView()); }, kWaitMs));
        return home();
    }

    // Null while there is no window, and also while the window shows some other controller,
    // because qobject_cast yields null for a different class. openHome() relies on this to poll
    // until the home page has taken over.
    HomeVC* home() const
    {
        WindowHost* window = harness->program().appDelegate().window();
        return window ? qobject_cast<HomeVC*>(window->contentController()) : nullptr;
    }

    // Index counts from zero: 2 opens the document tool, 3 the picture tool. An index with no cell
    // gives a null pointer, as value() falls back to a default. The home page must be up, as
    // home() is not checked here.
    QWidget* toolCell(int index) const { return home()->mainView()->cyView()->cells().value(index); }

    void screenshot(const QString& name)
    {
        // Lets the event loop run for a moment, so that pending layout and painting reach the
        // picture.
        TestEnv::spin(100);
        harness->program().appDelegate().window()->grab().save(
            TestEnv::outputDir() + QStringLiteral("/e2e-") + name + QStringLiteral(".png"));
    }

    QByteArray fetch(const QString& address, QByteArray* contentType)
    {
        // A manager of its own, apart from the program's network tool, so the link is opened as
        // any other client would open it. The reply is declared after the manager and so deleted
        // before it; the other way round the manager would delete its child reply first and the
        // pointer would free it again.
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(address))));
        EXPECT_TRUE(TestEnv::waitFor([&] { return reply->isFinished(); }, kWaitMs));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        *contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        return reply->readAll();
    }

    // Declared before the harness, so it outlives the program even when members are destroyed
    // without a reset. The fixed code replaces one a test could not know.
    DevServerProcess server { QStringList { "--fixed-code", "2468" } };
    QTemporaryDir files;
    std::unique_ptr<ProgramHarness> harness;
    std::unique_ptr<QObject> noticeListener;
    // Never cleared during a test. Both tests end by expecting it empty, so a notice at any step
    // fails them.
    QStringList notices;
    // The program's desktop: the file panels, answered by the test.
    FakeDesktop* desktop = nullptr;
};

// Follows one file through the whole tool: upload, the translating state, a refresh by hand, the
// finished record, the copied link, and the text behind that link. At the end the panel is closed
// and opened again.
TEST_F(X11_ToolsEndToEnd, DocumentUploadFollowedToItsDownloadLink)
{
    HomeVC* homeVC = openHome();
    ASSERT_NE(homeVC, nullptr);
    ASSERT_TRUE(clickOn(toolCell(2)));
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return homeVC->documentView() && shownOnScreen(homeVC->documentView()); }, kWaitMs));
    auto* panel = qobject_cast<DocTranslateAlertView*>(homeVC->documentView());
    ASSERT_NE(panel, nullptr);
    // The seeded lists hold the default titles.
    ASSERT_TRUE(TestEnv::waitFor([&] { return panel->flow()->hasLanguagePair(); }, kWaitMs));
    EXPECT_EQ(panel->flow()->leftModel->name, "英语");
    EXPECT_EQ(panel->flow()->rightModel->name, "中文");
    screenshot("document-panel");

    const QString path = files.filePath("会议纪要.txt");
    {
        // The inner scope closes the file, which flushes it to disk before the program opens it
        // for the upload.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Meeting notes\nSecond line\n");
    }
    // Set before the click, since the click is what opens the file panel that takes this answer.
    desktop->standingAnswer = path;
    ASSERT_TRUE(clickOn(panel->resView()->uploadBtn()));
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            return panel->resView()->resLab()->text() == "文件翻译中" && panel->resView()->reflshImg()->isVisible();
        },
        kWaitMs));
    EXPECT_FALSE(panel->tipView()->isAttached());
    screenshot("document-translating");

    // The refresh icon asks again; the server has finished by then.
    ASSERT_TRUE(clickOn(panel->resView()->reflshImg()));
    ASSERT_TRUE(TestEnv::waitFor([&] { return panel->resView()->sureLab()->isVisible(); }, kWaitMs));
    EXPECT_EQ(panel->resView()->resLab()->text(), "文件翻译成功");
    screenshot("document-done");
    // Read from the stored settings and not from the view, so the test also shows that the
    // finished state was saved. The path in it is compared with the clipboard further down.
    const std::optional<DocumentTranslationModel> record
        = PersistKeys::documentHistoryKey(harness->program().defaults()).read();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->status, "1");
    EXPECT_TRUE(record->translatePath.startsWith(server.baseUrl() + "/files/translated/"));

    // The copy button lies where the refresh icon was: a pause, so that the
    // second click is not taken for a double click.
    TestEnv::spin(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    ASSERT_TRUE(clickOn(panel->resView()->sureLab()));
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return QGuiApplication::clipboard()->text() == record->translatePath; }, kWaitMs));
    EXPECT_TRUE(panel->errorView()->isShown());
    screenshot("document-copied");
    QByteArray type;
    const QByteArray translated = fetch(QGuiApplication::clipboard()->text(), &type);
    // Two lines went in, "Meeting notes" and "Second line". Each comes back with the mark 【译】 in
    // front, and the final line break is kept.
    EXPECT_EQ(QString::fromUtf8(translated), "【译】Meeting notes\n【译】Second line\n");
    EXPECT_TRUE(type.startsWith("text/plain"));

    // Closing (once the copy notice is gone) and reopening shows the same
    // panel with the finished record.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !panel->errorView()->isShown(); }, kWaitMs));
    ASSERT_TRUE(clickOn(panel->closeImg()));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !panel->isVisible(); }, kWaitMs));
    ASSERT_TRUE(clickOn(toolCell(2)));
    ASSERT_TRUE(TestEnv::waitFor([&] { return shownOnScreen(panel); }, kWaitMs));
    EXPECT_EQ(panel->resView()->resLab()->text(), "文件翻译成功");
    EXPECT_TRUE(notices.isEmpty()) << notices.join(" | ").toStdString();
    // The server's output also holds lines that are no requests, so these are skipped before the
    // check for failures.
    for (const QString& line : server.lines()) {
        if (DevServerProcess::isRequestLine(line)) {
            EXPECT_FALSE(DevServerProcess::isFailedRequestLine(line)) << line.toStdString();
        }
    }
}

// Translates one picture, checks the result, the stored entry and the enlarged picture, then opens
// the same entry from the history. The request count at the end ties the two halves together.
TEST_F(X11_ToolsEndToEnd, PictureTranslatedThenFoundInTheHistory)
{
    HomeVC* homeVC = openHome();
    ASSERT_NE(homeVC, nullptr);
    ASSERT_TRUE(clickOn(toolCell(3)));
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return homeVC->pictureView() && shownOnScreen(homeVC->pictureView()); }, kWaitMs));
    auto* panel = qobject_cast<PictureTranslateView*>(homeVC->pictureView());
    ASSERT_NE(panel, nullptr);
    auto* flow = panel->findChild<PictureTranslateFlow*>();
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(TestEnv::waitFor([&] { return panel->leftModel && panel->rightModel; }, kWaitMs));
    EXPECT_EQ(panel->topView()->sourceBtn()->currentText(), "自动检测");
    EXPECT_EQ(panel->topView()->targetBtn()->currentText(), "中文");
    screenshot("picture-panel");

    // A photo of a sign, chosen in the open panel.
    const QImage photo = TextPicture { .lines = { "EXIT" },
        .size = QSize(640, 420),
        .family = QString(),
        .pixelSize = 48,
        .ink = Qt::black,
        .paper = QColor(250, 245, 230),
        .centred = true,
        .paperRect = QRect(120, 120, 400, 180),
        .background = QColor(70, 120, 180) }
                             .render();
    const QString path = files.filePath("sign.png");
    ASSERT_TRUE(photo.save(path));
    desktop->standingAnswer = path;
    ASSERT_TRUE(clickOn(panel->resView()->uploadBtn()));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !panel->resView()->resImg()->image().isNull(); }, kWaitMs));
    // Fatal, because last() on an empty list is undefined. The expected filter is one entry
    // holding three patterns, not three entries.
    ASSERT_FALSE(desktop->panels.isEmpty());
    EXPECT_EQ(desktop->panels.last().choice.filters, QStringList { "*.jpeg *.png *.jpg" });
    screenshot("picture-panel-picked");

    ASSERT_TRUE(clickOn(panel->resView()->startBtn()));
    PictureTranslateDetailView* detail = flow->pictureDetailView();
    ASSERT_TRUE(TestEnv::waitFor([&] { return shownOnScreen(detail) && detail->isAttached(); }, kWaitMs));
    EXPECT_FALSE(flow->loadingView()->isAttached());
    // The photo says "EXIT", so this text can only have come from the server's reply.
    EXPECT_EQ(detail->res1Lab()->text(), "Hello from the development server");
    EXPECT_EQ(detail->res2Lab()->text(), "译：Hello from the development server");
    const QList<PictureHistoryModel> stored = PictureHistoryStore::read(harness->program().defaults());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].form, "自动检测");
    EXPECT_EQ(stored[0].to, "中文");
    // The stored original keeps the photo's full 640 by 420 pixels.
    EXPECT_EQ(PictureHistoryStore::oldPicture(stored[0]).size(), photo.size());
    screenshot("picture-result");

    // The translated picture, enlarged: the server painted its text over the
    // middle of the photo.
    ASSERT_TRUE(clickOn(detail->lookNewBtn()));
    LookPictrueAlertView* enlarged = detail->lookImgView();
    ASSERT_TRUE(TestEnv::waitFor([&] { return shownOnScreen(enlarged) && enlarged->isAttached(); }, kWaitMs));
    const QImage translated = enlarged->iconImg()->image();
    // Fatal, since the pixel checks below read the same coordinates in both pictures.
    ASSERT_EQ(translated.size(), photo.size());
    // (The upload is JPEG: colours come back within a few steps.)
    const auto near = [](const QColor& a, const QColor& b) {
        // Sums the differences of the three channels. For example (70, 120, 180) against (74, 117,
        // 185) gives 4 + 3 + 5 = 12, which is near; 8 off in every channel gives 24, which is not.
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24;
    };
    EXPECT_TRUE(near(translated.pixelColor(10, 10), photo.pixelColor(10, 10)));
    // In the photo this point lies left of the sign, which starts at x = 120, at half the height
    // of 420. It is background there, so a different colour means the server painted over it. The
    // corner point above is the control that must stay the same.
    EXPECT_FALSE(near(translated.pixelColor(60, 210), photo.pixelColor(60, 210)));
    screenshot("picture-enlarged");
    // The views are closed from the top down, each wait ending before the next click, because a
    // real pointer click lands on whatever lies uppermost.
    ASSERT_TRUE(clickOn(enlarged->closeImg()));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !enlarged->isAttached(); }, kWaitMs));
    ASSERT_TRUE(clickOn(detail->closeImg()));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !detail->isAttached(); }, kWaitMs));

    // The history lists the translation; "查看" shows it again.
    ASSERT_TRUE(clickOn(panel->resView()->useBtn()));
    PictureHistoryView* history = flow->historyView();
    ASSERT_TRUE(TestEnv::waitFor([&] { return shownOnScreen(history) && history->isAttached(); }, kWaitMs));
    ASSERT_EQ(history->numberOfRows(), 1);
    PictureTanslateHistroyCell* row = history->cellForRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleLab()->text(), stored[0].title);
    // The row exists before its thumbnail does, so the icon can be checked only once loading has
    // ended.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !row->thumbnailPending(); }, kWaitMs));
    EXPECT_FALSE(row->iconView()->image().isNull());
    screenshot("picture-history");
    ASSERT_TRUE(clickOn(row->lookLab()));
    // This is the detail view reached through the history, not the one the flow showed after the
    // translation.
    ASSERT_TRUE(TestEnv::waitFor([&] { return history->pictureDetailView()->isAttached(); }, kWaitMs));
    EXPECT_EQ(history->pictureDetailView()->res2Lab()->text(), "译：Hello from the development server");
    screenshot("picture-history-result");

    EXPECT_TRUE(notices.isEmpty()) << notices.join(" | ").toStdString();
    int translations = 0;
    for (const QString& line : server.lines()) {
        if (!DevServerProcess::isRequestLine(line))
            continue;
        EXPECT_FALSE(DevServerProcess::isFailedRequestLine(line)) << line.toStdString();
        if (line.contains("/api/Translation/BaiduTanslation"))
            ++translations;
    }
    // One request for the whole test: opening the entry from the history showed the stored result
    // and did not translate the picture again.
    EXPECT_EQ(translations, 1);
}

}
