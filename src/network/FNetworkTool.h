#pragma once

#include "network/FResponseStatus.h"
#include "platform/core/Json.h"
#include "records/SignOutReason.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QNetworkRequest;
class QNetworkReply;
struct Endpoints;
struct FReplyEnvelope;
class UserSession;

// Completion of a call: the outcome, the reply's JSON (undefined when no JSON
// came) and a message (null on success, the server's "message" when the reply
// was unusual, the transport's error description on failure).
using FCompletion = std::function<void(FResponseStatus, const Json&, const QString&)>;

// The one client of the account server. Calls may start on any thread; the
// completion, the notices and the forced sign-out always run on the GUI
// thread, in that order.
//
// A call belongs to the user signed in when it was made: once that user has
// signed out (UserSession::signOutCount), its answer changes nothing. A
// request's completion then runs with a failure and no JSON (userLeftMessage()), an
// upload's not at all, and the answer brings no notice and no sign-out of
// whoever signed in next.
class FNetworkTool : public QObject {
    Q_OBJECT
public:
    // Calls carry the session's token and go to the endpoints' base URL; a
    // rejected sign-in signs the session out and tells the user why.
    FNetworkTool(UserSession& users, const Endpoints& endpoints);

    // One REST call. method is "GET" (parameters go into the query) or any
    // other method (parameters go into a compact JSON body). The completion
    // runs exactly once; until it has run, the call's QNetworkReply (as an
    // upload's below) is a descendant of this object, which tests use to wait
    // until every reply has been handled.
    void request(const QString& path, const QString& method, const QJsonObject& parameters, FCompletion completion);
    // The same for a call that changes nothing on the server (a text
    // translation), which may therefore reach it more than once: it shares
    // kept-alive connections, the transport sends it again on one that the
    // server closed under it, and it is sent again, up to kRepeats times,
    // when its connection ends before any answer came. Every other call
    // with a body is sent once (see sendOnce).
    void requestRepeatable(
        const QString& path, const QString& method, const QJsonObject& parameters, FCompletion completion);
    static constexpr int kRepeats = 2;

    // Multipart uploads. A rejected sign-in signs out without calling the
    // completion; otherwise the completion runs once.
    // The picture goes as JPEG; with maxBytes set, its quality is lowered
    // (and at the lowest its size) until the bytes fit.
    void uploadImage(const QString& path, const QImage& image, const QJsonObject& parameters, FCompletion completion,
        qint64 maxBytes = 0);
    void uploadFile(const QString& path, const QByteArray& data, const QString& fileName, const QString& mimeType,
        const QJsonObject& parameters, FCompletion completion);

    // Who tells the user that a call got no answer: this client with the
    // network notice, or the asker itself, which shows its own message from
    // the completion (so that the user gets one notice, not two). With
    // everyByAsker the asker tells a server's refusal too, whose message
    // this client then does not show.
    enum class NetworkNotice { byClient, byAsker, everyByAsker };

    // While one lives, the calls started on its thread name `asker` with
    // the notices their replies bring, so that the program shows them over
    // the asker's window; calls started outside one name none.
    //
    //   const FNetworkTool::AskedBy asking(this);
    //   AccountApi::newLogin(network, parameters, completion);
    class AskedBy {
    public:
        explicit AskedBy(QObject* asker, NetworkNotice networkNotice = NetworkNotice::byClient);
        ~AskedBy();
        AskedBy(const AskedBy&) = delete;
        AskedBy& operator=(const AskedBy&) = delete;

        // The asker of the innermost one living on this thread, or none:
        // for a part that keeps asking later on behalf of the same asker.
        static QObject* current();

    private:
        QObject* const m_previous;
        const NetworkNotice m_previousNotice;
    };

    // Short notices (the notice signal; the program shows them in the HUD),
    // naming the asker given, if any.
    // A server's message arrives already capped by FReplyEnvelope.
    void showMessage(const QString& text, QObject* asker = nullptr);
    void showNetworkFailure(QObject* asker = nullptr);

    // Ends the signed-in session (UserSession::signOut on the GUI thread) and,
    // when that signed someone out, tells the user why once: the server's
    // words when it gave some, else signInEndedText().
    void forceSignOut(SignOutReason reason = SignOutReason::rejected, const QString& serverText = QString());
    static QString signInEndedText();
    // The message a request's completion gets when its user signed out
    // before the answer.
    static QString userLeftMessage();

    // The address an upload reply carries in "result": its text when that is a
    // non-empty string, else empty (a success without an address is a failed
    // upload for the caller).
    static QString uploadedAddress(const Json& reply);

    // Time limits in milliseconds (20 s for requests, 60 s for uploads);
    // tests shorten them. A request's limit counts from when the transport
    // sends it (FSendDeadline), an upload's from its start.
    void setTimeouts(int requestMs, int uploadMs);

signals:
    // A short notice for the user, on the GUI thread. `asker` is the object
    // that started the call the notice comes from (AskedBy), while it still
    // exists; otherwise none.
    void notice(const QString& text, QObject* asker);

private:
    QNetworkAccessManager* manager();
    // Sends a call with a body exactly once (see the definition).
    QNetworkReply* sendOnce(QNetworkRequest request, const QByteArray& verb, QByteArray body);
    // Sends a call with a body that may go more than once.
    QNetworkReply* sendRepeatable(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body);
    // One call as asked, and how many more times it may be sent (none for
    // a call sent once).
    struct Call {
        QString path;
        QString method;
        QJsonObject parameters;
        FCompletion completion;
        int repeatsLeft = 0;
        quint64 signOuts = 0; // UserSession::signOutCount when it was made
    };
    // Who started a call, and whether it tells a failed call itself.
    struct Asker {
        QPointer<QObject> object;
        NetworkNotice networkNotice = NetworkNotice::byClient;
    };
    static Asker currentAsker();
    void send(const Call& call, const Asker& asker);
    void sendUpload(bool image, const QString& path, const QByteArray& data, const QString& fileName,
        const QString& mimeType, const QJsonObject& parameters, const FCompletion& completion, const Asker& asker,
        quint64 signOuts);
    // Whether the user of a call made under this sign-out count has left.
    bool userLeft(quint64 signOuts) const;
    // Ends a request whose user has left (see the class comment).
    void endForLeftUser(const QString& url, const FCompletion& completion);
    void handleResponse(QNetworkReply* reply, const QString& url, const QString& method, const QJsonObject& parameters,
        const FCompletion& completion, const Asker& asker);
    void handleUploadResponse(QNetworkReply* reply, bool image, const QString& path,
        const QList<QPair<QByteArray, QByteArray>>& headers, const QJsonObject& parameters,
        const FCompletion& completion, const Asker& asker);
    // Runs the completion and whatever else the reply asks for, in that order.
    void act(const FReplyEnvelope& envelope, const FCompletion& completion, const Asker& asker);
    std::optional<QString> storedToken() const;
    void notifyLater(const QString& text, const Asker& asker);
    void networkFailureLater(const Asker& asker);

    UserSession& m_users;
    const Endpoints& m_endpoints;

    QNetworkAccessManager* m_manager = nullptr;
    int m_requestTimeoutMs = 20000;
    int m_uploadTimeoutMs = 60000;
};
