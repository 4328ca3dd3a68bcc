#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The names a PC keyboard gives the modifiers of the screen keys: "Ctrl",
// "Alt" and "Super". The words stored for the screen-translation key keep
// their meaning ("control", "option", anything else the Super key); only
// what the user reads changes.
class ScreenKeyNames {
public:
    // The names the shortcut panel offers, in its order.
    static QStringList names();
    // The word stored for an offered name ("Ctrl" -> "control"); empty for a
    // name that is not offered.
    static QString storedWord(const QString& name);
    // The name of the modifier a stored word selects.
    static QString name(const std::optional<QString>& storedWord);
    // The whole key as shown, such as "Super+T".
    static QString combination(const std::optional<QString>& storedWord, const QString& key);
    // The snip key, Super+J.
    static QString snipKey();
};
