#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

// Reports the close of the window it watches (it goes with the window).
class CloseRecorder : public QObject {
public:
    CloseRecorder(QWidget* watched, std::function<void()> onClose)
        : QObject(watched)
        , m_onClose(std::move(onClose))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            m_onClose();
        return false;
    }

private:
    std::function<void()> m_onClose;
};
