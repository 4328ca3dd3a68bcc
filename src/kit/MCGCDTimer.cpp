/*
 * Keeps one QTimer per name in a hash, from schedule until cancel takes it out. One-shot timers
 * and those whose context has died go through the same cancel.
 */
#include "kit/MCGCDTimer.h"

#include "platform/core/Log.h"

#include <cmath>

void MCGCDTimer::schedule(
    const QString& name, double intervalSeconds, bool repeats, std::function<void()> action, QObject* context)
{
    // A second schedule under a running name leaves the first timer and its action in place.
    if (name.isEmpty() || m_timerContainer.contains(name))
        return;
    // Written as a negation so that NaN is refused too.
    if (!(intervalSeconds > 0) || !std::isfinite(intervalSeconds)) {
        Log::line(QStringLiteral("timer %1 refused: interval %2").arg(name).arg(intervalSeconds));
        return;
    }
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::CoarseTimer);
    timer->setInterval(int(std::lround(intervalSeconds * 1000)));
    m_timerContainer.insert(name, timer);
    QPointer<QObject> guard(context);
    // Tells a context that has died from one never given, as the guard is null in both cases.
    const bool hasContext = context != nullptr;
    connect(timer, &QTimer::timeout, this, [this, name, repeats, action, guard, hasContext, timer] {
        if (hasContext && !guard) {
            if (m_timerContainer.value(name) == timer)
                cancel(name);
            return;
        }
        if (action)
            action();
        // The action may have cancelled this name and scheduled it anew; the comparison spares the
        // newer timer.
        if (!repeats && m_timerContainer.value(name) == timer)
            cancel(name);
    });
    if (context) {
        connect(context, &QObject::destroyed, timer, [this, name, timer] {
            if (m_timerContainer.value(name) == timer)
                cancel(name);
        });
    }
    timer->start();
}

void MCGCDTimer::cancel(const QString& name)
{
    QTimer* timer = m_timerContainer.take(name);
    if (!timer)
        return;
    timer->stop();
    // cancel can run inside this timer's own timeout, where deleting it at once would destroy the
    // running lambda.
    timer->deleteLater();
    Log::line(QStringLiteral("定时器取消") + name);
}

void MCGCDTimer::cancelAll()
{
    const QStringList all = m_timerContainer.keys();
    for (const QString& name : all)
        cancel(name);
}
