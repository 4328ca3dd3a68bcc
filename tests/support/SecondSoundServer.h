#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sys/types.h>
#include <thread>
#include <vector>

// A sound server of its own beside the one scripts/test-env started, the
// way a second desktop session of the same user has one: the same kind of
// server (PX_SOUND_SERVER), in a runtime folder of its own, with a null sink
// "speakers" as the default output and its monitor as the default input.
// Programs reach it through environment(); it stops when this goes.
class SecondSoundServer {
public:
    SecondSoundServer();
    ~SecondSoundServer();
    SecondSoundServer(const SecondSoundServer&) = delete;
    SecondSoundServer& operator=(const SecondSoundServer&) = delete;

    // Starts it and waits until it answers with its defaults set.
    bool start();
    // This process's environment pointed at this server.
    QProcessEnvironment environment() const;

    QString pactl(const QStringList& args, bool* ok = nullptr) const;
    QString defaultSink() const;
    QString defaultSource() const;
    // "name<TAB>arguments" of every loaded module, in load order.
    QStringList modules() const;
    // What went wrong in start(), with the servers' last words.
    QString failure() const { return m_failure; }

    // A PipeWire server has a session manager (WirePlumber) that decides the
    // defaults a moment after they are asked for; the PulseAudio daemon has
    // none.
    bool hasSessionManager() const { return m_sessionManager != nullptr; }
    // Stops and continues this server's own session manager (SIGSTOP,
    // SIGCONT), as a session manager stalled on its disk or on a busy
    // machine. Its process is this object's, never another run's.
    void stopSessionManager();
    void continueSessionManager();
    // The defaults the session manager keeps as the user's choice (its
    // "default.configured.audio.sink" and ".source", by node name), read
    // through the manager itself: when they come, it has handled everything
    // asked of it before. Nothing when it does not answer within the guard.
    struct Configured {
        QString sink;
        QString source;
        bool operator==(const Configured&) const = default;
    };
    std::optional<Configured> configuredDefaults() const;
    // The same as the session manager has stored them in its state file.
    Configured storedDefaults() const;
    // The defaults in use and kept once the session manager has handled
    // everything asked of it so far: it answers a request made after them,
    // and a second one after the defaults it decided on the way. Nothing
    // when it does not answer.
    struct Defaults {
        QString sink;
        QString source;
        Configured configured;
        bool operator==(const Defaults&) const = default;
    };
    std::optional<Defaults> settledDefaults() const;
    // For a test that stops the session manager: starts the server (the
    // test fails when it cannot), skips the test where the server has no
    // session manager, and gives the user's defaults as it settled on them.
    // The caller returns when the test is skipped or failed.
    void startForStalls(Defaults& settled);

    // This process's sound clients talk to the server while it lives.
    class Use {
    public:
        explicit Use(const SecondSoundServer& server);
        ~Use();

    private:
        QByteArray m_before;
    };
    // The server's session manager stopped while it lives.
    class Stall {
    public:
        explicit Stall(SecondSoundServer& server)
            : m_server(server)
        {
            m_server.stopSessionManager();
        }
        ~Stall() { m_server.continueSessionManager(); }

    private:
        SecondSoundServer& m_server;
    };

    // The session manager stopped and continued in turn, each for periodMs,
    // while it lives (a session manager stalling on and off on a busy
    // machine); it ends with the session manager continued.
    class Flapping {
    public:
        Flapping(SecondSoundServer& server, int periodMs);
        ~Flapping();
        Flapping(const Flapping&) = delete;
        Flapping& operator=(const Flapping&) = delete;
        // How often it was continued so far.
        int continued() const { return m_continued.load(); }

    private:
        void run(pid_t pid, int periodMs);
        std::mutex m_lock;
        std::condition_variable m_wake;
        bool m_ending = false;
        std::atomic<int> m_continued { 0 };
        std::thread m_thread;
    };

private:
    void signalSessionManager(int signo);
    bool startProcess(const QString& program, const QStringList& args);
    QString logs() const;

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QString m_failure;
    QProcess* m_sessionManager = nullptr;
};

std::ostream& operator<<(std::ostream& out, const SecondSoundServer::Defaults& defaults);
