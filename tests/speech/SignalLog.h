/*
 * Keeps a signal's emissions as lists of QVariants, so a test can count them and read their
 * arguments after the fact.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>

// Records every emission of one signal with its arguments.
template <class Sender, class... Args> class SignalLog {
public:
    SignalLog(Sender* sender, void (Sender::*signal)(Args...))
    {
        QObject::connect(sender, signal, &m_context, [this](Args... args) {
            m_calls.append(QVariantList { QVariant::fromValue(std::decay_t<Args>(args))... });
        });
    }
    int count() const { return int(m_calls.size()); }
    const QVariantList& operator[](int i) const { return m_calls[i]; }

private:
    // The connection's context object: when the log goes, the connection goes with it, and the
    // lambda's pointer to the log is not used again.
    QObject m_context;
    QList<QVariantList> m_calls;
};
