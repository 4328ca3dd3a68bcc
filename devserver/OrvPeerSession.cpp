/*
 * Feeds each binary frame of a socket to the utterance cutter and sends every event that comes
 * back as a JSON text message. The cutter keeps the state between frames, so they must arrive in
 * order. The session owns its socket and ends itself when the socket disconnects.
 */
#include "OrvPeerSession.h"

#include "Console.h"
#include "DevSpeechText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

OrvPeerSession::OrvPeerSession(QWebSocket* socket, const QString& language, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_language(language)
{
    socket->setParent(this);
    connect(socket, &QWebSocket::binaryMessageReceived, this, &OrvPeerSession::onBinary);
    connect(socket, &QWebSocket::textMessageReceived, this,
        [](const QString& text) { Console::line(QStringLiteral("[asr] unexpected text frame: ") + text.left(80)); });
    connect(socket, &QWebSocket::disconnected, this, [this] {
        Console::line(QStringLiteral("[asr] closed with code %1 after %2 frames, %3 utterances")
                          .arg(m_socket ? int(m_socket->closeCode()) : -1)
                          .arg(m_frames)
                          .arg(m_cutter.utterances()));
        // Deletion waits for the event loop, because this runs inside a signal of the socket,
        // which is a child and would be destroyed with the session.
        deleteLater();
    });
}

void OrvPeerSession::onBinary(const QByteArray& frame)
{
    ++m_frames;
    // The number of events need not match the number of frames, so each event gets its own
    // message.
    for (const UtteranceCutter::Event& e : m_cutter.feed(frame)) {
        const bool final = e.kind == UtteranceCutter::Event::Kind::End;
        const QString text
            = final ? DevSpeechText::final(e.utterance, e.lengthMs) : DevSpeechText::interim(e.utterance, e.lengthMs);
        if (m_socket)
            m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(
                QJsonObject { { "text", text },
                    { "type", final ? 2 : 1 } }).toJson(QJsonDocument::Compact)));
        if (final)
            Console::line(QStringLiteral("[asr] ") + text);
    }
}
