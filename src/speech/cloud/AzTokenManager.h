#pragma once

#include "network/FResponseStatus.h"
#include "speech/cloud/AzRefreshTimer.h"
#include "speech/cloud/AzTokenAction.h"
#include "speech/cloud/AzTokenDelegate.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class FNetworkTool;
class Json;
struct Endpoints;

// Fetches the speech-service token and region from the account server. The
// first token of a session goes to the delegate; while the session runs a new
// token is fetched every 480 s and put into the running translation
// recogniser. A fetch that gets no reply is retried on the same timer, at
// most three times in a row; a refusal by the server stops the refresher.
class AzTokenManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kRefreshIntervalMs = 480 * 1000;
    static constexpr int kMaxRetries = 3;

    // The token is asked for through the REST client and comes encrypted
    // under the key and vector of the endpoints.
    AzTokenManager(const Endpoints& endpoints, FNetworkTool& network, QObject* parent = nullptr);
    ~AzTokenManager() override;

    // The pending one-shot refresh, or none.
    std::unique_ptr<AzRefreshTimer> timer;
    int type = 0;
    QString no;
    int count = 1;
    AzTokenAction action = AzTokenAction::firstToken;
    // Failed fetches retried so far.
    int retry = 0;
    std::optional<QDateTime> lastRequestTime;
    AzTokenDelegate* delegate = nullptr;

    // Fetches one token (also the action of the refresh timer).
    void performRequest();
    // Starts a session's fetching: delegate, first-token action, retry 0, then a fetch.
    // The session's fetches, the refreshes too, name the asker of the start
    // (FNetworkTool::AskedBy), so that their notices go over its window; a
    // first token that does not come is told by the delegate, not by the
    // network notice.
    void start(AzTokenDelegate* receiver);
    // Stops: the pending timer is cancelled and replies of fetches still in
    // flight are ignored. Every session end calls it.
    void stop();
    bool isRunning() const;

    void setTimerFactory(AzRefreshTimer::Factory factory);

private:
    void handleTokenReply(FResponseStatus status, const Json& json, qint64 startMs, quint64 generation);
    void scheduleRefresh();
    void cancelTimer();

    const Endpoints& m_endpoints;
    FNetworkTool& m_network;
    AzRefreshTimer::Factory m_timerFactory;
    quint64 m_generation = 0;
    QPointer<QObject> m_asker;
};
