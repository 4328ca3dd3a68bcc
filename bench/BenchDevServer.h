#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <optional>

// A development server of a bench's own, on the program's port, with a
// fixed sign-in code; stopped when the object goes.
class BenchDevServer {
public:
    BenchDevServer() = default;
    ~BenchDevServer();
    BenchDevServer(const BenchDevServer&) = delete;
    BenchDevServer& operator=(const BenchDevServer&) = delete;

    // Starts the server and waits until it listens.
    bool start(const QString& program, int port);

    // Signs the seeded demo user in; returns the stored form of the session
    // (the token and the user record) for the settings file.
    static std::optional<QJsonObject> signInDemo(int port);

    // Writes the program's settings file under the configuration folder
    // (XDG_CONFIG_HOME) with these values.
    static void writeSettings(const QString& configHome, const QJsonObject& values);

    static constexpr const char* kCode = "2468";

private:
    QProcess m_process;
};
