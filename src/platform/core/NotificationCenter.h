#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// In-process notifications by name, delivered synchronously on the posting
// thread in the order the observers were added. An observation lasts as long
// as its context object.
class NotificationCenter {
public:
    using Handler = std::function<void(QObject* sender)>;

    void observe(const QString& name, QObject* context, Handler handler);
    void removeObserver(QObject* context, const QString& name = QString());
    void post(const QString& name, QObject* sender = nullptr);

private:
    struct Observer {
        QPointer<QObject> context;
        Handler handler;
        quint64 id;
    };
    QHash<QString, QList<Observer>> m_observers;
    quint64 m_nextId = 1;
};
