// Not opened by the program: kept for the real-time transcription socket that no session starts; only tests and fuzz
// targets use it.
#pragma once

#include "records/LanguageListModel.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/share/WsClient.h"
#include "speech/share/standalone/PXSocketCallBackStyle.h"

#include <QNetworkRequest>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Client of a cloud real-time transcription service: JSON instructions start
// and stop a transcription task, the microphone starts when the service is
// ready, and interim (kind 0) and sentence-final (kind 1) texts are
// reported. No screen uses it yet; the owner opens it on a request of its
// own and sends the audio.
class PXAliSocket {
public:
    // The microphone it starts is the recorders' one.
    explicit PXAliSocket(PXRecorderManager& recorders);
    ~PXAliSocket();
    PXAliSocket(const PXAliSocket&) = delete;
    PXAliSocket& operator=(const PXAliSocket&) = delete;

    std::shared_ptr<WsClient> socket;
    std::optional<QString> token;
    std::optional<LanguageListModel> from;
    std::function<void(bool)> socketisConnectedRelay;
    std::function<void(const QString& text, int kind)> translateResultSubject;
    // Starts the microphone when the service is ready: the recorders' one
    // unless the owner (or a test) gives another.
    std::function<void()> startRecorder;

    void open(const QNetworkRequest& request);
    void bind(WsClient& client);

    // Sends the start or stop instruction; other names and a missing source
    // language send nothing.
    void sendInstruction(PXSocketCallBackStyle style);
    // The instruction's JSON text (the source's originalKey as "appkey");
    // empty when nothing would be sent.
    QString instructionText(PXSocketCallBackStyle style) const;

    void handleText(const QString& text);
};
