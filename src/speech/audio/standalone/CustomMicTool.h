// Not opened by the program: kept for an empty microphone helper of the transcription client; nothing uses it.
#pragma once

// A microphone helper of the transcription client; it holds nothing and
// does nothing, and nothing makes one.
class CustomMicTool { };
