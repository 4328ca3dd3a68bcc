// Not opened by the program: kept for the reply kinds of the unstarted transcription socket; only tests and fuzz
// targets use it.
#pragma once

#include <QString>
#include <optional>

// The messages of the real-time transcription protocol; each one's name is
// its text on the wire.
enum class PXSocketCallBackStyle {
    StartTranscription,
    StopTranscription,
    TranscriptionStarted,
    SentenceBegin,
    TranscriptionResultChanged,
    SentenceEnd,
    TranscriptionCompleted,
};

QString socketCallBackStyleName(PXSocketCallBackStyle style);
std::optional<PXSocketCallBackStyle> socketCallBackStyleFromName(const QString& name);
