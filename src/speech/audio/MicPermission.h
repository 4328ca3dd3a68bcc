#pragma once

#include <functional>
#include <memory>

// The platform's answer on microphone access, in its own order.
enum class MicAuthStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

// Where the microphone permission comes from. Linux has no such permission,
// so the system backend always reports authorised; tests put in a backend
// that reports the other states.
class MicPermissionBackend {
public:
    virtual ~MicPermissionBackend() = default;
    virtual MicAuthStatus status() = 0;
    // Asks for access; the completion runs on another thread.
    virtual void requestAccess(std::function<void(bool granted)> completion) = 0;
};

namespace MicPermission {
MicPermissionBackend& backend();
void setBackend(std::unique_ptr<MicPermissionBackend> backend);
std::unique_ptr<MicPermissionBackend> makeSystemBackend();
// A backend with a fixed status whose request answers granted.
std::unique_ptr<MicPermissionBackend> makeFixedBackend(MicAuthStatus status, bool granted, int* requests = nullptr);
}
