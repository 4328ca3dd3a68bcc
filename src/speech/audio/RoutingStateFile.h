#pragma once

#include "platform/core/StateFileLock.h"

#include <QString>
#include <memory>
#include <optional>

// The user's default output and input, saved before the system-sound routing
// changes them, so that a start after the program was killed mid-session can
// put them back. A small JSON file, owner-only; an empty path turns it off.
// The process that saves it holds its lock until it removes it: a file whose
// owner still runs (another copy of the program) is not claimed.
class RoutingStateFile {
public:
    struct Saved {
        QString output;
        QString input;
    };

    explicit RoutingStateFile(QString path = {});
    // "<XDG_STATE_HOME>/corvel/audio-routing.json", XDG_STATE_HOME being
    // ~/.local/state when unset or not absolute.
    static QString defaultPath();

    const QString& path() const { return m_path; }
    bool exists() const;
    // Takes the lock and writes the file; false when another process owns
    // the file or it could not be written.
    bool save(const Saved& saved) const;
    // A file left by an owner that is gone: true, and this object holds it
    // from now on (remove() lets go); false when there is none or its
    // owner runs.
    bool claimLeftover() const;
    // The file is there and another running process owns it.
    bool ownedElsewhere() const;
    // Nothing when there is no file or it cannot be read as saved.
    std::optional<Saved> load() const;
    // Removes the file and lets go of its lock; nothing when this object
    // does not hold it.
    void remove() const;

private:
    QString m_path;
    std::unique_ptr<StateFileLock> m_lock;
};
