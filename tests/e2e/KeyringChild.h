#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class PrivateKeyring;

// The program as at its start, with the desktop keyring, in a child process:
// this test binary started again on the disabled test
// DISABLED_SlowKeyringChild.Program, in the folders under a home of the
// test's, against the development server on a port and the keyring's session
// bus. Its step says what it does after its start:
//   "start"            nothing more;
//   "sign-in"          signs the account in on the sign-in screen;
//   "sign-in-to-file"  then keeps the token in the settings file, as an
//                      earlier version did for a keyring it took for missing;
//   "sign-in-twice"    signs in, says "FIRST SIGN-IN KEPT" once the keyring
//                      has answered every call, waits for the file goFile()
//                      names (the test stops the keyring first), signs out
//                      with the home window's 退出登录 and in again with
//                      自动登录 ticked.
// It says what the main window shows ("SCREEN home", "SCREEN sign-in"), the
// token once known, each time the keyring has answered every call given
// ("KEYRING QUIET n"), the keyring's slow notice and any sign-out, and the
// program's own console lines, until it is ended; then the longest time its
// window's thread waited ("WINDOW THREAD WAITED n MS").
class KeyringChild {
public:
    // A seeded account of the development server ("name password").
    static QString demoAccount() { return QStringLiteral("demo demo1234"); }
    static QString testerAccount() { return QStringLiteral("tester test1234"); }

    // ownFolders: the folders are named as the program names them (the built
    // program started in the same home finds them); else as this test
    // binary's.
    KeyringChild(const QString& step, const QString& home, quint16 port, const PrivateKeyring& keyring,
        const QString& account = demoAccount(), bool ownFolders = false);
    ~KeyringChild();
    KeyringChild(const KeyringChild&) = delete;
    KeyringChild& operator=(const KeyringChild&) = delete;

    // The file the step "sign-in-twice" waits for.
    QString goFile() const { return m_home + QStringLiteral("/go"); }

    // Reads what came; true once a line at `from` or later starts with text.
    bool has(const QString& text, int from = 0);
    bool waitFor(const QString& text, int from = 0);
    // The index of the first line at `from` or later that starts with text;
    // -1 when none.
    int indexOf(const QString& text, int from = 0);
    int lineCount();
    QString output();
    // Ends it as the desktop does (SIGTERM); true when it ended with 0.
    bool end();
    // The longest time the window's thread waited, once it ended; -1 when it
    // did not say.
    int windowThreadWaitedMs();
    // The longest it may wait: a wait on the keyring lasts the bus's 25 s or
    // the daemon's stop; this leaves room for a disk write on a busy machine.
    static constexpr int kLongestWindowWaitMs = 2000;
    // Kills it (SIGKILL); true once it is gone.
    bool kill();

    // The settings file of the folders under home, as JSON.
    static QJsonObject settingsIn(const QString& home, bool ownFolders = false);

private:
    void read();

    QString m_home;
    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
};
