/*
 * Drives the picture translation feature from parsing a reply up to the finished screens, with a
 * scripted HTTP peer in place of the server and a test desktop that answers file panels. The first
 * tests call the reply model and the translator directly; the later ones use the fixture's
 * settings, click real widgets and then read back the stored history, the recorded requests or the
 * files on disk. Loading, saving and uploading finish later, so those tests wait on a visible
 * condition before they check a result. In the flow tests the order counts: languages must arrive
 * and a picture must be loaded before a start sends anything. Several steps also save screenshots
 * to the test output folder.
 */
#include "PictureFixture.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "document/DocTranslateTopView.h"
#include "home/HomeToolWindows.h"
#include "home/HomeVC.h"
#include "kit/CustomButton.h"
#include "kit/CustomSuccessTipView.h"
#include "kit/CustomTipView.h"
#include "kit/HomeCustomView.h"
#include "kit/HomeTipNoView.h"
#include "kit/ImageView.h"
#include "kit/LoadingView.h"
#include "kit/PopUpButton.h"
#include "kit/RemoteImageLoader.h"
#include "kit/TimedTip.h"
#include "kit/TipAlertView.h"
#include "network/FNetworkTool.h"
#include "picture/LookPictrueAlertView.h"
#include "picture/PictrueTranslateResView.h"
#include "picture/PictureHistoryView.h"
#include "picture/PictureSaver.h"
#include "picture/PictureTanslateHistroyCell.h"
#include "picture/PictureTranslateDetailView.h"
#include "picture/PictureTranslateFlow.h"
#include "picture/PictureTranslateView.h"
#include "picture/PictureTranslator.h"
#include "picture/ScreenTranslationModel.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "records/PictureHistoryStore.h"
#include "records/PictureImageCodec.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "speech/session/LiveSession.h"
#include "support/PicturesFolder.h"
#include "support/ScriptedHttpPeer.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PictureTest;

namespace {
// The home screen's services of the test's own, beside the user session,
// the REST client and the settings.
struct HomeParts {
    // The three references come from the fixture and must outlive this object. They are bound
    // first because members are initialised in declaration order and the session below already
    // takes the settings.
    HomeParts(Defaults& settings, UserSession& users, FNetworkTool& network)
        : defaults(settings)
        , users(users)
        , network(network)
    {
    }
    Defaults& defaults;
    UserSession& users;
    FNetworkTool& network;
    ScreenTable screens;
    LiveSession session { defaults };
    NotificationCenter notices;
    // Takes the screens, session, settings and notices declared above it, and is itself handed to
    // the tool windows below. Moving a member changes what is constructed when its neighbours
    // receive it, and the order in which they are torn down.
    PXGlobalOptionManager options { screens, session, defaults, notices };
    HomeToolWindows toolWindows { screens, users, options };
    RemoteImageLoader images;
    // Bundles the parts for a HomeVC. Each test declares its HomeParts before the HomeVC, so the
    // home screen is destroyed first and the parts are still alive while it goes.
    HomeServices services() { return { users, network, screens, toolWindows, options, defaults, images }; }
};
}

TEST(ScreenTranslationModelTest, ReadsEveryReplyLeniently)
{
    // Keys missing from the reply leave their fields empty, so a reply that carries only the two
    // sums is still a usable model.
    const ScreenTranslationModel texts(parse(R"({"sumSrc":"a b","sumDst":"甲 乙"})"));
    EXPECT_EQ(texts.sumSrc, "a b");
    EXPECT_EQ(texts.sumDst, "甲 乙");
    EXPECT_TRUE(texts.content.isEmpty());
    EXPECT_TRUE(texts.from.isEmpty() && texts.to.isEmpty() && texts.pasteImg.isEmpty());

    // Three entries of falling quality: a complete one whose lineCount is a string, one with only
    // src, and a bare number where an object belongs.
    const ScreenTranslationModel full(parse(
        R"({"content":[{"dst":"x","lineCount":"3","points":[{"x":1,"y":2},{"x":3,"y":4}],"rect":"0 0 1 1","src":"s"},
        {"src":"second"}, 7], "from":"en","to":"zh","pasteImg":"QUJD"})"));
    // The bare 7 still takes up a slot, so the entries keep the positions they had in the reply;
    // its fields are just empty.
    ASSERT_EQ(full.content.size(), 3);
    EXPECT_EQ(full.content[0].dst, "x");
    // The reply sent "3" as text, and the model turns it into the number 3.
    EXPECT_EQ(full.content[0].lineCount, 3);
    ASSERT_EQ(full.content[0].points.size(), 2);
    EXPECT_EQ(full.content[0].points[1].x, 3);
    EXPECT_EQ(full.content[0].points[1].y, 4);
    EXPECT_EQ(full.content[1].src, "second");
    EXPECT_TRUE(full.content[1].points.isEmpty());
    EXPECT_TRUE(full.content[2].src.isEmpty());
    EXPECT_EQ(full.from, "en");
    EXPECT_EQ(full.pasteImg, "QUJD");

    // An object where the list belongs counts as no content at all; it is not wrapped into a list
    // of one entry.
    const ScreenTranslationModel object(parse(R"({"content":{"src":"not a list"}})"));
    EXPECT_TRUE(object.content.isEmpty());
    const ScreenTranslationModel empty(parse("{}"));
    EXPECT_TRUE(empty.content.isEmpty());
    // The same leniency one level down: the number 5 becomes the point (0, 0), and {"x":9} becomes
    // (9, 0) because the missing y reads as zero.
    const ScreenTranslationModel points(parse(R"({"content":[{"points":[5,{"x":9}]}]})"));
    ASSERT_EQ(points.content[0].points.size(), 2);
    EXPECT_EQ(points.content[0].points[0].x, 0);
    EXPECT_EQ(points.content[0].points[1].x, 9);
    EXPECT_EQ(points.content[0].points[1].y, 0);
}

TEST(PictureTranslatorTest, PathCarriesThePairAndThePasteQuery)
{
    LanguageListModel from { "Z", "自动检测", "auto", "auto" };
    LanguageListModel to { "Z", "中文", "zh", "zh" };
    EXPECT_EQ(PictureTranslator::path(from, to), "/api/Translation/BaiduTanslation?from=auto&to=zh&paste=1&type=5");
    // The key is percent-encoded before it joins the query: the blank turns into %20 and the
    // ampersand into %26. A raw ampersand would end the "to" value after "z h" and start a
    // parameter of its own.
    to.translationKey = "z h&x";
    EXPECT_EQ(
        PictureTranslator::path(from, to), "/api/Translation/BaiduTanslation?from=auto&to=z%20h%26x&paste=1&type=5");
}

TEST(PictureTranslatorTest, AGoodReplyBecomesARecordAndItsTwoPictures)
{
    // Two plain colours of the same size, so that the pixel checks at the end can tell which
    // picture landed in which field.
    const QImage sent = picture(64, 48, Qt::red);
    const QImage translated = picture(64, 48, Qt::yellow);
    // Seconds with a fraction, the unit of timeStr. The check on it below allows one second of
    // slack.
    const double before = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    const PictureTranslator::Result r
        = PictureTranslator::handle(FResponseStatus::success, Json(goodReply(translated)), sent, "自动检测", "中文");
    ASSERT_EQ(r.outcome, PictureTranslator::Outcome::record);
    const PictureHistoryModel& m = r.record;
    EXPECT_GE(m.timeStr, before - 1);
    // The title must follow from the record's own timeStr, so the expected value is computed from
    // that and not from a clock read again here.
    EXPECT_EQ(m.title, PictureHistoryModel::titleForTime(m.timeStr));
    EXPECT_TRUE(m.title.contains('.'));
    EXPECT_TRUE(QDateTime::fromString(m.time, "yyyy-MM-dd HH:mm:ss").isValid());
    EXPECT_EQ(m.sourceText, "hello");
    EXPECT_EQ(m.resultText, "你好");
    EXPECT_EQ(m.form, "自动检测");
    EXPECT_EQ(m.to, "中文");
    // The pictures travel beside the record, not inside it.
    EXPECT_TRUE(m.oldImgage.isEmpty() && m.newImgage.isEmpty());
    // One pixel inside the picture is enough, as both are a single colour; it would show the two
    // pictures being swapped.
    EXPECT_EQ(r.sent.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(r.translated.pixelColor(2, 2), QColor(Qt::yellow));
}

TEST(PictureTranslatorTest, ErrorRepliesGiveNoRecord)
{
    const QImage sent = picture(20, 20, Qt::red);
    // Each row pairs a status and a body with the outcome and message it must give. A status other
    // than success is a failure whatever the body says, and its message is dropped, as the "x"
    // shows. An error_code, sent as a number or as a string, makes a refusal even when a pasteImg
    // is there. With no error code, a pasteImg that is missing, is not base64 or does not decode
    // to an image is a bad picture.
    struct Case {
        FResponseStatus status;
        const char* body;
        PictureTranslator::Outcome outcome;
        const char* message;
    } cases[] = {
        { FResponseStatus::failure, "{}", PictureTranslator::Outcome::failed, "" },
        { FResponseStatus::unusual, R"({"isSucceed":"false","message":"x"})", PictureTranslator::Outcome::failed, "" },
        { FResponseStatus::success,
            R"({"result":{"error_code":69001,"error_msg":"图片格式错误","data":{"pasteImg":"QUJD"}}})",
            PictureTranslator::Outcome::refused, "图片格式错误" },
        { FResponseStatus::success, R"({"result":{"error_code":"5"}})", PictureTranslator::Outcome::refused, "" },
        { FResponseStatus::success, R"({"result":{"data":{"pasteImg":"not base64!!"}}})",
            PictureTranslator::Outcome::badPicture, "" },
        { FResponseStatus::success, R"({"result":{"data":{"pasteImg":"QUJD"}}})",
            PictureTranslator::Outcome::badPicture, "" },
        { FResponseStatus::success, R"({"result":{}})", PictureTranslator::Outcome::badPicture, "" },
    };
    for (const Case& c : cases) {
        // Names the body in a failure message, since the rows share the same two checks.
        SCOPED_TRACE(c.body);
        const PictureTranslator::Result r = PictureTranslator::handle(c.status, parse(c.body), sent, "a", "b");
        EXPECT_EQ(r.outcome, c.outcome);
        // Only a refusal that brings an error_msg has text to show; the other outcomes leave it
        // empty and the caller must choose its own words.
        EXPECT_EQ(r.errorMessage, c.message);
    }
}

TEST_F(PictureFixture, HistoryStoreAppendsAndDeletesTheRecordItself)
{
    // The second argument becomes the title, which is how the rows are recognised in the checks
    // below.
    appendRecord(defaults(), record(1, "1.0"));
    appendRecord(defaults(), record(2, "2.0"));
    // Pins the settings key. Records already saved under it would no longer be found if the key
    // changed.
    EXPECT_TRUE(defaults().contains("imageHistorys61"));
    ASSERT_EQ(PictureHistoryStore::rows(defaults()).count(), 2);
    EXPECT_EQ(PictureHistoryStore::rows(defaults()).titleAt(0), "1.0");

    QWidget host;
    host.resize(980, 600);
    host.show();
    PictureHistoryView list(desktop, defaults());
    list.attachTo(&host);
    // The list is handed its rows and shows them after reloadData; the short spin lets the layout
    // create the cells before they are counted.
    list.setDataArr(PictureHistoryStore::rows(defaults()));
    list.reloadData();
    TestEnv::spin(20);
    ASSERT_EQ(list.visibleCells().size(), 2);
    EXPECT_EQ(list.cellForRow(1)->titleLab()->text(), "2.0");
    // Thumbnails arrive after the cell itself, so the image is looked at only once the cell no
    // longer reports it as pending.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !list.cellForRow(0)->thumbnailPending(); }));
    EXPECT_FALSE(list.cellForRow(0)->iconView()->image().isNull());

    // A record arrives meanwhile (another screen): deleting row 0 removes
    // exactly the shown record and keeps the new one.
    appendRecord(defaults(), record(3, "3.0"));
    click(list.cellForRow(0)->delLab());
    TestEnv::spin(20);
    // Read from the settings again rather than from the list, because the list was given its rows
    // before the third record existed.
    const QList<PictureHistoryModel> left = PictureHistoryStore::read(defaults());
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].title, "2.0");
    EXPECT_EQ(left[1].title, "3.0");
    // Two records were shown, one was deleted and one came in unseen: 2 - 1 + 1 = 2. A list that
    // only dropped a row from its old copy would report 1.
    EXPECT_EQ(list.numberOfRows(), 2);
    // These records are built anew here, yet they remove their stored counterparts, so a record is
    // matched by what it holds and not by being the same object.
    list.handleRowAction(1, record(2, "2.0"));
    list.handleRowAction(1, record(3, "3.0"));
    // Deleting the last record leaves an empty array under the key instead of removing the key.
    EXPECT_TRUE(defaults().value("imageHistorys61").isArray());
    EXPECT_EQ(PictureHistoryStore::rows(defaults()).count(), 0);
}

TEST_F(PictureFixture, SavingWritesPngOnlyWhenTheWriteSucceeds)
{
    QWidget host;
    host.resize(980, 600);
    host.show();
    LookPictrueAlertView alert(desktop);
    alert.attachTo(&host);
    alert.iconImg()->setImage(picture(30, 20, Qt::cyan));
    const QString path = dir.filePath("out.png");
    // The path the test desktop gives back when a save or open panel asks for one, so no real
    // dialog appears.
    desktop.standingAnswer = path;
    click(alert.iconImg());
    // The file is written some time after the click, so the test waits for it to exist before it
    // looks at the panel request and the contents.
    ASSERT_TRUE(TestEnv::waitFor([&] { return QFile::exists(path); }));
    ASSERT_EQ(panelRequests.size(), 1);
    EXPECT_TRUE(panelRequests[0].save);
    EXPECT_EQ(panelRequests[0].choice.filters, QStringList { "*.png" });
    EXPECT_EQ(panelRequests[0].choice.defaultSuffix, "png");
    QImage written(path);
    EXPECT_EQ(written.size(), QSize(30, 20));
    // Checks the bytes themselves, since loading through QImage recognises a format by content and
    // would accept another format under a .png name. The hex escape ends at P, which is no hex
    // digit.
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
    // Saving leaves the enlarged picture open; it does not count as a tap that closes it.
    EXPECT_TRUE(alert.isAttached());

    // A place that cannot be written: no success, a failure card instead.
    EXPECT_FALSE(PictureSaver::write(dir.filePath("missing/dir/x.png"), "data"));
    // Empty data is reported as a failure too, so a picture that could not be encoded does not end
    // as an empty file with a success message.
    EXPECT_FALSE(PictureSaver::write(dir.filePath("y.png"), QByteArray()));
    // The detail view sits on a host of its own: the export above still
    // brings its success card onto the first host, whenever that comes.
    QWidget detailHost;
    detailHost.resize(980, 600);
    detailHost.show();
    PictureTranslateDetailView detail(desktop);
    detail.attachTo(&detailHost);
    detail.setModel(record(5, "5.0"));
    // The parent folders do not exist, which makes the write fail without depending on file
    // permissions.
    desktop.standingAnswer = dir.filePath("missing/dir/x.png");
    click(detail.savetBtn());
    // The failure card belongs to the window the detail view sits on, and is looked up through
    // that host.
    ASSERT_TRUE(TestEnv::waitFor([&] { return TipAlertView::of(detailHost).tipView()->isAttached(); }));
    EXPECT_FALSE(detail.suceessView()->isAttached());
    EXPECT_EQ(TipAlertView::of(detailHost).tipView()->tipLab()->text(), "保存失败");
    // Puts the failure card away before the second try, which has to end in the success card.
    TipAlertView::of(detailHost).sureTip();
    desktop.standingAnswer = dir.filePath("ok.png");
    click(detail.savetBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return detail.suceessView()->isAttached(); }));
    // The suggested name is the record's title with the suffix added: title "5.0" gives "5.0.png".
    EXPECT_EQ(panelRequests.last().choice.suggestedName, "5.0.png");
    EXPECT_TRUE(detail.suceessView()->tip1Lab()->text().startsWith("路径：file://"));
    EXPECT_EQ(QImage(dir.filePath("ok.png")).size(), QSize(40, 30));
}

// 上传图片 opens its panel where the user keeps pictures (the Pictures
// folder, or home where there is none), not in the folder the program was
// started from.
TEST_F(PictureFixture, ThePicturePanelOpensWhereTheUserKeepsPictures)
{
    // Declared before the home screen, so these services outlive it.
    HomeParts homeParts(defaults(), accountSession(), accountClient());
    HomeVC home(desktop, homeParts.services());
    home.resize(980, 600);
    home.show();
    auto* panel = new PictureTranslateView();
    // The pointer is not kept: the test needs only what the flow does once the upload button is
    // clicked.
    new PictureTranslateFlow(desktop, defaults(), accountClient(), &home, panel);
    panel->attachTo(&home);
    // The click goes in as a callback, so the helper can arrange its surroundings before the panel
    // opens and inspect the request afterwards.
    PicturesFolder::expectPanelsOpenWherePicturesAreKept(desktop, [&] { click(panel->resView()->uploadBtn()); });
}

TEST_F(PictureFixture, HomeFlowUploadsAppendsAndShowsTheResult)
{
    const QImage translated = picture(80, 60, Qt::yellow);
    // Served in this order, one per upload: a good reply, a refusal inside a successful HTTP
    // reply, then a plain 500. The starts further down rely on that order, and a request sent by
    // mistake would use up a reply and shift the rest.
    peer.script("/api/Translation/BaiduTanslation",
        QList<ScriptedReply> { ScriptedReply::json(goodReply(translated)),
            ScriptedReply::json(QJsonObject { { "isSucceed", "true" },
                { "result", QJsonObject { { "error_code", 52001 }, { "error_msg", "请求超时" } } } }),
            ScriptedReply::text("down", 500) });
    HomeParts homeParts(defaults(), accountSession(), accountClient());
    HomeVC home(desktop, homeParts.services());
    home.resize(980, 600);
    home.show();
    auto* panel = new PictureTranslateView();
    PictureTranslateFlow* flow = new PictureTranslateFlow(desktop, defaults(), accountClient(), &home, panel);
    panel->attachTo(&home);
    // Languages come a quarter second after the panel is built.
    EXPECT_FALSE(panel->leftModel.has_value());
    // The default pair is set together with the lists. A start before this point would have no
    // languages to put into the request.
    ASSERT_TRUE(TestEnv::waitFor([&] { return panel->rightModel.has_value(); }));
    // The source side offers one entry more than the target side, 21 against 20, and has automatic
    // detection selected.
    EXPECT_EQ(panel->topView()->sourceBtn()->count(), 21);
    EXPECT_EQ(panel->topView()->sourceBtn()->currentText(), "自动检测");
    EXPECT_EQ(panel->topView()->targetBtn()->count(), 20);
    EXPECT_EQ(panel->topView()->targetBtn()->currentText(), "中文");
    EXPECT_EQ(PictureTranslateView::makeLanguageList(1).at(2).originalKey, "auto");

    // Start without a picture: no request, a tip saying what is missing.
    click(panel->resView()->startBtn());
    // Gives a wrongly sent request time to reach the peer; a count taken right after the click
    // would be 0 either way.
    TestEnv::spin(50);
    EXPECT_EQ(peer.count("/api/Translation/BaiduTanslation"), 0);
    EXPECT_TRUE(flow->errorView()->isShown());
    EXPECT_EQ(flow->errorView()->view()->tipLab()->text(), "请先选择图片");
    // Hidden by hand so that the next wait for a tip cannot be satisfied by this one.
    flow->errorView()->hide();

    // A file that is no picture: an empty area and a tip.
    const QString junk = dir.filePath("junk.png");
    {
        // The inner block closes the file, and so flushes it, before the panel is told to open it.
        QFile bad(junk);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("no picture here");
    }
    desktop.standingAnswer = junk;
    click(panel->resView()->uploadBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return flow->errorView()->isShown(); }));
    EXPECT_EQ(flow->errorView()->view()->tipLab()->text(), "图片读取失败");
    EXPECT_TRUE(panel->resView()->resImg()->image().isNull());
    flow->errorView()->hide();

    const QString file = dir.filePath("p.png");
    ASSERT_TRUE(picture(120, 90, Qt::red).save(file));
    desktop.standingAnswer = file;
    click(panel->resView()->uploadBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return !panel->resView()->resImg()->image().isNull(); }));
    // One filter string with three patterns, so the panel shows them as a single choice and not as
    // three.
    EXPECT_EQ(panelRequests.last().choice.filters, QStringList { "*.jpeg *.png *.jpg" });
    // Lets the panel lay out and paint before its screenshot is taken.
    TestEnv::spin(50);
    QImage(panel->grab().toImage()).save(QDir(TestEnv::outputDir()).filePath("picture-panel.png"));

    click(panel->resView()->startBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return flow->pictureDetailView()->isAttached(); }));
    const RecordedRequest r = peer.requestsTo("/api/Translation/BaiduTanslation").first();
    // The pair comes from the default selection: automatic detection is sent as auto and 中文 as zh.
    EXPECT_EQ(r.rawQuery, "from=auto&to=zh&paste=1&type=5");
    const QList<RecordedPart> parts = r.parts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].name, "file");
    // The picked file was p.png, yet the part is named file.jpeg and typed as JPEG: the picture is
    // encoded again for the upload, and neither the user's file name nor the original bytes are
    // sent.
    EXPECT_EQ(parts[0].fileName.value_or(""), "file.jpeg");
    EXPECT_EQ(parts[0].contentType, "image/jpeg");
    // Within the limits a picture keeps its size, so 120 x 90 goes in and 120 x 90 comes out.
    EXPECT_EQ(QImage::fromData(parts[0].data).size(), QSize(120, 90));
    EXPECT_FALSE(flow->loadingView()->isAttached());
    // By the time the result view is attached the record must already be in the settings, as there
    // is no further wait here.
    const QList<PictureHistoryModel> stored = PictureHistoryStore::read(defaults());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].resultText, "你好");
    EXPECT_EQ(flow->pictureDetailView()->res2Lab()->text(), "你好");
    // A short text needs no scroller; a long one is kept whole and scrolls.
    EXPECT_FALSE(flow->pictureDetailView()->scrollView()->verticalScrollBar()->isVisible());
    PictureHistoryModel longText = stored[0];
    // Forty lines are far more than the view can show at once, which forces the scroll bar to
    // appear.
    longText.sourceText = QString("a recognised line\n").repeated(40);
    flow->pictureDetailView()->setModel(longText);
    TestEnv::spin(30);
    EXPECT_TRUE(flow->pictureDetailView()->scrollView()->verticalScrollBar()->isVisible());
    // The label must be at least as tall as its wrapped text needs at the present width; a smaller
    // height would cut off lines even though the view scrolls.
    EXPECT_GE(flow->pictureDetailView()->res1Lab()->height(),
        flow->pictureDetailView()->res1Lab()->heightForWidth(flow->pictureDetailView()->res1Lab()->width()));
    // Back to the stored record, so that the screenshot and the copy check below see the real
    // result again.
    flow->pictureDetailView()->setModel(stored[0]);
    TestEnv::spin(50);
    home.grab().save(QDir(TestEnv::outputDir()).filePath("picture-result.png"));

    // Copy puts the text on the clipboard.
    flow->pictureDetailView()->copy1Tap();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "你好");
    ASSERT_TRUE(TipAlertView::of(home).tipView()->isAttached());
    EXPECT_EQ(TipAlertView::of(home).tipView()->tipLab()->text(), "复制成功");
    TipAlertView::of(home).sureTip();
    // Enlarged translated picture.
    flow->pictureDetailView()->look1Tap();
    // 80 x 60 is the size of the translated picture in the reply; the one that was sent measures
    // 120 x 90, so the size alone tells them apart.
    EXPECT_EQ(flow->pictureDetailView()->lookImgView()->iconImg()->image().size(), QSize(80, 60));
    TestEnv::spin(50);
    home.grab().save(QDir(TestEnv::outputDir()).filePath("picture-enlarged.png"));
    flow->pictureDetailView()->lookImgView()->didTap1();
    flow->pictureDetailView()->didTap1();

    // A refusal shows its text; a failed call "翻译失败"; neither stores.
    click(panel->resView()->startBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return flow->errorView()->isShown(); }));
    EXPECT_EQ(flow->errorView()->view()->tipLab()->text(), "请求超时");
    flow->errorView()->hide();
    click(panel->resView()->startBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return flow->errorView()->isShown(); }));
    // A failed HTTP call brings no text for the user, so the flow supplies its own.
    EXPECT_EQ(flow->errorView()->view()->tipLab()->text(), "翻译失败");
    EXPECT_EQ(PictureHistoryStore::read(defaults()).size(), 1);
    flow->errorView()->hide();

    // The history lists the stored record.
    appendRecord(defaults(), record(9, "9.0"));
    click(panel->resView()->useBtn());
    ASSERT_TRUE(flow->historyView()->isAttached());
    // One record from the successful run plus the one appended just above. The refused and the
    // failed call would have made it more had they been stored.
    EXPECT_EQ(flow->historyView()->numberOfRows(), 2);
    // The result is not asserted: the wait is there only so that the screenshot shows finished
    // thumbnails.
    TestEnv::waitFor([&] { return !flow->historyView()->cellForRow(1)->thumbnailPending(); });
    TestEnv::spin(50);
    home.grab().save(QDir(TestEnv::outputDir()).filePath("picture-history.png"));
    // Deleted while the home screen is still alive. Qt takes a deleted child off its parent's
    // list, so destroying the parent later does not delete it twice.
    delete panel;
}

namespace {
// A PNG of noise (it hardly compresses), about width * height * 3 bytes.
QImage noise(int width, int height)
{
    // Three bytes per pixel. The 1400 x 1300 picture used below holds 5,460,000 bytes of noise,
    // just above 5 MiB, which is 5,242,880.
    QImage image(width, height, QImage::Format_RGB888);
    // A fixed seed gives the same bytes on each run, so the file size stays the same too.
    QRandomGenerator random(4);
    for (int y = 0; y < height; ++y) {
        // Rows are fetched one at a time because QImage pads each to a multiple of four bytes;
        // running straight on through the buffer would drift whenever width * 3 is not such a
        // multiple.
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width * 3; ++x)
            line[x] = uchar(random.bounded(256));
    }
    return image;
}
}

// A picture beyond what the panel states ("5M以内, 4000*4000") is taken made
// smaller and sent within the limits: its longest side brought to 4000, the
// upload's bytes under 5 MiB. Only a file that cannot be read is refused; it
// clears the panel, so the picture picked before is not sent in its place.
// The refusal's tip shows its text whole, as long as a notice.
TEST_F(PictureFixture, PicturesBeyondThePanelsLimitsAreMadeToFitAndSent)
{
    // A single scripted reply has to serve each upload made in the loop.
    peer.script("/api/Translation/BaiduTanslation", ScriptedReply::json(goodReply(picture(20, 20, Qt::yellow))));
    HomeParts homeParts(defaults(), accountSession(), accountClient());
    HomeVC home(desktop, homeParts.services());
    home.resize(980, 600);
    home.show();
    auto* panel = new PictureTranslateView();
    PictureTranslateFlow* flow = new PictureTranslateFlow(desktop, defaults(), accountClient(), &home, panel);
    panel->attachTo(&home);
    ASSERT_TRUE(TestEnv::waitFor([&] { return panel->rightModel.has_value(); }));

    // "sent" is the size expected both in the panel and in the upload. The longest side is brought
    // to 4000 and the other follows in proportion, rounded: 6000 x 4000 gives 4000 * 4000 / 6000 =
    // 2666.7, so 2667, and 300 x 4100 gives 300 * 4000 / 4100 = 292.7, so 293. The last two rows
    // are within 4000 already and keep their size; for the noise it is the bytes that must shrink.
    struct Case {
        const char* name;
        QImage image;
        const char* format;
        QSize sent;
    };
    const Case cases[] = {
        { "a phone photo, 4032 x 3024", picture(4032, 3024, Qt::red), "jpg", QSize(4000, 3000) },
        { "6000 x 4000", picture(6000, 4000, Qt::blue), "jpg", QSize(4000, 2667) },
        { "4001 x 300", picture(4001, 300, Qt::red), "png", QSize(4000, 300) },
        { "300 x 4100", picture(300, 4100, Qt::red), "png", QSize(293, 4000) },
        { "more than 5 MiB", noise(1400, 1300), "png", QSize(1400, 1300) },
        { "4000 x 4000", picture(4000, 4000, Qt::green), "png", QSize(4000, 4000) },
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the wait for a loaded picture would be met at once by the one left from the
        // previous row.
        panel->resView()->resImg()->clear();
        const QString file = dir.filePath(QString("pick.") + c.format);
        ASSERT_TRUE(c.image.save(file, c.format));
        // Guards the row itself: if the noise compressed below the limit, the case would pass
        // without testing anything.
        if (QString(c.name) == "more than 5 MiB") {
            ASSERT_GT(QFileInfo(file).size(), 5 * 1024 * 1024);
        }
        desktop.standingAnswer = file;
        click(panel->resView()->uploadBtn());
        ASSERT_TRUE(TestEnv::waitFor([&] { return !panel->resView()->resImg()->image().isNull(); }));
        EXPECT_FALSE(flow->errorView()->isShown()) << flow->errorView()->view()->tipLab()->text().toStdString();
        // Fitting happens when the picture is picked, so the panel already holds the reduced size
        // before a start.
        EXPECT_EQ(panel->resView()->resImg()->image().size(), c.sent);
        click(panel->resView()->startBtn());
        ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/Translation/BaiduTanslation") == sent + 1; }));
        ++sent;
        ASSERT_TRUE(TestEnv::waitFor([&] { return flow->pictureDetailView()->isAttached(); }));
        // Closes the result, so that the next round's wait for it sees a new one and not this one.
        flow->pictureDetailView()->didTap1();
        const QList<RecordedPart> parts = peer.requestsTo("/api/Translation/BaiduTanslation").last().parts();
        ASSERT_EQ(parts.size(), 1);
        EXPECT_LE(parts[0].data.size(), 5 * 1024 * 1024);
        // Decoding the upload shows that the byte limit was met without changing the width or
        // height any further.
        EXPECT_EQ(QImage::fromData(parts[0].data).size(), c.sent);
    }

    // A file that cannot be read after a good one: refused, the panel left
    // empty, and a start sends nothing.
    const QString junk = dir.filePath("junk.jpg");
    {
        QFile bad(junk);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        // Begins with the two bytes that open a JPEG, so a look at the start of the file would
        // take it for one; only decoding it fails.
        bad.write("\xff\xd8 not really a picture");
    }
    // The last picture of the loop must still be in place, or finding the panel empty afterwards
    // would prove nothing.
    ASSERT_FALSE(panel->resView()->resImg()->image().isNull());
    desktop.standingAnswer = junk;
    click(panel->resView()->uploadBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return flow->errorView()->isShown(); }));
    EXPECT_EQ(flow->errorView()->view()->tipLab()->text(), "图片读取失败");
    EXPECT_TRUE(panel->resView()->resImg()->image().isNull());
    click(panel->resView()->startBtn());
    TestEnv::spin(50);
    // The count has not moved since the loop, so neither the junk file nor the earlier picture was
    // sent.
    EXPECT_EQ(peer.count("/api/Translation/BaiduTanslation"), sent);

    // Its tip shows whole and stays long enough to read.
    QLabel* tip = flow->errorView()->view()->tipLab();
    // Shown directly with a long text, to measure the label apart from whatever message the flow
    // picks.
    flow->errorView()->show(&home, QStringLiteral("图片宽高不超过4000*4000，请换一张图片"), 2000);
    TestEnv::spin(50);
    // The room inside the label must be no narrower than the text set on one line, otherwise part
    // of it would be cut off.
    EXPECT_GE(tip->contentsRect().width(), tip->fontMetrics().horizontalAdvance(tip->text()));
    // The label's corner is translated into the home screen's coordinates, so the tip must lie
    // wholly inside the window, not only be wide enough.
    EXPECT_TRUE(QRect(QPoint(0, 0), home.size()).contains(QRect(tip->mapTo(&home, QPoint(0, 0)), tip->size())));
    flow->errorView()->hide();
    desktop.standingAnswer = junk;
    click(panel->resView()->uploadBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return flow->errorView()->isShown(); }));
    // This time the flow itself raised the tip, with its own duration, which has to last beyond
    // 1.7 seconds.
    TestEnv::spin(1700);
    EXPECT_TRUE(flow->errorView()->isShown()) << "the tip went before it could be read";
    home.grab().save(QDir(TestEnv::outputDir()).filePath("picture-refused-tip.png"));
    flow->errorView()->hide();
}
