#pragma once

#include <QtGlobal>

class ViewController;

// Where the floating interpreting window stands: its level (normal, or kept
// above the other windows) and its height, which follows the number of
// subtitle lines and changes upwards, so that the bottom edge, where the
// newest row is, stays put.
class LiveWindowPlacement {
public:
    // Window levels: normal and the overlay level kept on top.
    static constexpr int normalLevel = 0;
    static constexpr int overlayLevel = 15;

    explicit LiveWindowPlacement(ViewController* content);
    LiveWindowPlacement(const LiveWindowPlacement&) = delete;
    LiveWindowPlacement& operator=(const LiveWindowPlacement&) = delete;

    int level() const { return m_level; }
    void setLevel(int level);
    // True while new window flags hide the window for a moment: that is not
    // a close.
    bool changingLevel() const { return m_changingLevel; }

    // The window's height for a number of subtitle lines (1 to 3).
    static int heightForLines(qint64 lines);
    // Gives the content, and its window when there is one, the height of
    // that many lines.
    void fitToLines(qint64 lines);

private:
    ViewController* const m_content;
    int m_level = normalLevel;
    bool m_changingLevel = false;
};
