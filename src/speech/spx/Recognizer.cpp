/*
 * Gives callers a handle on a SpeechConnection that lives on the speech thread. Handlers and the
 * authentication header sit in a RecognizerCore shared with the connection, while start, stop and
 * shutdown are posted to the connection as queued calls. Destruction first cuts the core's link to
 * this object and then retires the connection, which may outlive it for a while.
 */
#include "speech/spx/Recognizer.h"

#include "speech/spx/SpeechConnection.h"
#include "speech/spx/SpeechThread.h"

#include <QMutexLocker>
#include <QThread>

namespace spx {

// The audio configuration may be null, which leaves no stream and makes a later start fail; the
// speech configuration is dereferenced and must not be null.
Recognizer::Recognizer(bool translation, const std::shared_ptr<SpeechConfig>& config,
    const std::shared_ptr<AudioConfig>& audio, const QUrl& url)
    : m_core(std::make_shared<RecognizerCore>())
    , m_stream(audio ? audio->stream() : nullptr)
    , m_url(url)
{
    m_core->owner = this;
    const auto [name, value] = config->authenticationHeader();
    m_core->authHeaderName = name;
    m_core->authHeaderValue = value;
    m_connection = new SpeechConnection(
        m_core, translation ? SpeechConnection::Kind::Translation : SpeechConnection::Kind::Recognition, url, m_stream);
    // From here on the connection is used only through calls queued to its own thread, its
    // deletion included.
    m_connection->moveToThread(SpeechThread::instance());
}

Recognizer::~Recognizer()
{
    {
        // Event delivery holds this mutex while handlers run, so this waits for a handler active
        // on another thread, and no handler is called with this object afterwards.
        QMutexLocker lock(&m_core->dispatchMutex);
        m_core->owner = nullptr;
        m_core->recognizing.clear();
        m_core->recognized.clear();
        m_core->canceled.clear();
        m_core->sessionStopped.clear();
    }
    // A local copy, because the queued call may run when this object and its members are gone.
    SpeechConnection* connection = m_connection;
    QMetaObject::invokeMethod(
        connection,
        [connection] {
            connection->shutdown();
            connection->deleteLater();
        },
        Qt::QueuedConnection);
}

void Recognizer::addRecognizingHandler(ResultHandler handler)
{
    QMutexLocker lock(&m_core->dispatchMutex);
    m_core->recognizing.append(std::move(handler));
}

void Recognizer::addRecognizedHandler(ResultHandler handler)
{
    QMutexLocker lock(&m_core->dispatchMutex);
    m_core->recognized.append(std::move(handler));
}

void Recognizer::addCanceledHandler(CanceledHandler handler)
{
    QMutexLocker lock(&m_core->dispatchMutex);
    m_core->canceled.append(std::move(handler));
}

void Recognizer::addSessionStoppedHandler(SessionHandler handler)
{
    QMutexLocker lock(&m_core->dispatchMutex);
    m_core->sessionStopped.append(std::move(handler));
}

bool Recognizer::startContinuousRecognition(Error* error)
{
    if (!m_stream) {
        if (error)
            error->message = QStringLiteral("no audio input stream");
        return false;
    }
    if (!m_url.isValid() || m_url.isEmpty()) {
        if (error)
            error->message = QStringLiteral("no valid service address");
        return false;
    }
    SpeechConnection* connection = m_connection;
    QMetaObject::invokeMethod(
        connection, [connection] { connection->start(); }, Qt::QueuedConnection);
    // True means that the start was queued, not that a connection exists.
    return true;
}

bool Recognizer::stopContinuousRecognition(Error*)
{
    SpeechConnection* connection = m_connection;
    QMetaObject::invokeMethod(
        connection, [connection] { connection->stop(); }, Qt::QueuedConnection);
    // Stopping has no precondition here and leaves the error argument untouched.
    return true;
}

void Recognizer::setAuthorizationToken(const QString& token)
{
    m_core->setToken(token);
}

QString Recognizer::authorizationToken() const
{
    const auto [name, value] = m_core->authHeader();
    // With a subscription key the header has another name, and the key is not handed out as a
    // token.
    if (name != "Authorization")
        return QString();
    // Skips the 7 characters of "Bearer ", so "Bearer abc" gives "abc".
    return QString::fromUtf8(value.mid(7));
}

}
