#pragma once

// The one state of a capture, shared by the panels of all screens. Only idle,
// hilight, mouseFirstDown and selecting are entered.
enum class CaptureState {
    idle = 0,
    hilight = 1,
    mouseFirstDown = 2,
    appSelected = 3,
    selecting = 4,
    waiting = 5,
    edit = 6,
    done = 7
};
