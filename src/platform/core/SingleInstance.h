#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

// One running copy per user: a second start asks the running copy to bring
// its window to the front and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);

    // True when another copy runs and was asked to come to the front.
    bool activateRunning();
    // Listens for later starts; onActivate runs for each.
    void listen(std::function<void()> onActivate);

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};
