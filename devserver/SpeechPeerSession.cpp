#include "SpeechPeerSession.h"

#include "Console.h"
#include "DevSpeechText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QtEndian>

namespace {
struct Message {
    QString path;
    QString requestId;
    QByteArray body;
};

bool readBinary(const QByteArray& frame, Message& out)
{
    if (frame.size() < 2)
        return false;
    const int length = qFromBigEndian<quint16>(frame.constData());
    if (2 + length > frame.size())
        return false;
    for (const QByteArray& line : frame.mid(2, length).split('\n')) {
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QString value = QString::fromLatin1(line.mid(colon + 1).trimmed());
        if (name == "path")
            out.path = value;
        else if (name == "x-requestid")
            out.requestId = value;
    }
    out.body = frame.mid(2 + length);
    return true;
}

// Where the samples start when the body opens with a RIFF/WAVE header.
int pcmOffset(const QByteArray& body)
{
    if (body.size() < 12 || !body.startsWith("RIFF") || body.mid(8, 4) != "WAVE")
        return 0;
    int pos = 12;
    while (pos + 8 <= body.size()) {
        const quint32 size = qFromLittleEndian<quint32>(body.constData() + pos + 4);
        if (body.mid(pos, 4) == "data")
            return pos + 8;
        pos += 8 + int(size);
    }
    return int(body.size());
}

constexpr qint64 kTicksPerMs = 10000;
}

SpeechPeerSession::SpeechPeerSession(QWebSocket* socket, bool translation, const QStringList& targets, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_translation(translation)
    , m_targets(targets)
{
    socket->setParent(this);
    connect(socket, &QWebSocket::binaryMessageReceived, this, &SpeechPeerSession::onBinary);
    connect(socket, &QWebSocket::textMessageReceived, this, &SpeechPeerSession::onText);
    connect(socket, &QWebSocket::disconnected, this, [this] {
        Console::line(QStringLiteral("[speech] connection closed after %1 s of audio, %2 utterances")
                          .arg(m_audioBytes / 32000.0, 0, 'f', 1)
                          .arg(m_cutter.utterances()));
        deleteLater();
    });
}

void SpeechPeerSession::onText(const QString& frame)
{
    const QString path = frame.section(QStringLiteral("Path:"), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!path.isEmpty())
        Console::line(QStringLiteral("[speech] ") + path);
}

void SpeechPeerSession::onBinary(const QByteArray& frame)
{
    Message message;
    if (!readBinary(frame, message) || message.path.compare(QLatin1String("audio"), Qt::CaseInsensitive) != 0)
        return;
    if (!m_turnOpen) {
        m_turnOpen = true;
        m_requestId = message.requestId;
        send(QStringLiteral("turn.start"),
            QJsonObject { { "context", QJsonObject { { "serviceTag", "development" } } } });
    }
    if (message.body.isEmpty()) {
        handle(m_cutter.finish());
        endTurn();
        return;
    }
    const QByteArray pcm = message.body.mid(pcmOffset(message.body));
    m_audioBytes += pcm.size();
    handle(m_cutter.feed(pcm));
}

void SpeechPeerSession::handle(const QList<UtteranceCutter::Event>& events)
{
    for (const UtteranceCutter::Event& e : events) {
        const bool final = e.kind == UtteranceCutter::Event::Kind::End;
        const QString text
            = final ? DevSpeechText::final(e.utterance, e.lengthMs) : DevSpeechText::interim(e.utterance, e.lengthMs);
        QJsonObject body { { "Offset", double(e.startMs) * kTicksPerMs },
            { "Duration", double(e.lengthMs) * kTicksPerMs } };
        if (final) {
            send(QStringLiteral("speech.endDetected"),
                QJsonObject { { "Offset", double(e.startMs + e.lengthMs) * kTicksPerMs } });
            body.insert("RecognitionStatus", "Success");
        } else if (e.lengthMs <= 500) {
            send(QStringLiteral("speech.startDetected"), QJsonObject { { "Offset", double(e.startMs) * kTicksPerMs } });
        }
        if (!m_translation) {
            body.insert(final ? "DisplayText" : "Text", text);
            send(final ? QStringLiteral("speech.phrase") : QStringLiteral("speech.hypothesis"), body);
        } else {
            body.insert("Text", text);
            QJsonArray translations;
            for (const QString& target : m_targets)
                translations.append(
                    QJsonObject { { "Language", target }, { "Text", DevSpeechText::translated(target, text) } });
            QJsonObject translation { { "Translations", translations } };
            if (final)
                translation.insert("TranslationStatus", "Success");
            body.insert("Translation", translation);
            send(final ? QStringLiteral("translation.phrase") : QStringLiteral("translation.hypothesis"), body);
        }
        if (final)
            Console::line(QStringLiteral("[speech] ") + text);
    }
}

void SpeechPeerSession::endTurn()
{
    send(QStringLiteral("turn.end"), QJsonObject());
    m_turnOpen = false;
}

void SpeechPeerSession::send(const QString& path, const QJsonObject& body)
{
    if (!m_socket)
        return;
    const QString timestamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    m_socket->sendTextMessage(QStringLiteral("X-RequestId:%1\r\nX-Timestamp:%2\r\nContent-Type:application/json; "
                                             "charset=utf-8\r\nPath:%3\r\n\r\n")
                                  .arg(m_requestId, timestamp, path)
        + QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
}
