#pragma once

#include <QString>

// The program's own folders (settings, data, state, cache, the single-copy
// socket's folder): each folder the program makes for itself, and each
// missing folder above it, is made for its owner only (0700), so no other
// user can list or reach what the program keeps; a folder that was there
// is left as it is.
namespace OwnFolder {
// Makes the folder where it is missing; true when the path is a folder now.
bool make(const QString& path);
// The same, and the folder itself is made owner-only also when it was there
// (a folder that holds the program's files and nothing else).
bool makeOwnerOnly(const QString& path);
// makeOwnerOnly, and every folder of this user under it made owner-only as
// well (folders a library made there with the usual mode); links are not
// followed. True when the path is a folder now.
bool makeTreeOwnerOnly(const QString& path);
}
