#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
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

private:
    bool startProcess(const QString& program, const QStringList& args);
    QString logs() const;

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QString m_failure;
};
