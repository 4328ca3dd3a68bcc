/*
 * Runs a speech transcription session over a WsClient, sending JSON instructions and acting on the
 * JSON events that come back. The order is fixed by the events: the connection triggers the
 * StartTranscription instruction, the TranscriptionStarted event starts the recorder, and sentence
 * events then deliver their text to translateResultSubject. Without from, no instruction is built
 * and no result is handed on.
 */
#include "speech/share/standalone/PXAliSocket.h"

#include "platform/core/Log.h"
#include "speech/share/standalone/PXInstructionRequestModel.h"
#include "speech/share/standalone/PXResultCallBackModel.h"

#include <QJsonDocument>

// The recorder is looked up when the start comes, not here. The lambda holds a reference, so
// recorders must still exist then.
PXAliSocket::PXAliSocket(PXRecorderManager& recorders)
    : startRecorder([&recorders] { recorders.recorder().start(); })
{
}

PXAliSocket::~PXAliSocket()
{
    // The client's deletion is deferred, so it can outlive this object while its handlers capture
    // this; detach clears them first.
    if (socket)
        socket->detach();
}

void PXAliSocket::open(const QNetworkRequest& request)
{
    socket = WsClient::create();
    // Bound before opening, so that even a failure during open is reported.
    bind(*socket);
    socket->open(request);
}

void PXAliSocket::bind(WsClient& client)
{
    // The relay is checked at each event, so it may be set after the handlers are bound.
    auto report = [this](bool connected) {
        if (socketisConnectedRelay)
            socketisConnectedRelay(connected);
    };
    client.handlers.connected = [this, report] {
        Log::line(QStringLiteral("websocket is connected"));
        // WsClient marks itself connected before calling this handler, so the instruction is not
        // dropped. It is queued before the relay hears true, ahead of anything a listener sends in
        // response.
        sendInstruction(PXSocketCallBackStyle::StartTranscription);
        report(true);
    };
    client.handlers.disconnected = [report](const QString&, int) {
        Log::line(QStringLiteral("断开成功--"));
        report(false);
    };
    client.handlers.text = [this](const QString& text) { handleText(text); };
    client.handlers.binary = [](const QByteArray&) { Log::line(QStringLiteral("binary--")); };
    client.handlers.error = [report](const QString& error) {
        report(false);
        Log::line(QStringLiteral("error--") + error);
    };
    client.handlers.cancelled = [report] {
        report(false);
        Log::line(QStringLiteral("cancelled--"));
    };
}

QString PXAliSocket::instructionText(PXSocketCallBackStyle style) const
{
    if (!from)
        return QString();
    PXHeaderRequestModel header;
    header.appkey = from->originalKey;
    header.name = socketCallBackStyleName(style);
    PXInstructionRequestModel instruction;
    instruction.header = header;
    if (style == PXSocketCallBackStyle::StartTranscription)
        instruction.payload = PXPayloadRequestModel();
    // The other styles have no instruction. The empty string makes sendInstruction send nothing,
    // as it does when from is not set.
    if (style != PXSocketCallBackStyle::StartTranscription && style != PXSocketCallBackStyle::StopTranscription)
        return QString();
    return QString::fromUtf8(QJsonDocument(instruction.toJson()).toJson(QJsonDocument::Compact));
}

void PXAliSocket::sendInstruction(PXSocketCallBackStyle style)
{
    const QString text = instructionText(style);
    if (text.isEmpty() || !socket)
        return;
    const QString name = socketCallBackStyleName(style);
    // The name is captured by value because the callback runs later, once the frame was handed to
    // the socket.
    socket->sendText(text, [name] { Log::line(QStringLiteral("发送") + name + QStringLiteral("指令成功")); });
}

void PXAliSocket::handleText(const QString& text)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Text that is not a JSON object is dropped without a report, and so is a message without a
    // header or with an unknown name.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const PXResultCallBackModel message = PXResultCallBackModel::fromJson(doc.object());
    if (!message.header)
        return;
    const std::optional<PXSocketCallBackStyle> style = socketCallBackStyleFromName(message.header->name);
    if (!style)
        return;
    // A missing result stays distinct from an empty one: the first is not handed on below, the
    // second is.
    const std::optional<QString> result = message.payload ? message.payload->result : std::nullopt;
    switch (*style) {
    case PXSocketCallBackStyle::StartTranscription:
        Log::line(QStringLiteral("开始转写指令--") + text);
        return;
    case PXSocketCallBackStyle::StopTranscription:
        Log::line(QStringLiteral("停止转写指令--") + text);
        return;
    case PXSocketCallBackStyle::TranscriptionStarted:
        Log::line(QStringLiteral("已经准备好了进行识别，可以开始录音并且发送音频数据--") + text);
        // Recording waits for this event rather than for the connection, so it begins only when
        // the service has announced the transcription as started.
        if (startRecorder)
            startRecorder();
        return;
    case PXSocketCallBackStyle::SentenceBegin:
        return;
    case PXSocketCallBackStyle::TranscriptionResultChanged:
    case PXSocketCallBackStyle::SentenceEnd:
        // The second argument tells a final text from an interim one: SentenceEnd passes 1,
        // TranscriptionResultChanged passes 0.
        if (from && result && translateResultSubject)
            translateResultSubject(*result, *style == PXSocketCallBackStyle::SentenceEnd ? 1 : 0);
        return;
    case PXSocketCallBackStyle::TranscriptionCompleted:
        Log::line(QStringLiteral("表示已经停止了语音转写--") + text);
        return;
    }
}
