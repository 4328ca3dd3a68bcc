/*
 * Masks secrets in two separate ways and writes lines to stderr. JSON values are masked by key
 * name, recursing through objects, arrays and strings that hold JSON; plain text is masked by
 * registered values and patterns. Only the text masking runs on each line, so JSON has to go
 * through redacted before it is turned into text. The registered secrets and the capture function
 * are shared between threads under one mutex.
 */
#include "platform/core/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace {
// Built on first use, so code that runs during static initialisation elsewhere can already take
// the lock.
QMutex& mutex()
{
    static QMutex m;
    return m;
}
QSet<QString>& secrets()
{
    static QSet<QString> s;
    return s;
}
std::function<void(const QString&)>& capture()
{
    static std::function<void(const QString&)> c;
    return c;
}
const QString kMask = QStringLiteral("***");

// How deep JSON texts inside JSON texts are opened; deeper ones stay as they are.
constexpr int kMaxNestedTexts = 4;

QJsonValue redactedValue(const QJsonValue& value, int textDepth);

// A string that is itself a JSON object or array (a reply's "result" that
// carries {"asr_key": ...} as text) is opened, masked and written back
// compact; any other string stays as it is.
QJsonValue redactedText(const QJsonValue& value, int textDepth)
{
    const QString text = value.toString();
    const QString trimmed = text.trimmed();
    // textDepth counts texts opened inside texts, not nested objects or arrays, so it bounds the
    // repeated parsing only.
    if (textDepth >= kMaxNestedTexts || trimmed.size() < 2
        || !(trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('['))))
        return value;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return value;
    const QJsonValue inner = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    const QJsonValue masked = redactedValue(inner, textDepth + 1);
    // Text with nothing to mask goes back as it came, keeping its own spacing and key order.
    if (masked == inner)
        return value;
    const QJsonDocument out = masked.isObject() ? QJsonDocument(masked.toObject()) : QJsonDocument(masked.toArray());
    return QString::fromUtf8(out.toJson(QJsonDocument::Compact));
}

QJsonValue redactedValue(const QJsonValue& value, int textDepth)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // A secret key's value is replaced whole, even a number, object or array. Null stays
            // visible, which shows that the field was empty.
            if (Log::isSecretKey(it.key()) && !it.value().isNull() && !it.value().isUndefined())
                it.value() = kMask;
            else
                it.value() = redactedValue(it.value(), textDepth);
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i)
            array[i] = redactedValue(array.at(i), textDepth);
        return array;
    }
    if (value.isString())
        return redactedText(value, textDepth);
    return value;
}
}

namespace Log {

bool isSecretKey(const QString& key)
{
    // Names compare without case, "_" or "-": "login_token", "accessToken",
    // "asr_key" and "newPassword" are secrets by their last word.
    QString name = key.toLower();
    name.remove(QLatin1Char('_'));
    name.remove(QLatin1Char('-'));
    static const QStringList endings = {
        QStringLiteral("password"),
        QStringLiteral("pwd"),
        QStringLiteral("token"),
        QStringLiteral("key"),
        QStringLiteral("authorization"),
        QStringLiteral("verificationcode"),
    };
    // "code" has to be the whole name: "code" and "verification_code" are secret, "errorCode" is
    // not.
    return name == QStringLiteral("code")
        || std::any_of(endings.begin(), endings.end(), [&](const QString& ending) { return name.endsWith(ending); });
}

QJsonValue redacted(const QJsonValue& value)
{
    return redactedValue(value, 0);
}

void addSecret(const QString& value)
{
    if (value.size() < 4)
        return;
    QMutexLocker lock(&mutex());
    secrets().insert(value);
}

QString redactText(const QString& text)
{
    QString out = text;
    {
        QMutexLocker lock(&mutex());
        for (const QString& secret : std::as_const(secrets()))
            out.replace(secret, kMask);
    }
    // The match ends at whitespace, a quote, a comma or a closing brace, so JSON around the token
    // stays readable.
    static const QRegularExpression bearer(QStringLiteral("Bearer\\s+[^\\s\",}]+"));
    out.replace(bearer, QStringLiteral("Bearer ***"));
    // Query parameters with a secret name ("password=", "user[token]=", also
    // percent-encoded), wherever a URL shows up in a line, error texts included.
    static const QRegularExpression query(QStringLiteral("([?&])([^=&\\s\"#?]+)=([^&\\s\"#]*)"));
    static const QRegularExpression brackets(QStringLiteral("[\\[\\]]"));
    QString masked;
    qsizetype last = 0;
    // Match offsets refer to out, so out stays unchanged until the loop ends and the result grows
    // in masked. For "?a=1&token=xyz&b=2" the value spans 11 to 14: masked becomes
    // "?a=1&token=***", last becomes 14, and the tail "&b=2" is added afterwards.
    auto it = query.globalMatch(out);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString name = QUrl::fromPercentEncoding(m.captured(2).toUtf8());
        // "user%5Btoken%5D" decodes to "user[token]" and splits into "user" and "token"; one
        // secret segment is enough to mask the value.
        const QStringList segments = name.split(brackets, Qt::SkipEmptyParts);
        if (std::none_of(segments.begin(), segments.end(), [](const QString& seg) { return isSecretKey(seg); }))
            continue;
        masked += out.mid(last, m.capturedStart(3) - last) + kMask;
        last = m.capturedEnd(3);
    }
    if (last > 0)
        out = masked + out.mid(last);
    return out;
}

void line(const QString& text)
{
    const QString safe = redactText(text);
    std::function<void(const QString&)> sink;
    {
        QMutexLocker lock(&mutex());
        // Copied under the lock and called after its release: the mutex is not recursive, so a
        // sink that logs or registers a secret would otherwise deadlock.
        sink = capture();
    }
    if (sink)
        sink(safe);
    const QByteArray bytes = safe.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

// An empty function turns capturing off; lines go to stderr either way.
void setCapture(std::function<void(const QString&)> c)
{
    QMutexLocker lock(&mutex());
    capture() = std::move(c);
}

}
