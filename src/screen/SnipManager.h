#pragma once

// The screen snip started by Command+J.
class SnipManager {
public:
    static SnipManager& shared();
    // Does nothing unless a user is signed in.
    void startCapture();

private:
    SnipManager() = default;
};
