#pragma once

#include "speech/spx/AudioConfig.h"
#include "speech/spx/RecognizerCore.h"
#include "speech/spx/SpeechConfig.h"

#include <QUrl>
#include <memory>

namespace spx {

class SpeechConnection;

// The common part of the speech and translation recognisers: continuous
// recognition of the audio of a push stream, reported through recognizing,
// recognized and canceled handlers on the speech thread; sessionStopped
// comes once when the recognition has ended (after its last result, after
// a stop, or after a cancellation). Every call is safe
// from any thread and returns at once; handlers may be added after the
// start (events before that are not seen by them).
class Recognizer {
public:
    using ResultHandler = RecognizerCore::ResultHandler;
    using CanceledHandler = RecognizerCore::CanceledHandler;
    using SessionHandler = RecognizerCore::SessionHandler;

    virtual ~Recognizer();
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    void addRecognizingHandler(ResultHandler handler);
    void addRecognizedHandler(ResultHandler handler);
    void addCanceledHandler(CanceledHandler handler);
    void addSessionStoppedHandler(SessionHandler handler);

    bool startContinuousRecognition(Error* error = nullptr);
    bool stopContinuousRecognition(Error* error = nullptr);

    // The token of the next connection (the service may close a connection
    // at any time; it is then opened again with this token).
    void setAuthorizationToken(const QString& token);
    QString authorizationToken() const;

    // The service address this recogniser connects to.
    QUrl serviceUrl() const { return m_url; }
    virtual QString description() const = 0;

protected:
    Recognizer(bool translation, const std::shared_ptr<SpeechConfig>& config, const std::shared_ptr<AudioConfig>& audio,
        const QUrl& url);

private:
    std::shared_ptr<RecognizerCore> m_core;
    std::shared_ptr<PushAudioInputStream> m_stream;
    SpeechConnection* m_connection = nullptr;
    QUrl m_url;
};

}
