/*
 * Fetches pictures by address and hands them to the views that asked. load() writes the wanted
 * address onto the view, answers from memory when it can, and otherwise queues the view and calls
 * start() unless a reply for that address is under way. finished() decodes and caches, then
 * deliver() serves the queue. The fully encoded address is the shared key of m_memory, m_waiting
 * and m_replies. Views are held by QPointer, so one destroyed while waiting is skipped.
 */
#include "kit/RemoteImageLoader.h"

#include "kit/ImageView.h"
#include "platform/core/ImageBytes.h"
#include "platform/core/Log.h"
#include "platform/core/OwnFolder.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

static const char* const kBoundProperty = "px_remote_image_address";

RemoteImageLoader::RemoteImageLoader()
    : m_memory(64 * 1024) // cost in KiB
{
    m_manager = new QNetworkAccessManager(this);
    // Redirects are followed except from https to http, which ends the reply with an error and
    // leaves the placeholder.
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    auto* disk = new QNetworkDiskCache(this);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
    OwnFolder::make(dir);
    disk->setCacheDirectory(dir);
    // The cache makes its folders inside with the usual mode: they are the
    // user's alone, as the folder that holds them.
    OwnFolder::makeTreeOwnerOnly(dir);
    disk->setMaximumCacheSize(50 * 1024 * 1024);
    m_manager->setCache(disk);
}

bool RemoteImageLoader::isLoadable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

QString RemoteImageLoader::boundAddress(const ImageView* view)
{
    return view ? view->property(kBoundProperty).toString() : QString();
}

void RemoteImageLoader::setImage(ImageView* view, const QString& address, const QString& placeholderName)
{
    if (!view)
        return;
    view->setImageName(placeholderName);
    load(view, address);
}

void RemoteImageLoader::setImage(ImageView* view, const QString& address, const QImage& placeholder)
{
    if (!view)
        return;
    if (placeholder.isNull())
        view->clear();
    else
        view->setImage(placeholder);
    load(view, address);
}

void RemoteImageLoader::load(ImageView* view, const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isLoadable(url)) {
        // Emptying the property also cuts off an older request of this view: its reply no longer
        // matches in deliver().
        view->setProperty(kBoundProperty, QString());
        if (!address.isEmpty())
            Log::line(QStringLiteral("image address refused: ") + address);
        return;
    }
    const QString key = url.toString(QUrl::FullyEncoded);
    // Bound before the cache is asked: if the view wanted A and now gets B from memory, A's later
    // reply finds B here and leaves the view alone.
    view->setProperty(kBoundProperty, key);
    if (QImage* cached = m_memory.object(key)) {
        view->setImage(*cached);
        return;
    }
    QList<QPointer<ImageView>>& waiting = m_waiting[key];
    if (!waiting.contains(QPointer<ImageView>(view)))
        waiting.append(view);
    if (!m_replies.value(key))
        start(url);
}

void RemoteImageLoader::start(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_manager->get(request);
    const QString key = url.toString(QUrl::FullyEncoded);
    m_replies.insert(key, reply);
    // Tests the bytes received, not the announced total, which can be unknown. Past 20,971,520
    // bytes abort() ends the reply with an error, so finished() takes its failure branch.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finished(reply, url); });
}

void RemoteImageLoader::finished(QNetworkReply* reply, const QUrl& url)
{
    reply->deleteLater();
    const QString key = url.toString(QUrl::FullyEncoded);
    // Removed on failure too, so that a later load() of the address starts a new request.
    if (m_replies.value(key) == reply)
        m_replies.remove(key);
    QImage image;
    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray data = reply->readAll();
        image = ImageBytes::decode(data);
        if (image.isNull())
            Log::line(QStringLiteral("image not decodable: ") + key);
    } else {
        Log::line(QStringLiteral("image load failed: %1 (%2)").arg(key, reply->errorString()));
    }
    // The cost is in KiB, at least 1: 1000 x 1000 pixels of 4 bytes are 4,000,000 bytes and cost
    // 3906 of 65536. QCache deletes an object dearer than the whole limit at once, so delivery
    // uses image, not the cached copy.
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), int(std::max<qint64>(1, image.sizeInBytes() / 1024)));
    deliver(url, image);
}

void RemoteImageLoader::deliver(const QUrl& url, const QImage& image)
{
    const QString key = url.toString(QUrl::FullyEncoded);
    // Taken out before any view is touched, and on failure as well, so no old waiter is left for
    // the next request.
    const QList<QPointer<ImageView>> waiting = m_waiting.take(key);
    if (image.isNull())
        return; // the placeholder stays
    for (const QPointer<ImageView>& view : waiting) {
        // A view that asked for another address since then keeps that one.
        if (view && boundAddress(view) == key)
            view->setImage(image);
    }
}

void RemoteImageLoader::clearMemoryCache()
{
    m_memory.clear();
}

void RemoteImageLoader::clearDiskCache()
{
    if (auto* cache = m_manager->cache())
        cache->clear();
}
