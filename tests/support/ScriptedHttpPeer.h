#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

// One part of a multipart/form-data body as the peer received it.
struct RecordedPart {
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray disposition; // the raw Content-Disposition value
    QString name; // name="..."
    std::optional<QString> fileName; // filename="..." when present
    QByteArray contentType; // empty when the part has none
    QByteArray data;
};

// One HTTP request as the peer received it.
struct RecordedRequest {
    QByteArray method;
    QString path; // without the query, percent-decoded
    QByteArray rawPath; // the request target as sent
    QByteArray rawQuery; // the query as sent, without "?"
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; // in the order sent
    QByteArray body;

    bool hasHeader(const QByteArray& name) const;
    QByteArray header(const QByteArray& name) const; // case-insensitive name
    // The parts of a multipart body (empty when the body is not multipart).
    QList<RecordedPart> parts() const;
};

// What the peer answers on one path.
struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0; // wait before answering
    bool drop = false; // close the connection without any answer
    bool silent = false; // never answer (the client times out)
    bool held = false; // wait until the test answers it (answerHeld)

    static ScriptedReply json(const QJsonValue& value, int status = 200);
    static ScriptedReply text(const QByteArray& body, int status = 200, const QByteArray& contentType = "text/plain");
    static ScriptedReply dropped();
    static ScriptedReply neverAnswered();
    static ScriptedReply heldBack();
    ScriptedReply after(int ms) const;
};

// An HTTP/1.1 server on 127.0.0.1 with an ephemeral port for tests. Replies
// are scripted per path: each path has a queue of replies, used in order, the
// last one repeating. Unscripted paths get 404 with a plain-text body.
class ScriptedHttpPeer : public QObject {
    Q_OBJECT
public:
    explicit ScriptedHttpPeer(QObject* parent = nullptr);
    ~ScriptedHttpPeer() override;

    bool start();
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString origin() const;

    // How the peer ends a connection after an answer. HTTP/1.1 lets a server
    // close after any answer; it should say so, but need not.
    enum class Ending {
        closeSaid, // "Connection: close", then the close (the default)
        closeUnsaid, // no Connection header, then the close
        keepAlive, // no Connection header, the connection stays open
        http10, // an HTTP/1.0 answer (no Connection header), then the close
    };
    void setEnding(Ending ending) { m_ending = ending; }
    // Picks the reply for a request before the scripts are asked; none
    // leaves it to them.
    using Responder = std::function<std::optional<ScriptedReply>(const RecordedRequest&)>;
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    void script(const QString& path, const ScriptedReply& reply);
    void script(const QString& path, const QList<ScriptedReply>& replies);
    void clear();
    // The reply for paths without a script (404 "not found" unless set).
    void setFallback(const ScriptedReply& reply);

    const QList<RecordedRequest>& requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString& path) const;
    int count(const QString& path) const;
    // Waits (running the event loop) until n requests have come in.
    bool waitForRequests(int n, int timeoutMs = 30000) const;

    // The requests held back (ScriptedReply::heldBack) and not answered yet,
    // in the order they came; their connections stay open meanwhile.
    QList<RecordedRequest> held() const;
    // Answers the held request at that place of held() (its connection
    // ends as setEnding said when it came); false when there is none there
    // or its connection is gone.
    bool answerHeld(int index, const ScriptedReply& reply);

signals:
    void requestReceived(const RecordedRequest& request);

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const RecordedRequest& request);
    void deliver(QTcpSocket* socket, const ScriptedReply& reply, Ending ending);
    ScriptedReply replyFor(const QString& path);

    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QString, QList<ScriptedReply>> m_scripts;
    QList<RecordedRequest> m_requests;
    std::optional<ScriptedReply> m_fallback;
    Ending m_ending = Ending::closeSaid;
    Responder m_responder;
    struct Held {
        QPointer<QTcpSocket> socket;
        RecordedRequest request;
        Ending ending;
    };
    QList<Held> m_held;
};
