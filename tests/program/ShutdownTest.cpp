// A live session in a real child process (this test binary started again on
// a disabled test that records and shows rows until it is ended): SIGTERM
// and SIGINT run the program's stop, so the rows are saved and the recording
// reads; after SIGKILL the next start keeps the recording as a session of
// its own.
#include "platform/core/Defaults.h"
#include "platform/core/SecretStore.h"
#include "platform/core/SndfileLibrary.h"
#include "program/ProgramWiring.h"
#include "program/UnfinishedRecording.h"
#include "records/PXHistoryListModel.h"
#include "records/SavedSessionStore.h"
#include "records/UserBaseModel.h"
#include "speech/LiveEngine.h"
#include "speech/LiveRecorder.h"
#include "speech/LiveSession.h"
#include "speech/RecordingTool.h"
#include "speech/SubtitleRows.h"
#include "speech/audio/CafRecorder.h"
#include "speech/audio/FakeAudioInput.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// An engine that is ready at once and reports one final sentence every
// 50 ms.
class TalkingEngine : public LiveEngine {
public:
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
    void end() override { m_timer.stop(); }

private:
    std::shared_ptr<LiveEngineDelegate> m_delegate;
    QTimer m_timer;
    int m_count = 0;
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
    Defaults::instance().reload();
    SecretStore::instance().setBackend(SecretStore::makeMemoryBackend());
}

struct Child {
    QTemporaryDir home;
    QProcess process;
    QString out;

    void start(const char* test)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PX_CHILD_HOME", home.path());
        env.insert("HOME", home.path());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests", QString("--gtest_filter=DISABLED_LiveSessionChild.") + test });
    }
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
        const QString folder = home.filePath("data/" + QCoreApplication::applicationName() + "/sessions/historysu7");
        QFile index(folder + "/index.txt");
        if (!index.open(QIODevice::ReadOnly))
            return {};
        QJsonArray out;
        const QList<QByteArray> lines = index.readAll().split('\n');
        for (const QByteArray& line : lines.mid(1)) {
            if (line.isEmpty())
                continue;
            QFile session(folder + "/" + QString::fromLatin1(line.split('\t').at(0)));
            if (session.open(QIODevice::ReadOnly))
                out.append(QJsonDocument::fromJson(session.readAll()).object());
        }
        return out;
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
    UserBaseModel user;
    user.userId = "u7";
    UserBaseModel::store(user);
    ProgramWiring::installShutdownHandling();
    LiveSession::Parts parts;
    parts.engines = [](LiveEngineKind) { return std::make_unique<TalkingEngine>(); };
    parts.recorder = std::make_shared<ToneRecording>();
    LiveSession::shared().setParts(parts);
    SubtitleRows rows;
    LiveSessionConfig config;
    config.historyTitle = "同声传译";
    ASSERT_TRUE(LiveSession::shared().start(config, &rows));
    QTimer::singleShot(600, [&] {
        std::printf("RUNNING %s %d\n", qPrintable(LiveSession::shared().fileName()), rows.count());
        std::fflush(stdout);
    });
    QCoreApplication::exec();
    std::printf("ENDED\n");
}

// The child's next start.
TEST(DISABLED_LiveSessionChild, Start)
{
    useChildHome();
    ProgramWiring::installShutdownHandling();
    std::printf("STARTED\n");
}

TEST(Shutdown, TerminationSignalsSaveTheRowsAndFinishTheRecording)
{
    for (const int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        Child child;
        child.start("Record");
        ASSERT_TRUE(child.waitForLine("RUNNING ")) << child.out.toStdString();
        ::kill(pid_t(child.process.processId()), signal);
        ASSERT_TRUE(child.process.waitForFinished(10000));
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
        EXPECT_FALSE(
            QFile::exists(child.home.filePath("state/" + QCoreApplication::applicationName() + "/recording.json")));
    }
}

TEST(Shutdown, AfterAKillTheNextStartKeepsTheRecordingAsASessionOfItsOwn)
{
    Child child;
    child.start("Record");
    ASSERT_TRUE(child.waitForLine("RUNNING ")) << child.out.toStdString();
    const QString fileName = child.out.section("RUNNING ", 1).section(' ', 0, 0);
    child.process.kill();
    ASSERT_TRUE(child.process.waitForFinished(10000));
    EXPECT_TRUE(child.sessions().isEmpty());
    EXPECT_EQ(child.recordingFrames(), 0); // the header still says no sound

    // The next start, in the same folders.
    child.out.clear();
    child.start("Start");
    ASSERT_TRUE(child.process.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(child.process.readAll()).contains("STARTED"));

    const QJsonArray sessions = child.sessions();
    ASSERT_EQ(sessions.size(), 1);
    const QJsonObject saved = sessions.at(0).toObject();
    EXPECT_EQ(saved.value("fileName").toString(), fileName);
    const QString started = QDateTime::fromSecsSinceEpoch(fileName.toLongLong()).toString("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(saved.value("title").toString(), started);
    EXPECT_EQ(saved.value("time").toString(), started);
    EXPECT_TRUE(saved.value("models").toArray().isEmpty());
    EXPECT_GE(child.recordingFrames(), 1600);
    EXPECT_FALSE(
        QFile::exists(child.home.filePath("state/" + QCoreApplication::applicationName() + "/recording.json")));
}

// The mending of a CAF file a recorder never closed, and the removal of one
// without sound, each found through the note at start-up.
TEST(Shutdown, AnUnfinishedRecordingWithoutSoundIsRemoved)
{
    QTemporaryDir dir;
    const QString state = dir.filePath("state");
    const QByteArray savedState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state.toUtf8());
    TestEnv::resetDefaults();
    struct Case {
        const char* name;
        QByteArray bytes;
        UnfinishedRecording::Outcome outcome;
    };
    QByteArray header("caff\x00\x01\x00\x00", 8);
    auto chunk = [](const char* type, qint64 size, const QByteArray& body) {
        QByteArray c(type, 4);
        c.resize(12);
        qToBigEndian<qint64>(size, c.data() + 4);
        return c + body;
    };
    QByteArray desc(32, '\0');
    qToBigEndian<double>(16000.0, desc.data());
    desc.replace(8, 4, "lpcm");
    qToBigEndian<quint32>(2, desc.data() + 16);
    qToBigEndian<quint32>(1, desc.data() + 20);
    qToBigEndian<quint32>(1, desc.data() + 24);
    qToBigEndian<quint32>(16, desc.data() + 28);
    const QByteArray prefix = header + chunk("desc", 32, desc);
    const Case cases[] = {
        { "no sound after the header", prefix + chunk("data", 4, QByteArray(4, '\0')),
            UnfinishedRecording::Outcome::removed },
        { "sound, length never written", prefix + chunk("data", 4, QByteArray(4 + 3200, '\x01')),
            UnfinishedRecording::Outcome::saved },
        { "sound with a torn last frame", prefix + chunk("data", 4, QByteArray(4 + 3201, '\x01')),
            UnfinishedRecording::Outcome::saved },
        { "not a recording", QByteArray("RIFF0000WAVE"), UnfinishedRecording::Outcome::removed },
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
        SavedSessionStore("historys").writeAll({});

        EXPECT_EQ(UnfinishedRecording::recover(), c.outcome);
        EXPECT_FALSE(QFile::exists(UnfinishedRecording::notePath()));
        const QJsonArray stored = SavedSessionStore("historys").elements();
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
        } else {
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_TRUE(stored.isEmpty());
        }
    }
    // A second start with no note does nothing.
    EXPECT_EQ(UnfinishedRecording::recover(), UnfinishedRecording::Outcome::none);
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
    TestEnv::resetDefaults();
    const QString path = dir.filePath("1700000000.caf");
    QFile recording(path);
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    recording.write("caff");
    recording.close();
    for (const char* list : { "historys", "historys/../../x" }) {
        SCOPED_TRACE(list);
        SavedSessionStore store(QString::fromUtf8(list));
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

        EXPECT_EQ(UnfinishedRecording::recover(), UnfinishedRecording::Outcome::alreadySaved);
        EXPECT_FALSE(QFile::exists(UnfinishedRecording::notePath()));
        EXPECT_EQ(store.entries().size(), 2);
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(QFileInfo(store.folder()).absolutePath(), SavedSessionStore::rootFolder());
    }
    qputenv("XDG_STATE_HOME", savedState);
}
