/*
 * Substitutes percent-encoded values into an address template and parses the outcome strictly, so
 * malformed text gives an invalid QUrl.
 */
#include "speech/spx/ServiceUrl.h"

namespace spx {

QUrl ServiceUrl::fill(const QString& urlTemplate, const QMap<QString, QString>& values)
{
    QString text = urlTemplate;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text.replace(
            QLatin1Char('{') + it.key() + QLatin1Char('}'), QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
    return QUrl(text, QUrl::StrictMode);
}

}
