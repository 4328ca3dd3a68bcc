/*
 * Maps the status text of a final phrase to an outcome by exact, case-sensitive comparison. The
 * four error statuses return at once as Canceled with a code and a fixed description; the others
 * leave the code at NoError and the description empty.
 */
#include "speech/spx/PhraseStatus.h"

namespace spx {

namespace {
    // The details are read as Latin-1, so the literals passed in must stay within that range.
    PhraseStatus canceled(CancellationErrorCode code, const char* details)
    {
        PhraseStatus out;
        out.outcome = PhraseStatus::Outcome::Canceled;
        out.errorCode = code;
        out.errorDetails = QString::fromLatin1(details);
        return out;
    }
}

PhraseStatus PhraseStatus::read(const QString& status)
{
    // Starts as NoMatch, which stands unless a branch below changes it: "success" in lower case
    // would end as NoMatch.
    PhraseStatus out;
    if (status == QLatin1String("Success")) {
        out.outcome = Outcome::Recognized;
    } else if (status == QLatin1String("EndOfDictation")) {
        out.outcome = Outcome::Ignored;
    } else if (status == QLatin1String("TooManyRequests")) {
        return canceled(CancellationErrorCode::TooManyRequests,
            "The number of parallel requests exceeded the number of allowed concurrent transcriptions.");
    } else if (status == QLatin1String("BadRequest")) {
        return canceled(CancellationErrorCode::BadRequestParameters,
            "Invalid parameter or unsupported audio format in the request.");
    } else if (status == QLatin1String("Forbidden")) {
        return canceled(
            CancellationErrorCode::Forbidden, "The recognizer is using a free subscription that ran out of quota.");
    } else if (status == QLatin1String("Error")) {
        return canceled(CancellationErrorCode::ServiceError,
            "The speech service encountered an internal error and could not continue.");
    }
    // NoMatch, InitialSilenceTimeout, BabbleTimeout and anything unknown.
    return out;
}

}
