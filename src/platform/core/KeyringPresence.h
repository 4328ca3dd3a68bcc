#pragma once

#include <QObject>
#include <functional>

// Whether a desktop keyring still holds its name on the session bus (the
// Secret Service, or a KDE wallet daemon). A daemon that is stopped or busy
// keeps its name while it answers nothing; a keyring that is gone, or that
// the bus could not start, holds none. The bus daemon itself answers, not the
// keyring, and the question is asked asynchronously: nothing here waits.
namespace KeyringPresence {
// done(true) when a keyring holds its name, or when the bus did not answer
// either (nothing tells it is gone); done(false) when no keyring holds its
// name, or there is no session bus. done runs on the caller's thread, and is
// dropped when context is gone first.
void ask(QObject* context, std::function<void(bool present)> done);
}
