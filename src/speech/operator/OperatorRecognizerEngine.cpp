/*
 * Runs a recognition session over a websocket: start asks for the key, connectOrv opens the socket
 * and turns its events into delegate calls, write passes audio on, and end detaches and closes.
 * The State object is shared with the key request, so its callback can check running even when the
 * engine is gone. The engine holds the delegate strongly until end, while the callbacks hold it
 * weakly.
 */
#include "speech/operator/OperatorRecognizerEngine.h"

#include "network/FNetworkTool.h"
#include "network/api/SpeechTokenApi.h"
#include "platform/core/Json.h"
#include "speech/operator/OrvTool.h"

OperatorRecognizerEngine::OperatorRecognizerEngine(OrvTool& orv, FNetworkTool& network)
    : m_orv(orv)
    , m_network(network)
    , m_state(std::make_shared<State>())
{
}

OperatorRecognizerEngine::~OperatorRecognizerEngine()
{
    // Clears running and the relays, so that a key reply arriving after destruction returns before
    // it uses this.
    end();
}

QString OperatorRecognizerEngine::asrKey(const QString& resultText)
{
    bool ok = false;
    const Json result = Json::parse(resultText.toUtf8(), &ok);
    // The text {"asr_key":"k1"} gives "k1"; a key that is a number or absent gives the empty text.
    if (!ok || !result.isObject() || !result["asr_key"].isString())
        return QString();
    return result["asr_key"].string();
}

QString OperatorRecognizerEngine::keyFailureText()
{
    return QStringLiteral("无法获取语音识别授权，请稍后重试");
}

QString OperatorRecognizerEngine::refusedText()
{
    return QStringLiteral("无法连接语音识别服务，请稍后重试");
}

QString OperatorRecognizerEngine::lostText()
{
    return QStringLiteral("语音识别服务连接已断开，翻译已结束");
}

std::optional<OperatorRecognizerEngine::Frame> OperatorRecognizerEngine::readFrame(const QString& frame)
{
    if (frame.isEmpty())
        return std::nullopt;
    const Json message = Json::parse(frame.toUtf8());
    if (!message.isObject() || !message["text"].isString())
        return std::nullopt;
    // A frame {"text":"hello","type":1} gives isFinal false, and the same frame with type 2 gives
    // true.
    return Frame { message["text"].string(), message["type"].toInt() != 1 };
}

void OperatorRecognizerEngine::start(
    const LanguageListModel& source, const LanguageListModel&, std::shared_ptr<LiveEngineDelegate> delegate)
{
    m_delegate = delegate;
    // Set before the request goes out, because the callback gives up when it finds this false.
    m_state->running = true;
    std::shared_ptr<State> state = m_state;
    std::weak_ptr<LiveEngineDelegate> weak = delegate;
    const QString language = source.translationKey;
    // A key that does not come is told by this engine's failure (over the
    // window that asked), not by the network notice as well.
    const FNetworkTool::AskedBy asking(FNetworkTool::AskedBy::current(), FNetworkTool::NetworkNotice::byAsker);
    SpeechTokenApi::operatorToken(
        m_network, [this, state, weak, language](FResponseStatus status, const Json& json, const QString&) {
            // The session ended while the key was on its way: nothing starts.
            if (!state->running)
                return;
            auto d = weak.lock();
            if (!d)
                return;
            // A failed request and a reply without a key both end as an empty key and share one
            // failure path.
            const QString key = status == FResponseStatus::success ? asrKey(json["result"].string()) : QString();
            if (key.isEmpty()) {
                // running stays true here until end is called, which then leaves the socket alone
                // because connected is still false.
                d->engineFailed(keyFailureText());
                d->engineRefused();
                return;
            }
            // engineReady follows the call to connect without waiting for the handshake, whose
            // outcome arrives through the relay.
            connectOrv(key, language);
            d->engineReady();
        });
}

void OperatorRecognizerEngine::connectOrv(const QString& key, const QString& language)
{
    OrvTool& orv = m_orv;
    orv.connect(key, language);
    m_state->connected = true;
    std::weak_ptr<LiveEngineDelegate> weak = m_delegate;
    // Whether the handshake went through: a connection that never opened
    // was refused, one that opened was lost.
    auto opened = std::make_shared<bool>(false);
    // A false after a true reports lostText, and a false with no true before it reports
    // refusedText. The flag is shared so that copies of this function see the same value.
    orv.socketisConnectedRelay = [weak, opened](bool connected) {
        if (connected) {
            *opened = true;
            return;
        }
        if (auto d = weak.lock()) {
            d->engineFailed(*opened ? lostText() : refusedText());
            d->engineLost();
        }
    };
    orv.translateSubject = [weak](const QString& text) {
        const std::optional<Frame> frame = readFrame(text);
        if (!frame)
            return;
        if (auto d = weak.lock())
            d->engineText(frame->text, frame->isFinal);
    };
}

void OperatorRecognizerEngine::write(const QByteArray& frame)
{
    m_orv.writeFrame(frame);
}

void OperatorRecognizerEngine::end()
{
    // Makes a second end, or the destructor after an end, do nothing.
    if (!m_state->running)
        return;
    m_state->running = false;
    // A session that ended before its key came has not touched the tool, so its relays and socket
    // are left as they are.
    if (m_state->connected) {
        OrvTool& orv = m_orv;
        // The relays go before the socket is closed, so that a deliberate close is not reported to
        // the delegate as a lost connection.
        orv.socketisConnectedRelay = nullptr;
        orv.translateSubject = nullptr;
        orv.closeSocket();
        m_state->connected = false;
    }
    m_delegate.reset();
}
