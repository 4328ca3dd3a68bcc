#pragma once

#include <QObject>
#include <QTimer>

class QNetworkReply;

// The time limit of one call, counted from when the transport takes it up:
// when it starts to connect a socket for it or sends it on a connection it
// keeps, not while the call waits in the transport's queue of calls to the
// same host (at most six go to one host at a time). Every byte that goes
// out or comes in starts the count again, so a long answer that keeps
// coming is not cut. A call the transport has not taken up yet (queued, or
// its host still being looked up) has kQueueLimitFactor times the limit, so
// that nothing waits for ever. When the time passes, the call is aborted
// and marked as timed out (timedOut()).
class FSendDeadline : public QObject {
    Q_OBJECT
public:
    static constexpr int kQueueLimitFactor = 4;

    // Watches the reply (and goes with it).
    static void watch(QNetworkReply* reply, int limitMs);
    static bool timedOut(const QNetworkReply* reply);

private:
    FSendDeadline(QNetworkReply* reply, int limitMs);
    void restart();

    QNetworkReply* const m_reply;
    const int m_limitMs;
    QTimer m_timer;
};
