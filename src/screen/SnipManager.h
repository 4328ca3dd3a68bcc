#pragma once

#include "screen/SnipSession.h"

// The region snip started by Command+J (Super+J here) and by the launcher
// page: every screen frozen and dimmed, the window under the pointer
// highlighted, a selection with its toolbar (translate in place, save the
// region, cancel); Esc, cancel or a double click ends it.
class SnipManager : public SnipSession {
    Q_OBJECT
public:
    static SnipManager& shared();
    // Does nothing unless a user is signed in, or while a capture runs.
    void startCapture();
    void endCapture();

private:
    SnipManager();
};
