#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "home/HomeLeftView.h"
#include "home/HomeMainView.h"
#include "home/HomeTip1View.h"
#include "home/HomeTool.h"
#include "home/HomeToolWindows.h"
#include "home/HomeVC.h"
#include "kit/CustomButton.h"
#include "kit/HomeItemCell.h"
#include "kit/HomeLeftCustomView.h"
#include "kit/HomeMainItemView.h"
#include "kit/LoadingView.h"
#include "kit/ProgressHUD.h"
#include "live/LiveStartChecks.h"
#include "live/PXTranslatePagerVC.h"
#include "live/SpeechRecognitionVC.h"
#include "live/TranslateOptionView.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/SecretStore.h"
#include "platform/ui/WindowHost.h"
#include "program/LiveWiring.h"
#include "program/Program.h"
#include "program/ProgramWiring.h"
#include "records/UserSession.h"
#include "speech/LiveFakes.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"
#include "support/AccountServerFixture.h"
#include "support/CloseRecorder.h"
#include "support/Input.h"
#include "support/LateSecretBackend.h"
#include "support/ShownHud.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QJsonObject envelope(bool ok, const QJsonValue& result = QJsonValue(), const QString& message = QString())
{
    QJsonObject o { { "isSucceed", ok ? "true" : "false" }, { "message", message } };
    if (!result.isNull())
        o.insert("result", result);
    return o;
}
}

// The whole program's wiring around a main window, against a scripted
// account server and a keyring that answers only when told to (as one
// does while it asks the user for a password). The live session runs on
// test doubles of its parts.
class ProgramSignOut : public AccountServerFixture {
public:
    // The triggers of a sign-out script the server's answer and send calls
    // through the program's client.
    using AccountServerFixture::peer;
    Program& program() { return harness->program(); }
    // The requests under test go through the program's client.
    FNetworkTool& accountClient() override { return program().network(); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        harness = std::make_unique<ProgramHarness>(true);
        TestEnv::aimAccountServerAt(program().endpoints(), peer.origin());
        program().secretStore().setBackend(std::make_unique<LateSecretBackend>(&keyring));
        // The subtitle window shows a stand-in: what it shows plays no part here.
        harness->program().screens().translateContent = {};
        ASSERT_TRUE(liveFiles.isValid());
        LiveSession::Parts parts;
        parts.engines = [this](LiveEngineKind kind) { return std::make_unique<LiveFakes::Engine>(kind, &liveLog); };
        parts.route = std::make_shared<LiveFakes::Route>(&liveLog);
        parts.frames = std::make_shared<LiveFakes::Frames>(&liveLog);
        parts.recorder = std::make_shared<LiveFakes::Recorder>(&liveLog, liveFiles.path());
        parts.translator = std::make_shared<LiveFakes::Translator>();
        harness->program().liveSession().setParts(parts);
        listener = std::make_unique<QObject>();
        // The live session and the subtitle window report that they were told.
        QObject::connect(&harness->program().liveSession(), &LiveSession::stateChanged, listener.get(),
            [this](LiveSessionState state) {
                if (state == LiveSessionState::stopping)
                    events << QStringLiteral("stopLive:") + (program().userSession().isSignedIn() ? "user" : "nouser");
            });
        QObject::connect(&program().userSession(), &UserSession::signedOut, listener.get(),
            [this](SignOutReason reason) { events << QStringLiteral("signedOut:") + signOutReasonName(reason); });
        window = new WindowHost();
        window->markAsMainWindow();
    }

    void TearDown() override
    {
        listener.reset();
        harness->program().liveSession().stop();
        harness->program().liveSession().setParts({});
        harness->program().options().reset();
        // The tool windows (and the notices on them) go with this test.
        ShownHud::hideAll();
        harness->program().toolWindows().reset();
        delete window.data();
        harness.reset();
        AccountServerFixture::TearDown();
        TestEnv::spin(100);
        TestEnv::wipeDefaults();
    }

    HomeVC* signInAndShowHome()
    {
        peer.script("/api/Member/getuserinfo",
            ScriptedReply::json(envelope(true, QJsonObject { { "id", 42 }, { "account", "alice" } })));
        peer.script("/api/SecretKey/GetDefaultList", ScriptedReply::json(envelope(true, QJsonArray())));
        peer.script("/api/banner/getlist", ScriptedReply::json(envelope(true, QJsonArray())));
        peer.script(
            "/api/SysConfig/GetSysSwitch", ScriptedReply::json(envelope(true, QJsonObject { { "gjModel", 2 } })));
        peer.script("/api/sysversion/getversion",
            ScriptedReply::json(envelope(true, QJsonObject { { "version", "1.0.0" }, { "enable", false } })));
        program().userSession().signIn("tok-alice");
        UserBaseModel user;
        user.userId = "42";
        user.account = "alice";
        program().userSession().setUser(user);
        auto* home = qobject_cast<HomeVC*>(harness->program().screens().makeHome());
        window->setContentController(home);
        window->show();
        EXPECT_TRUE(waitForReplies(5));
        TestEnv::spin(100);
        return home;
    }

    // A live session runs and its subtitle window is open.
    void startLiveSession()
    {
        LiveSessionConfig config;
        config.source.originalKey = QStringLiteral("en-US");
        config.target.translationKey = QStringLiteral("zh-Hans");
        ASSERT_TRUE(harness->program().liveSession().start(config, &rows));
        harness->program().options().reset();
        WindowHost* subtitles = harness->program().options().translateWindow();
        subtitles->show();
        new CloseRecorder(subtitles, [this] { events << QStringLiteral("closeSubtitles"); });
    }

    LoginVC* login() const { return qobject_cast<LoginVC*>(window->contentController()); }

    LiveFakes::Log liveLog;
    QTemporaryDir liveFiles;
    SubtitleRows rows;
    LateSecretBackend::State keyring;
    std::unique_ptr<ProgramHarness> harness;
    QPointer<WindowHost> window;
    std::unique_ptr<QObject> listener;
    QStringList events;
};

TEST_F(ProgramSignOut, EveryTriggerRunsEveryListenerOnce)
{
    struct Trigger {
        const char* name;
        std::function<void(ProgramSignOut*, HomeVC*)> fire;
        QString reason;
        QColor background;
    };
    const Trigger triggers[] = {
        { "menu",
            [](ProgramSignOut*, HomeVC* home) {
                TestInput::click(home->leftView()->loingouBtn());
                TestInput::click(home->tip1View()->sureBtn());
            },
            "user choice", QColor(Qt::white) },
        { "401",
            [](ProgramSignOut* t, HomeVC*) {
                t->peer.script("/api/probe", ScriptedReply::text("", 401));
                t->program().network().request("/api/probe", "GET", {}, {});
            },
            "rejected by the server", QColor("#F0F0F0") },
        { "signed in elsewhere",
            [](ProgramSignOut* t, HomeVC*) {
                t->peer.script("/api/probe",
                    ScriptedReply::json(envelope(false, QJsonValue(), "您的账号已在其他设备登录，请重新登录")));
                t->program().network().request("/api/probe", "GET", {}, {});
            },
            "signed in elsewhere", QColor("#F0F0F0") },
    };
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.name);
        QPointer<HomeVC> home = signInAndShowHome();
        ASSERT_TRUE(home);
        startLiveSession();
        events.clear();
        trigger.fire(this, home);
        ASSERT_TRUE(TestEnv::waitFor([&] { return login() != nullptr; }));
        TestEnv::spin(100);
        EXPECT_EQ(events, (QStringList { "stopLive:user", "closeSubtitles", "signedOut:" + trigger.reason }));
        EXPECT_EQ(window->backgroundColor(), trigger.background);
        EXPECT_FALSE(program().userSession().token());
        EXPECT_FALSE(program().userSession().isSignedIn());
        EXPECT_TRUE(TestEnv::waitFor([&] { return home.isNull(); }));
        LateSecretBackend::answerAll(&keyring);
        EXPECT_FALSE(keyring.values.contains("login_token"));
    }
}

// Every call answers 401 while the keyring never answers: one sign-out, one
// sign-in screen that stays, and no crash.
TEST_F(ProgramSignOut, AServerAnswering401ToEverythingSignsOutOnceAndTheSignInScreenStays)
{
    QPointer<HomeVC> home = signInAndShowHome();
    events.clear();
    peer.clear();
    peer.setFallback(ScriptedReply::text("Unauthorized", 401));
    // Counted before the trigger: the sign-in screen may send its calls
    // before the test sees the screen.
    const int before = peer.requests().size();
    // The home window's next call (here its version check) gets 401.
    program().network().request("/api/sysversion/getversion", "GET", {}, {});
    ASSERT_TRUE(TestEnv::waitFor([&] { return login() != nullptr; }));
    QPointer<LoginVC> first = login();
    // The trigger, then the sign-in screen's own calls (picture code, contacts, version), all 401.
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.requests().size() >= before + 4; }));
    TestEnv::spin(1000);
    EXPECT_EQ(events.filter("signedOut:"), QStringList { "signedOut:rejected by the server" });
    EXPECT_EQ(login(), first.data());
    EXPECT_TRUE(first);
    // No further sign-in screen was made: its calls went out once.
    EXPECT_EQ(peer.count("/api/Member/GetNewCode"), 1);
}

// After a sign-out the live windows show nothing of the user who left: no
// rows, a clock back at its start, no share sheet; the settings window with
// the saved sessions it listed is gone (the next read builds a new one).
TEST_F(ProgramSignOut, LiveWindowsAndSettingsForgetTheUserWhoLeft)
{
    signInAndShowHome();
    harness->program().screens().translateContent = [this] {
        return new PXTranslatePagerVC(LiveWiring::services(harness->program()), harness->program().screens(),
            LiveWiring::pagerHooks(harness->program()));
    };
    harness->program().options().reset();
    WindowHost* subtitles = harness->program().options().translateWindow();
    auto* pager = qobject_cast<PXTranslatePagerVC*>(subtitles->contentController());
    ASSERT_NE(pager, nullptr);
    subtitles->show();
    pager->rows()->handleTranslationFinal("Good morning", "早上好");
    pager->tickElapsedTime(42);
    QPointer<WindowHost> sheet = pager->tip1Window();
    sheet->show();

    WindowHost tool;
    auto* speech = new SpeechRecognitionVC(LiveWiring::services(harness->program()));
    tool.setContentController(speech);
    tool.show();
    speech->rows()->appendRow(SubtitleRows::makeRow("Hello", QString()));
    speech->timeLab()->setText("00:00:07");

    QPointer<WindowHost> settings = harness->program().options().settingWindow();
    settings->show();
    TestEnv::spin(50);
    ASSERT_NE(pager->optionView()->timeLab()->text(), "0s");

    program().userSession().signOut(SignOutReason::userChoice);
    TestEnv::spin(50);
    EXPECT_EQ(pager->rows()->count(), 0);
    EXPECT_EQ(pager->optionView()->timeLab()->text(), "0s");
    EXPECT_TRUE(pager->tipStrLab()->isVisibleTo(pager));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(speech->rows()->count(), 0);
    EXPECT_EQ(speech->timeLab()->text(), "0s");
    EXPECT_TRUE(settings.isNull()) << "the settings window of the user who left is still there";
    EXPECT_NE(harness->program().options().settingWindow(), nullptr);
    harness->program().screens().translateContent = {};
}

// A forced sign-out (the speech key's call answered with 401) takes the
// transcription and headphones windows away with the interpreting window,
// once the session running in one was stopped: none stays over the sign-in
// screen. Brought up again before a sign-in, the transcription window's
// 开始识别 says that the user must sign in again and starts nothing.
TEST_F(ProgramSignOut, AForcedSignOutTakesTheToolWindowsAwayAndAStartWithoutASignInSaysSo)
{
    QPointer<HomeVC> home = signInAndShowHome();
    ASSERT_TRUE(home);
    const auto language = [](const QString& name, const QString& key) {
        return QJsonObject { { "firstLetters", "Y" }, { "name", name }, { "originalKey", key },
            { "translationKey", key } };
    };
    peer.script("/api/language/getlist",
        ScriptedReply::json(
            envelope(true, QJsonArray { language("英语（美国）", "en-US"), language("中文", "zh-CN") })));
    const QList<HomeItemCell*> tools = home->mainView()->cyView()->cells();
    ASSERT_EQ(tools.size(), 8);
    TestInput::click(tools[int(HomeTool::speechRecognition)]);
    TestInput::click(tools[int(HomeTool::headphones)]);
    QPointer<WindowHost> speech = program().toolWindows().yysbWindow();
    QPointer<WindowHost> headphones = program().toolWindows().headphonesWindow();
    ASSERT_TRUE(speech->isVisible());
    ASSERT_TRUE(headphones->isVisible());
    auto* vc = qobject_cast<SpeechRecognitionVC*>(speech->contentController());
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->leftLanguages.size() == 2 && !vc->tipView()->isAttached(); }));
    TestInput::click(vc->startBtn());
    ASSERT_TRUE(TestEnv::waitFor([this] { return program().liveSession().state() == LiveSessionState::running; }));

    events.clear();
    peer.script("/api/SecretKey/GetToken", ScriptedReply::text("", 401));
    program().network().request("/api/SecretKey/GetToken", "GET", {}, {});
    ASSERT_TRUE(TestEnv::waitFor([&] { return login() != nullptr; }));
    EXPECT_EQ(events.first(), "stopLive:user");
    EXPECT_FALSE(program().liveSession().isActive());
    EXPECT_FALSE(speech->isVisible()) << "the transcription window stays over the sign-in screen";
    EXPECT_FALSE(headphones->isVisible()) << "the headphones window stays over the sign-in screen";

    speech->show();
    ASSERT_TRUE(TestEnv::waitFor([vc] { return !vc->isTransitioning(); }));
    ShownHud::hideAll();
    TestInput::click(vc->startBtn());
    EXPECT_TRUE(TestEnv::waitFor([] { return ShownHud::text() == LiveStartChecks::signInAgainText(); }))
        << ShownHud::text().toStdString();
    EXPECT_FALSE(program().liveSession().isActive());
    EXPECT_FALSE(vc->isPlaying);
    EXPECT_EQ(vc->startBtn()->titleLab()->text(), "开始识别");
    EXPECT_EQ(vc->timeLab()->text(), "0s");
}

// A keyring that has not answered at start-up keeps the stored user on
// home: nothing is signed out, the user is told that the keyring is being
// waited for, the home window's calls wait for the token and go with it once
// the keyring answers.
TEST_F(ProgramSignOut, AKeyringThatHasNotAnsweredAtStartKeepsTheUserOnHome)
{
    keyring.values.insert("login_token", "tok-kept");
    UserBaseModel user;
    user.userId = "42";
    user.account = "alice";
    UserBaseModel::store(harness->program().defaults(), user);
    peer.script("/api/probe", ScriptedReply::json(envelope(true)));
    ShownHud::hideAll();
    program().secretStore().setSlowAfter(50);
    program().userSession().restore();
    program().network().request("/api/probe", "GET", {}, {});
    ASSERT_TRUE(TestEnv::waitFor([this] { return !keyring.pending.isEmpty(); }, 30000));
    ASSERT_TRUE(TestEnv::waitFor([] { return ShownHud::showing(); }));
    EXPECT_EQ(ShownHud::text(), ProgramWiring::keyringSlowNotice());
    EXPECT_EQ(peer.count("/api/probe"), 0) << "a call went without the token";
    EXPECT_TRUE(program().userSession().isSignedIn());
    EXPECT_TRUE(events.isEmpty()) << events.join(", ").toStdString();

    LateSecretBackend::answerAll(&keyring);
    ASSERT_TRUE(peer.waitForRequests(1));
    EXPECT_EQ(peer.requests().last().header("Authorization"), "Bearer tok-kept");
    EXPECT_TRUE(program().userSession().isSignedIn());
    EXPECT_TRUE(events.isEmpty()) << events.join(", ").toStdString();
}

// A sign-in the server ended tells the user why, once, over the sign-in
// screen: in the server's own words when it gave some, else that the sign-in
// has ended; a second call rejected with the first adds nothing.
TEST_F(ProgramSignOut, ASignInTheServerEndedIsToldOnceOnTheSignInScreen)
{
    const QString elsewhere = QStringLiteral("您的账号已在其他设备登录，请重新登录");
    struct Case {
        const char* name;
        ScriptedReply reply;
        QString told;
    } cases[] = {
        { "401", ScriptedReply::text("Unauthorized", 401), FNetworkTool::signInEndedText() },
        { "signed in elsewhere", ScriptedReply::json(envelope(false, QJsonValue(), elsewhere)), elsewhere },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signInAndShowHome();
        ShownHud::hideAll();
        QStringList told;
        QObject::connect(&program().network(), &FNetworkTool::notice, listener.get(),
            [&told](const QString& text) { told << text; });
        peer.script("/api/probe", c.reply);
        const int before = peer.count("/api/probe");
        program().network().request("/api/probe", "GET", {}, {});
        program().network().request("/api/probe", "GET", {}, {});
        ASSERT_TRUE(TestEnv::waitFor([&] { return login() != nullptr; }));
        ASSERT_TRUE(TestEnv::waitFor([&] { return ShownHud::showing(); }));
        EXPECT_EQ(ShownHud::text(), c.told);
        ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/probe") == before + 2; }));
        ASSERT_TRUE(TestEnv::waitFor([&] { return program().network().findChildren<QNetworkReply*>().isEmpty(); }));
        TestEnv::spin(400);
        EXPECT_EQ(told, QStringList { c.told });
        EXPECT_EQ(events.filter("signedOut:").size(), 1);
        events.clear();
        QObject::disconnect(&program().network(), &FNetworkTool::notice, listener.get(), nullptr);
        ShownHud::hideAll();
    }
}
