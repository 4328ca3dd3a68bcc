#pragma once

#include "platform/core/TextRecognizer.h"

#include <QStringList>

// The lines a recognition result reads, in its order (an observation
// without text as an empty line): what the tests judge with ReadingScore.
namespace RecognizedLines {
QStringList of(const TextRecognitionResult& result);
}
