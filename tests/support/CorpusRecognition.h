#pragma once

#include "platform/core/TextRecognizer.h"
#include "support/RecognitionCase.h"

// The screen tool's recognition of a crop of the corpus of real programs,
// in the crop's language, made once per process and kept: the tests that
// judge the corpus (the lines it reads whole, the lines it reads worse than
// the engine alone) read many of the same crops.
namespace CorpusRecognition {
const TextRecognitionResult& of(TextRecognizer& recognizer, const RecognitionCase& crop);
}
