#pragma once

#include "speech/spx/SpxTypes.h"

#include <QString>

namespace spx {

// What the "RecognitionStatus" of a final phrase means to the recogniser:
// a result, an empty result, nothing (the end of a dictation), or the end of
// the recognition with an error code and a description. The error statuses
// end the recognition; "Error" also ends the connection.
struct PhraseStatus {
    enum class Outcome { Recognized, NoMatch, Ignored, Canceled };

    Outcome outcome = Outcome::NoMatch;
    CancellationErrorCode errorCode = CancellationErrorCode::NoError;
    QString errorDetails;

    static PhraseStatus read(const QString& status);
};

}
