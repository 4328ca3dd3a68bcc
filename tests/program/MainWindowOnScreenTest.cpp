#include "account/LoginFlow.h"
#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "home/HomeVC.h"
#include "platform/core/Defaults.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/Program.h"
#include "records/PersistKeys.h"
#include "records/UserSession.h"
#include "support/AccountServerFixture.h"
#include "support/TestEnv.h"
#include "support/WindowManager.h"
#include "support/XWindowInfo.h"
#include "support/program/ProgramHarness.h"

#include <QWindow>
#include <gtest/gtest.h>

// The main window under a window manager, through the whole program's
// start-up and sign-in screens, against a scripted account server.
class X11Wm_MainWindowOnScreen : public AccountServerFixture {
public:
    using AccountServerFixture::peer;
    FNetworkTool& accountClient() override { return harness->program().network(); }
    Defaults& accountDefaults() override { return harness->program().defaults(); }
    Endpoints& accountEndpoints() override { return harness->program().endpoints(); }
    UserSession& accountSession() override { return harness->program().userSession(); }

    void SetUp() override
    {
        ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
        harness = std::make_unique<ProgramHarness>(true);
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
    }
    void TearDown() override
    {
        harness.reset();
        AccountServerFixture::TearDown();
        TestEnv::spin(100);
        TestEnv::wipeDefaults();
    }

    std::unique_ptr<ProgramHarness> harness;
};

// A start with a stored sign-in that the account server no longer knows:
// the home window comes up, the server's 401 (early or late against the
// home window's showing) signs the user out, and the sign-in screen is on
// screen in the main window; a raise from a second start keeps it there.
TEST_F(X11Wm_MainWindowOnScreen, TheSignInScreenIsOnScreenHoweverLateTheRejectionComes)
{
    for (const int delayMs : { 0, 40, 150, 400, 1200 }) {
        SCOPED_TRACE(delayMs);
        harness = std::make_unique<ProgramHarness>(true);
        aimAt(peer.origin());
        peer.clear();
        peer.setFallback(ScriptedReply::text("Unauthorized", 401).after(delayMs));
        Program& program = harness->program();
        signInUser("42", "alice", "tok-stale");
        // The agreement was seen today: the start goes straight to home.
        program.defaults().setString(PersistKeys::toDayTime, AppDelegate::todayText());
        program.appDelegate().startApplication();
        WindowHost* window = program.appDelegate().window();
        ASSERT_TRUE(window);
        const auto signInOnScreen = [&] {
            return qobject_cast<LoginVC*>(window->contentController()) && window->contentController()->isVisible()
                && window->windowHandle() && window->windowHandle()->isExposed()
                && XWindowInfo::mapState(*window) == "IsViewable";
        };
        EXPECT_TRUE(TestEnv::waitFor(signInOnScreen, 30000))
            << "content "
            << (window->contentController() ? window->contentController()->metaObject()->className() : "none") << ", "
            << XWindowInfo::mapState(*window).toStdString() << ", signed in " << program.userSession().isSignedIn();
        program.appDelegate().runInstanceMessage("raise");
        EXPECT_TRUE(TestEnv::waitFor(signInOnScreen, 30000)) << XWindowInfo::mapState(*window).toStdString();
    }
}

// A sign-in (by account, or by e-mail with its titled-only form) swaps the
// sign-in screen for the home screen: the window stays where the user had
// put it, its centre kept as the larger home screen comes in.
TEST_F(X11Wm_MainWindowOnScreen, ASignInKeepsTheWindowWhereItWas)
{
    for (const int formMask : { LoginFlow::kFullMask, LoginFlow::kTitledOnly }) {
        SCOPED_TRACE(formMask);
        harness = std::make_unique<ProgramHarness>(true);
        aimAt(peer.origin());
        Program& program = harness->program();
        program.defaults().setString(PersistKeys::toDayTime, AppDelegate::todayText());
        program.appDelegate().startApplication();
        WindowHost* window = program.appDelegate().window();
        ASSERT_TRUE(window);
        ASSERT_TRUE(TestEnv::waitFor([&] {
            return qobject_cast<LoginVC*>(window->contentController()) && XWindowInfo::mapState(*window) == "IsViewable"
                && window->frameGeometry().height() > window->geometry().height();
        }));
        // The user puts the window somewhere; the form of the sign-in way
        // sets its frame.
        window->move(140, 90);
        if (formMask != LoginFlow::kFullMask)
            window->setStyleMask(formMask);
        ASSERT_TRUE(TestEnv::waitFor([&] { return window->frameGeometry().topLeft() == QPoint(140, 90); }))
            << window->frameGeometry().x() << "," << window->frameGeometry().y();
        TestEnv::spin(300);
        const QPoint centre = window->geometry().center();

        signInUser("42", "alice", "tok-alice");
        LoginFlow::showHome(program.screens(), Qt::white);
        ASSERT_TRUE(TestEnv::waitFor([&] {
            return qobject_cast<HomeVC*>(window->contentController()) && XWindowInfo::mapState(*window) == "IsViewable";
        }));
        TestEnv::spin(500);
        EXPECT_LE((window->geometry().center() - centre).manhattanLength(), 2)
            << window->geometry().center().x() << "," << window->geometry().center().y() << " was " << centre.x() << ","
            << centre.y();
    }
}
