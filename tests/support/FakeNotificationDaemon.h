#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The desktop's notification service (org.freedesktop.Notifications) on
// the test's session bus, for programs that ask for it as they start and
// tell the user when it is missing: it takes every notice and shows none.
// A service that already holds the name (a desktop's own) is left to serve.
class FakeNotificationDaemon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    FakeNotificationDaemon() = default;
    ~FakeNotificationDaemon() override;

    // Serves on the session bus; false when there is no bus, or the name
    // is free and could not be taken.
    bool start();

public slots:
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
        const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);

private:
    bool m_registered = false;
    uint m_last = 0;
};
