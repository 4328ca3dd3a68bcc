/*
 * Runs a single-shot timer as a child of the reply, first with the longer queue limit, then with
 * the plain limit from each sign of activity on. On expiry the reply is marked and aborted.
 */
#include "network/FSendDeadline.h"

#include <QNetworkReply>
#include <algorithm>
#include <limits>

namespace {
const char* const kTimedOutProperty = "pxReplyTimedOut";
}

void FSendDeadline::watch(QNetworkReply* reply, int limitMs)
{
    if (reply && limitMs > 0)
        new FSendDeadline(reply, limitMs);
}

bool FSendDeadline::timedOut(const QNetworkReply* reply)
{
    return reply->property(kTimedOutProperty).toBool();
}

FSendDeadline::FSendDeadline(QNetworkReply* reply, int limitMs)
    : QObject(reply)
    , m_reply(reply)
    , m_limitMs(limitMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_reply->isRunning())
            return;
        // Marked before the abort, because abort() emits finished() at once and its handlers may
        // already ask timedOut().
        m_reply->setProperty(kTimedOutProperty, true);
        m_reply->abort();
    });
    connect(reply, &QNetworkReply::socketStartedConnecting, this, &FSendDeadline::restart);
    connect(reply, &QNetworkReply::requestSent, this, &FSendDeadline::restart);
    connect(reply, &QNetworkReply::uploadProgress, this, &FSendDeadline::restart);
    connect(reply, &QNetworkReply::downloadProgress, this, &FSendDeadline::restart);
    connect(reply, &QNetworkReply::finished, &m_timer, &QTimer::stop);
    // Until the transport takes the call up.
    m_timer.start(int(std::min<qint64>(qint64(limitMs) * kQueueLimitFactor, std::numeric_limits<int>::max())));
}

void FSendDeadline::restart()
{
    // A progress signal arriving after the end must not start the stopped timer again.
    if (m_reply->isRunning())
        m_timer.start(m_limitMs);
}
