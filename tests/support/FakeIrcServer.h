#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A chat server of the IRC protocol on loopback for a chat client of the
// tests: it welcomes each client under the nick it asks for, joins it to
// one channel with a topic and members, and has the members say their
// lines there; it answers pings and ignores everything else.
class FakeIrcServer : public QObject {
public:
    struct Said {
        QString nick;
        QString text;
    };

    FakeIrcServer(const QString& channel, const QString& topic, const QStringList& members, const QList<Said>& said);

    // Listens on 127.0.0.1 at a port of the system's choice; false when it
    // cannot.
    bool listen();
    quint16 port() const { return m_server.serverPort(); }

private:
    void serve(QTcpSocket* client);
    void welcome(QTcpSocket* client, const QString& nick);

    QTcpServer m_server;
    QString m_channel;
    QString m_topic;
    QStringList m_members;
    QList<Said> m_said;
};
