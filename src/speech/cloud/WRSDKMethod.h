#pragma once

// What a cloud speech session does.
enum class WRSDKMethod {
    recognition = 0, // speech to text
    translation = 1, // speech to text with its translation
};
