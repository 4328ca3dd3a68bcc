#pragma once

// The system tray of a desktop panel as the X server sees it: a window of
// another X connection that owns the tray selection of the default screen
// ("_NET_SYSTEM_TRAY_S<n>") and announces itself on the root window, as a
// panel does when it starts. It embeds no icon. Gone with the object.
class FakeSystemTray {
public:
    FakeSystemTray();
    ~FakeSystemTray();
    FakeSystemTray(const FakeSystemTray&) = delete;
    FakeSystemTray& operator=(const FakeSystemTray&) = delete;

    // The selection is held (false without an X server).
    bool isOwner() const { return m_owner; }

private:
    void* m_display = nullptr;
    unsigned long m_window = 0;
    bool m_owner = false;
};
