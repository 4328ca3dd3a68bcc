#pragma once

// Screen translation started by its configurable hot key.
class ScreenTanslateTool {
public:
    static ScreenTanslateTool& shared();
    // Does nothing unless a user is signed in.
    void start();

private:
    ScreenTanslateTool() = default;
};
