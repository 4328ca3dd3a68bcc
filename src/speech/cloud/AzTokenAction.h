#pragma once

// What the token refresher does with the next token it fetches.
enum class AzTokenAction {
    firstToken = 1, // a session's first token: it goes to the delegate
    refresh = 2, // it replaces the running recogniser's token
};
