#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C in a terminal,
// the terminal closing) as a Qt signal on the GUI thread, so that the
// program ends the way its own quit does. This is the program's only signal
// handler. The handler only writes the signal's number into a pipe (nothing
// else is safe there); a socket notifier reads it on the event loop. The
// handler stays for every later signal: a second one during the quit is
// reported too (the quit may shorten its waits), and never ends the process
// before the session is saved and the sound routing put back.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    TerminationSignals() = default;

    // Installs the handlers once; false when the pipe or a handler cannot be
    // set up (the signals then end the process as before).
    bool install();
    // The signals it handles.
    static QList<int> handledSignals();
    // Whether one of them has come since the handlers were installed, also
    // one the event loop has not read yet (the program is ending).
    static bool anyReceived();

signals:
    void received(int signal);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};
