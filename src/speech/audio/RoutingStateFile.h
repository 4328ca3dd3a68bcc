#pragma once

#include "platform/core/StateFileLock.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The user's default output and input, saved before the system-sound routing
// changes them, and the devices the routing asked the server to make, so
// that a start after the program was killed mid-session can put the
// defaults back and remove the devices. The file goes only once the
// defaults are seen again and none of the devices is left. A small JSON
// file, owner-only; an empty path turns it off.
// The process that saves it holds its lock until it removes it: a file whose
// owner still runs (another copy of the program) is not claimed.
//
// Each sound server has a file of its own beside the shared path, named
// after the server and naming it inside, so that a start on one server
// (another desktop session's) never takes another server's state for its
// own. Without a server the file is the shared path itself, as older runs
// wrote it.
class RoutingStateFile {
public:
    struct Saved {
        QString output;
        QString input;
        // The devices (by uid) the program asked the server to make since:
        // written before each request, so that nothing of the program's is
        // loaded without its entry here.
        QStringList made = {};
    };

    // sharedPath: the default path (or a test's); server: the identity of
    // the sound server the state belongs to, or empty for the shared file.
    explicit RoutingStateFile(const QString& sharedPath = {}, const QString& server = {});
    // "<XDG_STATE_HOME>/corvel/audio-routing.json", XDG_STATE_HOME being
    // ~/.local/state when unset or not absolute.
    static QString defaultPath();
    // The file of one server: "audio-routing-<hash of server>.json" beside
    // the shared one; the shared one for an empty server.
    static QString pathFor(const QString& sharedPath, const QString& server);

    const QString& path() const { return m_path; }
    const QString& server() const { return m_server; }
    // Whether this object holds the file's lock (it saved or claimed it).
    bool isHeld() const;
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
    // Nothing when there is no file, it cannot be read as saved, or it names
    // another server than this object's (or names one where none is).
    std::optional<Saved> load() const;
    // Removes the file and lets go of its lock; nothing when this object
    // does not hold it.
    void remove() const;

private:
    QString m_server;
    QString m_path;
    std::unique_ptr<StateFileLock> m_lock;
};
