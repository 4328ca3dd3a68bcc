#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT (a logout, a shutdown, Ctrl+C in a terminal) as a Qt
// signal on the GUI thread, so that the program ends the way its own quit
// does. The handler only writes the signal's number into a pipe (nothing
// else is safe there); a socket notifier reads it on the event loop. The
// handler is reset after its first run, so a second signal ends the process
// at once when the first one hangs.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    static TerminationSignals& instance();

    // Installs the handlers once; false when the pipe or a handler cannot be
    // set up (the signals then end the process as before).
    bool install();

signals:
    void received(int signal);

private:
    TerminationSignals() = default;
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};
