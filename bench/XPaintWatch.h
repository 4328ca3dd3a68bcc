#pragma once

#include <QDeadlineTimer>
#include <QRect>
#include <QSize>
#include <functional>

struct _XDisplay;

// Watches the X server from outside the programs it measures: when a
// top-level window is mapped, and when something is drawn into a window (the
// Damage extension), so that any X client, whichever toolkit drew it, is
// timed alike. Opens its own connection to $DISPLAY.
class XPaintWatch {
public:
    XPaintWatch();
    ~XPaintWatch();
    XPaintWatch(const XPaintWatch&) = delete;
    XPaintWatch& operator=(const XPaintWatch&) = delete;

    // False without an X server or its Damage extension.
    bool isValid() const { return m_display && m_damageEvent >= 0; }
    _XDisplay* display() const { return m_display; }

    // Drops the events read so far (maps and drawing before a measurement).
    void drain();
    // Waits for a top-level window at least `minimum` large to be mapped
    // (only override-redirect ones when asked); returns it, 0 when none came
    // in time.
    unsigned long waitForMap(QSize minimum, const QDeadlineTimer& deadline, bool overrideRedirectOnly = false);
    // Starts reporting drawing into the window and forgets what was drawn
    // into it until now.
    void watch(unsigned long window);
    // Waits for drawing into a watched window after the last watch() or
    // waitForPaint(); `done`, when given, is asked after each report and
    // the wait goes on until it agrees.
    bool waitForPaint(
        unsigned long window, const QDeadlineTimer& deadline, const std::function<bool()>& done = nullptr);
    // The count of pixels in the screen's rectangle that are clearly red.
    int redPixels(const QRect& area) const;

private:
    bool nextEvent(const QDeadlineTimer& deadline, void* event);

    _XDisplay* m_display = nullptr;
    int m_damageEvent = -1;
    int m_damageError = 0;
    struct Watched;
    Watched* m_watched = nullptr;
};
