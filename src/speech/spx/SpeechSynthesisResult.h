#pragma once

#include "speech/spx/SpxTypes.h"

#include <QByteArray>
#include <QString>

namespace spx {

// The outcome of one synthesis: the audio (raw PCM in the configured
// format), its length in seconds and whether it completed.
struct SpeechSynthesisResult {
    QString resultId;
    ResultReason reason = ResultReason::Canceled;
    QByteArray audioData;
    double audioDuration = 0; // seconds
    // Set when reason is Canceled.
    CancellationReason cancellationReason = CancellationReason::Error;
    QString errorDetails;
};

// Why a synthesis was cancelled.
class SpeechSynthesisCancellationDetails {
public:
    static SpeechSynthesisCancellationDetails fromResult(const SpeechSynthesisResult& result)
    {
        return SpeechSynthesisCancellationDetails(result.cancellationReason, result.errorDetails);
    }
    CancellationReason reason() const { return m_reason; }
    QString errorDetails() const { return m_details; }

private:
    SpeechSynthesisCancellationDetails(CancellationReason reason, const QString& details)
        : m_reason(reason)
        , m_details(details)
    {
    }
    CancellationReason m_reason;
    QString m_details;
};

}
