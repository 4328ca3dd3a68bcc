/*
 * Turns one received reply into the set of actions the client then takes. A JSON body is judged by
 * its "isSucceed" flag and its message; the HTTP status and the transport error count only when
 * the body is not JSON. The code only fills in the result, so the caller has to act on it.
 */
#include "network/FReplyEnvelope.h"

#include "platform/core/Log.h"

namespace {
// The phrase means a sign-in on another device. It is looked for anywhere in the message, so other
// words may surround it.
const QString kSignedInElsewhere = QStringLiteral("其他设备登录");

// The "message" of a reply; empty (not null) when there is none.
QString messageOf(const Json& json)
{
    const QString message = json[QStringLiteral("message")].string();
    return message.isNull() ? QStringLiteral("") : message;
}

bool succeeded(FReplyEnvelope::Call call, const Json& json)
{
    const Json flag = json[QStringLiteral("isSucceed")];
    // File uploads take any true-like flag; the other calls want the text "true".
    if (call == FReplyEnvelope::Call::fileUpload)
        return flag.boolean();
    return flag.string() == QLatin1String("true");
}
}

QString FReplyEnvelope::capped(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    // The ellipsis comes on top of the limit: with a limit of 200, a text of 201 characters
    // becomes 200 plus the mark.
    return text.left(limit) + QStringLiteral("…");
}

QString FReplyEnvelope::loggedText(const Json& json)
{
    // Masking comes before the cut, since a secret cut in half might no longer be recognised.
    const QByteArray text = Json(Log::redacted(json.value())).compact();
    if (text.size() <= maxLoggedChars)
        return QString::fromUtf8(text);
    return QString::fromUtf8(text.left(maxLoggedChars)) + QStringLiteral("… (%1 bytes)").arg(text.size());
}

FReplyEnvelope FReplyEnvelope::read(Call call, const Received& received)
{
    FReplyEnvelope out;
    // A blank body stays non-JSON, so even HTTP 200 without content ends as a failure.
    if (!received.body.trimmed().isEmpty())
        out.json = Json::parse(received.body, &out.isJson);

    if (out.isJson) {
        if (succeeded(call, out.json)) {
            out.status = FResponseStatus::success;
            return out;
        }
        out.status = FResponseStatus::unusual;
        out.message = messageOf(out.json);
        // Tested before the plain notice, so that the same words are not shown both as a notice
        // and as the reason for the sign-out.
        if (out.message.contains(kSignedInElsewhere)) {
            out.signOut = SignOutReason::signedInElsewhere;
            out.signOutText = capped(out.message, maxNoticeChars);
            // An upload's caller hears nothing of a session that ended elsewhere.
            out.completes = call == Call::request;
        } else if (!out.message.isEmpty()) {
            out.notice = capped(out.message, maxNoticeChars);
        }
        return out;
    }

    // Drops whatever the parser left, so that a failure carries no JSON.
    out.json = Json();
    out.status = FResponseStatus::failure;
    if (!received.transportError.isEmpty())
        out.message = received.transportError;
    else
        out.message = QStringLiteral("The reply is not JSON (HTTP %1)").arg(received.httpStatus);
    if (received.hasResponse && received.httpStatus == 401) {
        out.signOut = SignOutReason::rejected;
        // A rejected upload signs out without calling back.
        out.completes = call == Call::request;
    } else if (!received.hasResponse) {
        out.networkFailure = call != Call::imageUpload;
    }
    return out;
}
