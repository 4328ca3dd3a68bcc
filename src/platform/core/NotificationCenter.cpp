/*
 * Keeps a list of observers per name, which post calls in turn. Entries whose context is gone stay
 * listed until their name is posted again.
 */
#include "platform/core/NotificationCenter.h"

void NotificationCenter::observe(const QString& name, QObject* context, Handler handler)
{
    m_observers[name].append(Observer { context, std::move(handler), m_nextId++ });
}

void NotificationCenter::removeObserver(QObject* context, const QString& name)
{
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        // An empty name matches every list.
        if (!name.isEmpty() && it.key() != name)
            continue;
        it.value().removeIf([context](const Observer& o) { return o.context == context; });
    }
}

void NotificationCenter::post(const QString& name, QObject* sender)
{
    auto found = m_observers.find(name);
    if (found == m_observers.end())
        return;
    found.value().removeIf([](const Observer& o) { return o.context.isNull(); });
    // Copy: a handler may add or remove observers.
    const QList<Observer> observers = found.value();
    for (const Observer& o : observers) {
        // Checked again because an earlier handler may have destroyed this context. An observer
        // removed during the round is still called.
        if (!o.context.isNull() && o.handler)
            o.handler(sender);
    }
}
