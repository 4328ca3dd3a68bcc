#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

// Repeating timers kept under names on the GUI thread, so that one place can
// start a periodic action and another can stop it by name. At most one timer
// runs per name; the first fire comes one interval after scheduling.
class MCGCDTimer : public QObject {
    Q_OBJECT
public:
    MCGCDTimer() = default;

    // Does nothing when the name is empty, already scheduled, or the
    // interval is not positive. A non-repeating timer fires once and is then
    // cancelled. With a context, the timer is cancelled when the context is
    // destroyed.
    void schedule(const QString& name, double intervalSeconds, bool repeats, std::function<void()> action,
        QObject* context = nullptr);
    // Cancels and forgets the named timer; logs "定时器取消" + name when one ran.
    void cancel(const QString& name);
    void cancelAll();

    bool isScheduled(const QString& name) const { return m_timerContainer.contains(name); }
    QStringList names() const { return m_timerContainer.keys(); }

private:
    QHash<QString, QTimer*> m_timerContainer;
};
