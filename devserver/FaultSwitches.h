#pragma once

#include "HttpRequest.h"
#include "HttpResponse.h"

#include <QHash>
#include <QString>
#include <optional>

class QTcpSocket;

// Faults the server injects on chosen paths, so that a client's failure
// handling can be tried: each switch names a path prefix (matched without
// regard to case) and a kind:
//   close   HTTP: the request is read and the connection closed without an
//           answer. Websocket: the handshake is accepted and the connection
//           dropped (no close frame) one second later.
//   hangup  HTTP: answered as usual, then the connection is closed, the
//           answer not saying so (no Connection header). Websocket: as close.
//   stall   HTTP: the request is read and never answered. Websocket: the
//           handshake is never answered.
//   refuse  answered with 403 and a plain-text body; a websocket handshake
//           is refused with it.
//   NNN     answered with that HTTP status (e.g. 500) and a plain-text
//           body; a websocket handshake is refused with it.
//   fail    answered 200 with the envelope {"isSucceed": false, "message": ""}.
//   delay-N HTTP: answered as usual, N milliseconds (1 to 600000) after the
//           request came in, as a slow service does; the connection reads
//           nothing more meanwhile. Websocket: not affected.
// A kind followed by "@N" (e.g. fail@2) plays on every Nth request of the
// switch's paths only, counted from when it was set; the others are answered
// as usual (one line of a screen translation in N fails, say).
// Switches come from --fault PATH=KIND and from the control call
// GET /dev/fault?path=PATH&kind=KIND (kind "none" clears the path).
class FaultSwitches {
public:
    enum class Kind { Close, HangUp, Stall, Status, Fail, Delay };
    struct Fault {
        Kind kind = Kind::Status;
        int status = 0;
        // The fault plays on every `every`th request only.
        int every = 1;
        int delayMs = 0;
        QString name;
    };

    // Reads one switch "PATH=KIND" (silently); false (and why) when it is not one.
    bool add(const QString& spec, QString* error);
    // Sets or clears (kind "none") one switch, printing it when announce
    // is set; false when the kind is unknown.
    bool set(const QString& path, const QString& kind, QString* error, bool announce = true);
    // Prints every switch, one line each.
    void print() const;
    void clear() { m_faults.clear(); }

    static std::optional<Fault> parseKind(const QString& kind);

    // The fault for a request's path: the longest matching prefix's, when
    // it plays on this request (each call counts as one request).
    std::optional<Fault> match(const QString& path);

    // The answer of an HTTP fault; its delivery says close or stall. A
    // hang-up and a delay have no answer of their own: the route's answer
    // goes out with the hang-up or late (asUsual).
    static HttpResponse response(const Fault& fault);
    static bool answersAsUsual(const Fault& fault) { return fault.kind == Kind::HangUp || fault.kind == Kind::Delay; }
    static HttpResponse asUsual(const Fault& fault, HttpResponse answer);
    static HttpResponse hangUpAfter(HttpResponse answer);
    // Whether the fault changes a websocket upgrade on its path.
    static bool touchesWebSockets(const Fault& fault) { return fault.kind != Kind::Delay; }
    // Handles a websocket upgrade on a path with a fault; true when it took
    // the socket (every kind but close, which the caller accepts and hands
    // on, dropping it later through dropLater).
    static bool takeUpgrade(QTcpSocket* socket, const Fault& fault);
    static void dropLater(QTcpSocket* socket);

    // The control call's reply.
    HttpResponse control(const HttpRequest& request);

private:
    QHash<QString, Fault> m_faults; // by lower-case path prefix
    QHash<QString, int> m_requests; // requests that met each switch since it was set
};
