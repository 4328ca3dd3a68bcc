#pragma once

// What the X server maps and unmaps at the top of its window tree, as the
// events come: a watch on the root window's children, opened before the
// program that makes the windows starts, so that no map is missed.
class XRootWatch {
public:
    XRootWatch();
    ~XRootWatch();
    XRootWatch(const XRootWatch&) = delete;
    XRootWatch& operator=(const XRootWatch&) = delete;

    bool ok() const { return m_display != nullptr; }

    // Waits for a window above the window manager (override-redirect) that
    // covers the whole screen to be mapped: a snip panel. Its id, or 0 when
    // none came in time.
    unsigned long waitForScreenCoverMap(int timeoutMs);
    // Waits for the window to be unmapped; false when it was not in time.
    bool waitForUnmap(unsigned long window, int timeoutMs);

private:
    unsigned long waitFor(int type, int timeoutMs, unsigned long only);
    bool coversScreen(unsigned long window);

    void* m_display = nullptr;
};
