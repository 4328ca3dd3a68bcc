// Not opened by the program: kept for dates as text; only tests use it.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Dates as text, in the local time zone with a 24-hour clock.
class StringDates {
public:
    static QString dateTimeFormat() { return QStringLiteral("yyyy-MM-dd HH:mm:ss"); }
    static QString dayFormat() { return QStringLiteral("yyyy-MM-dd"); }

    // Parses the text, trimmed of white space and line breaks, with the
    // format (Qt's date pattern letters); none when it does not parse.
    static std::optional<QDateTime> date(const QString& text, const QString& format);
    static std::optional<QDateTime> dateTime(const QString& text) { return date(text, dateTimeFormat()); }

    // "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd" of a moment in local time.
    static QString dateTimeText(const QDateTime& moment);
    static QString dayText(const QDateTime& moment);
    // Seconds since 1970 (UTC) with the fraction of a second.
    static double secondsSince1970(const QDateTime& moment);
};
