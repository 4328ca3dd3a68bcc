#pragma once

#include <QList>
#include <QRect>
#include <QStringList>

struct _XDisplay;

// A top-level window that no toolkit draws: it has an X connection of its
// own, and the server paints it from a background pixmap made by core
// requests alone (a white fill, then black text filled through a one-bit
// stipple). Its pixels carry whatever the server leaves in the bits outside
// the colour masks, as a terminal's or an old toolkit's do. Qt only lays out
// the text into the stipple.
class CoreDrawnWindow {
public:
    // lines: black text, one line under the other, centred in the window;
    // pixelSize: the font's size. display: null for $DISPLAY.
    CoreDrawnWindow(const QRect& geometry, const QStringList& lines, int pixelSize = 40, const char* display = nullptr);
    ~CoreDrawnWindow();
    CoreDrawnWindow(const CoreDrawnWindow&) = delete;
    CoreDrawnWindow& operator=(const CoreDrawnWindow&) = delete;

    bool isValid() const { return m_window != 0; }
    // Waits until the server shows the window (mapped and viewable).
    bool waitUntilShown(int timeoutMs = 30000) const;
    QRect geometry() const { return m_geometry; }
    // Each text line's ink, in screen coordinates.
    QList<QRect> lineRects() const { return m_lineRects; }
    unsigned long windowId() const { return m_window; }

private:
    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_pixmap = 0;
    QRect m_geometry;
    QList<QRect> m_lineRects;
};
