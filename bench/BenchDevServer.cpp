/*
 * Runs a development server as a child process and talks to it over loopback HTTP with blocking
 * calls. start() comes first: signInDemo() logs in with the same code that start() passes on the
 * command line, and its result can go into writeSettings(). The requests need an application
 * object, because each one spins a local event loop until its reply is in.
 */
#include "BenchDevServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <cstdio>

namespace {
// Sends a POST when body is given and a GET when it is null, and returns the whole reply object,
// not only its "result". A missing or false "isSucceed", or a reply that is no JSON object, gives
// nullopt.
std::optional<QJsonObject> call(
    QNetworkAccessManager& network, int port, const QString& path, const QString& token, const QJsonObject* body)
{
    QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply
        = body ? network.post(request, QJsonDocument(*body).toJson(QJsonDocument::Compact)) : network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Bounds the wait at 10 s; whatever has arrived by then is parsed like a full reply.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    if (!envelope.value("isSucceed").toBool())
        return std::nullopt;
    return envelope;
}

}

bool BenchDevServer::start(const QString& program, int port)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, { "--port", QString::number(port), "--fixed-code", kCode });
    if (!m_process.waitForStarted(10000))
        return false;
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    // Output is accumulated because the line may arrive split over several reads; a server that
    // exits early ends the wait at once.
    while (clock.elapsed() < 10000 && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        out += m_process.readAll();
        if (out.contains("listening on " + QByteArray::number(port)))
            return true;
    }
    std::fprintf(stderr, "development server: %s\n", out.constData());
    return false;
}

BenchDevServer::~BenchDevServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks for a normal exit first and forces one after 3 s; the last wait lets the killed process
    // end before its QProcess is destroyed.
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(3000);
}

std::optional<QJsonObject> BenchDevServer::signInDemo(int port)
{
    QNetworkAccessManager network;
    const QJsonObject login { { "type", 11 }, { "account", "demo" }, { "password", "demo1234" },
        { "num", "1700000000000.1" }, { "code", kCode } };
    const std::optional<QJsonObject> token = call(network, port, "/api/Member/NewLogin", {}, &login);
    if (!token)
        return std::nullopt;
    const QString value = token->value("result").toObject().value("token").toString();
    const std::optional<QJsonObject> info = call(network, port, "/api/Member/getuserinfo", value, nullptr);
    if (!info)
        return std::nullopt;
    const QJsonObject user = info->value("result").toObject();
    QJsonObject stored;
    for (const char* key : { "account", "agoraId", "mobile", "myStudentCode", "nickName", "parentStudentCode" })
        stored.insert(key, user.value(key).toString());
    stored.insert("avatarAddress", user.value("avatar").toString());
    // Goes through QVariant because toString() on a JSON number gives an empty string: an id of 7
    // becomes "7".
    stored.insert("userId", user.value("id").toVariant().toString());
    stored.insert("hasPassword", user.value("hasPassword").toBool());
    return QJsonObject { { "login_token", value }, { "userInfo", stored } };
}

void BenchDevServer::writeSettings(const QString& configHome, const QJsonObject& values)
{
    QDir().mkpath(configHome + "/corvel");
    QFile file(configHome + "/corvel/defaults.json");
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(values).toJson());
}
