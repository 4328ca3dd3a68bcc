#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The country and area dial codes of the phone sign-in choosers.
struct CountryCode {
    QString name; // Chinese name, a blank, English name (most with a trailing blank)
    QString code; // dial code digits, without "+"

    bool operator==(const CountryCode&) const = default;
};

// The 58 rows sorted by the numeric value of their code; rows with equal
// codes keep their source order. Built afresh on every call.
QList<CountryCode> countryCodeTable();
// The chooser titles in the same order: each row's name directly followed by its code.
QStringList countryCodeTitles();

// The row a chooser selects at first: "中国 China", code "86".
inline constexpr int countryCodeDefaultIndex = 19;

// The row at a chooser's index; the default row when the index is out of range.
CountryCode countryCodeAt(int index);
