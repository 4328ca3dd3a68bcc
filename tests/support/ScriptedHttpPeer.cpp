/*
 * Plays an HTTP server on the local machine that records what clients send and answers as a test
 * has scripted. onConnection() gives each socket a buffer, and onReadable() cuts complete requests
 * out of it, records them, announces them and passes them to answer(). That takes a reply from the
 * responder, the path's script or the fallback, in this order, and deliver() writes it and ends
 * the connection as set. Held requests wait in a list until answerHeld() delivers to them. start()
 * has to come first, as there is no port before it.
 */
#include "support/ScriptedHttpPeer.h"

#include "support/TestEnv.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {
// Set on a connection once the peer has decided to close it.
const char* const kClosing = "scriptedPeerClosing";
constexpr int kUnsaidCloseMs = 30;

// Tries the quoted form first, then the bare one. The name has to follow the start or a semicolon,
// so asking for "name" does not match inside filename="a.png". It goes into the pattern as it is
// and so must hold no special characters. A missing parameter and an empty one both give an empty
// result; hasParameter() tells them apart.
QByteArray headerParameter(const QByteArray& value, const QByteArray& name)
{
    // name="value" or name=value inside a header value.
    const QRegularExpression quoted(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QString::fromLatin1(name)));
    const QRegularExpressionMatch q = quoted.match(QString::fromUtf8(value));
    if (q.hasMatch())
        return q.captured(1).toUtf8();
    const QRegularExpression bare(QStringLiteral("(?:^|;)\\s*%1=([^;\\s]*)").arg(QString::fromLatin1(name)));
    const QRegularExpressionMatch b = bare.match(QString::fromUtf8(value));
    return b.hasMatch() ? b.captured(1).toUtf8() : QByteArray();
}

bool hasParameter(const QByteArray& value, const QByteArray& name)
{
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=").arg(QString::fromLatin1(name)));
    return re.match(QString::fromUtf8(value)).hasMatch();
}

// A status not listed still gets a phrase, so the status line stays complete: 201 is sent as "201
// Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Names match in any case, and the first of several equal ones wins. An absent header reads the
// same as an empty one; hasHeader() tells the two apart.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return QByteArray();
}

// Walks the body from delimiter to delimiter. With boundary b, "--b\r\nA: 1\r\n\r\nhi\r\n--b--"
// gives one part with the header A and the data "hi". A body that is not multipart, or names no
// boundary, gives an empty list.
QList<RecordedPart> RecordedRequest::parts() const
{
    QList<RecordedPart> out;
    const QByteArray type = header("Content-Type");
    if (!type.startsWith("multipart/"))
        return out;
    const QByteArray boundary = headerParameter(type, "boundary");
    if (boundary.isEmpty())
        return out;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // Two dashes right after the delimiter mark the end of the last part.
        if (body.mid(pos, 2) == "--")
            break;
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        // The line break before a delimiter belongs to the delimiter, so it is searched for as
        // well and stays out of the part's data. A part that no delimiter follows is left out.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(pos, next - pos);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        RecordedPart part;
        const QByteArray head = split >= 0 ? chunk.left(split) : chunk;
        part.data = split >= 0 ? chunk.mid(split + 4) : QByteArray();
        for (const QByteArray& line : head.split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = l.left(colon).trimmed();
            const QByteArray value = l.mid(colon + 1).trimmed();
            part.headers.append({ name, value });
            if (name.compare("Content-Disposition", Qt::CaseInsensitive) == 0)
                part.disposition = value;
            else if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                part.contentType = value;
        }
        part.name = QString::fromUtf8(headerParameter(part.disposition, "name"));
        // An empty file name still counts as given, so the field is set whenever the parameter is
        // there and left alone otherwise.
        if (hasParameter(part.disposition, "filename"))
            part.fileName = QString::fromUtf8(headerParameter(part.disposition, "filename"));
        out.append(part);
        // Steps over the line break only, so that the next round starts on the delimiter's dashes.
        pos = next + 2;
    }
    return out;
}

ScriptedReply ScriptedReply::json(const QJsonValue& value, int status)
{
    ScriptedReply r;
    r.status = status;
    if (value.isObject())
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else {
        // A JSON document holds only an object or an array, so any other value is wrapped in an
        // array and the brackets are cut off again: true becomes [true] and then true.
        const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
        r.body = wrapped.mid(1, wrapped.size() - 2);
    }
    return r;
}

ScriptedReply ScriptedReply::text(const QByteArray& body, int status, const QByteArray& contentType)
{
    ScriptedReply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

// deliver() sees the flag and aborts the connection without writing anything.
ScriptedReply ScriptedReply::dropped()
{
    ScriptedReply r;
    r.drop = true;
    return r;
}

// The request is recorded and the connection stays open, so the client waits until its own timeout
// or until the peer goes away.
ScriptedReply ScriptedReply::neverAnswered()
{
    ScriptedReply r;
    r.silent = true;
    return r;
}

ScriptedReply ScriptedReply::heldBack()
{
    ScriptedReply r;
    r.held = true;
    return r;
}

// Returns a changed copy and leaves the reply itself as it was. The delay has no effect on a
// silent or held reply, as answer() looks at those flags first.
ScriptedReply ScriptedReply::after(int ms) const
{
    ScriptedReply r = *this;
    r.delayMs = ms;
    return r;
}

ScriptedHttpPeer::ScriptedHttpPeer(QObject* parent)
    : QObject(parent)
{
}

ScriptedHttpPeer::~ScriptedHttpPeer()
{
    for (auto it = m_buffers.begin(); it != m_buffers.end(); ++it)
        it.key()->abort();
}

bool ScriptedHttpPeer::start()
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &ScriptedHttpPeer::onConnection);
    // Port 0 lets the system pick a free port, so several peers can run side by side; port() tells
    // which one it was.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 ScriptedHttpPeer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString ScriptedHttpPeer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void ScriptedHttpPeer::script(const QString& path, const ScriptedReply& reply)
{
    m_scripts[path] = { reply };
}

// Replaces what was scripted for the path, including replies not yet used. An empty list leaves
// the path to the fallback.
void ScriptedHttpPeer::script(const QString& path, const QList<ScriptedReply>& replies)
{
    m_scripts[path] = replies;
}

// The fallback, the responder, the held requests and the way connections end stay as they are.
void ScriptedHttpPeer::clear()
{
    m_scripts.clear();
    m_requests.clear();
}

QList<RecordedRequest> ScriptedHttpPeer::requestsTo(const QString& path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : m_requests)
        if (r.path == path)
            out.append(r);
    return out;
}

int ScriptedHttpPeer::count(const QString& path) const
{
    return int(requestsTo(path).size());
}

// Counts the requests since the start or the last clear(), not since this call: to wait for one
// more after three, ask for 4.
bool ScriptedHttpPeer::waitForRequests(int n, int timeoutMs) const
{
    return TestEnv::waitFor([&] { return m_requests.size() >= n; }, timeoutMs);
}

void ScriptedHttpPeer::onConnection()
{
    // One signal may stand for several waiting connections, so they are taken until none is left.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        // The socket is still emitting this signal, so it is deleted later from the event loop and
        // not here.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void ScriptedHttpPeer::onReadable(QTcpSocket* socket)
{
    // The reference is good only while the socket has its entry. A dropped reply removes that
    // entry, which is why the loop checks the socket's state before it touches the buffer again.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // A connection the peer has begun to close takes no further request, as
    // with a real server: the client learns of it when the close arrives.
    while (socket->state() == QAbstractSocket::ConnectedState && !socket->property(kClosing).toBool()) {
        // An incomplete head stays in the buffer until more bytes arrive. When several requests
        // came in one read, the loop takes them one after the other.
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.rawPath = first.value(1);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({ name, value });
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        // The 4 is the blank line after the head: a head of 40 bytes with a Content-Length of 5
        // needs 49 bytes. Until they are there nothing is removed, and the head is parsed again on
        // the next read. Without the header the body counts as empty.
        if (buffer.size() < headEnd + 4 + contentLength)
            return;
        request.body = buffer.mid(headEnd + 4, contentLength);
        buffer.remove(0, headEnd + 4 + contentLength);
        // The query is cut off before the path is decoded, so an encoded question mark stays in
        // the path: "/a%3Fb?x=1" gives the path "/a?b" and the query "x=1".
        const qsizetype question = request.rawPath.indexOf('?');
        const QByteArray rawPath = question >= 0 ? request.rawPath.left(question) : request.rawPath;
        request.rawQuery = question >= 0 ? request.rawPath.mid(question + 1) : QByteArray();
        request.path = QUrl::fromPercentEncoding(rawPath);
        request.query = QUrlQuery(QString::fromUtf8(request.rawQuery));
        // Recording comes before the signal and the answer, so a receiver already finds the
        // request in the list, and dropped, silent and held ones count too.
        m_requests.append(request);
        emit requestReceived(request);
        answer(socket, request);
    }
}

void ScriptedHttpPeer::setFallback(const ScriptedReply& reply)
{
    m_fallback = reply;
}

ScriptedReply ScriptedHttpPeer::replyFor(const QString& path)
{
    auto it = m_scripts.find(path);
    if (it == m_scripts.end() || it->isEmpty())
        return m_fallback.value_or(ScriptedReply::text("not found", 404));
    // Replies are used up in order, but the last one stays and repeats: with A and B scripted,
    // three requests get A, B and B.
    if (it->size() > 1)
        return it->takeFirst();
    return it->first();
}

void ScriptedHttpPeer::answer(QTcpSocket* socket, const RecordedRequest& request)
{
    // The responder sees each request first. When it returns nothing the script decides; when it
    // answers, no scripted reply is used up.
    std::optional<ScriptedReply> chosen = m_responder ? m_responder(request) : std::nullopt;
    const ScriptedReply reply = chosen ? *chosen : replyFor(request.path);
    if (reply.silent)
        return;
    if (reply.held) {
        // The ending in force now is kept with the request, so changing it later does not alter
        // how this connection ends. Delayed replies keep theirs in the same way.
        m_held.append(Held { socket, request, m_ending });
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    const Ending ending = m_ending;
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, [this, guard, reply, ending] {
            if (guard)
                deliver(guard, reply, ending);
        });
    else
        deliver(socket, reply, ending);
}

QList<RecordedRequest> ScriptedHttpPeer::held() const
{
    QList<RecordedRequest> out;
    for (const Held& h : m_held)
        out.append(h.request);
    return out;
}

bool ScriptedHttpPeer::answerHeld(int index, const ScriptedReply& reply)
{
    if (index < 0 || index >= m_held.size())
        return false;
    // The entry leaves the list even if its client has gone, in which case the result is false.
    // Later entries move up by one, so the oldest is at index 0 again.
    const Held held = m_held.takeAt(index);
    if (!held.socket || held.socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // A held request is answered at once; a delay set on the reply is not waited for.
    ScriptedReply now = reply;
    now.held = false;
    now.delayMs = 0;
    deliver(held.socket, now, held.ending);
    return true;
}

void ScriptedHttpPeer::deliver(QTcpSocket* socket, const ScriptedReply& reply, Ending ending)
{
    if (reply.drop) {
        socket->abort();
        return;
    }
    QByteArray out = QByteArray(ending == Ending::http10 ? "HTTP/1.0 " : "HTTP/1.1 ") + QByteArray::number(reply.status)
        + ' ' + reasonPhrase(reply.status) + "\r\n";
    // An empty content type leaves the header out altogether.
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    // The length is sent with each answer, so a client can tell where the body ends even when the
    // connection stays open.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    // Only this ending announces the close. With HTTP/1.0 a client expects it anyway, and
    // closeUnsaid keeps quiet on purpose.
    if (ending == Ending::closeSaid)
        out += "Connection: close\r\n";
    out += "\r\n";
    out += reply.body;
    socket->write(out);
    if (ending == Ending::keepAlive)
        return;
    // The connection takes no further request; one that closes without
    // saying so closes a little after its answer, as a server does that
    // ends idle connections, so a client may meanwhile send a request on it.
    socket->setProperty(kClosing, true);
    // The client may close first and the socket be deleted before the timer fires; the guard is
    // null then. disconnectFromHost() sends what is still waiting to be written before it closes,
    // so the answer is not cut short as it would be with abort().
    QPointer<QTcpSocket> guard(socket);
    if (ending == Ending::closeUnsaid)
        QTimer::singleShot(kUnsaidCloseMs, socket, [guard] {
            if (guard)
                guard->disconnectFromHost();
        });
    else
        socket->disconnectFromHost();
}
