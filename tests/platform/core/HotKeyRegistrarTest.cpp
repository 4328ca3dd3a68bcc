/*
 * Registers key combinations, presses them with xdotool and counts how often the handlers run. The
 * object add() returns stands for the registration: resetting it ends the handler's calls, and a
 * null one means the key was refused. A press takes effect some time later, so the tests wait for
 * the count before going on.
 */
#include "platform/core/HotKeyRegistrar.h"

#include "platform/core/PortalShortcuts.h"
#include "support/TestEnv.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {
void press(const QString& combo)
{
    QProcess::execute("xdotool", { "key", combo });
}
}

// Needs an X server: grabs on the root window and presses made with XTest.
TEST(X11_HotKeyRegistrar, GrabbedCombinationRunsItsHandler)
{
    PortalShortcuts portal;
    HotKeyRegistrar registrar(portal);
    ASSERT_TRUE(registrar.active());
    int hits = 0;
    auto key = registrar.add("J", HotKeyRegistrar::Command, [&] { ++hits; });
    ASSERT_TRUE(key);
    press("super+j");
    EXPECT_TRUE(TestEnv::waitFor([&] { return hits == 1; }, 30000));
    // NumLock on still matches.
    press("Num_Lock");
    press("super+j");
    EXPECT_TRUE(TestEnv::waitFor([&] { return hits == 2; }, 30000));
    // Switches NumLock back, as its state belongs to the X server and outlasts the test.
    press("Num_Lock");
    key.reset();
    press("super+j");
    // A call that must not come cannot be waited for, so some time passes before the count is
    // checked.
    TestEnv::spin(300);
    EXPECT_EQ(hits, 2);
}

TEST(X11_HotKeyRegistrar, SameCombinationTwiceIsCountedPerRegistration)
{
    PortalShortcuts portal;
    HotKeyRegistrar registrar(portal);
    int first = 0;
    int second = 0;
    auto a = registrar.add("T", HotKeyRegistrar::Option, [&] { ++first; });
    auto b = registrar.add("T", HotKeyRegistrar::Option, [&] { ++second; });
    a.reset(); // the grab stays while b holds it
    press("alt+t");
    EXPECT_TRUE(TestEnv::waitFor([&] { return second == 1; }, 30000));
    EXPECT_EQ(first, 0);
}

TEST(HotKeyRegistrar, KeysThatNameNoKeyAreRefused)
{
    PortalShortcuts portal;
    HotKeyRegistrar registrar(portal);
    for (const char* key : { "", "TT", "?", "é" })
        EXPECT_EQ(registrar.add(key, HotKeyRegistrar::Command, [] {}), nullptr) << key;
    EXPECT_NE(registrar.add("k", HotKeyRegistrar::Control, [] {}), nullptr);
}
