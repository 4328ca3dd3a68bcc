#pragma once

#include "screen/SnipSession.h"

// The region snip started by Command+J (Super+J here) and by the launcher
// page: every screen frozen and dimmed, the window under the pointer
// highlighted, a selection with its toolbar (translate in place, save the
// region, cancel); Esc, cancel or a double click ends it.
class SnipManager : public SnipSession {
    Q_OBJECT
public:
    explicit SnipManager(const SnipServices& services);
    static SnipManager& shared();
    // Does nothing while a capture runs. Signed out, no capture starts: the
    // main window (the sign-in screen) comes to the front and a notice says
    // that sign-in is needed.
    void startCapture();
    static QString signInMessage() { return QStringLiteral("请先登录，再使用截图翻译"); }
    void endCapture();

private:
};
