#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a sound server announces to its clients ("new", "change", "remove"
// on a sink, a module, a client ...), as its own command-line client
// (pactl subscribe) hears it on the one connection it keeps. Made while the
// server takes new clients, that connection goes on hearing while a
// stalled session manager keeps new clients waiting.
class PulseEvents {
public:
    PulseEvents() = default;
    ~PulseEvents();
    PulseEvents(const PulseEvents&) = delete;
    PulseEvents& operator=(const PulseEvents&) = delete;

    // Starts listening to the server of env and waits until the listener
    // hears it (a client of the server's coming); false when it does not.
    bool start(const QProcessEnvironment& env);
    // Every event heard so far, as "new sink", "remove module", ...
    QStringList events();
    // How many of them are this one.
    int count(const QString& event);

private:
    void read();

    QProcess m_process;
    QByteArray m_carry;
    QStringList m_events;
};
