/*
 * Plays the server side of an IRC login. Each accepted socket gets its own line reader and nick:
 * NICK stores the name, and the USER after it sets off welcome(), which sends the whole scripted
 * session in one go. A USER that comes before a NICK gets no answer.
 */
#include "support/FakeIrcServer.h"

#include <QTcpSocket>
#include <memory>

namespace {
const QString kHost = QStringLiteral("irc.local");

void send(QTcpSocket* client, const QString& line)
{
    client->write(line.toUtf8() + "\r\n");
}
}

FakeIrcServer::FakeIrcServer(
    const QString& channel, const QString& topic, const QStringList& members, const QList<Said>& said)
    : m_channel(channel)
    , m_topic(topic)
    , m_members(members)
    , m_said(said)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* client = m_server.nextPendingConnection())
            serve(client);
    });
}

bool FakeIrcServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void FakeIrcServer::serve(QTcpSocket* client)
{
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    // Held by this client's readyRead handler, so the nick outlives this call and clients don't
    // share one.
    auto nick = std::make_shared<QString>();
    connect(client, &QTcpSocket::readyRead, this, [this, client, nick] {
        // A line that has arrived in part stays buffered until a later readyRead completes it.
        while (client->canReadLine()) {
            const QString line = QString::fromUtf8(client->readLine()).trimmed();
            const QStringList words = line.split(' ', Qt::SkipEmptyParts);
            if (words.isEmpty())
                continue;
            const QString command = words.first().toUpper();
            if (command == QLatin1String("NICK") && words.size() > 1)
                *nick = words[1];
            else if (command == QLatin1String("USER") && !nick->isEmpty())
                welcome(client, *nick);
            else if (command == QLatin1String("PING"))
                send(client, QStringLiteral(":%1 PONG %1 %2").arg(kHost, words.value(1)));
        }
    });
}

void FakeIrcServer::welcome(QTcpSocket* client, const QString& nick)
{
    send(client, QStringLiteral(":%1 001 %2 :Welcome to the network, %2").arg(kHost, nick));
    send(client, QStringLiteral(":%1 376 %2 :End of the message of the day").arg(kHost, nick));
    send(client, QStringLiteral(":%1!%1@local JOIN %2").arg(nick, m_channel));
    // arg() with several strings fills the places in one pass, so a "%1" inside the topic stays as
    // written.
    send(client, QStringLiteral(":%1 332 %2 %3 :%4").arg(kHost, nick, m_channel, m_topic));
    // The client's own nick leads the names: ann with members bob and eve gives "ann bob eve".
    send(client,
        QStringLiteral(":%1 353 %2 = %3 :%4")
            .arg(kHost, nick, m_channel, (QStringList { nick } + m_members).join(' ')));
    send(client, QStringLiteral(":%1 366 %2 %3 :End of the names").arg(kHost, nick, m_channel));
    for (const Said& s : m_said)
        send(client, QStringLiteral(":%1!%1@local PRIVMSG %2 :%3").arg(s.nick, m_channel, s.text));
}
