/*
 * Builds and sends a signed POST with an empty body. The constructor sets the address and the
 * fixed headers; authorize signs those values with the current date, adds the two headers that
 * depend on it and goes on to httpPost, which sends whatever headers holds. The date of the last
 * signing is shared by the process behind a mutex.
 */
#include "speech/cloud/standalone/TokenHttpRequest.h"

#include "platform/core/Queue.h"

#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>

namespace {
QMutex& dateMutex()
{
    static QMutex m;
    return m;
}
QString& lastDate()
{
    static QString d;
    return d;
}
}

TokenHttpRequest::TokenHttpRequest(const QString& gatewayHost)
{
    // Without a host the address stays empty, which httpPost answers with none instead of sending.
    if (!gatewayHost.isEmpty())
        httpRequest = QUrl(QStringLiteral("https://") + gatewayHost + QLatin1String(kResourcePath));
    headers.insert(QStringLiteral("Content-Type"), QLatin1String(kContentType));
    headers.insert(QStringLiteral("Accept"), QLatin1String(kAccept));
    // Qt does not decompress a reply when this header is set by hand, so the body is asked for
    // uncompressed.
    headers.insert(QStringLiteral("Accept-Encoding"), QStringLiteral("identity"));
    headers.insert(QStringLiteral("Content-MD5"), QLatin1String(kContentMd5));
}

QString TokenHttpRequest::getGMTDate(const QDateTime& time)
{
    // GMT is literal text in the pattern, so the time must be converted first: 10:05 at UTC+2 is
    // written as 08:05:00 GMT. The fixed locale keeps day and month names English on every system.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
}

QString TokenHttpRequest::getSign(const QString& text, const QString& accessKeySecret)
{
    // The raw digest has 20 bytes, which Base64 turns into 28 characters.
    const QByteArray digest
        = QMessageAuthenticationCode::hash(text.toUtf8(), accessKeySecret.toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toBase64());
}

QString TokenHttpRequest::stringToSign(const QString& date)
{
    // The order of the lines is part of the signature, and the values must match the headers sent;
    // both sides use the same constants.
    return QStringList { QStringLiteral("POST"), QLatin1String(kAccept), QLatin1String(kContentMd5),
        QLatin1String(kContentType), date, QLatin1String(kResourcePath) }
        .join(QLatin1Char('\n'));
}

QString TokenHttpRequest::lastRequestDate()
{
    QMutexLocker lock(&dateMutex());
    return lastDate();
}

void TokenHttpRequest::authorize(
    const QString& accessKeyId, const QString& accessKeySecret, QObject* context, Completion done)
{
    // Taken once, because the signed date and the Date header must be the same text even when the
    // second changes in between.
    const QString date = getGMTDate();
    {
        QMutexLocker lock(&dateMutex());
        lastDate() = date;
    }
    headers.insert(QStringLiteral("Date"), date);
    const QString signature = getSign(stringToSign(date), accessKeySecret);
    headers.insert(
        QStringLiteral("Authorization"), QStringLiteral("acs ") + accessKeyId + QLatin1Char(':') + signature);
    httpPost(context, std::move(done));
}

void TokenHttpRequest::httpPost(QObject* context, Completion done)
{
    // The completion runs later, and only while its context lives (always
    // without one): with nothing to ask the answer still comes as a reply would.
    const Completion finish = Queue::completion(context, std::move(done));
    if (!httpRequest.isValid() || httpRequest.host().isEmpty()) {
        finish(std::nullopt);
        return;
    }
    // The manager lives as long as its one request.
    auto* manager = new QNetworkAccessManager();
    QNetworkRequest request(httpRequest);
    for (auto it = headers.begin(); it != headers.end(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = manager->post(request, QByteArray());
    QObject::connect(reply, &QNetworkReply::finished, manager, [manager, reply, finish] {
        // An error status such as 403 still counts as a reply and its body is passed on; only a
        // request that ended before a status arrived gives none.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
        // Both are deleted later, since this runs inside the reply's own signal.
        reply->deleteLater();
        manager->deleteLater();
        if (answered)
            finish(QString::fromUtf8(body));
        else
            finish(std::nullopt);
    });
}
