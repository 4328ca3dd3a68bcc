// The global keys in a Wayland session, through the desktop's shortcut
// portal: the real xdg-desktop-portal of scripts/wayland-env hands the
// program's calls to a fake back end of the test's own (the desktop side).

#include "app/AppDelegate.h"
#include "app/ScreenTable.h"
#include "app/StartUpParts.h"
#include "platform/core/Defaults.h"
#include "platform/core/DesktopSession.h"
#include "platform/core/PortalShortcuts.h"
#include "platform/ui/ViewController.h"
#include "records/PersistKeys.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "support/FakeShortcutsPortal.h"
#include "support/TestEnv.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The desktop's portal finds its back ends when it starts, so the fake is
// on the bus before the program's first call and stays for the process.
FakeShortcutsPortal& desktop()
{
    static FakeShortcutsPortal* portal = [] {
        auto* p = new FakeShortcutsPortal();
        EXPECT_TRUE(p->start()) << "the desktop's portal does not offer GlobalShortcuts";
        return p;
    }();
    return *portal;
}

class Empty : public ViewController { };

QString triggerOf(const FakeShortcutsPortal::Session& session, const QString& id)
{
    for (const FakeShortcutsPortal::Shortcut& shortcut : session.shortcuts)
        if (shortcut.id == id)
            return shortcut.preferredTrigger;
    return QString();
}

}

TEST(Wayland_Shortcuts, TheKeysFollowSignInAndTheShortcutPanelThroughThePortal)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(DesktopSession::usesPortals());
    FakeShortcutsPortal& portal = desktop();
    TestEnv::wipeDefaults();
    StartUpParts parts;
    AppDelegate& app = parts.app;
    parts.screens.home = [] { return new Empty(); };
    parts.screens.login = [] { return new Empty(); };
    parts.defaults.setString(PersistKeys::toDayTime, AppDelegate::todayText());

    int snips = 0;
    int translations = 0;
    QStringList notices;
    QObject counter;
    QObject::connect(&app, &AppDelegate::snipHotKeyActivated, &counter, [&] { ++snips; });
    QObject::connect(&app, &AppDelegate::screenTranslateHotKeyActivated, &counter, [&] { ++translations; });
    QObject::connect(
        &app, &AppDelegate::desktopSessionNotice, &counter, [&](const QString& text) { notices.append(text); });

    // At start: the snip key, described in Chinese, Super+J preferred; the
    // screen-translation key waits for a user.
    app.startApplication();
    ASSERT_TRUE(TestEnv::waitFor([&] { return portal.openWith("snip").size() == 1; }, 30000));
    const FakeShortcutsPortal::Session snipSession = portal.openWith("snip").first();
    ASSERT_EQ(snipSession.shortcuts.size(), 1);
    EXPECT_EQ(snipSession.shortcuts.first().description, "截图翻译：框选屏幕区域并翻译");
    EXPECT_EQ(snipSession.shortcuts.first().preferredTrigger, "LOGO+j");
    EXPECT_TRUE(portal.openWith("translate-region").isEmpty());
    // The notice says both come from the desktop, once.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !notices.isEmpty(); }, 30000));
    EXPECT_EQ(notices, QStringList { AppDelegate::waylandNotice(true, true) });

    // A press at the desktop runs the snip.
    ASSERT_TRUE(portal.press("snip"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return snips == 1; }, 30000));

    // Sign-in binds the screen-translation key (the stored choice: Super+T).
    parts.users.signIn("token");
    UserBaseModel user;
    user.userId = "1024";
    user.account = "alice";
    parts.users.setUser(user);
    ASSERT_TRUE(TestEnv::waitFor([&] { return portal.openWith("translate-region").size() == 1; }, 30000));
    const FakeShortcutsPortal::Session first = portal.openWith("translate-region").first();
    EXPECT_EQ(triggerOf(first, "translate-region"), "LOGO+t");
    EXPECT_EQ(first.shortcuts.first().description, "屏幕翻译：翻译记住的屏幕区域");
    ASSERT_TRUE(portal.press("translate-region"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return translations == 1; }, 30000));

    // The shortcut panel's change: the new combination goes to the desktop
    // as the preferred trigger of a fresh binding, the old one is released.
    parts.defaults.setString(PersistKeys::screenKeyOne, "control");
    parts.defaults.setString(PersistKeys::screenKeyTwo, "Y");
    app.registerScreenTranslateHotKey();
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            const auto open = portal.openWith("translate-region");
            return open.size() == 1 && open.first().path != first.path;
        },
        30000));
    EXPECT_EQ(triggerOf(portal.openWith("translate-region").first(), "translate-region"), "CTRL+y");
    ASSERT_TRUE(portal.press("translate-region"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return translations == 2; }, 30000));

    // Sign-out releases the screen-translation key at the desktop; the snip
    // key stays.
    parts.users.signOut(SignOutReason::userChoice);
    ASSERT_TRUE(TestEnv::waitFor([&] { return portal.openWith("translate-region").isEmpty(); }, 30000));
    EXPECT_EQ(portal.openWith("snip").size(), 1);
    EXPECT_FALSE(portal.press("translate-region"));
    TestEnv::spin(200);
    EXPECT_EQ(translations, 2);
    EXPECT_EQ(notices.size(), 1);
}
