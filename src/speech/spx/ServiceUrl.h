#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

namespace spx {

// Fills a service address template: every "{name}" is replaced by the
// percent-encoded value of that name ("{region}", "{language}", "{from}",
// "{to}"). Unknown placeholders are left as they are.
class ServiceUrl {
public:
    static QUrl fill(const QString& urlTemplate, const QMap<QString, QString>& values);
    // The recognition language when a configuration names none.
    static QString defaultLanguage() { return QStringLiteral("en-US"); }
};

}
