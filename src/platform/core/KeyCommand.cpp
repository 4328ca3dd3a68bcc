/*
 * Translates key commands between program arguments, the enum and the words sent over the channel.
 * Unknown input gives none in both directions of reading.
 */
#include "platform/core/KeyCommand.h"

namespace KeyCommands {

KeyCommand fromArguments(const QStringList& arguments)
{
    // Skips the program's own name.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--snip"))
            return KeyCommand::snip;
        if (argument == QLatin1String("--translate-region"))
            return KeyCommand::translateRegion;
    }
    return KeyCommand::none;
}

QByteArray message(KeyCommand command)
{
    switch (command) {
    case KeyCommand::snip:
        return QByteArrayLiteral("snip");
    case KeyCommand::translateRegion:
        return QByteArrayLiteral("translate-region");
    case KeyCommand::none:
        break;
    }
    // No command still sends a word; fromMessage() does not list "raise", so it reads back as
    // none.
    return QByteArrayLiteral("raise");
}

KeyCommand fromMessage(const QByteArray& line)
{
    const QByteArray word = line.trimmed();
    if (word == "snip")
        return KeyCommand::snip;
    if (word == "translate-region")
        return KeyCommand::translateRegion;
    return KeyCommand::none;
}

}
