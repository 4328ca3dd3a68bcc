/*
 * Keeps one process-wide microphone permission backend, built on first use as the system one, and
 * hands it out by reference. Both factories give the same fixed-answer class, so a status never
 * changes after a request.
 */
#include "speech/audio/MicPermission.h"

#include "platform/core/Queue.h"

namespace {

class FixedBackend : public MicPermissionBackend {
public:
    FixedBackend(MicAuthStatus status, bool granted, int* requests)
        : m_status(status)
        , m_granted(granted)
        , m_requests(requests)
    {
    }
    MicAuthStatus status() override { return m_status; }
    void requestAccess(std::function<void(bool)> completion) override
    {
        if (m_requests)
            ++*m_requests;
        // Copied so that the queued task needs nothing of this object, which setBackend may have
        // destroyed by then.
        const bool granted = m_granted;
        Queue::global([completion = std::move(completion), granted] {
            if (completion)
                completion(granted);
        });
    }

private:
    MicAuthStatus m_status;
    bool m_granted;
    int* m_requests;
};

std::unique_ptr<MicPermissionBackend>& current()
{
    static std::unique_ptr<MicPermissionBackend> backend = MicPermission::makeSystemBackend();
    return backend;
}

}

namespace MicPermission {

MicPermissionBackend& backend()
{
    return *current();
}

// Destroys the backend it replaces, so a reference taken earlier from backend() must not be used
// afterwards. Null brings back the system backend.
void setBackend(std::unique_ptr<MicPermissionBackend> backend)
{
    current() = backend ? std::move(backend) : makeSystemBackend();
}

std::unique_ptr<MicPermissionBackend> makeSystemBackend()
{
    // The sound server grants every local client its inputs.
    return std::make_unique<FixedBackend>(MicAuthStatus::authorized, true, nullptr);
}

std::unique_ptr<MicPermissionBackend> makeFixedBackend(MicAuthStatus status, bool granted, int* requests)
{
    return std::make_unique<FixedBackend>(status, granted, requests);
}

}
