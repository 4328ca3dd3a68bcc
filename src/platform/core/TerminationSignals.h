#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C in a terminal,
// the terminal closing) as a Qt signal on the GUI thread, so that the
// program ends the way its own quit does. This is the program's only signal
// handler. The handler only writes the signal's number into a pipe (nothing
// else is safe there); a socket notifier reads it on the event loop. The
// handler is reset after its first run, so a second signal ends the process
// at once when the first one hangs.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    TerminationSignals() = default;

    // Installs the handlers once; false when the pipe or a handler cannot be
    // set up (the signals then end the process as before).
    bool install();
    // The signals it handles.
    static QList<int> handledSignals();

signals:
    void received(int signal);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};
