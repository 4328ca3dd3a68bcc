#pragma once

#include <QJsonObject>
#include <QString>

// JSON text and dictionaries: the live windows read the operator's replies
// and write share messages with these.

// The top-level object of the text; an empty object when the text is not
// JSON or its top level is not an object.
QJsonObject jsonObjectFromString(const QString& text);

// Compact JSON text of the object.
QString jsonStringFromObject(const QJsonObject& object);
