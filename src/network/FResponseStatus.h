#pragma once

#include <optional>

// Outcome of one call to the account server. The raw values are part of the
// protocol with the callers: there is no status 2.
enum class FResponseStatus { success = 0, unusual = 1, failure = 3 };

// The status for a raw value; none for anything but 0, 1 and 3.
inline std::optional<FResponseStatus> fResponseStatusFromRaw(int raw)
{
    switch (raw) {
    case 0:
        return FResponseStatus::success;
    case 1:
        return FResponseStatus::unusual;
    case 3:
        return FResponseStatus::failure;
    default:
        return std::nullopt;
    }
}
