#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class QTimer;

// The send-code countdown of a code button: each start counts from 60, one
// step at once and one a second; a step titles the button with the count
// followed by "s" and disables it; below 2 the countdown stops and the
// button reads "发送", enabled again. A start while one runs does nothing.
class CodeCountdown : public QObject {
    Q_OBJECT
public:
    explicit CodeCountdown(QPushButton* button, QObject* parent = nullptr);

    void start();
    void stop();
    bool isRunning() const;
    int count() const { return m_timer; }

    // One step of the countdown (the timer's action).
    void toCutTime();

private:
    QPointer<QPushButton> m_button;
    QTimer* m_timeTimer = nullptr;
    int m_timer = 60;
};
