#pragma once

#include <QString>
#include <cstdint>

// Files as a user who is not root sees them. Root reads any file whatever
// its permissions, and tests may run as root: while an object of this class
// lives, the thread that made it (and the threads it starts meanwhile) reads
// and writes files without that power, as any other user would. For a
// process that is not root nothing changes.
//
//   UserFileAccess::makeForeign(path);
//   { UserFileAccess asUser; ... path does not open here ... }
class UserFileAccess {
public:
    UserFileAccess();
    ~UserFileAccess();
    UserFileAccess(const UserFileAccess&) = delete;
    UserFileAccess& operator=(const UserFileAccess&) = delete;

    // Whether files are now judged by their permissions alone.
    bool active() const { return m_active; }

    // Makes a file another user's and readable by nobody (mode 000, and
    // owned by the user "nobody" where this process may give it away).
    static bool makeForeign(const QString& path);
    // Gives it back: this user's, readable and writable by it alone.
    static bool makeOwn(const QString& path);

private:
    bool m_active = false;
    bool m_changed = false;
    uint32_t m_effective[2] = {};
};
