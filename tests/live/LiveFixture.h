#pragma once

#include "app/PXGlobalOptionManager.h"
#include "kit/LoadingView.h"
#include "kit/ProgressHUD.h"
#include "live/LiveServices.h"
#include "live/LiveStartChecks.h"
#include "live/OptionPopUpButton.h"
#include "live/PXTranslatePagerVC.h"
#include "live/TranslateOptionView.h"
#include "live/rows/SubtitleTableView.h"
#include "live/rows/TranslateCell.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/WindowHost.h"
#include "records/LanguageListModel.h"
#include "records/SavedSessionStore.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "speech/LiveFakes.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"
#include "support/ScriptedHttpPeer.h"
#include "support/ShownHud.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace LiveTest {

inline QJsonObject envelope(bool ok, const QJsonValue& result = QJsonValue(QJsonValue::Undefined))
{
    QJsonObject o { { "isSucceed", ok ? "true" : "false" }, { "message", ok ? "" : "参数错误" } };
    if (!result.isUndefined())
        o.insert("result", result);
    return o;
}

inline QJsonObject lang(const QString& name, const QString& original, const QString& translation)
{
    return QJsonObject { { "firstLetters", "X" }, { "name", name }, { "originalKey", original },
        { "translationKey", translation } };
}

inline QJsonArray sources()
{
    return { lang("中文(简体)", "zh-CN", "zh-Hans"), lang("英语（美国）", "en-US", "en"), lang("英语", "en-GB", "en"),
        lang("日语", "ja-JP", "ja") };
}

inline QJsonArray targets()
{
    return { lang("简体中文", "zh-CN", "zh-Hans"), lang("中文", "zh-CN", "zh"), lang("英语", "en-US", "en"),
        lang("日语", "ja-JP", "ja") };
}

// Answers the two language-list requests by their isOriginal value.
inline void scriptLanguages(ScriptedHttpPeer& peer, const QJsonArray& source, const QJsonArray& target)
{
    QObject::disconnect(&peer, &ScriptedHttpPeer::requestReceived, nullptr, nullptr);
    QObject::connect(
        &peer, &ScriptedHttpPeer::requestReceived, &peer, [&peer, source, target](const RecordedRequest& r) {
            // Scripted before the peer answers this very request.
            const bool original = r.query.queryItemValue("isOriginal") == "1";
            peer.script("/api/language/getlist", ScriptedReply::json(envelope(true, original ? source : target)));
        });
}

class LiveFixture : public ProgramServerFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        globalOptions().reset();
        signInUser(QStringLiteral("u7"));
        ASSERT_TRUE(dir.isValid());
        LiveSession::Parts parts;
        parts.engines = [this](LiveEngineKind kind) {
            auto e = std::make_unique<LiveFakes::Engine>(kind, &log);
            e->readyOnStart = engineReadyOnStart;
            engine = e.get();
            engineKinds << int(kind);
            return e;
        };
        route = std::make_shared<LiveFakes::Route>(&log);
        parts.route = route;
        frames = std::make_shared<LiveFakes::Frames>(&log);
        parts.frames = frames;
        parts.recorder = std::make_shared<LiveFakes::Recorder>(&log, dir.path());
        parts.translator = std::make_shared<LiveFakes::Translator>();
        liveSession().setParts(parts);
        mainWindow = new WindowHost();
        mainWindow->markAsMainWindow();
        mainWindow->resize(600, 400);
    }

    void TearDown() override
    {
        liveSession().stop();
        liveSession().setAnswerTimeout(LiveSession::kDefaultAnswerTimeoutMs);
        QFile::remove(SavedSessionStore::rootFolder());
        delete window.data();
        delete mainWindow.data();
        globalOptions().reset();
        liveSession().setParts({});
        AccountServerFixture::TearDown();
        ShownHud::hideAll();
        TestEnv::spin(50);
    }

    // The window as the options object builds it, on screen and loaded.
    PXTranslatePagerVC* open(bool waitForLists = true)
    {
        window = new WindowHost();
        window->setStyleMask(15);
        window->setBackgroundColor(QColor(0x1D, 0x1E, 0x1F, int(0.7 * 255)));
        vc = new PXTranslatePagerVC(services(), program().screens(), pagerHooks);
        window->setContentController(vc);
        window->resize(900, 200);
        window->show();
        if (waitForLists) {
            EXPECT_TRUE(peer.waitForRequests(2));
            EXPECT_TRUE(
                TestEnv::waitFor([this] { return vc->leftLanguages.size() > 0 && vc->rightLanguages.size() > 0; }));
        }
        return vc;
    }

    // One of the session's parts replaced (the share, the speaker).
    void changeParts(const std::function<void(LiveSession::Parts&)>& change)
    {
        LiveSession::Parts parts = liveSession().parts();
        change(parts);
        liveSession().setParts(parts);
    }
    // The computer's own sound cannot be captured, for this reason (the
    // route's answer to a switch); empty: it can.
    void setSystemSoundProblem(const QString& problem) { route->problem = problem; }

    // Another window's session holds the audio: a session on rows of no
    // window (stopped by TearDown, or by the test).
    void holdAnotherSession()
    {
        LiveSessionConfig config;
        config.micRelay = true;
        ASSERT_TRUE(liveSession().start(config, &elsewhere));
        engineKinds.clear();
    }

    // The sessions folder cannot be made: a file stands where it goes, as on
    // a data folder that cannot be written.
    static void blockSessionStore()
    {
        const QString root = SavedSessionStore::rootFolder();
        QDir().mkpath(QFileInfo(root).absolutePath());
        QFile blocker(root);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    // The services of a fresh program, which the windows are built with.
    Program& program() override { return harness.program(); }
    LiveSession& liveSession() { return program().liveSession(); }
    PXGlobalOptionManager& globalOptions() { return program().options(); }
    LiveServices services()
    {
        return { program().liveSession(), program().options(), program().userSession(), program().network(),
            program().recorders(), program().notificationCenter(), program().defaults(), program().timers(),
            &program().desktop() };
    }

    ProgramHarness harness;
    QTemporaryDir dir;
    LiveFakes::Log log;
    LiveFakes::Engine* engine = nullptr;
    std::shared_ptr<LiveFakes::Route> route;
    std::shared_ptr<LiveFakes::Frames> frames;
    bool engineReadyOnStart = true; // false: a server that never answers
    QList<int> engineKinds;
    SubtitleRows elsewhere;
    QPointer<WindowHost> mainWindow;
    QPointer<WindowHost> window;
    PXTranslatePagerVC* vc = nullptr;
    // What open() hands the window (a test may set the live share).
    PXTranslatePagerVC::Hooks pagerHooks;
};

}
