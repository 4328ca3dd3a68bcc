#pragma once

#include <QString>

// The part of a running translation recogniser that a token refresh touches.
class ITranslationRecognizer {
public:
    virtual ~ITranslationRecognizer() = default;
    virtual void setAuthorizationToken(const QString& token) = 0;
};
