#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Reads and changes the test sound server through its own command-line
// client, independent of the code under test.
// The readers take the environment that names the server (PULSE_SERVER,
// XDG_RUNTIME_DIR); by default this process's own.
namespace PulseTestTools {
QString pactl(const QStringList& args, bool* ok = nullptr,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
QString defaultSink(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
QString defaultSource(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
// "name<TAB>arguments" of every loaded module, in load order.
QStringList modules(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
// Loads a module and gives its index, or -1.
int loadModule(const QString& name, const QStringList& args);
void unloadModule(int index);
void setDefaultSink(const QString& name);
void setDefaultSource(const QString& name);
// Plays raw 16-bit mono PCM at the given rate to a sink; waits for the end.
// underruns, when given, gets the times the player ran dry (the server
// played silence until more came).
bool playRaw(const QString& sink, const QByteArray& pcm, int rate, int* underruns = nullptr);
}

// Puts the server's defaults back as they were when it was made.
class PulseDefaultsKeeper {
public:
    PulseDefaultsKeeper();
    ~PulseDefaultsKeeper();

private:
    QString m_sink;
    QString m_source;
};
