#pragma once

#include <QString>
#include <functional>

// Where secrets live at rest (the desktop keyring, or a stand-in in tests).
// Every call answers exactly once through its callback, on the GUI thread,
// possibly much later (a keyring may first ask the user for a password) or
// before the call returns. A backend never waits for its answer itself. A
// failure is an answer of the keyring (it is missing, or it refused): a
// call the keyring has not answered yet, however long it takes, has no
// answer yet.
class SecretBackend {
public:
    enum class ReadResult { found, notFound, failed };
    using ReadDone = std::function<void(ReadResult result, const QString& value)>;
    using WriteDone = std::function<void(bool stored)>;
    using RemoveDone = std::function<void()>;

    virtual ~SecretBackend() = default;
    virtual void read(const QString& key, ReadDone done) = 0;
    virtual void write(const QString& key, const QString& value, WriteDone done) = 0;
    virtual void remove(const QString& key, RemoveDone done) = 0;
};
