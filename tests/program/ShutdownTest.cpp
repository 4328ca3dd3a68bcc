// A live session in a real child process (this test binary started again on
// a disabled test that records and shows rows until it is ended): SIGTERM
// and SIGINT run the program's stop, so the rows are saved and the recording
// reads; after SIGKILL the next start keeps the recording as a session of
// its own.
#include "app/AppDelegate.h"
#include "app/MainWindowCloser.h"
#include "live/LiveWindowSession.h"
#include "platform/core/Defaults.h"
#include "platform/core/SndfileLibrary.h"
#include "program/LiveWiring.h"
#include "program/ProgramShutdown.h"
#include "program/ProgramWiring.h"
#include "program/UnfinishedRecording.h"
#include "records/PXHistoryListModel.h"
#include "records/SavedSessionStore.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "speech/audio/CafRecorder.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/RecordingTool.h"
#include "speech/audio/RoutingStateFile.h"
#include "speech/audio/fake/FakeAudioDevices.h"
#include "speech/audio/fake/FakeAudioInput.h"
#include "speech/session/LiveAudioRoute.h"
#include "speech/session/LiveEngine.h"
#include "speech/session/LiveRecorder.h"
#include "speech/session/LiveRowsJournal.h"
#include "speech/session/LiveSession.h"
#include "speech/session/LiveTextTranslator.h"
#include "speech/session/SubtitleRows.h"
#include "support/CafBytes.h"
#include "support/NamedPipe.h"
#include "support/ProgramFolders.h"
#include "support/SignalProcess.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QProcess>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtEndian>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// An engine that is ready at once and reports one final sentence every
// 50 ms. With a late answer, a stop gets one more sentence a second later,
// then the engine's end.
class TalkingEngine : public LiveEngine {
public:
    explicit TalkingEngine(bool lateAnswer = false)
        : m_lateAnswer(lateAnswer)
    {
    }
    LiveEngineKind kind() const override { return LiveEngineKind::cloudTranslation; }
    void start(
        const LanguageListModel&, const LanguageListModel&, std::shared_ptr<LiveEngineDelegate> delegate) override
    {
        m_delegate = delegate;
        delegate->engineReady();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            ++m_count;
            m_delegate->engineResult(QString("第%1句").arg(m_count), QString("sentence %1").arg(m_count), true);
        });
        m_timer.start(50);
    }
    void write(const QByteArray&) override { }
    bool finish() override
    {
        m_timer.stop();
        if (!m_lateAnswer)
            return false;
        std::weak_ptr<LiveEngineDelegate> weak = m_delegate;
        QTimer::singleShot(1000, [weak] {
            if (auto d = weak.lock()) {
                d->engineResult("最后一句", "the last sentence", true);
                d->engineStopped();
            }
        });
        return true;
    }
    void end() override { m_timer.stop(); }

private:
    bool m_lateAnswer;
    std::shared_ptr<LiveEngineDelegate> m_delegate;
    QTimer m_timer;
    int m_count = 0;
};

// An engine of recognised texts (as the operator's recogniser gives them)
// that says two sentences, each an interim text and then its final text, 50
// ms apart.
class SayingEngine : public LiveEngine {
public:
    LiveEngineKind kind() const override { return LiveEngineKind::operatorRecognizer; }
    void start(
        const LanguageListModel&, const LanguageListModel&, std::shared_ptr<LiveEngineDelegate> delegate) override
    {
        m_delegate = delegate;
        delegate->engineReady();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            static const QList<QPair<QString, bool>> said { { "第1句……", false }, { "第1句。", true },
                { "第2句……", false }, { "第2句。", true } };
            if (m_said < said.size()) {
                m_delegate->engineText(said[m_said].first, said[m_said].second);
                ++m_said;
            }
        });
        m_timer.start(50);
    }
    void write(const QByteArray&) override { }
    void end() override { m_timer.stop(); }

private:
    std::shared_ptr<LiveEngineDelegate> m_delegate;
    QTimer m_timer;
    int m_said = 0;
};

// A text translation that answers each interim text at once and the first
// final text; the finals after it stay on their way.
class FirstFinalTranslator : public LiveTextTranslator {
public:
    void translate(
        const QString& text, bool isFinal, const LanguageListModel&, const LanguageListModel&, Reply reply) override
    {
        if (isFinal && m_finals++ > 0)
            return;
        QTimer::singleShot(0, [text, reply] {
            reply(Json(QJsonObject { { "text", text }, { "translated_text", QStringLiteral("译：") + text } }));
        });
    }

private:
    int m_finals = 0;
};

// The recorder of the program (CAF through the sound-file library) in the
// program's recordings folder, fed by a generated tone at its real pace.
class ToneRecording : public LiveRecorder {
public:
    void startRecording(const QString& fileName) override
    {
        m_input = FakeAudioInput::create();
        m_input->setGenerator(
            [](uint8_t* out, size_t size) {
                for (size_t i = 0; i + 1 < size; i += 2)
                    qToLittleEndian<qint16>(qint16((i % 64) * 200 - 6400), out + i);
            },
            3200, 100);
        QDir().mkpath(RecordingTool::documentsPath());
        m_recorder = std::make_unique<CafRecorder>(
            RecordingTool::documentsPath() + "/" + fileName + ".caf", PcmFormat { 16000, 1 }, m_input->factory());
        if (m_recorder->prepareToRecord())
            m_recorder->record();
    }
    void stopRecording() override { m_recorder.reset(); }
    void deleteRecording(const QString& fileName) override
    {
        QFile::remove(RecordingTool::documentsPath() + "/" + fileName + ".caf");
    }

private:
    std::shared_ptr<FakeAudioInput> m_input;
    std::unique_ptr<CafRecorder> m_recorder;
};

// The child's folders, under the home the parent gives.
void useChildHome()
{
    const QString home = qEnvironmentVariable("PX_CHILD_HOME");
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_STATE_HOME", (home + "/state").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
}

// A signed-in user (u7) in the child's settings, before its program starts.
void signInChildUser()
{
    Defaults defaults;
    UserBaseModel user;
    user.userId = "u7";
    UserBaseModel::store(defaults, user);
}

struct Child {
    QTemporaryDir ownHome;
    // Another child's home, for two processes in one set of folders.
    QDir home { ownHome.path() };
    QProcess process;
    QString out;

    void start(const char* test, const QString& quitPath = {}, bool lateAnswer = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (lateAnswer)
            env.insert("PX_LATE_ANSWER", "1");
        env.insert("PX_CHILD_HOME", home.path());
        env.insert("HOME", home.path());
        env.insert("PX_QUIT_PATH", quitPath);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests", QString("--gtest_filter=DISABLED_LiveSessionChild.") + test });
    }
    // Whether the process has ended, waiting up to ms for it; one that
    // ended while its output was read counts as ended.
    bool finished(int ms) { return process.state() == QProcess::NotRunning || process.waitForFinished(ms); }
    bool waitForLine(const QString& prefix, int ms = 20000)
    {
        return TestEnv::waitFor(
            [&] {
                process.waitForReadyRead(10);
                out += QString::fromUtf8(process.readAll());
                return out.contains(prefix);
            },
            ms);
    }
    // The user's saved sessions as the child left them on disk: the files
    // the index of the user's session folder names, in its order.
    QJsonArray sessions() const
    {
        return ProgramFolders::storedSessions(
            home.filePath("data/" + QCoreApplication::applicationName() + "/sessions/historysu7"));
    }
    // The recording notes in the state folder.
    QStringList notes() const
    {
        return QDir(home.filePath("state/" + QCoreApplication::applicationName()))
            .entryList({ "recording*.json" }, QDir::Files);
    }
    QString recordingName() const
    {
        const QStringList names = QDir(home.filePath("Documents")).entryList({ "*.caf" }, QDir::Files);
        return names.size() == 1 ? names.first() : QString();
    }
    // Sample frames of the recording; -1 when it does not open.
    qint64 recordingFrames() const
    {
        const SndfileLibrary* sf = SndfileLibrary::load();
        if (!sf)
            return -1;
        SF_INFO info {};
        SNDFILE* file
            = sf->open(QFile::encodeName(home.filePath("Documents/" + recordingName())).constData(), SFM_READ, &info);
        if (!file)
            return -1;
        sf->close(file);
        return info.frames;
    }
};

}

// The child: a signed-in user and a running session with rows and a
// recording, wired the way the program is.
TEST(DISABLED_LiveSessionChild, Record)
{
    useChildHome();
    signInChildUser();
    ProgramHarness harness;
    ProgramWiring::installShutdownHandling(harness.program());
    LiveSession::Parts parts;
    const bool late = qEnvironmentVariableIsSet("PX_LATE_ANSWER");
    parts.engines = [late](LiveEngineKind) { return std::make_unique<TalkingEngine>(late); };
    parts.recorder = std::make_shared<ToneRecording>();
    harness.program().liveSession().setParts(parts);
    SubtitleRows rows;
    LiveSessionConfig config;
    config.historyTitle = "同声传译";
    ASSERT_TRUE(harness.program().liveSession().start(config, &rows));
    QTimer::singleShot(600, [&] {
        std::printf("RUNNING %s %d\n", qPrintable(harness.program().liveSession().fileName()), rows.count());
        std::fflush(stdout);
    });
    QCoreApplication::exec();
    std::printf("ENDED\n");
}

// The child: a running session of recognised texts whose second final
// text's translation is still on its way (the translation of its interim
// text came), until it is killed.
TEST(DISABLED_LiveSessionChild, Waiting)
{
    useChildHome();
    signInChildUser();
    ProgramHarness harness;
    ProgramWiring::installShutdownHandling(harness.program());
    LiveSession::Parts parts;
    parts.engines = [](LiveEngineKind) { return std::make_unique<SayingEngine>(); };
    parts.recorder = std::make_shared<ToneRecording>();
    parts.translator = std::make_shared<FirstFinalTranslator>();
    harness.program().liveSession().setParts(parts);
    SubtitleRows rows;
    LiveSessionConfig config;
    config.engine = LiveEngineKind::operatorRecognizer;
    config.historyTitle = "同声传译(麦克风)(高精)";
    ASSERT_TRUE(harness.program().liveSession().start(config, &rows));
    QTimer::singleShot(600, [&] {
        std::printf("RUNNING %s %d\n", qPrintable(harness.program().liveSession().fileName()), rows.count());
        std::fflush(stdout);
    });
    QCoreApplication::exec();
    std::printf("ENDED\n");
}

// The child's next start.
TEST(DISABLED_LiveSessionChild, Start)
{
    useChildHome();
    ProgramHarness harness;
    ProgramWiring::installShutdownHandling(harness.program());
    std::printf("STARTED\n");
}

// The child: a session that could not be saved (the saved-session folder
// cannot be written, and its recorder writes nothing beside the recording,
// as on a full disk) and the card that offers to save it again, over a live
// window, until it is ended.
TEST(DISABLED_LiveSessionChild, Unsaved)
{
    useChildHome();
    signInChildUser();
    ProgramHarness harness;
    ProgramWiring::installShutdownHandling(harness.program());
    LiveSession::Parts parts;
    parts.engines = [](LiveEngineKind) { return std::make_unique<TalkingEngine>(); };
    parts.recorder = std::make_shared<ToneRecording>();
    harness.program().liveSession().setParts(parts);
    QWidget view;
    view.resize(900, 200);
    LiveWindowSession window(&view, LiveWiring::services(harness.program()), {}, {});
    window.watchSession();
    view.show();
    LiveSessionConfig config;
    config.historyTitle = "同声传译(系统声音)";
    ASSERT_TRUE(window.start(config));
    ASSERT_TRUE(TestEnv::waitFor([&] { return window.rows()->count() >= 4; }, 60000));
    window.stop();
    ASSERT_TRUE(TestEnv::waitFor([&] { return window.unsavedCard() != nullptr; }, 60000));
    std::printf("CARD %s %d\n", qPrintable(harness.program().liveSession().unsavedRecord()->fileName),
        int(harness.program().liveSession().unsavedRecord()->models.size()));
    std::fflush(stdout);
    const int status = QCoreApplication::exec();
    std::printf("ENDED %d\n", status);
}

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The user's sessions on disk now.
int savedSessions(Defaults& defaults)
{
    return SavedSessionStore(defaults, PersistKeys::historyListKey(defaults).key).entries().size();
}

// The device manager's routing, saying when it is put back and how many
// sessions were saved by then.
class ReportingRoute : public LiveAudioRoute {
public:
    ReportingRoute(PXAudioDeviceManager& manager, Defaults& defaults)
        : m_manager(manager)
        , m_defaults(defaults)
    {
    }
    void switchToSystemCapture(Done done) override
    {
        m_manager.switchToSystemCapture();
        if (done)
            done({});
    }
    void restoreAudioDevices(Done done) override
    {
        const bool switched = m_manager.isSwitched();
        m_manager.restoreAudioDevices();
        if (switched)
            say(QString("RESTORE sessions=%1").arg(savedSessions(m_defaults)));
        if (done)
            done({});
    }

private:
    PXAudioDeviceManager& m_manager;
    Defaults& m_defaults;
};

// A sound server with the user's speakers and microphone as the defaults.
std::shared_ptr<FakeAudioDevices> usersDevices()
{
    std::shared_ptr<FakeAudioDevices> devices = FakeAudioDevices::create();
    devices->addOutput("speakers", "Speakers");
    devices->addInput("mic", "Microphone", "internal");
    devices->setDefaultOutputUid("speakers");
    devices->setDefaultInputUid("mic");
    return devices;
}

}

// The child: a running session on the computer's own sound (a fake sound
// server), wired the way the program is, with a main window (no tray on
// this platform) and its Ctrl+Q; PX_QUIT_PATH says how it is asked to quit
// when it is not a signal.
TEST(DISABLED_LiveSessionChild, SystemSound)
{
    useChildHome();
    signInChildUser();
    std::shared_ptr<FakeAudioDevices> devices = usersDevices();
    PXAudioDeviceManager manager(devices->backend(), RoutingStateFile::defaultPath());
    ProgramHarness harness;
    ProgramWiring::installShutdownHandling(harness.program());
    QObject::connect(
        &harness.program().shutdown(), &ProgramShutdown::step, [](const QString& name) { say("STEP " + name); });
    LiveSession::Parts parts;
    parts.engines = [](LiveEngineKind) { return std::make_unique<TalkingEngine>(); };
    parts.recorder = std::make_shared<ToneRecording>();
    parts.route = std::make_shared<ReportingRoute>(manager, harness.program().defaults());
    harness.program().liveSession().setParts(parts);
    QWidget window;
    window.show();
    window.activateWindow();
    MainWindowCloser closer(
        &window, [] {}, [&harness] { harness.program().appDelegate().quit(); });
    ProgramWiring::installQuitShortcut(harness.program(), &window);

    SubtitleRows rows;
    LiveSessionConfig config;
    config.historyTitle = "同声传译(系统声音)";
    config.micRelay = false;
    ASSERT_TRUE(harness.program().liveSession().start(config, &rows));
    ASSERT_EQ(devices->defaultOutputUid(), PXAudioDeviceManager::kAggregateUid);
    const QString path = qEnvironmentVariable("PX_QUIT_PATH");
    QTimer::singleShot(600, [&] {
        say(QString("RUNNING %1 %2").arg(harness.program().liveSession().fileName()).arg(rows.count()));
        if (path == "ctrl-q") {
            // The window's Ctrl+Q, as the shortcut map reports it.
            for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
                if (shortcut->key() == QKeySequence(QKeySequence::Quit)
                    && shortcut->context() == Qt::ApplicationShortcut)
                    emit shortcut->activated();
            }
        } else if (path == "tray") {
            closer.quitAction()->trigger();
        } else if (path == "window") {
            window.close();
        } else if (path == "session-end") {
            // What the session manager's last word does.
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
        }
    });
    const int status = QCoreApplication::exec();
    say(QString("DEFAULTS %1 %2").arg(devices->defaultOutputUid(), devices->defaultInputUid()));
    say(QString("ENDED %1").arg(status));
}

// The child as a second process in the folders of a running one: what its
// start-up and a microphone start would change.
TEST(DISABLED_LiveSessionChild, Second)
{
    useChildHome();
    // The sound server as the running copy has routed it.
    std::shared_ptr<FakeAudioDevices> devices = usersDevices();
    {
        PXAudioDeviceManager routing(devices->backend());
        routing.switchToSystemCapture();
    }
    devices->calls.clear();
    PXAudioDeviceManager manager(devices->backend(), RoutingStateFile::defaultPath());
    Defaults defaults;
    say(QString("RECOVER %1").arg(int(UnfinishedRecording::recover(defaults))));
    say(QString("AVAILABILITY %1").arg(int(manager.systemCaptureAvailability())));
    manager.restoreAudioDevices();
    say(QString("SWITCH %1").arg(int(manager.switchToSystemCapture())));
    say(QString("CALLS %1").arg(devices->calls.join(',')));
}

// Every way to quit runs the same steps in the same order on a session of
// the computer's own sound: the session stops and is saved, then the
// routing goes back, then the sockets close, and the process ends with 0.
TEST(Shutdown, EveryWayToQuitStopsASystemSoundSessionInOneOrder)
{
    const struct {
        const char* path;
        int signal;
    } ways[] = {
        { "SIGTERM", SIGTERM },
        { "SIGINT", SIGINT },
        { "SIGHUP", SIGHUP },
        { "session-end", 0 },
        { "ctrl-q", 0 },
        { "tray", 0 },
        { "window", 0 },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.path);
        Child child;
        child.start("SystemSound", way.path);
        ASSERT_TRUE(child.waitForLine("RUNNING ")) << child.out.toStdString();
        if (way.signal)
            signalProcess(child.process, way.signal);
        ASSERT_TRUE(child.waitForLine("ENDED ")) << child.out.toStdString();
        ASSERT_TRUE(child.finished(10000));
        child.out += QString::fromUtf8(child.process.readAll());
        EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(child.out.contains("ENDED 0")) << child.out.toStdString();

        const QStringList order { "RESTORE sessions=1", "STEP session stopped", "STEP routing restored",
            "STEP sockets closed", "DEFAULTS speakers mic", "ENDED 0" };
        qsizetype at = -1;
        for (const QString& line : order) {
            const qsizetype next = child.out.indexOf(line);
            EXPECT_GT(next, at) << line.toStdString() << " out of order in " << child.out.toStdString();
            at = next;
        }
        EXPECT_EQ(child.out.count("STEP session stopped"), 1);
        const QJsonArray sessions = child.sessions();
        ASSERT_EQ(sessions.size(), 1);
        EXPECT_GE(sessions.at(0).toObject().value("models").toArray().size(), 5);
        EXPECT_GE(child.recordingFrames(), 1600);
        EXPECT_TRUE(child.notes().isEmpty()) << child.notes().join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(child.home.filePath("state/corvel/audio-routing.json")));
    }
}

// Two program processes in one set of folders (two desktop sessions of one
// user): the second's start-up and its sound choices leave the running
// session's routing state and recording alone; the first then ends as
// usual.
TEST(Shutdown, ASecondProcessLeavesTheRunningSessionsRoutingAndRecordingAlone)
{
    Child first;
    first.start("SystemSound");
    ASSERT_TRUE(first.waitForLine("RUNNING ")) << first.out.toStdString();
    ASSERT_TRUE(QFile::exists(first.home.filePath("state/corvel/audio-routing.json")));
    const QString name = first.out.section("RUNNING ", 1).section(' ', 0, 0);
    ASSERT_EQ(first.notes(), QStringList { "recording-" + name + ".json" });

    Child second;
    second.home = first.home;
    second.start("Second");
    ASSERT_TRUE(second.finished(20000));
    second.out += QString::fromUtf8(second.process.readAll());
    EXPECT_TRUE(second.out.contains(QString("RECOVER %1").arg(int(UnfinishedRecording::Outcome::ownerRunning))))
        << second.out.toStdString();
    const int held = int(PXAudioDeviceManager::RoutingResult::heldByAnotherCopy);
    EXPECT_TRUE(second.out.contains(QString("AVAILABILITY %1").arg(held))) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains(QString("SWITCH %1").arg(held))) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains("CALLS \n")) << second.out.toStdString();

    EXPECT_EQ(first.process.state(), QProcess::Running);
    EXPECT_TRUE(QFile::exists(first.home.filePath("state/corvel/audio-routing.json")));
    EXPECT_EQ(first.notes(), QStringList { "recording-" + name + ".json" });
    EXPECT_TRUE(first.sessions().isEmpty());

    signalProcess(first.process, SIGTERM);
    ASSERT_TRUE(first.waitForLine("ENDED ")) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("ENDED 0")) << first.out.toStdString();
    ASSERT_TRUE(first.finished(10000));
    EXPECT_EQ(first.sessions().size(), 1);
    EXPECT_FALSE(QFile::exists(first.home.filePath("state/corvel/audio-routing.json")));
    EXPECT_TRUE(first.notes().isEmpty()) << first.notes().join(' ').toStdString();
}

// Of several starts after a kill, one takes the recording over.
TEST(Shutdown, AnUnfinishedRecordingIsTakenOverByOneStartOnly)
{
    Child killed;
    killed.start("Record");
    ASSERT_TRUE(killed.waitForLine("RUNNING ")) << killed.out.toStdString();
    killed.process.kill();
    ASSERT_TRUE(killed.finished(10000));

    Child starts[3];
    for (Child& start : starts) {
        start.home = killed.home;
        start.start("Start");
    }
    for (Child& start : starts)
        ASSERT_TRUE(start.finished(20000));
    EXPECT_EQ(killed.sessions().size(), 1);
    EXPECT_GE(killed.recordingFrames(), 1600);
}

// Two copies of the program in one set of folders (two desktop sessions of
// one user), each recording a session; the second is killed. Each session's
// recording has a note of its own: the next start, while the first copy
// still records, saves the killed copy's recording and leaves the running
// one's alone, which its own quit then saves.
TEST(Shutdown, AKilledSecondCopysRecordingIsSavedAtTheNextStart)
{
    Child first;
    first.start("Record");
    ASSERT_TRUE(first.waitForLine("RUNNING ")) << first.out.toStdString();
    const QString firstName = first.out.section("RUNNING ", 1).section(' ', 0, 0);
    // A recording is named after the second its session started in.
    ASSERT_TRUE(TestEnv::waitFor([&] { return QDateTime::currentSecsSinceEpoch() > firstName.toLongLong(); }));
    Child second;
    second.home = first.home;
    second.start("Record");
    ASSERT_TRUE(second.waitForLine("RUNNING ")) << second.out.toStdString();
    const QString secondName = second.out.section("RUNNING ", 1).section(' ', 0, 0);
    ASSERT_NE(secondName, firstName);
    EXPECT_EQ(first.notes(), (QStringList { "recording-" + firstName + ".json", "recording-" + secondName + ".json" }));
    second.process.kill();
    ASSERT_TRUE(second.finished(10000));

    Child start;
    start.home = first.home;
    start.start("Start");
    ASSERT_TRUE(start.finished(30000));
    QJsonArray sessions = first.sessions();
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions.at(0).toObject().value("fileName").toString(), secondName);
    EXPECT_EQ(first.notes(), QStringList { "recording-" + firstName + ".json" });
    EXPECT_EQ(first.process.state(), QProcess::Running);

    signalProcess(first.process, SIGTERM);
    ASSERT_TRUE(first.finished(30000));
    first.out += QString::fromUtf8(first.process.readAll());
    EXPECT_TRUE(first.out.contains("ENDED")) << first.out.toStdString();
    sessions = first.sessions();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions.at(1).toObject().value("fileName").toString(), firstName);
    EXPECT_GE(sessions.at(1).toObject().value("models").toArray().size(), 5);
    EXPECT_TRUE(first.notes().isEmpty()) << first.notes().join(' ').toStdString();
}

// Named pipes in the places of files a start reads (the journal of a killed
// session's rows, the one note of earlier versions, the settings file): the
// start waits on none of them and comes up. The killed session is saved with
// what reads, its recording; a pipe in its journal's place is left as it
// is, with the session's note, for a later start.
TEST(Shutdown, AStartComesUpWithNamedPipesWhereItReadsItsFiles)
{
    const QString app = QCoreApplication::applicationName();
    const QString name = QStringLiteral("1700000000");
    const struct {
        const char* name;
        QString pipe;
        QStringList notesLeft;
    } cases[] = {
        { "the journal of a killed session's rows", "state/" + app + "/recording-" + name + ".rows",
            { "recording-" + name + ".json" } },
        { "the note of earlier versions", "state/" + app + "/recording.json", {} },
        { "the settings file", "config/" + app + "/defaults.json", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Child child;
        const QString recording = child.home.filePath("Documents/" + name + ".caf");
        TestEnv::writeFile(recording, CafBytes::unfinished(1600));
        TestEnv::writeFile(child.home.filePath("state/" + app + "/recording-" + name + ".json"),
            QJsonDocument(QJsonObject { { "fileName", name }, { "path", recording }, { "list", "historysu7" },
                              { "type", 0 }, { "title", "语音识别(麦克风)" } })
                .toJson());
        const QString pipe = child.home.filePath(c.pipe);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(pipe).absolutePath()));
        ASSERT_TRUE(NamedPipe::make(pipe));

        child.start("Start");
        // A guard against a hang only.
        const bool ended = child.finished(60000);
        child.out += QString::fromUtf8(child.process.readAll());
        ASSERT_TRUE(ended) << "the start waited on the pipe\n" << child.out.toStdString();
        EXPECT_TRUE(child.out.contains("STARTED")) << child.out.toStdString();
        const QJsonArray sessions = child.sessions();
        ASSERT_EQ(sessions.size(), 1) << child.out.toStdString();
        EXPECT_EQ(sessions.at(0).toObject().value("fileName").toString(), name);
        EXPECT_EQ(sessions.at(0).toObject().value("title").toString(), "语音识别(麦克风)");
        EXPECT_TRUE(QFileInfo(pipe).exists());
        EXPECT_EQ(child.notes(), c.notesLeft);
    }
}

// A quit (SIGTERM) while the card of a session that could not be saved is
// up: the rows, which could go neither to the saved sessions nor beside the
// recording, wait in the session's note in the state folder, which has
// room; the next start, with room for the sessions again, saves the session
// with every row.
TEST(Shutdown, AQuitWhileAnUnsavedSessionsCardIsUpKeepsItsRowsForTheNextStart)
{
    Child child;
    // The saved-session folder cannot be made: a file stands where it goes.
    const QString root = child.home.filePath("data/" + QCoreApplication::applicationName() + "/sessions");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(root).absolutePath()));
    {
        QFile blocker(root);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    child.start("Unsaved");
    ASSERT_TRUE(child.waitForLine("CARD ", 60000)) << child.out.toStdString();
    const QString card = child.out.section("CARD ", 1).section('\n', 0, 0);
    const QString name = card.section(' ', 0, 0);
    const int rows = card.section(' ', 1, 1).toInt();
    ASSERT_GE(rows, 4) << card.toStdString();
    signalProcess(child.process, SIGTERM);
    ASSERT_TRUE(child.finished(30000));
    child.out += QString::fromUtf8(child.process.readAll());
    EXPECT_TRUE(child.out.contains("ENDED 0")) << child.out.toStdString();
    EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(child.sessions().isEmpty());

    ASSERT_TRUE(QFile::remove(root));
    child.out.clear();
    child.start("Start");
    ASSERT_TRUE(child.finished(30000));
    const QJsonArray sessions = child.sessions();
    ASSERT_EQ(sessions.size(), 1);
    const QJsonObject saved = sessions.at(0).toObject();
    EXPECT_EQ(saved.value("fileName").toString(), name);
    EXPECT_EQ(saved.value("title").toString(), "同声传译(系统声音)");
    const QJsonArray models = saved.value("models").toArray();
    ASSERT_EQ(models.size(), rows);
    EXPECT_EQ(models.at(rows - 1).toObject().value("sourceText").toString(), QString("第%1句").arg(rows));
    EXPECT_TRUE(child.notes().isEmpty()) << child.notes().join(' ').toStdString();
}

TEST(Shutdown, TerminationSignalsSaveTheRowsAndFinishTheRecording)
{
    for (const int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        Child child;
        child.start("Record");
        ASSERT_TRUE(child.waitForLine("RUNNING ")) << child.out.toStdString();
        signalProcess(child.process, signal);
        ASSERT_TRUE(child.finished(10000));
        child.out += QString::fromUtf8(child.process.readAll());
        EXPECT_TRUE(child.out.contains("ENDED")) << child.out.toStdString();
        EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit);

        const QJsonArray sessions = child.sessions();
        ASSERT_EQ(sessions.size(), 1);
        const QJsonObject saved = sessions.at(0).toObject();
        EXPECT_EQ(saved.value("title").toString(), "同声传译");
        EXPECT_GE(saved.value("models").toArray().size(), 5);
        EXPECT_EQ(saved.value("fileName").toString() + ".caf", child.recordingName());
        // The sound recorded (a tenth of a second or more), and a header
        // that says so.
        EXPECT_GE(child.recordingFrames(), 1600);
        EXPECT_TRUE(child.notes().isEmpty()) << child.notes().join(' ').toStdString();
    }
}

// A quit while the service still owes the last answer: the program waits
// for it and saves it with the rest before it ends.
TEST(Shutdown, AQuitWaitsForTheLastAnswerAndSavesIt)
{
    Child child;
    child.start("Record", {}, true);
    ASSERT_TRUE(child.waitForLine("RUNNING ")) << child.out.toStdString();
    signalProcess(child.process, SIGTERM);
    ASSERT_TRUE(child.finished(20000));
    child.out += QString::fromUtf8(child.process.readAll());
    EXPECT_TRUE(child.out.contains("ENDED")) << child.out.toStdString();
    const QJsonArray sessions = child.sessions();
    ASSERT_EQ(sessions.size(), 1);
    const QJsonArray models = sessions.at(0).toObject().value("models").toArray();
    ASSERT_FALSE(models.isEmpty());
    EXPECT_EQ(models.last().toObject().value("sourceText").toString(), "最后一句");
}

// A kill in the middle of a session: its finished rows were kept as they
// came, so the next start saves the session with them and its recording,
// titled as its window titled it and at its start time; a start after that
// saves nothing more. A sentence whose translation was on its way at the
// kill (the translation of its interim text had come) comes back marked
// untranslated, with no translation of a part of it.
TEST(Shutdown, AfterAKillTheNextStartSavesTheSessionWithItsRowsAndRecording)
{
    struct Row {
        QString source;
        QString translation;
        bool marked = false;
        bool operator==(const Row&) const = default;
    };
    const struct {
        const char* child;
        const char* title;
        // Killed once the journal holds this text at the second place.
        QString second;
        // The row at a place, as saved.
        std::function<Row(int)> row;
    } cases[] = {
        { "Record", "同声传译", "第2句",
            [](int i) {
                return Row { QString("第%1句").arg(i + 1), QString("sentence %1").arg(i + 1) };
            } },
        { "Waiting", "同声传译(麦克风)(高精)", "第2句。",
            [](int i) {
                return i == 0 ? Row { "第1句。", "译：第1句。" } : Row { "第2句。", "", true };
            } },
    };
    const auto rowOf = [](const QJsonObject& row) {
        return Row { row.value("sourceText").toString(), row.value("resultText").toString(),
            row.value("isUntranslated").toBool() };
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        Child child;
        child.start(c.child);
        ASSERT_TRUE(child.waitForLine("RUNNING ")) << child.out.toStdString();
        const QString fileName = child.out.section("RUNNING ", 1).section(' ', 0, 0);
        const QString journal
            = child.home.filePath("state/" + QCoreApplication::applicationName() + "/recording-" + fileName + ".rows");
        // Killed once two rows are on disk.
        ASSERT_TRUE(TestEnv::waitFor([&] {
            const QList<PXTranslationHistoryDetailsModel> rows = LiveRowsJournal::read(journal).rows;
            return rows.size() >= 2 && rows[1].sourceText == c.second;
        }));
        child.process.kill();
        ASSERT_TRUE(child.finished(10000));
        EXPECT_TRUE(child.sessions().isEmpty());
        EXPECT_EQ(child.recordingFrames(), 0); // the header still says no sound
        const QList<PXTranslationHistoryDetailsModel> kept = LiveRowsJournal::read(journal).rows;

        // The next start, in the same folders.
        child.out.clear();
        child.start("Start");
        ASSERT_TRUE(child.finished(20000));
        EXPECT_TRUE(QString::fromUtf8(child.process.readAll()).contains("STARTED"));

        const QJsonArray sessions = child.sessions();
        ASSERT_EQ(sessions.size(), 1);
        const QJsonObject saved = sessions.at(0).toObject();
        EXPECT_EQ(saved.value("fileName").toString(), fileName);
        const QString started = QDateTime::fromSecsSinceEpoch(fileName.toLongLong()).toString("yyyy-MM-dd HH:mm:ss");
        EXPECT_EQ(saved.value("title").toString(), c.title);
        EXPECT_EQ(saved.value("time").toString(), started);
        const QJsonArray models = saved.value("models").toArray();
        ASSERT_EQ(models.size(), kept.size());
        for (int i = 0; i < models.size(); ++i) {
            const Row row = rowOf(models.at(i).toObject());
            const Row expected = c.row(i);
            EXPECT_TRUE(row == expected) << i << ": " << row.source.toStdString() << " | "
                                         << row.translation.toStdString() << " | " << row.marked;
        }
        EXPECT_GE(child.recordingFrames(), 1600);
        EXPECT_TRUE(child.notes().isEmpty()) << child.notes().join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(journal));

        child.out.clear();
        child.start("Start");
        ASSERT_TRUE(child.finished(20000));
        EXPECT_EQ(child.sessions().size(), 1);
    }
}

// The mending of a CAF file a recorder never closed, and the removal of one
// without sound, each found through the note at start-up. Only a file that
// reads as one of our recordings without sound is removed: a file the note
// names that does not read as one (text, another format, a damaged header)
// is left exactly as it is.
TEST(Shutdown, AnUnfinishedRecordingWithoutSoundIsRemovedAndNothingElse)
{
    QTemporaryDir dir;
    const QString state = dir.filePath("state");
    const QByteArray savedState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state.toUtf8());
    Defaults defaults;
    TestEnv::resetDefaults(defaults);
    struct Case {
        const char* name;
        QByteArray bytes;
        UnfinishedRecording::Outcome outcome;
    };
    using CafBytes::chunk;
    const QByteArray header = CafBytes::header();
    const QByteArray prefix = header + chunk("desc", 32, CafBytes::description());
    const QByteArray otherFormat = CafBytes::description("aac ");
    const Case cases[] = {
        { "no sound after the header", prefix + chunk("data", 4, QByteArray(4, '\0')),
            UnfinishedRecording::Outcome::removed },
        { "no sound, length unknown", prefix + chunk("data", -1, QByteArray(4, '\0')),
            UnfinishedRecording::Outcome::removed },
        { "sound, length never written", prefix + chunk("data", 4, QByteArray(4 + 3200, '\x01')),
            UnfinishedRecording::Outcome::saved },
        { "sound with a torn last frame", prefix + chunk("data", 4, QByteArray(4 + 3201, '\x01')),
            UnfinishedRecording::Outcome::saved },
        { "not a recording", QByteArray("RIFF0000WAVE"), UnfinishedRecording::Outcome::kept },
        { "a text file", QByteArray("my notes, kept for years\n"), UnfinishedRecording::Outcome::kept },
        { "an empty file", QByteArray(), UnfinishedRecording::Outcome::kept },
        { "another format", header + chunk("desc", 32, otherFormat) + chunk("data", 4, QByteArray(4, '\0')),
            UnfinishedRecording::Outcome::kept },
        { "a chunk running far past the end",
            prefix + chunk("free", 0x7ffffffffffffff0LL, {}) + chunk("data", 4, QByteArray(4, '\0')),
            UnfinishedRecording::Outcome::kept },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("1700000000.caf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        QDir().mkpath(QFileInfo(UnfinishedRecording::notePath()).absolutePath());
        QFile note(UnfinishedRecording::notePath());
        ASSERT_TRUE(note.open(QIODevice::WriteOnly | QIODevice::Truncate));
        note.write(QJsonDocument(
            QJsonObject { { "fileName", "1700000000" }, { "path", path }, { "list", "historys" }, { "type", 2 } })
                       .toJson());
        note.close();
        SavedSessionStore(defaults, "historys").writeAll({});

        EXPECT_EQ(UnfinishedRecording::recover(defaults), c.outcome);
        EXPECT_FALSE(QFile::exists(UnfinishedRecording::notePath()));
        const QJsonArray stored = SavedSessionStore(defaults, "historys").elements();
        if (c.outcome == UnfinishedRecording::Outcome::saved) {
            ASSERT_EQ(stored.size(), 1);
            EXPECT_EQ(stored.at(0).toObject().value("type").toInt(), 2);
            const SndfileLibrary* sf = SndfileLibrary::load();
            ASSERT_NE(sf, nullptr);
            SF_INFO info {};
            SNDFILE* read = sf->open(QFile::encodeName(path).constData(), SFM_READ, &info);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(info.frames, 1600);
            sf->close(read);
        } else if (c.outcome == UnfinishedRecording::Outcome::removed) {
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_TRUE(stored.isEmpty());
        } else {
            ASSERT_TRUE(QFile::exists(path));
            QFile kept(path);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), c.bytes) << "the file was changed";
            EXPECT_TRUE(stored.isEmpty());
        }
    }
    // A second start with no note does nothing.
    EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::none);
    qputenv("XDG_STATE_HOME", savedState);
}

// A recording a saved session already names is left as it is: the check
// reads the index of the note's list only (the session's own file may be
// gone), and a list key that is not a plain name stays inside the store.
TEST(Shutdown, ARecordingAlreadySavedIsFoundByTheListsHeads)
{
    QTemporaryDir dir;
    const QByteArray savedState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", dir.filePath("state").toUtf8());
    Defaults defaults;
    TestEnv::resetDefaults(defaults);
    const QString path = dir.filePath("1700000000.caf");
    QFile recording(path);
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    recording.write("caff");
    recording.close();
    for (const char* list : { "historys", "historys/../../x" }) {
        SCOPED_TRACE(list);
        SavedSessionStore store(defaults, QString::fromUtf8(list));
        ASSERT_TRUE(store.writeAll({ PXHistoryListModel::makeNow("早先", "1600000000", 0, {}).toJson(),
            PXHistoryListModel::makeNow("同声传译", "1700000000", 2, {}).toJson() }));
        const QList<SavedSessionStore::Entry> before = store.entries();
        QFile::remove(store.folder() + "/" + before.at(1).file);
        QDir().mkpath(QFileInfo(UnfinishedRecording::notePath()).absolutePath());
        QFile note(UnfinishedRecording::notePath());
        ASSERT_TRUE(note.open(QIODevice::WriteOnly | QIODevice::Truncate));
        note.write(QJsonDocument(
            QJsonObject { { "fileName", "1700000000" }, { "path", path }, { "list", list }, { "type", 2 } })
                       .toJson());
        note.close();

        EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::alreadySaved);
        EXPECT_FALSE(QFile::exists(UnfinishedRecording::notePath()));
        EXPECT_EQ(store.entries().size(), 2);
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(QFileInfo(store.folder()).absolutePath(), SavedSessionStore::rootFolder());
    }
    qputenv("XDG_STATE_HOME", savedState);
}
