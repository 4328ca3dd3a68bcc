/*
 * Keeps a speech session supplied with tokens in a loop: start() sends a fetch, handleTokenReply()
 * hands the token on and sets a one-shot timer, and that timer sends the next fetch. action
 * decides whether a token goes to the delegate or into the running recogniser. m_generation ties
 * each reply to the session that asked, and since only stop() advances it, a session must be
 * stopped before the next start for its late replies to be ignored.
 */
#include "speech/cloud/AzTokenManager.h"

#include "network/FNetworkTool.h"
#include "network/api/SpeechTokenApi.h"
#include "platform/core/AESCode.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "speech/cloud/ITranslationRecognizer.h"

namespace {
QString secondsText(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 3);
}

QString statusText(FResponseStatus status)
{
    // There is no default case, so compilers that check enum switches can point out a status added
    // later.
    switch (status) {
    case FResponseStatus::success:
        return QStringLiteral("success");
    case FResponseStatus::unusual:
        return QStringLiteral("unusual");
    case FResponseStatus::failure:
        break;
    }
    return QStringLiteral("failure");
}
}

AzTokenManager::AzTokenManager(const Endpoints& endpoints, FNetworkTool& network, QObject* parent)
    : QObject(parent)
    , m_endpoints(endpoints)
    , m_network(network)
    , m_timerFactory(AzRefreshTimer::eventLoopFactory())
{
}

AzTokenManager::~AzTokenManager() = default;

void AzTokenManager::setTimerFactory(AzRefreshTimer::Factory factory)
{
    m_timerFactory = std::move(factory);
}

void AzTokenManager::start(AzTokenDelegate* receiver)
{
    delegate = receiver;
    // Remembered here because later fetches come from the timer, when the current asker may be
    // another one or none.
    m_asker = FNetworkTool::AskedBy::current();
    action = AzTokenAction::firstToken;
    retry = 0;
    performRequest();
}

void AzTokenManager::stop()
{
    cancelTimer();
    // A reply still on its way belongs to the session that ended.
    ++m_generation;
}

bool AzTokenManager::isRunning() const
{
    // True only while a refresh or retry is pending; during a fetch sent by start() or by the
    // fired timer it is false.
    return timer && timer->isValid();
}

void AzTokenManager::cancelTimer()
{
    if (timer)
        timer->invalidate();
    timer.reset();
}

void AzTokenManager::performRequest()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The first request has no predecessor and logs 0.000; a gap of 1500 ms logs 1.500.
    const qint64 sinceLast = lastRequestTime ? lastRequestTime->msecsTo(now) : 0;
    Log::line(QStringLiteral("AzToken请求[间隔]:") + secondsText(sinceLast));
    Log::line(QStringLiteral("AzToken请求[开始]:") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    lastRequestTime = now;
    const qint64 startMs = now.toMSecsSinceEpoch();
    const quint64 generation = m_generation;
    QPointer<AzTokenManager> self(this);
    // Refreshes leave the notice to the network client, since the delegate is told of failures
    // only while the first token is awaited.
    const bool toldByDelegate = delegate && action == AzTokenAction::firstToken;
    const FNetworkTool::AskedBy asking(
        m_asker, toldByDelegate ? FNetworkTool::NetworkNotice::byAsker : FNetworkTool::NetworkNotice::byClient);
    SpeechTokenApi::serviceToken(
        m_network, [self, startMs, generation](FResponseStatus status, const Json& json, const QString&) {
            // The manager may be destroyed before the reply comes; the QPointer is then null and
            // the reply is dropped.
            if (self)
                self->handleTokenReply(status, json, startMs, generation);
        });
}

void AzTokenManager::handleTokenReply(FResponseStatus status, const Json& json, qint64 startMs, quint64 generation)
{
    Log::line(QStringLiteral("AzToken请求[耗时]:") + secondsText(QDateTime::currentMSecsSinceEpoch() - startMs));
    Log::line(QStringLiteral("状态:") + statusText(status));
    // The check follows the log lines, so a reply that belongs to a stopped session is still
    // logged but changes nothing.
    if (generation != m_generation)
        return;

    switch (status) {
    case FResponseStatus::success: {
        const QString token = AESCode::decrypt(
            json[QStringLiteral("result")][QStringLiteral("key")].string(), m_endpoints.aesKey, m_endpoints.aesIv);
        const QString area = json[QStringLiteral("result")][QStringLiteral("area")].string();
        Log::addSecret(token);
        if (delegate) {
            // The receiver may end its session (and stop or even release
            // this manager) while it takes the token.
            QPointer<AzTokenManager> self(this);
            if (action == AzTokenAction::firstToken) {
                delegate->didReceiveToken(AzTokenModel { token, area });
            } else if (ITranslationRecognizer* recognizer = delegate->currentTranslationRecognizer()) {
                recognizer->setAuthorizationToken(token);
            }
            // Without this check, a session ended inside the callback would get a new timer, or a
            // destroyed manager would be used.
            if (!self || generation != m_generation)
                return;
        }
        action = AzTokenAction::refresh;
        scheduleRefresh();
        retry = 0;
        return;
    }
    case FResponseStatus::unusual:
        retry = 0;
        // The delegate is called last because it may release this manager; no member is touched
        // after that.
        cancelTimer();
        if (delegate && action == AzTokenAction::firstToken)
            delegate->didFailFirstToken();
        return;
    case FResponseStatus::failure:
        if (delegate && action == AzTokenAction::firstToken) {
            // The receiver may end its session (and stop this manager) as it is told.
            QPointer<AzTokenManager> self(this);
            delegate->didFailFirstToken();
            if (!self || generation != m_generation)
                return;
        }
        // Three retries mean four failed fetches in a row: retry goes 0, 1, 2, 3, and the fourth
        // failure gives up, 1440 s of waiting after the first. A success in between sets the count
        // back to 0.
        if (retry >= kMaxRetries) {
            Log::line(QStringLiteral("暂停"));
            cancelTimer();
            return;
        }
        ++retry;
        Log::line(QStringLiteral("请求重试:") + QString::number(retry));
        // The action stays as it is: a first token that only comes with a
        // retry still starts the session.
        scheduleRefresh();
        return;
    }
}

void AzTokenManager::scheduleRefresh()
{
    cancelTimer();
    // A factory given to setTimerFactory() may hold the callback longer than the manager lives,
    // hence the guarded pointer.
    QPointer<AzTokenManager> self(this);
    timer = m_timerFactory(kRefreshIntervalMs, [self] {
        if (self)
            self->performRequest();
    });
}
