// The development server's fault switches: set on the command line or by
// the control call, each path prefix answers with the fault it was given.

#include "DevServerProcess.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Outcome {
    bool finished = false;
    int status = 0; // 0: no HTTP answer
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
};

// timeoutMs: how long the client waits for an answer. A stalled path is
// given up after it; elsewhere it only guards against a hang, with room for a
// busy machine.
Outcome get(QNetworkAccessManager& network, const QString& url, int timeoutMs = 30000)
{
    QNetworkRequest request { QUrl(url) };
    request.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QNetworkReply* raw = reply.get();
    Outcome out;
    out.finished = TestEnv::waitFor([raw] { return raw->isFinished(); }, timeoutMs + 3000);
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.error = reply->error();
    out.body = reply->readAll();
    return out;
}

}

TEST(DevServerFaults, EachKindAnswersAsItSays)
{
    DevServerProcess server({ "--fault", "/api/LinkUs=500", "--fault", "/api/banner=close" });
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    EXPECT_TRUE(server.lines().first().startsWith("listening on"));
    QNetworkAccessManager network;
    const QString base = server.baseUrl();

    // The control call sets more switches; "none" clears one.
    const auto control = [&](const QString& path, const QString& kind) {
        QUrlQuery query;
        query.addQueryItem("path", path);
        query.addQueryItem("kind", kind);
        return get(network, base + "/dev/fault?" + query.toString(QUrl::FullyEncoded));
    };
    ASSERT_EQ(control("/api/sysversion", "stall").status, 200);
    ASSERT_EQ(control("/api/SysConfig", "fail").status, 200);
    ASSERT_EQ(control("/api/language", "refuse").status, 200);
    EXPECT_EQ(control("/api/language", "sometimes").status, 400);

    const struct {
        const char* path;
        int status;
        bool answered;
        const char* body; // part of the body, when answered
        bool stalls = false;
    } cases[] = {
        { "/api/LinkUs", 500, true, "Internal Server Error" },
        { "/api/banner/getlist", 0, false, "" },
        { "/api/sysversion/getversion", 0, false, "", true },
        { "/api/SysConfig/GetSysSwitch", 200, true, R"("isSucceed":false)" },
        { "/api/language/getlist", 403, true, "Forbidden" },
        { "/api/Member/GetNewCode?num=1", 200, true, R"("isSucceed":true)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome o = c.stalls ? get(network, base + c.path, 1500) : get(network, base + c.path);
        ASSERT_TRUE(o.finished);
        EXPECT_EQ(o.status, c.status);
        if (c.answered) {
            EXPECT_TRUE(o.body.contains(c.body)) << o.body.toStdString();
        } else {
            EXPECT_NE(o.error, QNetworkReply::NoError);
        }
    }
    EXPECT_TRUE(server.waitForLine(
        QRegularExpression("GET /api/banner/getlist -> 000 closed without an answer \\[fault close\\]"), 30000));

    ASSERT_EQ(control("/api/LinkUs", "none").status, 200);
    EXPECT_EQ(get(network, base + "/api/LinkUs").status, 200);

    // A websocket path: the handshake refused with the status, or left
    // unanswered.
    for (const auto& [kind, refused] : { std::pair { "503", true }, std::pair { "stall", false } }) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(control("/share", kind).status, 200);
        QWebSocket socket;
        bool connected = false;
        bool failed = false;
        QObject::connect(&socket, &QWebSocket::connected, [&] { connected = true; });
        QObject::connect(&socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
            [&](QAbstractSocket::SocketError) { failed = true; });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/share").arg(server.port())));
        if (refused) {
            EXPECT_TRUE(TestEnv::waitFor([&] { return failed; }, 30000));
        } else {
            TestEnv::spin(800);
            EXPECT_FALSE(failed);
        }
        EXPECT_FALSE(connected);
        socket.abort();
    }
}

// A hang-up answers as usual and then closes the connection, the answer not
// saying so: what a client must cope with when it reuses a connection.
TEST(DevServerFaults, AHangUpAnswersThenClosesWithoutSayingSo)
{
    DevServerProcess server({ "--fault", "/api/LinkUs=hangup" });
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(TestEnv::waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 30000));
    socket.write("GET /api/LinkUs HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray received;
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        30000));
    received += socket.readAll();
    EXPECT_TRUE(received.startsWith("HTTP/1.1 200")) << received.toStdString();
    EXPECT_TRUE(received.contains(R"("isSucceed":true)")) << received.toStdString();
    EXPECT_FALSE(received.toLower().contains("connection:")) << received.toStdString();
}

// A kind with "@N" plays on every Nth request of its paths only, counted
// afresh when the switch is set again.
TEST(DevServerFaults, AFaultWithAnIntervalPlaysOnEveryNthRequestOnly)
{
    DevServerProcess server({ "--fault", "/api/LinkUs=500@3" });
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    QNetworkAccessManager network;
    const QString base = server.baseUrl();
    const auto statuses = [&](int requests) {
        QList<int> seen;
        for (int i = 0; i < requests; ++i)
            seen.append(get(network, base + "/api/LinkUs").status);
        return seen;
    };
    EXPECT_EQ(statuses(7), (QList<int> { 200, 200, 500, 200, 200, 500, 200 }));
    EXPECT_TRUE(server.waitForLine(QRegularExpression("GET /api/LinkUs -> 500 .*\\[fault 500@3\\]"), 30000));

    QUrlQuery query;
    query.addQueryItem("path", "/api/LinkUs");
    query.addQueryItem("kind", "fail@2");
    ASSERT_EQ(get(network, base + "/dev/fault?" + query.toString(QUrl::FullyEncoded)).status, 200);
    const Outcome first = get(network, base + "/api/LinkUs");
    const Outcome second = get(network, base + "/api/LinkUs");
    EXPECT_TRUE(first.body.contains(R"("isSucceed":true)")) << first.body.toStdString();
    EXPECT_TRUE(second.body.contains(R"("isSucceed":false)")) << second.body.toStdString();

    for (const char* kind : { "fail@0", "fail@x", "sometimes@2" }) {
        SCOPED_TRACE(kind);
        QUrlQuery wrong;
        wrong.addQueryItem("path", "/api/LinkUs");
        wrong.addQueryItem("kind", kind);
        EXPECT_EQ(get(network, base + "/dev/fault?" + wrong.toString(QUrl::FullyEncoded)).status, 400);
    }
}

// A delay answers as usual, that much after the request came in; two calls
// on one kept connection are each answered late, in order. A delay out of
// its range is refused.
TEST(DevServerFaults, ADelayAnswersAsUsualThatMuchLater)
{
    DevServerProcess server({ "--fault", "/translation_=delay-700" });
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(TestEnv::waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 30000));
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray text : { "first", "second" }) {
        const QByteArray body = R"({"text":")" + text + R"("})";
        socket.write("POST /translation_en_zh HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     "Content-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    QByteArray received;
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            received += socket.readAll();
            return received.count("HTTP/1.1 200") == 2 && received.endsWith("}");
        },
        30000))
        << received.toStdString();
    EXPECT_GE(clock.elapsed(), 2 * 700);
    EXPECT_LT(received.indexOf(R"("text":"first")"), received.indexOf(R"("text":"second")"));

    QNetworkAccessManager network;
    const Outcome refused = get(network, server.baseUrl() + "/dev/fault?path=/translation_&kind=delay-0");
    EXPECT_EQ(refused.status, 400);
}
