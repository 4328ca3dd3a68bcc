/*
 * Sends JSON requests and multipart uploads, and turns their replies into completions, notices or
 * a forced sign-out. A public call notes its asker and the current sign-out count, moves to the
 * main thread and waits there until the stored token is known. The count is compared before
 * sending and again when the reply finishes, so an answer meant for a user who has left is not
 * handled as a normal one. Other replies pass through receive, FReplyEnvelope::read and act, in
 * that order.
 */
#include "network/FNetworkTool.h"

#include "network/FImageEncoding.h"
#include "network/FMultipartForm.h"
#include "network/FReplyEnvelope.h"
#include "network/FRequestEncoding.h"
#include "network/FSendDeadline.h"
#include "network/FUploadBody.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "records/UserSession.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

namespace {
const QString kNetworkFailure = QStringLiteral("网络连接失败");
const QString kSignInEnded = QStringLiteral("登录已失效，请重新登录");
constexpr int kNoticeDelayMs = 250;
// A reply larger than this is not read: the call fails with the network
// notice instead of freezing the program on a huge body.
constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
// An aborted reply reports only a cancellation, so this mark on the reply tells receive and
// endedBeforeAnswer the real cause.
const char* const kTooLargeProperty = "pxReplyTooLarge";

// Aborts the reply as soon as it announces or delivers more than the cap.
void capReply(QNetworkReply* reply)
{
    // The announced total is -1 when the server gives no length, so the received count has to be
    // tested as well. The mark is set before abort(), because abort() can emit finished at once
    // and the handler reads the mark.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxReplyBytes || total > kMaxReplyBytes) {
            reply->setProperty(kTooLargeProperty, true);
            reply->abort();
        }
    });
}

QString separator(int length)
{
    return QString(length, QLatin1Char('='));
}

// What came back for one call.
FReplyEnvelope::Received receive(QNetworkReply* reply)
{
    FReplyEnvelope::Received out;
    // The two causes of a local abort are tested first, since the reply's own error would hide
    // them. Both leave hasResponse false, even when a status line had already arrived, and the
    // partial body is not read.
    if (reply->property(kTooLargeProperty).toBool()) {
        out.transportError = QStringLiteral("The reply is larger than %1 bytes").arg(kMaxReplyBytes);
        return out;
    }
    if (FSendDeadline::timedOut(reply)) {
        out.transportError = QStringLiteral("No answer within the time limit");
        return out;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    out.hasResponse = status.isValid();
    out.httpStatus = status.toInt();
    // A reply that was aborted may be closed, and reading a closed device only gives a warning. Qt
    // also reports an error for statuses such as 404, so hasResponse and transportError can both
    // be set.
    out.body = reply->isOpen() ? reply->readAll() : QByteArray();
    if (reply->error() != QNetworkReply::NoError)
        out.transportError = reply->errorString();
    return out;
}

// Whether the call's connection ended before any answer came: nothing was
// heard from the server (not a time-out, which was a wait, nor a refusal).
bool endedBeforeAnswer(QNetworkReply* reply)
{
    if (reply->property(kTooLargeProperty).toBool()
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    // A refused connection or an unknown host falls to the default and is not sent again.
    switch (reply->error()) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

QString responseText(const FReplyEnvelope::Received& received)
{
    if (!received.hasResponse)
        return QStringLiteral("response: none (%1)").arg(received.transportError);
    return QStringLiteral("response: HTTP %1").arg(received.httpStatus);
}

QString parametersText(const QJsonObject& parameters)
{
    return QString::fromUtf8(QJsonDocument(Log::redacted(parameters).toObject()).toJson(QJsonDocument::Compact));
}

QString headersText(const FRequestEncoding::Headers& headers)
{
    // The headers become an object so that they pass through the same redaction as the parameters
    // before they reach the log.
    QJsonObject object;
    for (const auto& [name, value] : headers)
        object.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return QString::fromUtf8(QJsonDocument(Log::redacted(object).toObject()).toJson(QJsonDocument::Compact));
}

void runOnMain(std::function<void()> fn)
{
    // On the main thread the function runs at once, before the caller goes on; from another thread
    // it is queued. Whatever depends on the calling thread must therefore be captured before this
    // point.
    if (Queue::isMainThread())
        fn();
    else
        Queue::main(std::move(fn));
}

// The asker of the innermost AskedBy living on this thread, and who tells
// its failed calls.
thread_local QObject* t_asker = nullptr;
thread_local FNetworkTool::NetworkNotice t_networkNotice = FNetworkTool::NetworkNotice::byClient;
}

// Works as a scope guard: the destructor puts back what was current before. With B nested inside
// A, calls made in the inner scope belong to B and later ones to A again. This holds only if
// scopes end in reverse order on the thread that opened them.
FNetworkTool::AskedBy::AskedBy(QObject* asker, NetworkNotice networkNotice)
    : m_previous(t_asker)
    , m_previousNotice(t_networkNotice)
{
    t_asker = asker;
    t_networkNotice = networkNotice;
}

FNetworkTool::AskedBy::~AskedBy()
{
    t_asker = m_previous;
    t_networkNotice = m_previousNotice;
}

QObject* FNetworkTool::AskedBy::current()
{
    return t_asker;
}

FNetworkTool::Asker FNetworkTool::currentAsker()
{
    // Must be called on the caller's thread, since both values are kept per thread and the main
    // thread has its own.
    return Asker { t_asker, t_networkNotice };
}

FNetworkTool::FNetworkTool(UserSession& users, const Endpoints& endpoints)
    : m_users(users)
    , m_endpoints(endpoints)
{
    // Managers and replies belong to the thread of this object, so it has to live on the
    // application's thread whichever thread builds it.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

std::optional<QString> FNetworkTool::storedToken() const
{
    return m_users.token();
}

void FNetworkTool::notifyLater(const QString& text, const Asker& asker)
{
    // The wait lets the completion, which act calls first, finish before the notice appears.
    Queue::after(kNoticeDelayMs, this, [this, text, asker] { showMessage(text, asker.object.data()); });
}

void FNetworkTool::networkFailureLater(const Asker& asker)
{
    // An asker that tells the failure itself has done so in its completion.
    if (asker.networkNotice != NetworkNotice::byClient)
        return;
    Queue::after(kNoticeDelayMs, this, [this, asker] { showNetworkFailure(asker.object.data()); });
}

void FNetworkTool::setTimeouts(int requestMs, int uploadMs)
{
    m_requestTimeoutMs = requestMs;
    m_uploadTimeoutMs = uploadMs;
}

QNetworkAccessManager* FNetworkTool::manager()
{
    // Created on the first send, which happens on the main thread. GET and repeatable calls share
    // it, so they can reuse kept connections.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    return m_manager;
}

QNetworkReply* FNetworkTool::sendOnce(QNetworkRequest request, const QByteArray& verb, QByteArray body)
{
    // A call with a body (an upload, a feedback, a sign-up) may change
    // something on the server, so it is sent once: its body cannot be
    // rewound, so the transport does not resend it when the connection
    // closes before the answer (the server may have acted on it already);
    // that ends it as a failure. Each such call goes through a manager of
    // its own, on a connection of its own that nothing else uses, so it
    // never starts on a kept connection that the server has closed after an
    // earlier answer, whether or not that answer said so.
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setRawHeader("Connection", "close");
    // Without buffering Qt keeps no copy of the body that it could send again. It then needs the
    // length in advance, which is why the header is set above, while body still holds its bytes.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* once = new QNetworkAccessManager(this);
    auto* device = new FUploadBody(std::move(body));
    device->open(QIODevice::ReadOnly);
    QNetworkReply* reply = nullptr;
    if (verb == "POST")
        reply = once->post(request, device);
    else if (verb == "PUT")
        reply = once->put(request, device);
    else
        reply = once->sendCustomRequest(request, verb, device);
    // The transport reads the device until the upload ends, so the device is tied to the reply's
    // lifetime. This can only happen once the reply exists.
    device->setParent(reply);
    // The manager goes with its one reply, once that has been handled.
    connect(reply, &QObject::destroyed, once, &QObject::deleteLater);
    return reply;
}

QNetworkReply* FNetworkTool::sendRepeatable(
    const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body)
{
    // The body is held by the transport, which can send it again.
    if (verb == "POST")
        return manager()->post(request, body);
    if (verb == "PUT")
        return manager()->put(request, body);
    return manager()->sendCustomRequest(request, verb, body);
}

void FNetworkTool::request(
    const QString& path, const QString& method, const QJsonObject& parameters, FCompletion completion)
{
    // Asker and sign-out count are taken now rather than at sending, because the user may change
    // during the hop or the wait for the token. With 0 repeats, a method with a body goes through
    // sendOnce.
    runOnMain([this, call = Call { path, method, parameters, std::move(completion), 0, m_users.signOutCount() },
                  asker = currentAsker()] { send(call, asker); });
}

void FNetworkTool::requestRepeatable(
    const QString& path, const QString& method, const QJsonObject& parameters, FCompletion completion)
{
    // The repeats apply to GET too, as the finished handler tests only the count. For a method
    // with a body, the last try has count 0 and so goes through sendOnce on a fresh connection.
    runOnMain([this, call = Call { path, method, parameters, std::move(completion), kRepeats, m_users.signOutCount() },
                  asker = currentAsker()] { send(call, asker); });
}

void FNetworkTool::send(const Call& call, const Asker& asker)
{
    // At start-up the stored token may still be on its way from the keyring.
    if (m_users.tokenPending()) {
        // The same call enters send again from the top, still with its first sign-out count, so a
        // sign-out during the wait is noticed below.
        m_users.whenTokenKnown(this, [this, call, asker] { send(call, asker); });
        return;
    }
    const QString& method = call.method;
    QString url = FRequestEncoding::urlFor(call.path, m_endpoints.baseURL);
    // Tested before the headers are built, so that a call begun by one user never goes out with
    // the token of the next.
    if (userLeft(call.signOuts)) {
        endForLeftUser(url, call.completion);
        return;
    }
    FRequestEncoding::Headers headers = FRequestEncoding::requestHeaders(AppInfo::shortVersion(), storedToken());
    const bool get = method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0;
    QByteArray body;
    if (get)
        url = FRequestEncoding::withQuery(url, call.parameters);
    else
        body = FRequestEncoding::jsonBody(call.parameters);
    if (FRequestEncoding::isTestServer(url, m_endpoints.testServerURL)) {
        // The list is replaced, not extended, so the headers built with the stored token do not go
        // to this server.
        headers = { qMakePair(QByteArray("ss"), QByteArray("ss")) };
        // The body is JSON; without a type the transport would call it a form.
        if (!get)
            headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    }

    QNetworkRequest request { QUrl(url, QUrl::TolerantMode) };
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);

    // The senders compare the verb with "POST" and "PUT" exactly, so "post" has to be raised to
    // upper case first.
    const QByteArray verb = method.toUpper().toLatin1();
    QNetworkReply* reply = nullptr;
    if (get)
        reply = manager()->get(request);
    else if (call.repeatsLeft > 0)
        reply = sendRepeatable(request, verb, body);
    else
        reply = sendOnce(request, verb, std::move(body));

    // The time limit counts from when the transport sends the call, not
    // while it waits behind other calls to the same host.
    FSendDeadline::watch(reply, m_requestTimeoutMs);
    capReply(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, call, asker] {
        // Scheduled first so that every way out of the handler frees the reply. Deletion waits for
        // the event loop, so the reply can still be read below.
        reply->deleteLater();
        // The user may have signed out while the call was under way, and a repeat must not be sent
        // for them either.
        if (userLeft(call.signOuts)) {
            endForLeftUser(url, call.completion);
            return;
        }
        if (call.repeatsLeft > 0 && endedBeforeAnswer(reply)) {
            Log::line(QStringLiteral("url: %1 sent again: the connection ended before an answer (%2)")
                          .arg(url, reply->errorString()));
            // The copy keeps the sign-out count and loses one repeat, so a count of 2 allows two
            // further tries at most. Going through send builds the headers and starts the time
            // limit afresh.
            Call again = call;
            --again.repeatsLeft;
            send(again, asker);
            return;
        }
        handleResponse(reply, url, call.method, call.parameters, call.completion, asker);
    });
}

void FNetworkTool::handleResponse(QNetworkReply* reply, const QString& url, const QString& method,
    const QJsonObject& parameters, const FCompletion& completion, const Asker& asker)
{
    const FReplyEnvelope::Received received = receive(reply);
    const FReplyEnvelope envelope = FReplyEnvelope::read(FReplyEnvelope::Call::request, received);
    Log::line(separator(38));
    Log::line(QStringLiteral("url: ") + url);
    Log::line(separator(38));
    Log::line(QStringLiteral("mehtod: ") + method);
    Log::line(separator(38));
    Log::line(QStringLiteral("parameters: ") + parametersText(parameters));
    Log::line(separator(38));
    if (envelope.isJson) {
        Log::line(QStringLiteral("value: ") + FReplyEnvelope::loggedText(envelope.json));
        Log::line(separator(68));
    } else {
        Log::line(responseText(received));
    }
    // Logging comes before act, so the record of the call precedes anything its completion or a
    // sign-out writes.
    act(envelope, completion, asker);
}

void FNetworkTool::act(const FReplyEnvelope& envelope, const FCompletion& completion, const Asker& asker)
{
    // The completion runs first, so the caller has handled the result before a sign-out or a
    // notice. The second test is needed because calling an empty std::function throws.
    if (envelope.completes && completion)
        completion(envelope.status, envelope.json, envelope.message);
    if (envelope.signOut)
        forceSignOut(*envelope.signOut, envelope.signOutText);
    // The two kinds of message are held back differently: a notice from the envelope only for
    // everyByAsker, a network failure for any setting other than byClient.
    if (!envelope.notice.isEmpty() && asker.networkNotice != NetworkNotice::everyByAsker)
        notifyLater(envelope.notice, asker);
    if (envelope.networkFailure)
        networkFailureLater(asker);
}

void FNetworkTool::uploadImage(
    const QString& path, const QImage& image, const QJsonObject& parameters, FCompletion completion, qint64 maxBytes)
{
    runOnMain([this, path, image, parameters, completion = std::move(completion), maxBytes, asker = currentAsker(),
                  signOuts = m_users.signOutCount()] {
        // The size sets only the starting quality: a TIFF of 4,500,000 bytes gives factor 0.5 and
        // quality 50. A positive maxBytes may then push the quality or the picture's dimensions
        // further down.
        const double factor = FImageEncoding::compressionFactor(FImageEncoding::tiffSize(image));
        const std::optional<QByteArray> jpeg = FImageEncoding::jpegData(image, factor, maxBytes);
        if (!jpeg) {
            // Nothing can be sent for a picture that gives no JPEG.
            Log::line(QStringLiteral("upload: the picture gives no JPEG data, nothing sent"));
            // The completion is called directly with a failure, without act, so the user gets no
            // notice from here.
            if (completion)
                completion(FResponseStatus::failure, Json(), QStringLiteral("The picture cannot be encoded as JPEG"));
            return;
        }
        sendUpload(true, path, *jpeg, QStringLiteral("file.jpeg"), QStringLiteral("image/jpeg"), parameters, completion,
            asker, signOuts);
    });
}

void FNetworkTool::uploadFile(const QString& path, const QByteArray& data, const QString& fileName,
    const QString& mimeType, const QJsonObject& parameters, FCompletion completion)
{
    runOnMain([this, path, data, fileName, mimeType, parameters, completion = std::move(completion),
                  asker = currentAsker(), signOuts = m_users.signOutCount()] {
        sendUpload(false, path, data, fileName, mimeType, parameters, completion, asker, signOuts);
    });
}

// Images and files share this path; the flag only selects how the reply is interpreted and how it
// is logged.
void FNetworkTool::sendUpload(bool image, const QString& path, const QByteArray& data, const QString& fileName,
    const QString& mimeType, const QJsonObject& parameters, const FCompletion& completion, const Asker& asker,
    quint64 signOuts)
{
    if (m_users.tokenPending()) {
        m_users.whenTokenKnown(this,
            [=, this] { sendUpload(image, path, data, fileName, mimeType, parameters, completion, asker, signOuts); });
        return;
    }
    const QString url = FRequestEncoding::urlFor(path, m_endpoints.baseURL);
    if (userLeft(signOuts)) {
        Log::line(QStringLiteral("url = %1 not sent: its user signed out").arg(path));
        return;
    }
    const FRequestEncoding::Headers headers = FRequestEncoding::uploadHeaders(storedToken());
    QNetworkRequest request { QUrl(url, QUrl::TolerantMode) };
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // Qt's transfer timeout counts time without progress, so a slow upload that keeps moving is
    // not cut off, unlike a limit on the whole duration.
    request.setTransferTimeout(m_uploadTimeoutMs);

    // One boundary serves both body and header; two different ones would leave the server unable
    // to find the parts.
    const QByteArray boundary = FMultipartForm::newBoundary();
    QByteArray body = FMultipartForm::encode(parameters, data, fileName, mimeType, boundary);
    request.setHeader(QNetworkRequest::ContentTypeHeader, FMultipartForm::contentType(boundary));
    request.setRawHeader("MIME-Version", "1.0");
    QNetworkReply* reply = sendOnce(request, "POST", std::move(body));
    capReply(reply);
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, image, path, headers, parameters, completion, asker, signOuts] {
            reply->deleteLater();
            if (userLeft(signOuts)) {
                Log::line(QStringLiteral("url = %1 answered after its user signed out: dropped").arg(path));
                return;
            }
            handleUploadResponse(reply, image, path, headers, parameters, completion, asker);
        });
}

void FNetworkTool::handleUploadResponse(QNetworkReply* reply, bool image, const QString& path,
    const QList<QPair<QByteArray, QByteArray>>& headers, const QJsonObject& parameters, const FCompletion& completion,
    const Asker& asker)
{
    const FReplyEnvelope::Received received = receive(reply);
    // Beyond this choice both kinds of upload are treated alike: read, logged, then passed to act.
    const FReplyEnvelope envelope
        = FReplyEnvelope::read(image ? FReplyEnvelope::Call::imageUpload : FReplyEnvelope::Call::fileUpload, received);
    Log::line(separator(68));
    Log::line(QStringLiteral("url = ") + path);
    Log::line(separator(68));
    Log::line(QStringLiteral("header = ") + headersText(headers));
    Log::line(separator(68));
    Log::line(QStringLiteral("parameters = ") + parametersText(parameters));
    Log::line(separator(68));
    if (envelope.isJson) {
        Log::line((image ? QStringLiteral("json = ") : QStringLiteral("value = "))
            + FReplyEnvelope::loggedText(envelope.json));
        Log::line(separator(68));
    } else {
        if (!image && !received.transportError.isEmpty())
            Log::line(QStringLiteral("error = ") + received.transportError);
        Log::line(responseText(received));
    }
    act(envelope, completion, asker);
}

QString FNetworkTool::uploadedAddress(const Json& reply)
{
    const Json result = reply[QStringLiteral("result")];
    // An empty string means that the reply holds no address. A result of another type, such as a
    // number or an object, counts as none instead of being turned into text.
    if (!result.isString())
        return QString();
    return result.string().trimmed();
}

void FNetworkTool::showMessage(const QString& text, QObject* asker)
{
    // The guard turns null if the asker is deleted before a queued call runs, so the signal never
    // carries a dangling pointer.
    runOnMain([this, text, guard = QPointer<QObject>(asker)] { emit notice(text, guard.data()); });
}

void FNetworkTool::showNetworkFailure(QObject* asker)
{
    showMessage(kNetworkFailure, asker);
}

void FNetworkTool::forceSignOut(SignOutReason reason, const QString& serverText)
{
    runOnMain([this, reason, serverText] {
        Log::line(QStringLiteral("forced sign-out"));
        // Over the sign-in screen the sign-out has just shown.
        if (m_users.signOut(reason))
            showMessage(serverText.isEmpty() ? kSignInEnded : serverText);
    });
}

QString FNetworkTool::signInEndedText()
{
    return kSignInEnded;
}

QString FNetworkTool::userLeftMessage()
{
    return QStringLiteral("The user signed out before the answer came");
}

bool FNetworkTool::userLeft(quint64 signOuts) const
{
    // Any change counts: a call made at count 3 is stale at count 4, even if the same person has
    // signed in again.
    return m_users.signOutCount() != signOuts;
}

void FNetworkTool::endForLeftUser(const QString& url, const FCompletion& completion)
{
    Log::line(QStringLiteral("url: %1 ended: its user signed out").arg(url));
    // The caller gets a failure with an empty Json and a fixed text, which it can compare with
    // userLeftMessage() to tell this end from a real failure. No notice is shown for it here.
    if (completion)
        completion(FResponseStatus::failure, Json(), userLeftMessage());
}
