/*
 * Plays the service's side of one client connection. Text and binary frames are parsed into the
 * same message form and logged; audio then goes to the cutter, whose events handle() turns into
 * JSON answers that send() frames with the current turn's request id. A turn opens with its first
 * audio message and closes on an empty body or through an armed fault. The closed, stalled and
 * holding flags decide whether input still has an effect and whether answers leave at once, wait
 * or vanish. The object lives until its socket disconnects, so timers and slots are bound to it as
 * their context.
 */
#include "SpeechPeerSession.h"

#include "Console.h"
#include "DevSpeechText.h"
#include "SpeechFaults.h"
#include "SpeechMessageLog.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QtEndian>
#include <utility>

namespace {
// Splits at line feeds and trims, which also removes the carriage returns. Only the first colon
// separates name from value, so a timestamp keeps its own colons. Path goes to its own output
// instead of the list; without one the result is false and the callers drop the frame.
bool readHeaders(const QByteArray& block, QString& path, QList<QPair<QString, QString>>& headers)
{
    for (const QByteArray& line : block.split('\n')) {
        const int colon = line.indexOf(':');
        // Covers both a line without a colon (-1) and one with an empty name (0).
        if (colon <= 0)
            continue;
        const QString name = QString::fromLatin1(line.left(colon).trimmed());
        const QString value = QString::fromLatin1(line.mid(colon + 1).trimmed());
        if (name.compare(QLatin1String("path"), Qt::CaseInsensitive) == 0)
            path = value;
        else
            headers.append({ name, value });
    }
    return !path.isEmpty();
}

// Where the samples start when the body opens with a RIFF/WAVE header.
int pcmOffset(const QByteArray& body)
{
    if (body.size() < 12 || !body.startsWith("RIFF") || body.mid(8, 4) != "WAVE")
        return 0;
    // The chunks follow the 12-byte RIFF/WAVE header, each with a 4-byte id and a 4-byte
    // little-endian size. With a 16-byte first chunk the walk goes from 12 to 12 + 8 + 16 = 36; if
    // "data" stands there, the samples start at 44.
    qint64 pos = 12;
    while (pos + 8 <= body.size()) {
        const quint32 size = qFromLittleEndian<quint32>(body.constData() + pos + 4);
        if (body.mid(pos, 4) == "data")
            return int(pos + 8);
        // Summed in 64 bits, since a chunk size near the 32-bit limit would overflow an int and
        // send the walk backwards.
        pos += 8 + qint64(size);
    }
    // No data chunk was found, so the whole body counts as header and the caller is left with no
    // samples.
    return int(body.size());
}

// One tick is 100 ns, so an offset of 250 ms is sent as 2,500,000. The products are computed as
// double, which holds such whole numbers exactly.
constexpr qint64 kTicksPerMs = 10000;

int nextSession()
{
    static int n = 0;
    return ++n;
}
}

// The first match wins, whatever its case. A missing header and an empty one both come back as an
// empty string, which is why callers test isEmpty().
QString SpeechPeerSession::Message::header(const QString& name) const
{
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return QString();
}

SpeechPeerSession::SpeechPeerSession(QWebSocket* socket, bool translation, const QStringList& targets,
    const QString& path, const QStringList& handshakeHeaders, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_session(nextSession())
    , m_translation(translation)
    , m_targets(targets)
{
    // The session takes ownership, so the socket is destroyed along with it.
    socket->setParent(this);
    SpeechMessageLog::write(QJsonObject {
        { "session", m_session }, { "handshake", path }, { "headers", QJsonArray::fromStringList(handshakeHeaders) } });
    connect(socket, &QWebSocket::binaryMessageReceived, this, &SpeechPeerSession::onBinary);
    connect(socket, &QWebSocket::textMessageReceived, this, &SpeechPeerSession::onText);
    // Runs once the connection is gone, whichever side ended it. A turn.end still waiting for
    // telemetry is settled here, as no message can follow.
    connect(socket, &QWebSocket::disconnected, this, [this] {
        if (m_awaitingTelemetry)
            noteTelemetry(false);
        // 32000 bytes are one second of 16 kHz, 16-bit mono, so 80000 bytes print as 2.5. The byte
        // total spans all turns, while the utterance count comes from the cutter, which a turn-end
        // fault replaces.
        Console::line(QStringLiteral("[speech] connection closed after %1 s of audio, %2 utterances")
                          .arg(m_audioBytes / 32000.0, 0, 'f', 1)
                          .arg(m_cutter.utterances()));
        SpeechMessageLog::write(QJsonObject { { "session", m_session }, { "closed", true } });
        // Deferred, because this runs inside a signal of the socket, a child of this object:
        // deleting at once would destroy the sender while it is still emitting.
        deleteLater();
    });
    // Asked once, at connection time; onBinary() acts on the answer when samples arrive.
    m_closeAtAudio = SpeechFaults::takeAcceptClose();
}

void SpeechPeerSession::refuse(const QString& reason)
{
    Console::line(QStringLiteral("[speech] refused: ") + reason);
    SpeechMessageLog::write(QJsonObject { { "session", m_session }, { "refused", reason } });
    if (m_socket)
        m_socket->close(QWebSocketProtocol::CloseCodeWrongDatatype, reason);
}

// Clearing the flag first gives each awaited turn.end a single verdict: true from a telemetry text
// message, false from another text message, from audio or from the disconnect.
void SpeechPeerSession::noteTelemetry(bool followed)
{
    m_awaitingTelemetry = false;
    Console::line(followed ? QStringLiteral("[speech] telemetry followed turn.end")
                           : QStringLiteral("[speech] no telemetry after turn.end"));
    SpeechMessageLog::write(QJsonObject { { "session", m_session }, { "telemetryAfterTurnEnd", followed } });
}

void SpeechPeerSession::logMessage(const Message& message, bool binary)
{
    if (!SpeechMessageLog::enabled())
        return;
    QJsonObject headers;
    QJsonArray names;
    // Ids and timestamps differ from run to run, so only their names are logged; the other headers
    // keep their values too.
    for (const auto& [name, value] : message.headers) {
        names.append(name);
        const QString lower = name.toLower();
        if (lower != QLatin1String("x-requestid") && lower != QLatin1String("x-timestamp"))
            headers.insert(name, value);
    }
    QJsonObject line { { "session", m_session }, { "path", message.path }, { "binary", binary },
        { "headerNames", names }, { "headers", headers } };
    const QString requestId = message.header(QStringLiteral("X-RequestId"));
    if (!requestId.isEmpty()) {
        // The size is read before the insertion, so the first id becomes 1 and the second 2, and a
        // repeated id keeps its number.
        if (!m_requestIds.contains(requestId))
            m_requestIds.insert(requestId, int(m_requestIds.size()) + 1);
        line.insert("request", m_requestIds.value(requestId));
    }
    if (binary) {
        line.insert("bytes", int(message.body.size()));
        line.insert("riff", message.body.startsWith("RIFF"));
        line.insert("end", message.body.isEmpty());
    }
    SpeechMessageLog::write(line);
}

void SpeechPeerSession::onText(const QString& frame)
{
    const QByteArray bytes = frame.toUtf8();
    // A frame without a blank line is all headers and has an empty body.
    const int split = bytes.indexOf("\r\n\r\n");
    Message message;
    if (!readHeaders(split < 0 ? bytes : bytes.left(split), message.path, message.headers))
        return;
    message.body = split < 0 ? QByteArray() : bytes.mid(split + 4);
    // Logged before the closed check, so messages that arrive after accept-close still appear in
    // the record.
    logMessage(message, false);
    if (m_closed)
        return;
    const QString path = message.path.toLower();
    Console::line(QStringLiteral("[speech] ") + message.path);
    // Handled before the check below, which would otherwise count the telemetry message itself as
    // proof that none came.
    if (path == QLatin1String("telemetry")) {
        if (m_awaitingTelemetry)
            noteTelemetry(true);
        return;
    }
    if (m_awaitingTelemetry)
        noteTelemetry(false);
    if (path == QLatin1String("speech.config") && message.header(QStringLiteral("X-RequestId")).isEmpty())
        refuse(QStringLiteral("speech.config without X-RequestId"));
}

void SpeechPeerSession::onBinary(const QByteArray& frame)
{
    if (frame.size() < 2)
        return;
    // The first two bytes give the header length, high byte first: 0x00 0x50 means 80 header
    // bytes, and the body starts at 82. A length that reaches past the frame drops it.
    const int length = qFromBigEndian<quint16>(frame.constData());
    if (2 + length > frame.size())
        return;
    Message message;
    if (!readHeaders(frame.mid(2, length), message.path, message.headers))
        return;
    message.body = frame.mid(2 + length);
    logMessage(message, true);
    if (m_closed)
        return;
    if (message.path.compare(QLatin1String("audio"), Qt::CaseInsensitive) != 0)
        return;
    if (m_awaitingTelemetry)
        noteTelemetry(false);
    const QString requestId = message.header(QStringLiteral("X-RequestId"));
    if (requestId.isEmpty()) {
        refuse(QStringLiteral("audio without X-RequestId"));
        return;
    }
    // Audio of a turn this peer ended, still on its way, belongs to no turn.
    if (!m_endedRequestId.isEmpty() && requestId == m_endedRequestId)
        return;
    // The first audio message's id becomes the turn's id and must be stored before turn.start goes
    // out, since send() stamps each answer with it.
    if (!m_turnOpen) {
        m_turnOpen = true;
        m_requestId = requestId;
        send(QStringLiteral("turn.start"),
            QJsonObject { { "context", QJsonObject { { "serviceTag", "development" } } } });
    }
    // A body that opens with RIFF passes on to the cutter as usual; the next one without it, even
    // an empty one, triggers the close. The closed flag is set because frames may still arrive
    // after close(), and they are then only logged.
    if (m_closeAtAudio && !message.body.startsWith("RIFF")) {
        // The turn started; it ends with the first samples, before any
        // utterance could.
        Console::line(QStringLiteral("[speech] fault: closing the connection it accepted"));
        SpeechMessageLog::write(QJsonObject { { "session", m_session }, { "fault", "accept-close" } });
        m_closed = true;
        m_socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("development fault"));
        return;
    }
    if (message.body.isEmpty()) {
        // Whatever the cutter still yields is answered before turn.end, so an utterance cut off by
        // the end of the audio gets its result inside its own turn.
        handle(m_cutter.finish());
        endTurn();
        return;
    }
    const QByteArray pcm = message.body.mid(pcmOffset(message.body));
    m_audioBytes += pcm.size();
    handle(m_cutter.feed(pcm));
}

// Returns true when a fault has played, and handle() then drops the event and the rest of its
// batch. Only progress events are looked at here; faults of a final phrase are taken in handle().
// Since take() disarms what it returns, it may be asked only once per event.
bool SpeechPeerSession::faultFor(const UtteranceCutter::Event& event)
{
    if (event.kind != UtteranceCutter::Event::Kind::Progress)
        return false;
    const SpeechFaults::Fault fault = SpeechFaults::take(event.utterance, false, event.lengthMs);
    switch (fault.kind) {
    case SpeechFaults::Kind::Drop1006:
    case SpeechFaults::Kind::Drop1011: {
        const bool abrupt = fault.kind == SpeechFaults::Kind::Drop1006;
        Console::line(QStringLiteral("[speech] fault: dropping the connection in utterance %1 (%2)")
                          .arg(event.utterance)
                          .arg(abrupt ? 1006 : 1011));
        SpeechMessageLog::write(QJsonObject { { "session", m_session }, { "fault", abrupt ? 1006 : 1011 } });
        // abort() drops the TCP connection without a close frame, while the other branch sends one
        // with code 1011. The disconnect handler may run before either call returns; its deferred
        // deletion keeps this object valid until then.
        if (abrupt)
            m_socket->abort();
        else
            m_socket->close(QWebSocketProtocol::CloseCodeBadOperation, QStringLiteral("development fault"));
        return true;
    }
    case SpeechFaults::Kind::TurnEnd:
        Console::line(QStringLiteral("[speech] fault: ending the turn in utterance %1").arg(event.utterance));
        SpeechMessageLog::write(QJsonObject { { "session", m_session }, { "fault", "turn-end" } });
        // With the turn closed, audio still carrying this id would open a new turn at once;
        // onBinary() compares against it and ignores that audio.
        m_endedRequestId = m_requestId;
        endTurn();
        // The next turn counts its audio and its utterances afresh.
        m_cutter = UtteranceCutter();
        // The fresh cutter numbers its utterances from the start again. If the old number stayed,
        // an utterance with the same number in the next turn would get no speech.startDetected.
        m_startedUtterance = 0;
        return true;
    case SpeechFaults::Kind::Stall:
        stall();
        return true;
    default:
        return false;
    }
}

// The TCP socket under this session's websocket: the hub keeps it as its
// child; the two share the client's port.
static QTcpSocket* transportOf(QObject* hub, const QWebSocket* socket)
{
    if (!hub || !socket)
        return nullptr;
    // QWebSocket doesn't expose its TCP socket, so it is found by its pair of ports. Without a
    // match stall() can still silence the answers, but not the reading.
    for (QTcpSocket* tcp : hub->findChildren<QTcpSocket*>()) {
        if (tcp->peerPort() == socket->peerPort() && tcp->localPort() == socket->localPort())
            return tcp;
    }
    return nullptr;
}

void SpeechPeerSession::stall()
{
    Console::line(QStringLiteral("[speech] fault: the connection stops answering"));
    SpeechMessageLog::write(QJsonObject { { "session", m_session }, { "fault", "stall" } });
    m_stalled = true;
    // Nothing the client sends is read any more, so pings go unanswered.
    m_transport = transportOf(parent(), m_socket);
    if (m_transport)
        m_transport->blockSignals(true);
    // After a minute the dead connection is torn down. Signals are unblocked before the abort, so
    // that the websocket learns of the disconnect and the session can clean up. Both pointers are
    // checked because either socket may be gone by then.
    QTimer::singleShot(60000, this, [this] {
        if (m_transport) {
            m_transport->blockSignals(false);
            m_transport->abort();
        }
        if (m_socket)
            m_socket->abort();
    });
}

// Sends the frames in the order they were built, with the timestamps they got then. The queue is
// emptied in the same step, so a later hold starts with none of them.
void SpeechPeerSession::release()
{
    m_holding = false;
    const QStringList held = std::exchange(m_held, {});
    for (const QString& frame : held) {
        if (m_socket)
            m_socket->sendTextMessage(frame);
    }
}

// Works through the events in order. The socket and the stall flag are tested for each event,
// because an earlier one in the same batch may have ended the connection.
void SpeechPeerSession::handle(const QList<UtteranceCutter::Event>& events)
{
    for (const UtteranceCutter::Event& e : events) {
        if (!m_socket || m_stalled)
            return;
        if (faultFor(e))
            return;
        const bool final = e.kind == UtteranceCutter::Event::Kind::End;
        // Announces each utterance once, at whichever of its events comes first, so even one that
        // arrives only as an End event is started before it is ended.
        if (m_startedUtterance != e.utterance) {
            m_startedUtterance = e.utterance;
            send(QStringLiteral("speech.startDetected"), QJsonObject { { "Offset", double(e.startMs) * kTicksPerMs } });
        }
        const QString text
            = final ? DevSpeechText::final(e.utterance, e.lengthMs) : DevSpeechText::interim(e.utterance, e.lengthMs);
        QJsonObject body { { "Offset", double(e.startMs) * kTicksPerMs },
            { "Duration", double(e.lengthMs) * kTicksPerMs } };
        bool untranslated = false;
        if (final) {
            // The offset is the utterance's end: a start at 1200 ms and a length of 800 ms give
            // 2000 ms, or 20,000,000 ticks.
            send(QStringLiteral("speech.endDetected"),
                QJsonObject { { "Offset", double(e.startMs + e.lengthMs) * kTicksPerMs } });
            // Taken after speech.endDetected has gone out, so a hold starts with the phrase
            // itself.
            const SpeechFaults::Fault fault = SpeechFaults::take(e.utterance, true);
            if (fault.kind == SpeechFaults::Kind::PhraseStatus) {
                Console::line(QStringLiteral("[speech] fault: answering utterance %1 with %2")
                                  .arg(e.utterance)
                                  .arg(fault.status));
                SpeechMessageLog::write(QJsonObject { { "session", m_session }, { "fault", fault.status } });
                send(m_translation ? QStringLiteral("translation.phrase") : QStringLiteral("speech.phrase"),
                    QJsonObject {
                        { "RecognitionStatus", fault.status }, { "Offset", body.value("Offset") }, { "Duration", 0 } });
                // The error phrase replaces the result, so this utterance gets no text.
                continue;
            }
            if (fault.kind == SpeechFaults::Kind::LateFinal) {
                Console::line(QStringLiteral("[speech] fault: holding the answers from utterance %1 for %2 ms")
                                  .arg(e.utterance)
                                  .arg(fault.delayMs));
                SpeechMessageLog::write(QJsonObject { { "session", m_session }, { "fault", "late-final" } });
                // Set before the phrase is built, so this phrase and all later answers, turn.end
                // included, queue in send() until the timer calls release().
                m_holding = true;
                QTimer::singleShot(fault.delayMs, this, &SpeechPeerSession::release);
            }
            if (fault.kind == SpeechFaults::Kind::EmptyTranslation && m_translation) {
                Console::line(
                    QStringLiteral("[speech] fault: answering utterance %1 with empty translations").arg(e.utterance));
                SpeechMessageLog::write(QJsonObject { { "session", m_session }, { "fault", "empty-translation" } });
                untranslated = true;
            }
            body.insert("RecognitionStatus", "Success");
        }
        if (!m_translation) {
            body.insert(final ? "DisplayText" : "Text", text);
            send(final ? QStringLiteral("speech.phrase") : QStringLiteral("speech.hypothesis"), body);
        } else {
            body.insert("Text", text);
            QJsonArray translations;
            // An empty-translation fault keeps one entry per target language and the recognised
            // text; only the translated texts are blank, and the status still says Success.
            for (const QString& target : m_targets)
                translations.append(QJsonObject { { "Language", target },
                    { "Text", untranslated ? QString() : DevSpeechText::translated(target, text) } });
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

// turn.end still carries the finished turn's id; the next audio message that isn't ignored opens a
// new turn under its own id.
void SpeechPeerSession::endTurn()
{
    send(QStringLiteral("turn.end"), QJsonObject());
    m_turnOpen = false;
    m_awaitingTelemetry = true;
}

void SpeechPeerSession::send(const QString& path, const QJsonObject& body)
{
    if (!m_socket || m_stalled)
        return;
    const QString timestamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    // The JSON is appended after the placeholders are filled, so a percent sign in recognised text
    // can't be taken for one.
    const QString frame = QStringLiteral("X-RequestId:%1\r\nX-Timestamp:%2\r\nContent-Type:application/json; "
                                         "charset=utf-8\r\nPath:%3\r\n\r\n")
                              .arg(m_requestId, timestamp, path)
        + QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
    // Frames queue complete, so release() needs to add nothing to them.
    if (m_holding)
        m_held.append(frame);
    else
        m_socket->sendTextMessage(frame);
}
