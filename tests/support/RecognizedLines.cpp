/*
 * Copies the observations' texts one for one, so a line keeps its observation's index.
 */
#include "support/RecognizedLines.h"

namespace RecognizedLines {

QStringList of(const TextRecognitionResult& result)
{
    QStringList lines;
    for (const TextObservation& observation : result.observations)
        lines << observation.text.value_or(QString());
    return lines;
}

}
