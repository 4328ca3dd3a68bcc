// The cloud speech service's websocket messages: text frames (header block,
// blank line, body) and binary frames (header length, header block, body),
// the recognition and translation results their JSON bodies carry, and the
// RIFF/WAVE header reader.
#include "FuzzSupport.h"
#include "speech/spx/SpeechConnection.h"
#include "speech/spx/SpeechMessage.h"

using spx::SpeechConnection;
using spx::SpeechMessage;

namespace {

void results(const SpeechMessage& message)
{
    for (const bool final : { false, true }) {
        const spx::RecognitionResult result = SpeechConnection::readResult(message, final);
        if (result.reason == spx::ResultReason::NoMatch)
            FUZZ_CHECK(result.text.isEmpty() && result.translations.isEmpty());
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const QByteArray input = fuzz::bytes(data, size);

    if (const std::optional<SpeechMessage> message = SpeechMessage::parseText(QString::fromUtf8(input))) {
        results(*message);
        (void)message->header(QStringLiteral("X-RequestId"));
    }
    if (const std::optional<SpeechMessage> message = SpeechMessage::parseBinary(input)) {
        results(*message);
        const int offset = SpeechMessage::wavDataOffset(message->body);
        FUZZ_CHECK(offset >= 0 && offset <= message->body.size());
    }
    const int offset = SpeechMessage::wavDataOffset(input);
    FUZZ_CHECK(offset >= 0 && offset <= input.size());

    // The body as a phrase of each kind.
    for (const char* path : { "speech.phrase", "translation.phrase", "speech.hypothesis", "translation.hypothesis" }) {
        SpeechMessage message;
        message.path = QString::fromLatin1(path);
        message.body = input;
        results(message);
    }
    return 0;
}
