/*
 * Gives the live end-to-end tests their shared steps: running the sound tools, pointing a program
 * at a development server on this machine, signing in the demo user and opening an interpreting
 * window. Network calls are made to block by waiting on a flag that the reply's callback sets, or
 * on the reply itself, while events go on being handled. The fixture builds on these steps: it
 * redirects the endpoints before the first request, and on the way out stops the session before
 * the window and the program go. For sound, spoken files are played into a null sink, and a
 * recorder on a source's raw samples tells how loud and how long the sound was.
 */
#include "LiveE2e.h"

#include "DevServerProcess.h"
#include "app/PXGlobalOptionManager.h"
#include "kit/LoadingView.h"
#include "kit/ProgressHUD.h"
#include "live/PXTranslatePagerVC.h"
#include "live/TranslateOptionView.h"
#include "network/FNetworkTool.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/ui/WindowHost.h"
#include "program/LiveWiring.h"
#include "program/Program.h"
#include "program/ProgramWiring.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "speech/session/LiveSession.h"
#include "support/ShownHud.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace LiveE2e {

// Blocks without turning the event loop until the tool ends. A tool that cannot start, runs out of
// time, crashes or exits with another code than 0 gives false. `out` is filled even when the exit
// code is not 0, so check the result first.
bool run(const QString& program, const QStringList& args, QByteArray* out, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An empty string stands for a failed call as well as for empty output; NullSink's destructor
// relies on this to know that there is no earlier source to put back.
QString pactl(const QStringList& arguments)
{
    QByteArray out;
    if (!run(QStringLiteral("pactl"), arguments, &out))
        return QString();
    return QString::fromUtf8(out).trimmed();
}

void aimAtServer(Endpoints& e, const DevServerProcess& server)
{
    aimAtPort(e, server.port());
}

void aimAtPort(Endpoints& e, quint16 port)
{
    const QString from = QStringLiteral("127.0.0.1:8765");
    const QString to = QStringLiteral("127.0.0.1:%1").arg(port);
    for (QString* field : { &e.recognizerURL, &e.recognizerAltURL, &e.translateURL, &e.translateAltURL, &e.shareURL,
             &e.speechRecognitionURL, &e.speechTranslationURL, &e.speechSynthesisURL })
        field->replace(from, to);
    e.baseURL = QStringLiteral("http://") + to;
    e.testServerURL.clear();
}

// The kind is percent-encoded because it may hold characters such as the @ in
// "empty-translation@2".
bool armSpeechFault(const DevServerProcess& server, const QString& kind)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(server.baseUrl() + "/dev/speech/fault?kind=" + QUrl::toPercentEncoding(kind)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = network.post(request, QByteArray("{}"));
    TestEnv::waitFor([reply] { return reply->isFinished(); });
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}

// Sets the fault for one path of the server. It stays a server setting after this call, so a test
// that goes on with the same server sets the kind "none" to lift it.
bool setServerFault(const DevServerProcess& server, const QString& path, const QString& kind)
{
    QNetworkAccessManager network;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("path"), path);
    query.addQueryItem(QStringLiteral("kind"), kind);
    QNetworkReply* reply
        = network.get(QNetworkRequest(QUrl(server.baseUrl() + "/dev/fault?" + query.toString(QUrl::FullyEncoded))));
    TestEnv::waitFor([reply] { return reply->isFinished(); });
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}

// Gives back a window whose session is already running, or null with the reason in `why`. The
// endpoints are aimed before the sign-in, which makes the first requests, and the microphone
// option is set before the window is built.
WindowHost* startChildSession(Program& program, quint16 port, bool micRelay, QString* why)
{
    // Keeps the first reason: a detailed "sign-in refused: ..." from signIn() is not replaced by
    // the general "the sign-in failed".
    const auto fail = [why](const QString& step) -> WindowHost* {
        if (why && why->isEmpty())
            *why = step;
        return nullptr;
    };
    aimAtPort(program.endpoints(), port);
    if (!signIn(program.network(), program.userSession(), QStringLiteral("2468"), why))
        return fail(QStringLiteral("the sign-in failed"));
    ProgramWiring::installShutdownHandling(program);
    program.options().setIsMicRelay(micRelay);
    auto* window = new WindowHost();
    window->setStyleMask(15);
    auto* vc
        = new PXTranslatePagerVC(LiveWiring::services(program), program.screens(), LiveWiring::pagerHooks(program));
    window->setContentController(vc);
    window->resize(900, 300);
    window->show();
    // The session is started only after both language lists are filled and the tip is gone. Each
    // wait has its own kWaitMs, so a slow start can take several times that long.
    if (!TestEnv::waitFor([vc] { return vc->leftLanguages.size() > 0 && vc->rightLanguages.size() > 0; }, kWaitMs))
        return fail(QStringLiteral("the language lists did not come"));
    if (!TestEnv::waitFor([vc] { return !vc->tipView()->isAttached(); }, kWaitMs))
        return fail(QStringLiteral("the window's tip stayed"));
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    if (!TestEnv::waitFor([&program] { return program.liveSession().state() == LiveSessionState::running; }, kWaitMs))
        return fail(QStringLiteral("the session did not run"));
    return window;
}

// Two requests in a fixed order: the login yields the token, which is handed to the session before
// the user record is asked for. `why` must not be null and should come in empty, since the timeout
// texts are written only into an empty string.
bool signIn(FNetworkTool& network, UserSession& users, const QString& fixedCode, QString* why)
{
    bool done = false;
    bool ok = false;
    const QJsonObject params { { "type", 11 }, { "account", "demo" }, { "password", "demo1234" },
        { "num", "1700000000000.1" }, { "code", fixedCode } };
    network.request(
        "/api/Member/NewLogin", "POST", params, [&](FResponseStatus status, const Json& reply, const QString& message) {
            ok = status == FResponseStatus::success;
            if (ok)
                users.signIn(reply["result"]["token"].string());
            else
                *why = QStringLiteral("sign-in refused: ") + message;
            done = true;
        });
    // A refusal has already put its message into `why`; if it is still empty here, no answer came
    // in time.
    if (!TestEnv::waitFor([&] { return done; }, kWaitMs) || !ok) {
        if (why->isEmpty())
            *why = QStringLiteral("no answer to the sign-in");
        return false;
    }
    // Without this reset the second wait would end at once on the first answer's flags.
    done = false;
    ok = false;
    network.request(
        "/api/Member/getuserinfo", "GET", {}, [&](FResponseStatus status, const Json& reply, const QString& message) {
            ok = status == FResponseStatus::success;
            if (ok)
                users.setUser(UserBaseModel::initFromJSON(reply["result"]));
            else
                *why = QStringLiteral("user record refused: ") + message;
            done = true;
        });
    if (!TestEnv::waitFor([&] { return done; }, kWaitMs) || !ok) {
        if (why->isEmpty())
            *why = QStringLiteral("no answer to the user record");
        return false;
    }
    return users.isSignedIn();
}

// The defaults are wiped before the program is built, so it starts without an earlier run's
// settings. wired() runs after the endpoints are aimed and before the sign-in, so what it changes
// is in force for the first request.
void Fixture::SetUp()
{
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    ASSERT_TRUE(dir.isValid());
    TestEnv::wipeDefaults();
    harness = std::make_unique<ProgramHarness>(true);
    aimAtServer(harness->program().endpoints(), server);
    wired();
    QString why;
    ASSERT_TRUE(signIn(harness->program().network(), harness->program().userSession(), QStringLiteral("2468"), &why))
        << why.toStdString();
}

// Unlike startChildSession() this leaves the session unstarted, and a failed wait is only
// recorded: the controller is returned either way. The window stays in `window` for TearDown() to
// delete.
PXTranslatePagerVC* Fixture::openInterpretingWindow()
{
    window = new WindowHost();
    window->setStyleMask(15);
    auto* vc = new PXTranslatePagerVC(LiveWiring::services(harness->program()), harness->program().screens(),
        LiveWiring::pagerHooks(harness->program()));
    window->setContentController(vc);
    window->resize(900, 300);
    window->show();
    EXPECT_TRUE(
        TestEnv::waitFor([vc] { return vc->leftLanguages.size() > 0 && vc->rightLanguages.size() > 0; }, kWaitMs));
    EXPECT_TRUE(TestEnv::waitFor([vc] { return !vc->tipView()->isAttached(); }, kWaitMs));
    return vc;
}

// The session is stopped first and gets 200 ms of events to wind down while its window still
// exists. The harness goes last, because the steps before it still reach the options and the user
// session through its program.
void Fixture::TearDown()
{
    harness->program().liveSession().stop();
    TestEnv::spin(200);
    delete window.data();
    QFile log(TestEnv::outputDir() + QLatin1Char('/') + m_logName);
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        log.write(server.lines().join(u'\n').toUtf8() + '\n');
    if (!recording.isEmpty())
        QFile::remove(recording);
    ShownHud::hideAll();
    harness->program().options().reset();
    harness->program().userSession().clearToken();
    TestEnv::spin(50);
    harness.reset();
}

// Flushed because standard output into a pipe is buffered in blocks; a parent process waiting for
// this line would otherwise not see it in time.
void sayOnConsole(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

ConsoleProcess::~ConsoleProcess()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Error output is merged into standard output, so waitForText() finds a text from either. A
// non-empty `env` replaces the whole environment and has to be complete.
void ConsoleProcess::start(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
}

// Searches everything collected since the start, so a text that came earlier is found at once. The
// wait also ends when the process does, and the read after it picks up the last output.
bool ConsoleProcess::waitForText(const QString& text, int timeoutMs)
{
    TestEnv::waitFor(
        [&] {
            process.waitForReadyRead(10);
            out += QString::fromUtf8(process.readAll());
            return out.contains(text) || process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    out += QString::fromUtf8(process.readAll());
    return out.contains(text);
}

// Does not ask the process to end; it only collects output until it does. True needs a normal exit
// with code 0.
bool ConsoleProcess::finish(int timeoutMs)
{
    // A guard against a hang only.
    const bool ended = TestEnv::waitFor(
        [&] {
            process.waitForReadyRead(10);
            out += QString::fromUtf8(process.readAll());
            return process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    out += QString::fromUtf8(process.readAll());
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// All or nothing: one failed sentence gives an empty list, so callers compare the size. Files are
// named by position, s0.wav, s1.wav, so a second call in the same folder overwrites them.
QStringList speak(const QString& folder, const QStringList& sentences)
{
    QStringList files;
    for (int i = 0; i < sentences.size(); ++i) {
        const QString file = QDir(folder).filePath(QStringLiteral("s%1.wav").arg(i));
        if (!run(QStringLiteral("espeak-ng"), { "-v", "en-us", "-w", file, sentences[i] }, nullptr, kWaitMs))
            return {};
        files << file;
    }
    return files;
}

// Returns once the player has ended. It waits through TestEnv::waitFor() and not run(), so that a
// program in this process goes on handling events while the sound plays.
bool play(const QString& file, const QString& sink)
{
    QProcess player;
    player.start(QStringLiteral("paplay"), { "--device=" + sink, file });
    if (!player.waitForStarted(5000))
        return false;
    const bool finished = TestEnv::waitFor([&] { return player.state() == QProcess::NotRunning; }, kWaitMs);
    if (!finished) {
        player.kill();
        player.waitForFinished(1000);
    }
    return finished && player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0;
}

// ---- NullSink -------------------------------------------------------------

NullSink::NullSink(const QString& name, bool asDefaultInput)
    : m_name(name)
{
    // Read before the sink is loaded, as loading it may already change the default; the destructor
    // puts this one back.
    m_sourceBefore = pactl({ QStringLiteral("get-default-source") });
    QByteArray index;
    if (!run(QStringLiteral("pactl"),
            { QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + name },
            &index))
        return;
    // The tool prints the new module's index, which unloading needs. It stays empty when loading
    // failed, and then nothing is unloaded.
    m_module = QString::fromLatin1(index).trimmed();
    if (!asDefaultInput) {
        m_ok = true;
        return;
    }
    // The sound server takes the new default in its own time (the monitor
    // may not be a source yet when the sink is loaded): the sink is ready
    // once the server reports its monitor as the default input, so that
    // whatever remembers the defaults next remembers this one.
    m_ok = TestEnv::waitFor([this] {
        if (pactl({ QStringLiteral("get-default-source") }) == monitor())
            return true;
        run(QStringLiteral("pactl"), { QStringLiteral("set-default-source"), monitor() });
        TestEnv::spin(100);
        return false;
    });
}

// The earlier default is restored while the sink still exists, and only if it differs now; then
// the module is unloaded.
NullSink::~NullSink()
{
    if (!m_sourceBefore.isEmpty() && pactl({ QStringLiteral("get-default-source") }) != m_sourceBefore)
        run(QStringLiteral("pactl"), { QStringLiteral("set-default-source"), m_sourceBefore });
    if (!m_module.isEmpty())
        run(QStringLiteral("pactl"), { QStringLiteral("unload-module"), m_module });
}

// ---- MonitorRecorder ------------------------------------------------------

MonitorRecorder::~MonitorRecorder()
{
    stop();
}

// Can be called again: an earlier recording is stopped and its samples dropped. The fixed format,
// 16-bit little-endian mono at 16000 Hz, is what peak() and receivedMs() count on.
bool MonitorRecorder::start(const QString& source)
{
    stop();
    m_chunks.clear();
    m_carry.clear();
    m_process = std::make_unique<QProcess>();
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(), [this] { read(); });
    m_process->start(QStringLiteral("parec"),
        { QStringLiteral("--device=") + source, QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
            QStringLiteral("--channels=1"), QStringLiteral("--raw"), QStringLiteral("--latency-msec=50") });
    m_clock.start();
    return m_process->waitForStarted(5000);
}

void MonitorRecorder::stop()
{
    if (!m_process)
        return;
    // Takes what has already arrived, then cuts the signals so that the kill and the wait below
    // cannot call read() again.
    read();
    m_process->disconnect();
    m_process->kill();
    m_process->waitForFinished(2000);
    m_process.reset();
}

// A read may end in the middle of a 2-byte sample. Of 7 bytes, 7 / 2 * 2 = 6 are stored and the
// last one is put in front of the next read. Each chunk is stamped with its arrival time since
// start().
void MonitorRecorder::read()
{
    if (!m_process)
        return;
    QByteArray bytes = m_carry + m_process->readAllStandardOutput();
    const qsizetype whole = bytes.size() / 2 * 2;
    m_carry = bytes.mid(whole);
    bytes.truncate(whole);
    if (!bytes.isEmpty())
        m_chunks.append({ m_clock.elapsed(), bytes });
}

// Chunks count whole, by arrival time, from `fromMs` up to but not including `toMs`; a negative
// `toMs` means no end. Without a matching chunk the result is 0.
int MonitorRecorder::peak(qint64 fromMs, qint64 toMs) const
{
    int loudest = 0;
    for (const auto& [at, bytes] : m_chunks) {
        if (at < fromMs || (toMs >= 0 && at >= toMs))
            continue;
        // Widened to int before abs(), so the lowest sample, -32768, gives 32768 without overflow.
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            loudest = std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(bytes.constData() + i))));
    }
    return loudest;
}

// Length of the sound received, not time passed: 32000 bytes are 16000 samples, so 1000 ms. A
// carried odd byte is not counted.
qint64 MonitorRecorder::receivedMs() const
{
    qint64 bytes = 0;
    for (const auto& chunk : m_chunks)
        bytes += chunk.second.size();
    return bytes / 2 * 1000 / 16000;
}

}
