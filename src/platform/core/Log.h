#pragma once

#include <QJsonValue>
#include <QString>
#include <functional>

// The one console log. Every line passes through the redaction: values of
// secret fields print as "***", and any registered secret value is masked
// wherever it appears in a line.
namespace Log {
void line(const QString& text);

// Masks the values of secret keys ("password", "code", "token", "key", ...)
// anywhere in a JSON value, nested objects and arrays included, and inside
// strings that hold a JSON object or array text of their own.
QJsonValue redacted(const QJsonValue& value);
bool isSecretKey(const QString& key);

// A value that must never show in the log (a token, a key). Values shorter
// than four characters are ignored, so that short common words stay readable.
void addSecret(const QString& value);

// Masks registered secrets and "Bearer <token>" in a text.
QString redactText(const QString& text);

// Tests capture what would go to the console.
void setCapture(std::function<void(const QString&)> capture);
}
