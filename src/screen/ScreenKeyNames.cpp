/*
 * Turns the modifier names shown to the user into stored words and back. Offering and storing
 * share one table, while reading a stored word goes through AppDelegate, so the name shown follows
 * the same reading as the registered key.
 */
#include "screen/ScreenKeyNames.h"

#include "app/AppDelegate.h"
#include "platform/core/HotKeyRegistrar.h"

namespace {
struct Entry {
    const char* name;
    const char* word;
};
// In the panel's order; the words are the ones stored ever since the panel
// first offered them.
const Entry kEntries[] = { { "Ctrl", "control" }, { "Alt", "option" }, { "Super", "command" } };
}

QStringList ScreenKeyNames::names()
{
    QStringList out;
    for (const Entry& e : kEntries)
        out.append(QLatin1String(e.name));
    return out;
}

QString ScreenKeyNames::storedWord(const QString& name)
{
    // The match is exact and case-sensitive: "Alt" gives "option", but "alt" runs through the
    // table and ends in the empty string.
    for (const Entry& e : kEntries)
        if (name == QLatin1String(e.name))
            return QLatin1String(e.word);
    return QString();
}

QString ScreenKeyNames::name(const std::optional<QString>& storedWord)
{
    // The same reading as the registration's.
    switch (AppDelegate::screenTranslateKey(storedWord, std::nullopt).modifier) {
    case HotKeyRegistrar::Control:
        return QStringLiteral("Ctrl");
    case HotKeyRegistrar::Option:
        return QStringLiteral("Alt");
    // Any modifier but Control or Option is shown as Super, so combination() never lacks a name.
    default:
        return QStringLiteral("Super");
    }
}

QString ScreenKeyNames::combination(const std::optional<QString>& storedWord, const QString& key)
{
    return name(storedWord) + QLatin1Char('+') + key;
}

QString ScreenKeyNames::snipKey()
{
    return QStringLiteral("Super+J");
}
