#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

// One running copy per user: a second start asks the running copy to bring
// its window to the front, or to run a command (one line), and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);

    // True when another copy runs and was asked to come to the front.
    bool activateRunning();
    // True when another copy runs and was handed the command line.
    bool sendToRunning(const QByteArray& command);
    // Listens for later starts; onActivate runs for each that asks for the
    // window, onCommand for each that hands a command (any line but
    // "raise").
    void listen(std::function<void()> onActivate, std::function<void(const QByteArray&)> onCommand = {});

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};
