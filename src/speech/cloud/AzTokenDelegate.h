#pragma once

#include "speech/cloud/AzTokenModel.h"

class ITranslationRecognizer;

// The receiver of speech-service tokens (the cloud speech manager).
class AzTokenDelegate {
public:
    virtual ~AzTokenDelegate() = default;
    // The first token of a session; the receiver builds its recogniser with it.
    virtual void didReceiveToken(const AzTokenModel& model) = 0;
    // The running recogniser (of either mode) whose token a refresh
    // replaces; null when there is none (the refreshed token is then dropped).
    virtual ITranslationRecognizer* currentTranslationRecognizer() = 0;
    // The fetch of a session's first token failed or was refused (a retry
    // may still bring it).
    virtual void didFailFirstToken() { }
};
