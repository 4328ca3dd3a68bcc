/*
 * Drives a button's title and enabled state from a one-second timer. The timer's existence is the
 * running state: start() creates it, stop() drops it, and the last step calls stop() itself.
 */
#include "account/CodeCountdown.h"

#include <QPushButton>
#include <QTimer>

CodeCountdown::CodeCountdown(QPushButton* button, QObject* parent)
    : QObject(parent)
    , m_button(button)
{
}

bool CodeCountdown::isRunning() const
{
    return m_timeTimer != nullptr;
}

void CodeCountdown::start()
{
    if (m_timeTimer)
        return;
    // Every countdown starts again from 60.
    m_timer = 60;
    m_timeTimer = new QTimer(this);
    m_timeTimer->setInterval(1000);
    connect(m_timeTimer, &QTimer::timeout, this, &CodeCountdown::toCutTime);
    m_timeTimer->start();
    // Shows "59s" at once instead of after a second.
    toCutTime();
}

void CodeCountdown::stop()
{
    if (!m_timeTimer)
        return;
    m_timeTimer->stop();
    // Deleted later because stop() can run inside this timer's own timeout signal.
    m_timeTimer->deleteLater();
    m_timeTimer = nullptr;
}

void CodeCountdown::toCutTime()
{
    m_timer -= 1;
    if (m_button) {
        m_button->setText(QString::number(m_timer) + QStringLiteral("s"));
        m_button->setEnabled(false);
    }
    // Reached 58 seconds after the start, at count 1; "1s" is replaced within the same call, so
    // "2s" is the last count seen.
    if (m_timer < 2) {
        stop();
        if (m_button) {
            m_button->setText(QStringLiteral("发送"));
            m_button->setEnabled(true);
        }
    }
}
