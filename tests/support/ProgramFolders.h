#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QProcessEnvironment>
#include <QString>

// Private folders below `home` for a copy of the program a test or bench
// starts: its settings file, its XDG folders, and a runtime folder and user
// name of its own, so that it asks no other running copy to come forward in
// its place.
namespace ProgramFolders {
// Writes `settings` as the program's settings file; false when it cannot.
bool writeSettings(const QString& home, const QByteArray& settings);
// This process's environment pointed at the folders, with `user` as USER.
QProcessEnvironment environment(const QString& home, const QString& user);
// Points this process's own folders (HOME and the XDG folders) at those under
// `home`: for a test's child process that plays the program in folders the
// test, or a program started after it, reads.
void pointThisProcessAt(const QString& home);
// The saved sessions of one list of the program's store, given its folder
// (".../sessions/historys<user id>"): the files its index names, in its
// order.
QJsonArray storedSessions(const QString& folder);
}
