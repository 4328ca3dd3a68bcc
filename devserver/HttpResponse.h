#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One HTTP reply. The account server's calls answer with the envelope
// {"isSucceed", "message", "result"} as JSON.
struct HttpResponse {
    // How the reply goes out: answered, answered and then the connection
    // closed without the answer saying so, the connection closed without an
    // answer, or never answered (the development server's fault switches).
    enum class Delivery { Answer, AnswerThenHangUp, Close, Never };

    int status = 200;
    Delivery delivery = Delivery::Answer;
    // An answer goes out this long after the request came in (a fault
    // switch's delay).
    int delayMs = 0;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;

    // {"isSucceed": true, "message": "", "result": result}, plus any extra
    // top-level members.
    static HttpResponse ok(const QJsonValue& result = QJsonValue(QJsonValue::Null), const QJsonObject& extra = {});
    // {"isSucceed": false, "message": message, "result": null}
    static HttpResponse fail(const QString& message, int status = 200);
    // 401 with a plain-text body (no envelope).
    static HttpResponse unauthorized();
    static HttpResponse bytes(const QByteArray& data, const QByteArray& contentType, int status = 200);

    // Reads back the envelope's flag and message (for the request log).
    bool isEnvelope() const;
    bool envelopeSucceeded() const;
    QString envelopeMessage() const;

    // With keepAlive, the answer says "Connection: keep-alive", else
    // "Connection: close"; with sayConnection false it names neither.
    QByteArray serialize(bool keepAlive, bool sayConnection = true) const;
    static QByteArray reasonPhrase(int status);
};
