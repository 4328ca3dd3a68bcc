#pragma once

// Shared pieces of the end-to-end tests that drive live speech through the
// development server and the test sound server: the server's addresses,
// the demo sign-in, spoken sentences from espeak-ng, playback into a sink,
// a null sink of a test's own and a recorder of a sink's monitor.

#include "DevServerProcess.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "support/program/ProgramHarness.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class FNetworkTool;
class Program;
class PXTranslatePagerVC;
class UserSession;

namespace LiveE2e {

constexpr int kWaitMs = 30000;

// Runs a program to its end; true when it exited with 0. Its standard
// output goes to *out when asked for.
bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr, int timeoutMs = 20000);

// pactl's trimmed output, empty when it failed.
QString pactl(const QStringList& arguments);

// Every build address of the development server in the endpoints, aimed at
// the test's own instance on its free port.
void aimAtServer(Endpoints& endpoints, const DevServerProcess& server);
// The same for the server on a port (a child process that was told it).
void aimAtPort(Endpoints& endpoints, quint16 port);

// Arms a fault of the server's speech peer (kind as the server's
// /dev/speech/fault takes it; "none" disarms), as a developer would.
bool armSpeechFault(const DevServerProcess& server, const QString& kind);
// Sets the server's fault switch on a path prefix (kind as its /dev/fault
// takes it; "none" clears it).
bool setServerFault(const DevServerProcess& server, const QString& path, const QString& kind);

// Signs in through the client as the seeded demo user with the server's
// fixed code and keeps the token and the user in the session, as the
// sign-in screen does. False (and why) when a call failed.
bool signIn(FNetworkTool& network, UserSession& users, const QString& fixedCode, QString* why);

// In a child process that a test starts and ends itself: signs the demo user
// in against the server on `port` with the fixed code, installs the
// program's quit handling and starts a session in the interpreting window
// (on the microphone or the computer's own sound). The window, which the
// caller deletes before the program goes; none (and why) when a step did
// not come.
WindowHost* startChildSession(Program& program, quint16 port, bool micRelay, QString* why);

// The fixture of the tests that drive a live tool window: the development
// server with the fixed code "2468" and a folder of the test's own; the
// program wired against the server (wired() may change it further) with the
// demo user signed in. Afterwards the live session is stopped, the window
// deleted, the server's console kept as logName among the test output, the
// recording (when one was kept) removed.
class Fixture : public ::testing::Test {
protected:
    explicit Fixture(QString logName)
        : m_logName(std::move(logName))
    {
    }

    void SetUp() override;
    void TearDown() override;
    // After the wiring, before the sign-in.
    virtual void wired() { }
    // The interpreting window as the options object opens it, on screen
    // (held by window) and with both language lists loaded.
    PXTranslatePagerVC* openInterpretingWindow();

    DevServerProcess server { QStringList { "--fixed-code", "2468" } };
    QTemporaryDir dir;
    std::unique_ptr<ProgramHarness> harness;
    QPointer<WindowHost> window;
    QString recording;

private:
    QString m_logName;
};

// A line on this process's console, written out at once (a child a test
// starts tells the test what it did).
void sayOnConsole(const QString& line);

// A process a test starts, its console (standard output and error) read as
// it comes. A process still running when this goes is killed.
class ConsoleProcess {
public:
    ConsoleProcess() = default;
    ~ConsoleProcess();
    ConsoleProcess(const ConsoleProcess&) = delete;
    ConsoleProcess& operator=(const ConsoleProcess&) = delete;

    void start(const QString& program, const QStringList& args, const QProcessEnvironment& env);
    // Waits until the console holds the text (false when the process ended
    // first or the time bound passed).
    bool waitForText(const QString& text, int timeoutMs = kWaitMs * 2);
    // Waits for the end; true when it ended with 0.
    bool finish(int timeoutMs = kWaitMs * 2);
    qint64 pid() const { return process.processId(); }

    QProcess process;
    QString out;
};

// espeak-ng says each sentence (American English) into a WAV file in the
// folder; the files in order, or an empty list when espeak-ng failed.
QStringList speak(const QString& folder, const QStringList& sentences);

// Plays a sound file to a sink and waits for its end.
bool play(const QString& file, const QString& sink);

// A null sink of the test's own, unloaded again when this goes. With
// asDefaultInput its monitor is the default input meanwhile, so that what is
// played into the sink reaches the program as its microphone.
class NullSink {
public:
    NullSink(const QString& name, bool asDefaultInput);
    ~NullSink();
    NullSink(const NullSink&) = delete;
    NullSink& operator=(const NullSink&) = delete;

    bool ok() const { return m_ok; }
    QString name() const { return m_name; }
    QString monitor() const { return m_name + QStringLiteral(".monitor"); }

private:
    QString m_name;
    QString m_sourceBefore;
    QString m_module;
    bool m_ok = false;
};

// Records a source (a sink's monitor) through a PulseAudio record stream as
// 16 kHz mono samples, each chunk marked with the time it arrived.
class MonitorRecorder {
public:
    MonitorRecorder() = default;
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    bool start(const QString& source);
    void stop();
    // Milliseconds since the start.
    qint64 elapsed() const { return m_clock.elapsed(); }
    // The loudest sample of the audio that arrived in [fromMs, toMs).
    int peak(qint64 fromMs, qint64 toMs = -1) const;
    // Milliseconds of audio received so far.
    qint64 receivedMs() const;

private:
    void read();

    std::unique_ptr<QProcess> m_process;
    QElapsedTimer m_clock;
    QList<QPair<qint64, QByteArray>> m_chunks;
    QByteArray m_carry;
};

}
