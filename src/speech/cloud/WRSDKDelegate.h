#pragma once

// The screen that is told when a cloud speech session is ready: built from
// a fresh token, its recogniser told to start.
class WRSDKDelegate {
public:
    virtual ~WRSDKDelegate() = default;
    virtual void didWRSDKInit() = 0;
};
