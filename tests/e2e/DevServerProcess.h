#pragma once

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QProcess;

// The build's local development server run as a child process on a free
// loopback port. Its console lines (the port, the printed codes and one line
// per request) are collected as they arrive; the destructor stops it.
class DevServerProcess {
public:
    explicit DevServerProcess(const QStringList& extraArguments = {});
    ~DevServerProcess();

    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    // True once the server printed its port; otherwise error() says why.
    bool isListening() const { return m_port != 0; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    QString baseUrl() const;

    // Every complete line printed so far, in order.
    QStringList lines() const;
    int lineCount() const;

    // Runs the event loop until a line at position `from` or later matches,
    // and returns that match (nothing when the time runs out).
    std::optional<QRegularExpressionMatch> waitForLine(const QRegularExpression& pattern, int timeoutMs, int from = 0);

    // Lines that log one request (time, method, path ... "-> status outcome").
    static bool isRequestLine(const QString& line);
    // A request line whose reply was not a success: an HTTP status other
    // than 200, or a JSON envelope that refused the call.
    static bool isFailedRequestLine(const QString& line);

private:
    void readOutput();

    std::unique_ptr<QProcess> m_process;
    QByteArray m_pending;
    QStringList m_lines;
    quint16 m_port = 0;
    QString m_error;
};
