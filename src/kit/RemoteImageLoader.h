#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class ImageView;
class QNetworkAccessManager;
class QNetworkReply;

// Loads pictures from web addresses into image views, with a memory cache
// and a disk cache. Only http and https addresses are loaded; nothing else
// (no login token, no cookies) goes with the request. The last request for
// a view wins: a reply for an address the view no longer wants is dropped.
class RemoteImageLoader : public QObject {
    Q_OBJECT
public:
    RemoteImageLoader();

    // Shows the placeholder at once (a null placeholder clears the view),
    // then the picture when it arrives. Returns at once.
    void setImage(ImageView* view, const QString& address, const QImage& placeholder = QImage());
    // The same with a named image as placeholder (e.g. "login_nodata").
    void setImage(ImageView* view, const QString& address, const QString& placeholderName);

    static bool isLoadable(const QUrl& url);
    // The address the view waits for or shows ("" when none).
    static QString boundAddress(const ImageView* view);

    void clearMemoryCache();
    void clearDiskCache();
    int inFlight() const { return int(m_replies.size()); }

    static constexpr qint64 kMaxBytes = 20 * 1024 * 1024;
    static constexpr int kTimeoutMs = 30000;

private:
    void load(ImageView* view, const QString& address);
    void start(const QUrl& url);
    void finished(QNetworkReply* reply, const QUrl& url);
    void deliver(const QUrl& url, const QImage& image);

    QNetworkAccessManager* m_manager = nullptr;
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<QPointer<ImageView>>> m_waiting;
    QHash<QString, QPointer<QNetworkReply>> m_replies;
};
