#pragma once

#include "speech/session/LiveEngine.h"

#include <memory>
#include <optional>

class FNetworkTool;
class OrvTool;

// The operator's streaming recogniser as a live engine: the account server
// issues the key (SpeechTokenApi::operatorToken, "result" a JSON text with
// "asr_key"), then the recogniser's websocket is opened with the key and
// the source language, and audio flows at once. Each text frame
// {"text", "type"} is a text to translate, interim when "type" is 1. A
// refused key ends the start; a refused handshake or a lost connection is
// reported once; each says why first (engineFailed).
class OperatorRecognizerEngine : public LiveEngine {
public:
    // The key is asked for through the REST client.
    OperatorRecognizerEngine(OrvTool& orv, FNetworkTool& network);
    ~OperatorRecognizerEngine() override;

    LiveEngineKind kind() const override { return LiveEngineKind::operatorRecognizer; }
    void start(const LanguageListModel& source, const LanguageListModel& target,
        std::shared_ptr<LiveEngineDelegate> delegate) override;
    void write(const QByteArray& frame) override;
    void end() override;

    // What the user is told when the key cannot be had, when the
    // recogniser refuses the connection, and when an open connection is lost.
    static QString keyFailureText();
    static QString refusedText();
    static QString lostText();

    // The key in a key reply's "result" text; empty when there is none.
    static QString asrKey(const QString& resultText);

    // One text frame of the recogniser: {"text", "type"}, type 1 an interim
    // text and any other type a final one. None for a frame without text.
    struct Frame {
        QString text;
        bool isFinal = false;
    };
    static std::optional<Frame> readFrame(const QString& frame);

private:
    void connectOrv(const QString& key, const QString& language);

    // Shared with the pending key request, which does nothing once the
    // engine has ended.
    struct State {
        bool running = false;
        bool connected = false;
    };
    OrvTool& m_orv;
    FNetworkTool& m_network;
    std::shared_ptr<State> m_state;
    std::shared_ptr<LiveEngineDelegate> m_delegate;
};
