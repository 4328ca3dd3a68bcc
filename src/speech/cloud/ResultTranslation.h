#pragma once

#include "speech/spx/SpxTypes.h"

#include <QString>

// What the speech managers take of a result of the service with translation.
class ResultTranslation {
public:
    // The result's translation into the session's target language: the text
    // of its entry of that language (the codes compared without regard to
    // case). None (empty) when it has no entry of that language, or one
    // whose text is empty or white space.
    static QString into(const spx::RecognitionResult& result, const QString& language);
    // Whether a final result tells of a sentence: it holds recognised text
    // or a translation (a phrase the service heard nothing in holds neither).
    static bool isSentence(const spx::RecognitionResult& result, const QString& translation);
};
