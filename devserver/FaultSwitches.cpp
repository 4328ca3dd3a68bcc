/*
 * Keeps a table of faults by lower-case path prefix and turns the one that meets a request into a
 * changed answer. Switches come in as text through add() or control(), and both go through set(),
 * which has parseKind() read the kind. For a request, match() picks the fault; response() or
 * asUsual() then shapes an HTTP answer, while takeUpgrade() and dropLater() act on a websocket's
 * socket. match() also advances the counter behind "@N", so it has to be called once per request.
 */
#include "FaultSwitches.h"

#include "Console.h"

#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr int kWebSocketDropMs = 1000;
}

std::optional<FaultSwitches::Fault> FaultSwitches::parseKind(const QString& text)
{
    QString kind = text.trimmed().toLower();
    Fault fault;
    // The name keeps the whole text, "@N" included, for printing; the suffix is cut from kind
    // alone.
    fault.name = kind;
    const qsizetype at = kind.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        bool ok = false;
        // "fail@2" gives every = 2 and leaves "fail"; "fail@", "fail@x" and "fail@0" are refused.
        // N must be at least 1 because match() divides by it.
        fault.every = kind.mid(at + 1).toInt(&ok);
        if (!ok || fault.every < 1)
            return std::nullopt;
        kind = kind.left(at);
    }
    // A Fault starts out as Kind::Status, so "refuse" and the numeric branch set just the status.
    if (kind == QLatin1String("close"))
        fault.kind = Kind::Close;
    else if (kind == QLatin1String("hangup"))
        fault.kind = Kind::HangUp;
    else if (kind == QLatin1String("stall"))
        fault.kind = Kind::Stall;
    else if (kind == QLatin1String("fail"))
        fault.kind = Kind::Fail;
    else if (kind == QLatin1String("refuse"))
        fault.status = 403;
    else if (kind.startsWith(QLatin1String("delay-"))) {
        bool ok = false;
        fault.kind = Kind::Delay;
        fault.delayMs = kind.mid(6).toInt(&ok);
        if (!ok || fault.delayMs < 1 || fault.delayMs > 600000)
            return std::nullopt;
    } else {
        bool ok = false;
        fault.status = kind.toInt(&ok);
        // The length check refuses texts such as "0500", which toInt() reads as 500.
        if (!ok || kind.size() != 3 || fault.status < 100 || fault.status > 599)
            return std::nullopt;
    }
    return fault;
}

bool FaultSwitches::set(const QString& path, const QString& kind, QString* error, bool announce)
{
    const QString key = path.trimmed().toLower();
    if (!key.startsWith(QLatin1Char('/'))) {
        if (error)
            *error = QStringLiteral("a fault's path starts with /: %1").arg(path);
        return false;
    }
    // Setting or clearing a switch restarts its count, so a fresh fail@2 lets the next request
    // through and plays on the one after.
    m_requests.remove(key);
    if (kind.trimmed().toLower() == QLatin1String("none")) {
        m_faults.remove(key);
        if (announce)
            Console::line(QStringLiteral("[fault] %1 cleared").arg(key));
        return true;
    }
    const std::optional<Fault> fault = parseKind(kind);
    if (!fault) {
        if (error)
            *error = QStringLiteral("unknown fault kind: %1 (close, hangup, stall, refuse, fail, delay-MS or an HTTP "
                                    "status, each with @N or not)")
                         .arg(kind);
        return false;
    }
    m_faults.insert(key, *fault);
    if (announce)
        Console::line(QStringLiteral("[fault] %1 -> %2").arg(key, fault->name));
    return true;
}

void FaultSwitches::print() const
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it)
        Console::line(QStringLiteral("[fault] %1 -> %2").arg(it.key(), it.value().name));
}

bool FaultSwitches::add(const QString& spec, QString* error)
{
    // The last "=" splits the text, so a path may hold one itself: "/a=b=500" gives "/a=b" and
    // "500". A missing "=" (-1) and an empty path (0) are both refused.
    const qsizetype equals = spec.lastIndexOf(QLatin1Char('='));
    if (equals <= 0) {
        if (error)
            *error = QStringLiteral("--fault wants PATH=KIND: %1").arg(spec);
        return false;
    }
    return set(spec.left(equals), spec.mid(equals + 1), error, false);
}

std::optional<FaultSwitches::Fault> FaultSwitches::match(const QString& path)
{
    const QString lower = path.toLower();
    std::optional<Fault> found;
    QString key;
    // The hash has no order, so every switch is looked at and the longest prefix wins: with "/api"
    // and "/api/banner" set, "/api/banner/getlist" meets the second.
    for (auto it = m_faults.cbegin(); it != m_faults.cend(); ++it) {
        if (lower.startsWith(it.key()) && (!found || it.key().size() > key.size())) {
            key = it.key();
            found = it.value();
        }
    }
    // Only the winning switch counts the request, and the count goes up before the division: with
    // every = 2 the first request gives 1 % 2 = 1 and passes, the second gives 0 and plays. When
    // the winner sits out, a shorter prefix does not step in.
    if (found && ++m_requests[key] % found->every != 0)
        return std::nullopt;
    return found;
}

HttpResponse FaultSwitches::response(const Fault& fault)
{
    HttpResponse r;
    switch (fault.kind) {
    case Kind::Close:
    case Kind::HangUp:
    case Kind::Delay:
        r = HttpResponse::bytes(QByteArray(), "text/plain");
        r.delivery = HttpResponse::Delivery::Close;
        break;
    case Kind::Stall:
        r = HttpResponse::bytes(QByteArray(), "text/plain");
        r.delivery = HttpResponse::Delivery::Never;
        break;
    case Kind::Fail:
        r = HttpResponse::fail(QString());
        break;
    case Kind::Status:
        r = HttpResponse::bytes(HttpResponse::reasonPhrase(fault.status), "text/plain; charset=utf-8", fault.status);
        break;
    }
    return r;
}

HttpResponse FaultSwitches::asUsual(const Fault& fault, HttpResponse answer)
{
    // Every kind but Delay is treated as a hang-up here, so ask answersAsUsual() first.
    if (fault.kind == Kind::Delay) {
        answer.delayMs = fault.delayMs;
        return answer;
    }
    return hangUpAfter(std::move(answer));
}

HttpResponse FaultSwitches::hangUpAfter(HttpResponse answer)
{
    // An answer that already closes or stays silent keeps its own delivery.
    if (answer.delivery == HttpResponse::Delivery::Answer)
        answer.delivery = HttpResponse::Delivery::AnswerThenHangUp;
    return answer;
}

bool FaultSwitches::takeUpgrade(QTcpSocket* socket, const Fault& fault)
{
    // The socket is left untouched, so the caller still finds the handshake unread.
    if (fault.kind == Kind::Close || fault.kind == Kind::HangUp)
        return false;
    // The handshake is peeked to find its end and then read up to and including the blank line,
    // whose four bytes are the + 4. The complete header block must therefore have arrived before
    // this call.
    const QByteArray head = socket->peek(64 * 1024);
    socket->read(head.indexOf("\r\n\r\n") + 4);
    // Whoever passed the socket in gives it up on true, so it has to delete itself once
    // disconnected.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (fault.kind == Kind::Stall) {
        Console::line(QStringLiteral("[fault] websocket handshake left unanswered"));
        // Whatever else comes is read and dropped.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        return true;
    }
    // Status and Fail have a real answer to send; keep a Delay out beforehand through
    // touchesWebSockets().
    const HttpResponse r = response(fault);
    Console::line(QStringLiteral("[fault] websocket handshake refused with %1").arg(r.status));
    socket->write(r.serialize(false));
    // Qt closes the socket after the written bytes have gone out, so the refusal still reaches the
    // client.
    socket->disconnectFromHost();
    return true;
}

void FaultSwitches::dropLater(QTcpSocket* socket)
{
    QPointer<QTcpSocket> weak(socket);
    // The socket is the timer's context, so the call is dropped if the socket is destroyed first.
    // abort() closes at once, without a websocket closing handshake.
    QTimer::singleShot(kWebSocketDropMs, socket, [weak] {
        if (!weak)
            return;
        Console::line(QStringLiteral("[fault] websocket dropped"));
        weak->abort();
    });
}

HttpResponse FaultSwitches::control(const HttpRequest& request)
{
    const QString path = request.query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
    const QString kind = request.query.queryItemValue(QStringLiteral("kind"), QUrl::FullyDecoded);
    QString error;
    // An unusable path or kind comes back as a 400 with the reason from set().
    if (!set(path, kind, &error))
        return HttpResponse::fail(error, 400);
    return HttpResponse::ok(QJsonObject { { "path", path.toLower() }, { "kind", kind.toLower() } });
}
