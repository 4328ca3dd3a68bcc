#pragma once

// The last part of the process's end, after the orderly steps (session
// saved, routing restored, sockets closed) and the event loop: the
// program's services are destroyed and main returns. Nothing there may hold
// the process: from leave() on, it ends within kBoundMs whatever is still
// running (the log flushed first), and when work that nobody waits for
// (a recognition given up at the quit, the start-up's move of the settings
// left where it is) still runs at the end of main, the
// process leaves at once, without running the libraries' own clean-up under
// that work.
class ProcessEnd {
public:
    static constexpr int kBoundMs = 1500;

    ProcessEnd() = default;
    ~ProcessEnd();
    ProcessEnd(const ProcessEnd&) = delete;
    ProcessEnd& operator=(const ProcessEnd&) = delete;

    // Starts the bound; returns the status the process will end with.
    int leave(int status);

    // Held by work on a thread that nobody waits for, while it runs.
    class Unjoined {
    public:
        Unjoined();
        ~Unjoined();
        Unjoined(const Unjoined&) = delete;
        Unjoined& operator=(const Unjoined&) = delete;
    };
    // How many Unjoined are held now.
    static int unjoined();

private:
    bool m_leaving = false;
    int m_status = 0;
};
