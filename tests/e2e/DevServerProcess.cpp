/*
 * Starts the server program, learns its port from the first line it prints, and keeps its standard
 * output as a growing list of whole lines. Output arrives through a Qt signal, so the list grows
 * only while the event loop or a wait on the process runs. The waiting and classifying methods
 * work on those lines.
 */
#include "DevServerProcess.h"

#include "support/TestEnv.h"

#include <QProcess>

namespace {
const QString kProgram = QStringLiteral(PX_BINARY_DIR "/devserver/corvel-devserver");
// Applies twice, to the process start and then to the first line, so the constructor can block for
// about twice this long.
constexpr int kStartMs = 10000;

// Group 1 is the three-digit status and group 2 the outcome after it: "12:00:00.123 GET /a -> 200
// ok" gives "200" and "ok".
const QRegularExpression& requestLinePattern()
{
    static const QRegularExpression re(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d{3} [A-Z]+ /\S* .*-> (\d{3}) (.*)$)"));
    return re;
}
}

DevServerProcess::DevServerProcess(const QStringList& extraArguments)
    : m_process(std::make_unique<QProcess>())
{
    // Keeps error output out of the lines, where it could be taken for the port line.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(), [this] { readOutput(); });
    m_process->start(kProgram, QStringList { QStringLiteral("--port"), QStringLiteral("0") } + extraArguments);
    if (!m_process->waitForStarted(kStartMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(kProgram, m_process->errorString());
        return;
    }
    static const QRegularExpression listening(QStringLiteral(R"(^listening on (\d+)$)"));
    // Also stops when the process exits, so a failed start is reported without using up the time.
    TestEnv::waitFor([this] { return !m_lines.isEmpty() || m_process->state() == QProcess::NotRunning; }, kStartMs);
    if (m_lines.isEmpty()) {
        m_error = QStringLiteral("no first line from the server: %1")
                      .arg(QString::fromLocal8Bit(m_process->readAllStandardError()));
        return;
    }
    // The port is always on the first line.
    const QRegularExpressionMatch match = listening.match(m_lines.first());
    if (!match.hasMatch()) {
        m_error = QStringLiteral("unexpected first line: ") + m_lines.first();
        return;
    }
    m_port = quint16(match.captured(1).toUInt());
}

DevServerProcess::~DevServerProcess()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(3000)) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

QString DevServerProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QStringList DevServerProcess::lines() const
{
    return m_lines;
}

int DevServerProcess::lineCount() const
{
    return int(m_lines.size());
}

// A read can end in mid-line; the rest stays in m_pending until its newline comes. Decoding whole
// lines also keeps a UTF-8 character split between reads intact.
void DevServerProcess::readOutput()
{
    m_pending += m_process->readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        QString line = QString::fromUtf8(m_pending.left(end));
        if (line.endsWith(u'\r'))
            line.chop(1);
        m_lines.append(line);
        m_pending.remove(0, end + 1);
    }
}

std::optional<QRegularExpressionMatch> DevServerProcess::waitForLine(
    const QRegularExpression& pattern, int timeoutMs, int from)
{
    std::optional<QRegularExpressionMatch> found;
    // Kept between checks, so each line is tested once. Lines already collected count too; pass an
    // earlier lineCount() to accept only newer ones.
    int next = qMax(0, from);
    TestEnv::waitFor(
        [&] {
            for (; next < m_lines.size(); ++next) {
                QRegularExpressionMatch match = pattern.match(m_lines.at(next));
                if (match.hasMatch()) {
                    found = match;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool DevServerProcess::isRequestLine(const QString& line)
{
    return requestLinePattern().match(line).hasMatch();
}

bool DevServerProcess::isFailedRequestLine(const QString& line)
{
    const QRegularExpressionMatch match = requestLinePattern().match(line);
    if (!match.hasMatch())
        return false;
    // A 200 still counts as failed when its outcome starts with "refused:".
    return match.captured(1) != QStringLiteral("200") || match.captured(2).startsWith(QStringLiteral("refused:"));
}
