/*
 * Converts between text and moments through the C locale, so month and day names stay English
 * whatever the user's locale. Parsed text without a zone counts as local time, matching what both
 * writers print.
 */
#include "text/standalone/StringDates.h"

#include <QLocale>

std::optional<QDateTime> StringDates::date(const QString& text, const QString& format)
{
    const QDateTime parsed = QLocale::c().toDateTime(text.trimmed(), format);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

QString StringDates::dateTimeText(const QDateTime& moment)
{
    return QLocale::c().toString(moment.toLocalTime(), dateTimeFormat());
}

QString StringDates::dayText(const QDateTime& moment)
{
    return QLocale::c().toString(moment.toLocalTime(), dayFormat());
}

double StringDates::secondsSince1970(const QDateTime& moment)
{
    return double(moment.toMSecsSinceEpoch()) / 1000.0;
}
