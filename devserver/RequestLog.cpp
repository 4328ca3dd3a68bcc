/*
 * Composes one line of text from a request and its reply. Query items and JSON bodies pass through
 * the same test for secret names, so a name added there is hidden in both places. The reply is
 * judged by its content type first and by its envelope second.
 */
#include "RequestLog.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

bool RequestLog::isSecretName(const QString& name)
{
    static const QStringList secrets = {
        QStringLiteral("password"),
        QStringLiteral("code"),
        QStringLiteral("verificationcode"),
        QStringLiteral("token"),
        QStringLiteral("key"),
        QStringLiteral("asr_key"),
        QStringLiteral("authorization"),
    };
    // The whole name is compared in lower case, so entries in the list must be lower case too.
    return secrets.contains(name.toLower());
}

QJsonValue RequestLog::masked(const QJsonValue& value)
{
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : value.toArray())
            out.append(masked(item));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        // A secret member is replaced as a whole, even when it holds an object or an array; other
        // members are searched further down.
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), isSecretName(it.key()) ? QJsonValue(QStringLiteral("***")) : masked(it.value()));
        return out;
    }
    // A plain value has no name of its own, so the hiding happens in the object that holds it.
    return value;
}

QString RequestLog::line(const HttpRequest& request, const HttpResponse& response)
{
    QString text = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")) + u' '
        + QString::fromLatin1(request.method) + u' ' + request.path;
    const auto items = request.query.queryItems(QUrl::FullyDecoded);
    if (!items.isEmpty()) {
        QStringList pairs;
        for (const auto& item : items)
            pairs << item.first + u'=' + (isSecretName(item.first) ? QStringLiteral("***") : item.second);
        text += u'?' + pairs.join(u'&');
    }
    // Notes only that a token came along, not which one.
    if (request.hasBearer())
        text += QStringLiteral(" [Bearer ***]");
    if (!request.body.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        // A body that is not JSON has no names to test, so the last branch gives its size instead
        // of its content.
        if (doc.isObject() || doc.isArray()) {
            const QJsonValue shown = masked(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
            text += u' '
                + QString::fromUtf8(shown.isObject() ? QJsonDocument(shown.toObject()).toJson(QJsonDocument::Compact)
                                                     : QJsonDocument(shown.toArray()).toJson(QJsonDocument::Compact));
        } else {
            text += QStringLiteral(" <%1 bytes>").arg(request.body.size());
        }
    }
    text += QStringLiteral(" -> %1").arg(response.status);
    // JSON without an envelope has no outcome to report, so its size is shown.
    if (response.contentType.startsWith("application/json") && !response.isEnvelope()) {
        text += QStringLiteral(" json %1 bytes").arg(response.body.size());
    } else if (response.contentType.startsWith("application/json")) {
        if (response.envelopeSucceeded())
            text += QStringLiteral(" ok");
        else
            text += QStringLiteral(" refused: ") + response.envelopeMessage();
    } else {
        // Drops the parameters of the type: the 401 reply shows as "text/plain 12 bytes".
        text += QStringLiteral(" ") + QString::fromLatin1(response.contentType.split(';').first())
            + QStringLiteral(" %1 bytes").arg(response.body.size());
    }
    return text;
}
