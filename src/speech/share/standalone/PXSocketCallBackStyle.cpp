/*
 * Converts between message kinds and their wire names through one table.
 */
#include "speech/share/standalone/PXSocketCallBackStyle.h"

#include <array>

namespace {
// Indexed by the enum's value, so both orders must agree: entry 2, "TranscriptionStarted", belongs
// to the third enumerator.
constexpr std::array<const char*, 7> kNames { "StartTranscription", "StopTranscription", "TranscriptionStarted",
    "SentenceBegin", "TranscriptionResultChanged", "SentenceEnd", "TranscriptionCompleted" };
}

QString socketCallBackStyleName(PXSocketCallBackStyle style)
{
    return QString::fromLatin1(kNames[size_t(style)]);
}

std::optional<PXSocketCallBackStyle> socketCallBackStyleFromName(const QString& name)
{
    // The match is exact and case-sensitive.
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == QLatin1String(kNames[i]))
            return PXSocketCallBackStyle(i);
    }
    return std::nullopt;
}
