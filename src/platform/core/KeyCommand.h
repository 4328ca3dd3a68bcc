#pragma once

#include <QByteArray>
#include <QStringList>

// What the two global keys do, asked for on the command line
// ("corvel --snip", "corvel --translate-region"), for desktops where the
// user binds keys to commands. A second start hands the command to the
// running copy as one line of its single-instance channel.
enum class KeyCommand { none, snip, translateRegion };

namespace KeyCommands {
// The command among the program's arguments (the first one named).
KeyCommand fromArguments(const QStringList& arguments);
// The channel's line for a command ("snip", "translate-region"), and back.
QByteArray message(KeyCommand command);
KeyCommand fromMessage(const QByteArray& line);
}
