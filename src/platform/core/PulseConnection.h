#pragma once

#include <QString>
#include <atomic>
#include <functional>

struct pa_mainloop;
struct pa_context;
struct pa_operation;
struct PulseLibrary;

// A short-lived, blocking connection to the PulseAudio server with a hard
// deadline on every step, so that a missing or stuck sound server never
// freezes the caller for longer than the given time. The client library is
// loaded with the first connection; without it no connection is made.
class PulseConnection {
public:
    explicit PulseConnection(const QString& clientName = QStringLiteral("corvel"));
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    bool connect(int timeoutMs);
    bool connected() const { return m_connected; }

    // Connecting in two steps, for a caller that must not give up on a
    // server that answers late: a client that goes away while a PipeWire
    // server's session manager is stalled leaves that server passing no
    // later default change to its other clients. startConnecting sends the
    // request; finishConnecting waits at most timeoutMs for the answer and
    // may be called again while it is pending.
    enum class Progress { ready, pending, failed };
    bool startConnecting();
    Progress finishConnecting(int timeoutMs);
    // While the flag is set (by any thread), every wait gives up at once.
    void setCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    // While this flag is set, a wait lasts at most kHurryMs (a request is
    // still sent, its answer not waited for past that).
    void setHurry(const std::atomic<bool>* hurry) { m_hurry = hurry; }
    static constexpr int kHurryMs = 100;

    struct ServerInfo {
        QString defaultSink;
        QString defaultSource;
        // The name of the machine the server runs on, as it says.
        QString hostName;
    };
    bool serverInfo(ServerInfo& out, int timeoutMs);
    // Where the connection was made ("unix:/run/user/1000/pulse/native",
    // "tcp:host:4713", a bare socket path); empty while not connected.
    QString serverAddress() const;

    // Runs the main loop until the operation is done or the deadline passes
    // (or giveUp, when given, says so); true when it is done.
    bool wait(pa_operation* op, int timeoutMs, const std::function<bool()>& giveUp = {});
    pa_context* context() const { return m_context; }
    // The client library's entry points; only while connected.
    const PulseLibrary& library() const { return *m_pa; }

private:
    bool iterateUntil(const std::function<bool()>& done, int timeoutMs);
    const PulseLibrary* m_pa = nullptr;
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    bool m_connected = false;
    bool m_connecting = false;
    const std::atomic<bool>* m_cancel = nullptr;
    const std::atomic<bool>* m_hurry = nullptr;
};
