/*
 * Runs `pactl subscribe` in the background and turns its lines into short event names. events()
 * and count() go through read(), which takes what has come in since the last call and appends it
 * to m_events, so a caller that waits for an event has to keep asking.
 */
#include "support/PulseEvents.h"

#include "support/PulseTestTools.h"
#include "support/TestEnv.h"

#include <QRegularExpression>

namespace {
// Generous: the machine may be busy with other builds and tests.
constexpr int kStartMs = 30000;
}

PulseEvents::~PulseEvents()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool PulseEvents::start(const QProcessEnvironment& env)
{
    QProcessEnvironment plain = env;
    // read() matches the English wording of pactl, so the locale is fixed.
    plain.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    m_process.setProcessEnvironment(plain);
    m_process.start(QStringLiteral("pactl"), { QStringLiteral("subscribe") });
    if (!m_process.waitForStarted(kStartMs))
        return false;
    // Each client that comes is told of: once one is, the listener is in.
    return TestEnv::waitFor(
               [&] {
                   // Each `pactl info` connects as a new client. It is repeated because one that
                   // comes before the subscription is in place goes unheard.
                   PulseTestTools::pactl({ QStringLiteral("info") }, nullptr, env);
                   return count(QStringLiteral("new client")) > 0 || m_process.state() == QProcess::NotRunning;
               },
               kStartMs)
        && m_process.state() == QProcess::Running;
}

void PulseEvents::read()
{
    m_process.waitForReadyRead(0);
    m_carry += m_process.readAllStandardOutput();
    static const QRegularExpression line(QStringLiteral(R"(^Event '([a-z]+)' on ([a-z-]+) #)"));
    // Only whole lines are taken; a part without its newline stays in m_carry for the next call.
    // "Event 'new' on sink #5" becomes "new sink".
    for (;;) {
        const qsizetype end = m_carry.indexOf('\n');
        if (end < 0)
            return;
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(m_carry.left(end)));
        m_carry.remove(0, end + 1);
        if (match.hasMatch())
            m_events.append(match.captured(1) + QLatin1Char(' ') + match.captured(2));
    }
}

QStringList PulseEvents::events()
{
    read();
    return m_events;
}

int PulseEvents::count(const QString& event)
{
    return int(events().count(event));
}
