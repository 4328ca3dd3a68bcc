#pragma once

#include <QString>

class Json;

// The latest version as the account server announces it ("result" of
// HomeApi::version).
struct VersionModel {
    qint64 code = 0;
    QString content;
    QString createTime;
    bool enable = false;
    bool isForce = false;
    QString package;
    QString version;

    // Whether this version is newer than the running one (the shared rule).
    bool isNewerThanRunning() const;

    // Whether both this version and the running one are version numbers
    // (digits separated by dots, each part within range).
    bool isComparable() const;

    // The running program's short version: the application's version when
    // set, else the build's.
    static QString runningVersion();

    bool operator==(const VersionModel&) const = default;
};

// Reads a model from the reply's "result"; missing or differently typed
// keys give 0, empty text or false. Never fails.
VersionModel parseVersionModel(const Json& result);
