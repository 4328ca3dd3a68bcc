#pragma once

#include "platform/core/Endpoints.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class Defaults;

namespace TestEnv {
// Before the application exists: private config, cache, data and state
// folders and a private temporary folder (TMPDIR) for the whole process, the offscreen platform unless a platform was
// asked for (a run of the X11_ tests alone uses the X server of $DISPLAY).
void prepareProcess(int argc, char** argv);

// A fresh, empty user-defaults file and no saved sessions, for one test;
// `defaults` reads the fresh file.
void resetDefaults(Defaults& defaults);
// Removes the settings file and the saved sessions an earlier test left, for
// a test that builds its settings (or its program) afterwards.
void wipeDefaults();

// Points the account server of the endpoints at a fake (its origin) with no
// test instance.
void aimAccountServerAt(Endpoints& endpoints, const QString& origin);

// Runs the event loop until pred() holds or the time runs out.
bool waitFor(const std::function<bool()>& pred, int timeoutMs = 30000);
// Runs the event loop for the given time, then once more for what fell due
// in it.
void spin(int ms);

// A file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes the bytes as the whole file, making its folder; a fatal test
// failure when it cannot be opened.
void writeFile(const QString& path, const QByteArray& bytes);

// Folder for screenshots and other artefacts a test leaves behind.
QString outputDir();

// A QTemporaryDir template for a folder that will hold Unix sockets (a
// program's runtime folder, a sound server's): in the temporary folder, or in
// /tmp where the temporary folder's path would leave the sockets' paths
// longer than the 107 bytes a socket's path may have. `name` starts the
// folder's name.
QString socketFolderTemplate(const QString& name);
}
