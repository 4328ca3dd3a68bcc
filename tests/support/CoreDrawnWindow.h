#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>

struct _XDisplay;

// A top-level window that no toolkit draws: it has an X connection of its
// own, and the server paints it from a background pixmap made by core
// requests alone (a white fill, then black text filled through a one-bit
// stipple, or a whole picture put into it). Its pixels carry whatever the
// server leaves in the bits outside the colour masks, as a terminal's or an
// old toolkit's do. Qt only lays out the text into the stipple.
class CoreDrawnWindow {
public:
    // lines: black text, one line under the other, centred in the window;
    // pixelSize: the font's size. display: null for $DISPLAY.
    CoreDrawnWindow(const QRect& geometry, const QStringList& lines, int pixelSize = 40, const char* display = nullptr);
    // A window at `at` that shows `picture` (a layout of several papers, say)
    // as it is, put into its pixmap whole; titled `title` for a window
    // manager's frame.
    CoreDrawnWindow(QPoint at, const QImage& picture, const QString& title);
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
    // Shows the window over the pixmap, titled, where its geometry says.
    void show(const QString& title);

    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_pixmap = 0;
    QRect m_geometry;
    QList<QRect> m_lineRects;
};
