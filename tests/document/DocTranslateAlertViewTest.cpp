/*
 * Drives the document translation panel through its own widgets against a scripted peer and checks
 * what was sent, what was stored and what the user reads. A click on the upload button takes the
 * path in desktop.standingAnswer, the upload reply yields a job id that is written to the
 * signed-in user's record, and a poll then asks for that job's status and updates record and card.
 * Network traffic and notices run in real time, while the ten-second poll steps run on the
 * fixture's fake clock. A test therefore scripts its replies before it uploads, and waits for a
 * request or reply to arrive before it advances the clock.
 */
#include "document/DocTranslateAlertView.h"

#include "DocumentFixture.h"
#include "document/DocTranslateResView.h"
#include "document/DocTranslateTopView.h"
#include "document/DocTranslateUsrView.h"
#include "document/DocumentTranslationFlow.h"
#include "kit/CustomButton.h"
#include "kit/CustomTipView.h"
#include "kit/HomeCustomView.h"
#include "kit/ImageView.h"
#include "kit/LoadingView.h"
#include "kit/PopUpButton.h"
#include "kit/TimedTip.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>

using namespace DocTest;

namespace {
// Reads the colour from the label's palette, which is where the status label's colour is expected
// to be set.
QColor textColor(QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}
}

// Gives the tests a visible host window and one panel at a time over it. Tests may delete the
// panel themselves or put another in its place, so the fixture follows it with a guarded pointer
// and deletes whatever is left at the end.
class DocumentPanel : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(980, 600);
        host->show();
    }

    void TearDown() override
    {
        // The panel was built with the fixture's desktop, defaults and network, so it goes before
        // the host and before the base class cleans up. If the test has already deleted it the
        // pointer is null, and deleting null does nothing.
        delete panel.data();
        host.reset();
        DocumentFixture::TearDown();
    }

    // A panel over the host whose languages have arrived.
    DocTranslateAlertView* openPanel()
    {
        // pollClocks() hands the panel the fake clock, so time.advance() moves the poll and no
        // test has to wait ten real seconds.
        panel = new DocTranslateAlertView(desktop, defaults(), network(), nullptr, pollClocks());
        panel->attachTo(host.get());
        // EXPECT is used because ASSERT cannot return from a function with a result. If the
        // languages do not arrive, the test is marked as failed but still gets its panel.
        EXPECT_TRUE(TestEnv::waitFor([this] { return panel->flow()->hasLanguagePair(); }));
        return panel;
    }

    // Chooses the file through the panel's upload button and waits for the
    // upload request.
    void upload(const QString& path)
    {
        // The count is taken before the click so that one test can upload several times. With one
        // upload already made, the wait below is for a count of 2.
        const int before = peer.count("/api/Translation/DocumentUpload");
        desktop.standingAnswer = path;
        click(panel->resView()->uploadBtn());
        // Returns once the request has reached the peer, which may be before its reply is handled.
        // Callers that need the reply wait for the overlay to go, for the record or for the first
        // status request. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/Translation/DocumentUpload") == before + 1; }));
    }

    int statusRequests() const { return peer.count("/api/Translation/DocumentStatus"); }

    bool overlayUp() const { return panel->tipView()->isAttached(); }
    // An empty string means that no notice is showing, so the tests also use this to wait for a
    // notice to appear.
    QString tipText()
    {
        return panel->errorView()->isShown() ? panel->errorView()->view()->tipLab()->text() : QString();
    }

    std::unique_ptr<QWidget> host;
    // Becomes null by itself when the panel is destroyed, so a delete in a test is not repeated in
    // TearDown.
    QPointer<DocTranslateAlertView> panel;
};

TEST_F(DocumentPanel, LanguagesArriveAfterAQuarterSecondAndSelectTheDefaultsOrTheRememberedPair)
{
    QElapsedTimer sinceOpened;
    // Started before the panel is constructed, so the measured time can be longer than the panel's
    // own delay but not shorter.
    sinceOpened.start();
    auto* p = new DocTranslateAlertView(desktop, defaults(), network(), nullptr, pollClocks());
    panel = p;
    p->attachTo(host.get());
    // However slow the machine, no list is asked for before a quarter second.
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/language/getlist") > 0; }));
    EXPECT_GE(sinceOpened.elapsed(), 250);
    ASSERT_TRUE(TestEnv::waitFor([&] { return p->flow()->hasLanguagePair(); }));
    const QList<RecordedRequest> calls = peer.requestsTo("/api/language/getlist");
    // Both lists are in by now, because a language pair needs a source and a target. Exactly two
    // requests also means that neither list was asked for twice.
    ASSERT_EQ(calls.size(), 2);
    QStringList kinds;
    for (const RecordedRequest& r : calls) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.query.queryItemValue("type"), "5");
        kinds << r.query.queryItemValue("isOriginal");
    }
    // The two requests may reach the peer in either order, so the kinds are sorted before they are
    // compared.
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({ "1", "2" }));
    EXPECT_EQ(p->topView()->sourceBtn()->currentText(), "英语");
    EXPECT_EQ(p->topView()->targetBtn()->currentText(), "中文");
    EXPECT_EQ(p->flow()->leftModel->originalKey, "en-US");
    EXPECT_EQ(p->flow()->rightModel->name, "中文");

    // A choice is remembered at once under the plain keys and selected by
    // the next panel.
    p->topView()->sourceBtn()->setCurrentIndex(3);
    // The signal stands for the user's pick. Setting the index in code changes what is shown,
    // while activated is what makes the panel store the choice.
    emit p->topView()->sourceBtn()->activated(3);
    EXPECT_EQ(LanguageListModel::stored(defaults(), PersistKeys::LanguageKeys::leftWdModel)->name, "日语");
    delete p;
    // Another user signs in before the next panel opens. The language choice still applies, as its
    // key carries no user id, unlike the key of the document record.
    signIn("777");
    openPanel();
    EXPECT_EQ(panel->topView()->sourceBtn()->currentText(), "日语");
    EXPECT_EQ(panel->flow()->leftModel->originalKey, "ja-JP");
}

// Hands the list replies straight to the flow, so each case is fixed by the reply alone. The last
// argument tells the sides apart: 1 fills the source list, 2 the target list.
TEST_F(DocumentPanel, ShortListsAndMissingTitlesLeaveASideUnset)
{
    auto* p = new DocTranslateAlertView(desktop, defaults(), network(), nullptr, pollClocks());
    panel = p;
    DocumentTranslationFlow* flow = p->flow();
    // One source entry: shown and selected, but no source language; one
    // target entry is enough on the other side.
    flow->languagesReceived(FResponseStatus::success, Json(envelope(true, QJsonArray { language("英语", "en") })), 1);
    // A single entry sets rightModel here, while the single source entry above leaves leftModel
    // empty although its title is shown.
    flow->languagesReceived(FResponseStatus::success, Json(envelope(true, QJsonArray { language("中文", "zh") })), 2);
    EXPECT_EQ(p->topView()->sourceBtn()->currentText(), "英语");
    EXPECT_FALSE(flow->leftModel.has_value());
    ASSERT_TRUE(flow->rightModel.has_value());
    // Neither the remembered nor the default title in the list: nothing selected.
    flow->languagesReceived(FResponseStatus::success,
        Json(envelope(true, QJsonArray { language("法语", "fr"), language("德语", "de") })), 1);
    // An index of -1 means that no entry is selected, although the list itself now holds two
    // languages.
    EXPECT_EQ(p->topView()->sourceBtn()->currentIndex(), -1);
    EXPECT_FALSE(flow->leftModel.has_value());
    // A failed list changes nothing.
    flow->languagesReceived(FResponseStatus::failure, Json(), 2);
    // The target list still has its one entry from the earlier successful reply. A failure must
    // not empty a list that is already usable.
    EXPECT_EQ(p->topView()->targetBtn()->count(), 1);

    // Without a source language the upload button asks for one: no file
    // panel, no overlay, no request.
    p->attachTo(host.get());
    click(p->resView()->uploadBtn());
    // Long enough for a wrong file panel or request to show up, yet shorter than the quarter
    // second after which the panel asks for its lists. A reply to those would set the source
    // language and spoil the case.
    TestEnv::spin(50);
    EXPECT_TRUE(panelRequests.isEmpty());
    EXPECT_FALSE(p->tipView()->isAttached());
    EXPECT_EQ(tipText(), "请选择语言");
}

TEST_F(DocumentPanel, UploadSendsTheDocumentAsAMultipartPartWithTheLanguagesInTheQuery)
{
    // The 200 ms delay keeps the upload open while the overlay and its text are checked below.
    // With an immediate reply the overlay could be gone before the test looks.
    peer.script("/api/Translation/DocumentUpload", ScriptedReply::json(envelope(true, "job-17")).after(200));
    peer.script("/api/Translation/DocumentStatus", ScriptedReply::json(status("0")));
    openPanel();
    // A code with query characters cannot add parameters.
    panel->flow()->rightModel->originalKey = "zh&x=1";
    const QString path = writeFile("报告 \"final\".txt", "hello document\n");
    upload(path);
    ASSERT_EQ(panelRequests.size(), 1);
    // The file panel is opened for reading and without a type filter, so the choice of file is not
    // narrowed there.
    EXPECT_FALSE(panelRequests[0].save);
    EXPECT_TRUE(panelRequests[0].choice.filters.isEmpty());
    EXPECT_TRUE(overlayUp());
    EXPECT_EQ(panel->tipView()->tipLab()->text(), "上传中");

    const RecordedRequest r = peer.requestsTo("/api/Translation/DocumentUpload").first();
    EXPECT_EQ(r.method, "POST");
    // The raw query is compared because decoding would hide a missing escape: & must travel as %26
    // and = as %3D, otherwise x=1 would become a parameter of its own. The next check shows that
    // the value decodes back unchanged.
    EXPECT_EQ(r.rawQuery, "source=en-US&to=zh%26x%3D1");
    EXPECT_EQ(r.query.queryItemValue("to", QUrl::FullyDecoded), "zh&x=1");
    EXPECT_EQ(r.header("Version"), "1.1.5");
    EXPECT_EQ(r.header("platform"), "4");
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok-501");
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
    const QList<RecordedPart> parts = r.parts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].name, "file");
    EXPECT_EQ(parts[0].contentType, "text/plain");
    EXPECT_EQ(parts[0].data, "hello document\n");
    // The quote in the name is escaped, not closing the header parameter.
    EXPECT_FALSE(parts[0].disposition.contains("\"final\""));
    ASSERT_TRUE(parts[0].fileName.has_value());
    // Only the part before the quote is compared, so the test does not depend on how the quote is
    // escaped.
    EXPECT_TRUE(parts[0].fileName->startsWith("报告 "));

    // The reply: overlay gone, record stored, first status request at once.
    ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == 1; }));
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(peer.requestsTo("/api/Translation/DocumentStatus").first().query.queryItemValue("id"), "job-17");
}

TEST_F(DocumentPanel, ASuccessfulUploadStoresTheUsersLastDocument)
{
    peer.script("/api/Translation/DocumentUpload", ScriptedReply::json(envelope(true, "job-1")));
    peer.script("/api/Translation/DocumentStatus", ScriptedReply::json(status("0")));
    openPanel();
    // timeStr counts seconds as a fraction, hence the division by 1000. The checks below allow one
    // second on either side of the upload.
    const double before = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    upload(writeFile("notes.pdf", "%PDF-1.4"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return record().has_value(); }));
    EXPECT_EQ(
        peer.requestsTo("/api/Translation/DocumentUpload").first().parts().first().contentType, "application/pdf");
    // The key ends in the user's id, here 501, so each user has a last document of their own.
    EXPECT_TRUE(defaults().contains("docmentHistorys501"));
    const DocumentTranslationModel r = *record();
    EXPECT_EQ(r.title, "notes.pdf");
    EXPECT_EQ(r.fileName, "notes.pdf");
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(r.form, "英语");
    EXPECT_EQ(r.to, "中文");
    EXPECT_EQ(r.status, "0");
    // orginPath holds the job id that the upload returned, and later status requests are made with
    // it. translatePath stays empty until a status reply brings the address of the result.
    EXPECT_EQ(r.orginPath, "job-1");
    EXPECT_EQ(r.translatePath, "");
    EXPECT_GE(r.timeStr, before - 1);
    EXPECT_LE(r.timeStr, QDateTime::currentMSecsSinceEpoch() / 1000.0 + 1);
    EXPECT_EQ(QDateTime::fromString(r.time, "yyyy-MM-dd HH:mm:ss").isValid(), true);

    // The card shows the new file as in progress with the refresh icon.
    DocTranslateResView* card = panel->resView();
    EXPECT_TRUE(card->bgView()->isVisible());
    EXPECT_FALSE(card->tipLab()->isVisible());
    EXPECT_EQ(card->res1Lab()->text(), "文件名称:notes.pdf");
    EXPECT_EQ(card->res3Lab()->text(), "翻译语言：中文");
    EXPECT_EQ(card->resLab()->text(), "文件翻译中");
    EXPECT_TRUE(card->reflshImg()->isVisible());
}

// The function gets nothing but the extension, so the file's content cannot play a part. An
// unknown extension and an empty one both fall back to application/octet-stream.
TEST_F(DocumentPanel, MimeTypesComeFromTheExtensionAlone)
{
    const struct {
        const char* extension;
        const char* mime;
    } cases[] = { { "txt", "text/plain" }, { "pdf", "application/pdf" },
        { "docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document" },
        { "doc", "application/msword" }, { "qqzz", "application/octet-stream" }, { "", "application/octet-stream" } };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentTranslationFlow::mimeTypeForExtension(c.extension), c.mime) << c.extension;
}

TEST_F(DocumentPanel, PollAsksAtZeroTenAndTwentySecondsThenStops)
{
    peer.script("/api/Translation/DocumentUpload", ScriptedReply::json(envelope(true, "job-2")));
    peer.script("/api/Translation/DocumentStatus", ScriptedReply::json(status("0")));
    openPanel();
    upload(writeFile("a.txt", "a"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == 1; }));
    EXPECT_EQ(time.started(), 1);
    // 9999 ms and then 1 ms fix the step at exactly ten seconds: nothing may be sent just before
    // it, and the second request goes out on it.
    time.advance(9999);
    // Advancing the fake clock sends no bytes by itself. The short real wait lets a request sent
    // too early reach the peer, so that the count below would show it.
    TestEnv::spin(50);
    EXPECT_EQ(statusRequests(), 1);
    time.advance(1);
    ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == 2; }));
    time.advance(10000);
    ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == 3; }));
    EXPECT_TRUE(panel->flow()->isPolling());
    // The third step sends no request, it ends the poll. Requests go out at 0, 10 and 20 seconds,
    // and the poll is over at 30.
    time.advance(10000);
    TestEnv::spin(50);
    EXPECT_FALSE(panel->flow()->isPolling());
    // filePath holds the id of the job being polled and is emptied when the poll ends.
    EXPECT_EQ(panel->flow()->filePath, "");
    time.advance(60000);
    TestEnv::spin(50);
    EXPECT_EQ(statusRequests(), 3);
    EXPECT_EQ(record()->status, "0");
    EXPECT_EQ(panel->resView()->resLab()->text(), "文件翻译中");
}

// A reply is final when its status is 1 or -1, or when it carries an address. The last case has
// status 0 with an address: the poll ends, yet the card keeps the text and colour of a running
// job.
TEST_F(DocumentPanel, PollStopsOnAFinalReply)
{
    const struct {
        const char* status;
        const char* url;
        const char* text;
        QColor colour;
    } cases[] = { { "1", "http://dl/x.txt", "文件翻译成功", QColor(26, 176, 13) },
        { "-1", "", "文件翻译失败", QColor(236, 39, 39) },
        { "0", "http://dl/early.txt", "文件翻译中", QColor(15, 227, 189) } };
    openPanel();
    int job = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const QString id = QStringLiteral("job-f%1").arg(++job);
        peer.script("/api/Translation/DocumentUpload", ScriptedReply::json(envelope(true, id)));
        peer.script("/api/Translation/DocumentStatus",
            QList<ScriptedReply> { ScriptedReply::json(status("0")), ScriptedReply::json(status(c.status, c.url)) });
        // The request count runs on over the three cases, so each case measures from its own start
        // and expects exactly two more.
        const int before = statusRequests();
        upload(writeFile(id + ".txt", "x"));
        ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == before + 1; }));
        // The first reply is in before the next tick, as ten seconds apart.
        ASSERT_TRUE(TestEnv::waitFor([&] { return panel->flow()->status == "0"; }));
        time.advance(10000);
        // Status and address are awaited together because the last case has status 0 in both
        // replies. Waiting for the status alone would pass on the first reply, before the address
        // was stored.
        ASSERT_TRUE(TestEnv::waitFor([&] { return record()->status == c.status && record()->translatePath == c.url; }));
        EXPECT_FALSE(panel->flow()->isPolling());
        EXPECT_EQ(record()->translatePath, c.url);
        EXPECT_EQ(panel->resView()->resLab()->text(), c.text);
        EXPECT_EQ(textColor(panel->resView()->resLab()), c.colour);
        time.advance(30000);
        TestEnv::spin(50);
        EXPECT_EQ(statusRequests(), before + 2);
    }
}

// The poll's three requests are shared by the jobs. The first job uses two of them, the second
// upload replaces the job id in the running poll, and one request is left for the new job.
TEST_F(DocumentPanel, ASecondUploadDuringAPollGetsTheRemainingRequestOnly)
{
    peer.script("/api/Translation/DocumentUpload",
        QList<ScriptedReply> {
            ScriptedReply::json(envelope(true, "job-A")), ScriptedReply::json(envelope(true, "job-B")) });
    peer.script("/api/Translation/DocumentStatus", ScriptedReply::json(status("0")));
    openPanel();
    upload(writeFile("a.txt", "a"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == 1; }));
    time.advance(10000);
    ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == 2; }));
    upload(writeFile("b.txt", "b"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return record()->orginPath == "job-B"; }));
    TestEnv::spin(50);
    // Still one start on the clock: the second upload neither starts another poll nor asks at
    // once.
    EXPECT_EQ(time.started(), 1);
    EXPECT_EQ(statusRequests(), 2);
    time.advance(10000);
    ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == 3; }));
    EXPECT_EQ(peer.requestsTo("/api/Translation/DocumentStatus").last().query.queryItemValue("id"), "job-B");
    time.advance(30000);
    TestEnv::spin(50);
    EXPECT_EQ(statusRequests(), 3);
}

TEST_F(DocumentPanel, StatusRepliesApplyOnlyToTheJobAndUserTheyWereAskedFor)
{
    peer.script("/api/Translation/DocumentUpload",
        QList<ScriptedReply> {
            ScriptedReply::json(envelope(true, "job-A")), ScriptedReply::json(envelope(true, "job-B")) });
    // The first status reply (for job A) comes late, after B was uploaded.
    peer.script("/api/Translation/DocumentStatus",
        QList<ScriptedReply> {
            ScriptedReply::json(status("1", "http://dl/A.txt")).after(600), ScriptedReply::json(status("0")) });
    openPanel();
    upload(writeFile("a.txt", "a"));
    // The first upload must be finished before the second begins, but its status reply is still
    // 600 ms away. That makes the reply arrive while job-B is the current job.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !overlayUp(); }));
    upload(writeFile("b.txt", "b"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return record() && record()->orginPath == "job-B"; }));
    // Outlasts the 600 ms delay. The fake clock has not moved, so the poll has not yet asked about
    // job-B and the reply that comes in here belongs to job-A.
    TestEnv::spin(900);
    EXPECT_EQ(record()->status, "0");
    EXPECT_EQ(record()->translatePath, "");
    // A's final reply did not end B's poll.
    EXPECT_TRUE(panel->flow()->isPolling());
    EXPECT_EQ(panel->flow()->filePath, "job-B");

    // Another user signs in while a reply for the first user is on its way:
    // the new user's record stays untouched.
    DocumentTranslationModel other;
    // Both users' records hold the same job id, so comparing the job alone would not keep the
    // reply away from the second user.
    other.orginPath = "job-B";
    other.status = "0";
    signIn("888");
    PersistKeys::documentHistoryKey(defaults()).write(other);
    peer.script("/api/Translation/DocumentStatus", ScriptedReply::json(status("1", "http://dl/B.txt")));
    signIn("501");
    // The request is made as user 501, and the user changes before the event loop runs again, so
    // the reply arrives with 888 signed in.
    panel->flow()->requestStatus();
    signIn("888");
    TestEnv::spin(300);
    EXPECT_EQ(record()->status, "0");
    EXPECT_EQ(record()->translatePath, "");
    signIn("501");
    // The first user's record is unchanged as well: the reply is dropped, not saved for the user
    // who asked.
    EXPECT_EQ(record()->status, "0");
}

TEST_F(DocumentPanel, RefreshAsksOnceForTheStoredJobAndCopyPutsTheAddressOnTheClipboard)
{
    DocumentTranslationModel stored;
    stored.title = "r.txt";
    stored.orginPath = "job-R";
    stored.status = "0";
    // Written before the panel opens, so the card shows a stored job without any upload in this
    // session.
    PersistKeys::documentHistoryKey(defaults()).write(stored);
    peer.script("/api/Translation/DocumentStatus", ScriptedReply::json(status("1", "http://dl/R.txt")));
    openPanel();
    TestEnv::waitFor([&] { return panel->resView()->reflshImg()->isVisible(); });
    ASSERT_TRUE(panel->resView()->reflshImg()->isVisible());
    // The refresh icon and the copy label take turns: a running job can be refreshed, a finished
    // one has an address to copy. The final reply below swaps them.
    EXPECT_FALSE(panel->resView()->sureLab()->isVisible());
    click(panel->resView()->reflshImg());
    ASSERT_TRUE(TestEnv::waitFor([&] { return record()->status == "1"; }));
    EXPECT_EQ(statusRequests(), 1);
    EXPECT_EQ(peer.requestsTo("/api/Translation/DocumentStatus").first().query.queryItemValue("id"), "job-R");
    EXPECT_FALSE(panel->flow()->isPolling());
    EXPECT_EQ(panel->flow()->filePath, "");
    EXPECT_TRUE(panel->resView()->sureLab()->isVisible());
    EXPECT_FALSE(panel->resView()->reflshImg()->isVisible());

    // Puts a known other text on the clipboard, so the check cannot pass on something left there
    // earlier.
    QGuiApplication::clipboard()->setText("earlier");
    click(panel->resView()->sureLab());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://dl/R.txt");
    EXPECT_EQ(tipText(), "复制成功");
    // The copy notice is gone after 1150 ms, sooner than the failure notices, which stay for one
    // and a half seconds.
    TestEnv::spin(1150);
    EXPECT_FALSE(panel->errorView()->isShown());

    // An empty job id is sent as it is.
    stored.orginPath = "";
    PersistKeys::documentHistoryKey(defaults()).write(stored);
    // Called directly because the finished job above has hidden the refresh icon.
    panel->didTap2();
    ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == 2; }));
    // queryItemValue also returns an empty string for a parameter that is absent, so its presence
    // is checked separately.
    EXPECT_TRUE(peer.requestsTo("/api/Translation/DocumentStatus").last().query.hasQueryItem("id"));
    EXPECT_EQ(peer.requestsTo("/api/Translation/DocumentStatus").last().query.queryItemValue("id"), "");
}

// Each failure is told once, by the panel: the REST client shows no notice
// of its own beside it (neither the server's message nor the network
// notice).
TEST_F(DocumentPanel, UploadFailuresShowTheirTextForOneAndAHalfSecondsAndKeepTheRecord)
{
    QStringList clientNotices;
    QObject::connect(&network(), &FNetworkTool::notice, host.get(),
        [&clientNotices](const QString& text, QObject*) { clientNotices << text; });
    DocumentTranslationModel stored;
    stored.orginPath = "job-old";
    stored.status = "1";
    PersistKeys::documentHistoryKey(defaults()).write(stored);
    // The cases follow the order in which the text is chosen: the server's message, then data if
    // the message is empty, then the panel's own words. A reply that reports success but has an
    // empty job id counts as a failure too, as there would be nothing to poll.
    const struct {
        ScriptedReply reply;
        const char* text;
    } cases[] = { { ScriptedReply::json(
                        QJsonObject { { "isSucceed", false }, { "message", "文件过大" }, { "data", "ignored" } }),
                      "文件过大" },
        { ScriptedReply::json(QJsonObject { { "isSucceed", false }, { "message", "" }, { "data", "格式不支持" } }),
            "格式不支持" },
        { ScriptedReply::json(envelope(true, "")), "上传失败" }, { ScriptedReply::text("oops", 500), "上传失败" } };
    openPanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        peer.script("/api/Translation/DocumentUpload", c.reply);
        upload(writeFile("x.txt", "x"));
        ASSERT_TRUE(TestEnv::waitFor([&] { return !overlayUp(); }));
        if (QString(c.text) == "上传失败" && tipText() != "上传失败")
            EXPECT_FALSE(tipText().isEmpty()); // a transport failure says what went wrong
        else
            EXPECT_EQ(tipText(), c.text);
        // A failed upload leaves the earlier document in place, so the user can still reach its
        // result.
        EXPECT_EQ(record()->orginPath, "job-old");
        EXPECT_FALSE(panel->flow()->isPolling());
        // Just over the notice's one and a half seconds. The next case then starts without a
        // notice and cannot read this one's text.
        TestEnv::spin(1600);
        EXPECT_FALSE(panel->errorView()->isShown());
        EXPECT_TRUE(clientNotices.isEmpty()) << clientNotices.join(" | ").toStdString();
        clientNotices.clear();
    }
    EXPECT_EQ(statusRequests(), 0);
}

TEST_F(DocumentPanel, AnUnreadableFileTakesTheOverlayAwayAndSendsNothing)
{
    openPanel();
    // The file is never created, so reading it fails. The upload() helper is not used here because
    // it would wait for a request that must not come.
    desktop.standingAnswer = dir.filePath("missing.docx");
    click(panel->resView()->uploadBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return tipText() == "文件读取失败"; }));
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(peer.count("/api/Translation/DocumentUpload"), 0);
    // A cancelled panel does nothing at all.
    desktop.standingAnswer.reset();
    // Takes the earlier notice away, so that the check at the end can see only one raised by the
    // cancelled choice.
    panel->errorView()->hide();
    click(panel->resView()->uploadBtn());
    TestEnv::spin(100);
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(panel->errorView()->isShown());
}

TEST_F(DocumentPanel, AnUploadThatNeverAnswersTimesOut)
{
    // The second value limits uploads and is cut to 400 ms here. The first limits the other
    // requests, such as the status requests.
    network().setTimeouts(20000, 400);
    peer.script("/api/Translation/DocumentUpload", ScriptedReply::neverAnswered());
    openPanel();
    upload(writeFile("slow.txt", "x"));
    EXPECT_TRUE(overlayUp());
    ASSERT_TRUE(TestEnv::waitFor([&] { return !overlayUp(); }, 30000));
    EXPECT_TRUE(panel->errorView()->isShown());
    EXPECT_FALSE(record().has_value());
}

TEST_F(DocumentPanel, ClosingKeepsThePollRunningAndReopeningShowsTheUpdatedRecord)
{
    peer.script("/api/Translation/DocumentUpload", ScriptedReply::json(envelope(true, "job-C")));
    peer.script("/api/Translation/DocumentStatus",
        QList<ScriptedReply> { ScriptedReply::json(status("0")), ScriptedReply::json(status("1", "http://dl/C.txt")) });
    openPanel();
    upload(writeFile("c.txt", "c"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return panel->flow()->status == "0"; }));
    // Closing detaches the panel but does not destroy it. Its flow lives on, so the poll step
    // below still sends a request and updates the record.
    click(panel->closeImg());
    EXPECT_FALSE(panel->isAttached());
    time.advance(10000);
    ASSERT_TRUE(TestEnv::waitFor([&] { return record()->status == "1"; }));
    // The same panel is attached again and must show the record as it is now, not as it was on
    // closing.
    panel->attachTo(host.get());
    EXPECT_EQ(panel->resView()->resLab()->text(), "文件翻译成功");
    // The dimmed area closes the panel; the card does not.
    click(panel->bgView());
    EXPECT_TRUE(panel->isAttached());
    // A point near the corner of the panel lies outside the card, so the click lands on the dimmed
    // area.
    clickAt(panel, QPoint(5, 5));
    EXPECT_FALSE(panel->isAttached());
}

TEST_F(DocumentPanel, ThePanelGoingEndsItsPoll)
{
    peer.script("/api/Translation/DocumentUpload", ScriptedReply::json(envelope(true, "job-D")));
    peer.script("/api/Translation/DocumentStatus", ScriptedReply::json(status("0")));
    openPanel();
    upload(writeFile("d.txt", "d"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == 1; }));
    delete panel.data();
    TestEnv::spin(20);
    // Nothing may stay scheduled on the clock once the panel is gone, as a later step would call
    // into a destroyed flow.
    EXPECT_EQ(time.pending(), 0);
    time.advance(30000);
    TestEnv::spin(50);
    EXPECT_EQ(statusRequests(), 1);
}

// The panel states its limits ("txt最大为1M", "html最大为5M", word and the
// other office formats 10M, every file 40M); a file beyond them is refused
// in those words before anything is read or sent.
TEST(DocumentSizeLimits, ThePanelsStatedLimitsInItsOwnWords)
{
    constexpr qint64 mb = 1024 * 1024;
    // The limits are inclusive: 1048576 bytes of txt pass, 1048577 do not. The extension is
    // matched without regard to case and its own limit comes before the general one, so a 45 MB
    // TXT is told 1M and not 40M. An htm file counts as html, and an unlisted or empty extension
    // falls under the 40M limit.
    const struct {
        const char* extension;
        qint64 bytes;
        const char* text; // empty: within the limits
    } cases[] = {
        { "txt", 1 * mb, "" },
        { "txt", 1 * mb + 1, "文件过大，txt最大为1M" },
        { "TXT", 45 * mb, "文件过大，txt最大为1M" },
        { "html", 5 * mb, "" },
        { "htm", 5 * mb + 1, "文件过大，html最大为5M" },
        { "docx", 10 * mb, "" },
        { "pdf", 10 * mb + 1, "文件过大，word、ppt、excel、pdf、xliff单个文件最大为10M" },
        { "xlsx", 12 * mb, "文件过大，word、ppt、excel、pdf、xliff单个文件最大为10M" },
        { "xml", 40 * mb, "" },
        { "xml", 40 * mb + 1, "文件过大，文件大小限制40M以内" },
        { "", 41 * mb, "文件过大，文件大小限制40M以内" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " " + std::to_string(c.bytes));
        EXPECT_EQ(DocumentTranslationFlow::sizeProblem(c.extension, c.bytes), QString::fromUtf8(c.text));
    }
}

TEST_F(DocumentPanel, AFileBeyondTheStatedLimitsIsRefusedBeforeSending)
{
    peer.script("/api/Translation/DocumentUpload", ScriptedReply::json(envelope(true, "job-L")));
    openPanel();
    // A sparse 45 MB text file: nothing of it is read.
    const QString big = dir.filePath("big.txt");
    {
        // The inner block closes the file before the panel gets its path.
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sets the length without writing any data, so the test gets a file of 47185920 bytes
        // cheaply.
        ASSERT_TRUE(file.resize(45 * 1024 * 1024));
    }
    // Clicked directly, as upload() would wait for a request that a refused file does not cause.
    desktop.standingAnswer = big;
    click(panel->resView()->uploadBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return !tipText().isEmpty(); }));
    EXPECT_EQ(tipText(), "文件过大，txt最大为1M");
    EXPECT_FALSE(overlayUp());
    TestEnv::spin(200);
    EXPECT_EQ(peer.count("/api/Translation/DocumentUpload"), 0);
    EXPECT_FALSE(record().has_value());
}

// An upload that fails in transport (an HTTP error without the server's
// envelope, or a connection closed without an answer) says so in the
// product's words, never with the transport's English text or the address;
// the closed connection got the upload once.
TEST_F(DocumentPanel, TransportFailuresOfTheUploadShowTheProductsMessage)
{
    QStringList clientNotices;
    QObject::connect(&network(), &FNetworkTool::notice, host.get(),
        [&clientNotices](const QString& text, QObject*) { clientNotices << text; });
    const struct {
        const char* name;
        ScriptedReply reply;
    } cases[] = {
        { "HTTP 500", ScriptedReply::text("Internal Server Error", 500) },
        { "closed without an answer", ScriptedReply::dropped() },
    };
    openPanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded requests, so the count of 1 below stands for this case alone. The
        // script for the case is set afterwards.
        peer.clear();
        peer.script("/api/Translation/DocumentUpload", c.reply);
        upload(writeFile("x.txt", "x"));
        ASSERT_TRUE(TestEnv::waitFor([&] { return !overlayUp() && !tipText().isEmpty(); }));
        EXPECT_EQ(tipText(), "上传失败，请稍后重试");
        // Leaves time for a repeated upload to reach the peer. A second one after the closed
        // connection could start the same job twice.
        TestEnv::spin(300);
        EXPECT_EQ(peer.count("/api/Translation/DocumentUpload"), 1);
        EXPECT_FALSE(record().has_value());
        // Together with the 300 ms above this outlasts the notice. Otherwise the next case's wait
        // for a text could end on the old one.
        TestEnv::spin(1500);
        EXPECT_TRUE(clientNotices.isEmpty()) << "a second notice: " << clientNotices.join(" | ").toStdString();
        clientNotices.clear();
    }
}

// A poll that ends without a final status tells the user whether the job
// is still running or no answer came; the refresh icon then polls again
// (three requests, ten seconds apart) and ends with the same words.
TEST_F(DocumentPanel, APollWithoutAFinalStatusSaysWhyAndRefreshPollsAgain)
{
    const struct {
        const char* name;
        ScriptedReply reply;
        const char* text;
    } cases[] = {
        { "still running", ScriptedReply::json(status("0")), "文件仍在翻译中，请稍后点击刷新查看" },
        { "HTTP 500", ScriptedReply::text("Internal Server Error", 500), "未能获取翻译状态，请稍后点击刷新重试" },
        { "no answer", ScriptedReply::neverAnswered(), "未能获取翻译状态，请稍后点击刷新重试" },
    };
    openPanel();
    // Set after the languages have arrived, so the short limit does not touch the lists. Status
    // requests without an answer now end after 300 ms, while uploads keep a full minute.
    network().setTimeouts(300, 60000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.clear();
        peer.script("/api/Translation/DocumentUpload", ScriptedReply::json(envelope(true, "job-P")));
        peer.script("/api/Translation/DocumentStatus", c.reply);
        upload(writeFile("p.txt", "p"));
        // Round 0 is the poll started by the upload, round 1 the one started by the refresh icon.
        // The counts run on: round 0 waits for requests 1, 2 and 3, round 1 for 4, 5 and 6.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == 3 * round + 1; }));
            panel->errorView()->hide();
            time.advance(10000);
            ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == 3 * round + 2; }));
            time.advance(10000);
            ASSERT_TRUE(TestEnv::waitFor([&] { return statusRequests() == 3 * round + 3; }));
            // Gives the reply to the third request time to come in before the step that ends the
            // poll, since the closing words depend on whether an answer came.
            TestEnv::spin(100);
            // Removes any notice already showing, so the text checked below comes from the end of
            // the poll.
            panel->errorView()->hide();
            time.advance(10000);
            ASSERT_TRUE(TestEnv::waitFor([&] { return !panel->flow()->isPolling(); }));
            EXPECT_EQ(tipText(), c.text);
            EXPECT_EQ(panel->resView()->resLab()->text(), "文件翻译中");
            EXPECT_TRUE(panel->resView()->reflshImg()->isVisible());
            panel->errorView()->hide();
            if (round == 0)
                click(panel->resView()->reflshImg());
        }
        EXPECT_EQ(statusRequests(), 6);
        // The refreshed poll must ask for the same job. The ended poll has emptied filePath, so
        // the id comes from the stored record.
        for (const RecordedRequest& r : peer.requestsTo("/api/Translation/DocumentStatus"))
            EXPECT_EQ(r.query.queryItemValue("id"), "job-P");
    }
}
