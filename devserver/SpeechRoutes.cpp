/*
 * Registers handlers that keep no state of their own: each reads the request context and returns a
 * finished response. Key creation, credential checks and fault arming are left to the websocket
 * hub and the fault store, which the websocket side shares. The synthesis handler checks
 * credential, output format and body in that order, so the synthesiser runs only for a request
 * that passed all three.
 */
#include "SpeechRoutes.h"

#include "Console.h"
#include "DevSynthesizer.h"
#include "Router.h"
#include "SpeechFaults.h"
#include "WebSocketHub.h"

#include <QJsonDocument>
#include <QJsonObject>

void SpeechRoutes::install(Router& router)
{
    router.add("GET", QStringLiteral("/api/Member/GetORVToken"), Router::Access::User, [](RequestContext&) {
        // "result" is a JSON text that holds the key.
        const QJsonObject key { { "asr_key", WebSocketHub::newOrvKey() } };
        return HttpResponse::ok(QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact)));
    });
    // Arms a fault of the cloud speech peer: "kind" as --speech-fault takes it.
    router.add("POST", QStringLiteral("/dev/speech/fault"), Router::Access::Public, [](RequestContext& c) {
        QString error;
        // A spec that can't be armed is answered with the parser's own message and status 400.
        if (!SpeechFaults::arm(c.request.param(QStringLiteral("kind")), &error))
            return HttpResponse::bytes(error.toUtf8(), "text/plain", 400);
        Console::line(QStringLiteral("[speech] fault armed: ") + c.request.param(QStringLiteral("kind")));
        return HttpResponse::bytes("armed", "text/plain");
    });
    router.add("POST", QStringLiteral("/speech/synthesis/cognitiveservices/v1"), Router::Access::Public,
        [](RequestContext& c) {
            if (!WebSocketHub::speechCredentialValid(c.request))
                return HttpResponse::bytes("speech credential missing or unknown", "text/plain", 401);
            // The samples are returned without conversion, so only this one format can be
            // honoured.
            if (c.request.header("x-microsoft-outputformat") != "raw-16khz-16bit-mono-pcm")
                return HttpResponse::bytes("unsupported output format", "text/plain", 400);
            const std::optional<DevSynthesizer::Request> ssml = DevSynthesizer::parseSsml(c.request.body);
            if (!ssml)
                return HttpResponse::bytes("the body is not SSML", "text/plain", 400);
            QString error;
            const std::optional<QByteArray> pcm = DevSynthesizer::speak(ssml->text, ssml->language, &error);
            // Failure here lies with the synthesiser and not with the request, hence 503 instead
            // of 400.
            if (!pcm)
                return HttpResponse::bytes(error.toUtf8(), "text/plain", 503);
            // Logs at most the first 40 characters of the text, which keeps long input to one
            // short entry.
            Console::line(QStringLiteral("[synthesis] %1 (%2, %3): %4 bytes")
                              .arg(ssml->text.left(40), ssml->language, ssml->voice)
                              .arg(pcm->size()));
            return HttpResponse::bytes(*pcm, "application/octet-stream");
        });
}
