#include "LiveFixture.h"
#include "app/TranslateWindowPlace.h"
#include "home/HomeLeftView.h"
#include "home/HomeVC.h"
#include "kit/HomeLeftCustomView.h"
#include "program/ProgramWiring.h"
#include "support/FakeDesktop.h"
#include "support/WindowManager.h"

#include <QGuiApplication>
#include <QScreen>

using namespace LiveTest;

// The place the options object gives the window stays while it covers no
// control; otherwise the window keeps its height and moves right of the
// controls, else left, below, above, always inside the area; with no place
// free it stays where it was given.
TEST(InterpretingWindowPlace, StandsClearOfTheControlsNearestToItsGivenPlace)
{
    const QRect area(0, 0, 1440, 900);
    const QRect given(270, 600, 900, 200);
    // The rail's two items of a 900 x 600 home window centred on the area.
    const QList<QRect> rail = { QRect(286, 637, 148, 43), QRect(286, 690, 148, 43) };
    const int gap = TranslateWindowPlace::kGap;
    const int title = TranslateWindowPlace::kTitleBar;
    struct Case {
        const char* name;
        QRect place;
        QList<QRect> controls;
        QRect area;
        QRect want;
    };
    const QList<Case> cases = {
        { "no controls", given, {}, area, given },
        { "controls elsewhere", given, { QRect(10, 10, 100, 40) }, area, given },
        { "covering the rail: right of it", given, rail, area, QRect(434 + gap, 600, 900, 200) },
        { "no room on the right: left of it", QRect(500, 600, 900, 200), { QRect(1200, 650, 148, 43) }, area,
            QRect(1200 - gap - 900, 600, 900, 200) },
        { "no room beside: below", QRect(100, 100, 1300, 200), { QRect(700, 150, 100, 40) }, area,
            QRect(100, 190 + gap + title, 1300, 200) },
        { "no room beside or below: above", QRect(100, 600, 1300, 200), { QRect(700, 650, 100, 40) }, area,
            QRect(100, 650 - gap - 200, 1300, 200) },
        { "a given place off the area comes inside", QRect(1000, 800, 900, 200), {}, area, QRect(540, 700, 900, 200) },
        { "no place free: as given", QRect(0, 0, 1440, 900), rail, area, QRect(0, 0, 1440, 900) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect got = TranslateWindowPlace::clearOf(c.place, c.controls, c.area);
        EXPECT_EQ(got, c.want) << got.x() << "," << got.y() << " " << got.width() << "x" << got.height();
        if (got != c.place || c.controls.isEmpty()) {
            EXPECT_TRUE(c.area.contains(got));
            for (const QRect& control : c.controls)
                EXPECT_FALSE(got.adjusted(0, -title, 0, 0).intersects(control));
        }
    }
}

// The home window centred on the screen, as at start, and the interpreting
// window opened from it under a window manager: its frame, title bar
// included, covers neither "退出登录" nor "注销", and lies inside the
// available area. The window keeps the height its options give it.
class X11Wm_InterpretingWindowPlace : public LiveFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
        ASSERT_NO_FATAL_FAILURE(LiveFixture::SetUp());
    }

    FakeDesktop desktop;
};

TEST_F(X11Wm_InterpretingWindowPlace, TheWindowCoversNeitherSignOutControlOfTheHomeWindow)
{
    auto* home = new HomeVC(desktop, ProgramWiring::homeServices(program()));
    mainWindow->setStyleMask(15);
    mainWindow->setContentController(home);
    mainWindow->resize(900, 600);
    mainWindow->center();
    mainWindow->show();
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return mainWindow->isVisible() && mainWindow->frameGeometry() != mainWindow->geometry(); }, 30000));
    TestEnv::spin(500);
    QWidget* signOut = home->leftView()->loingouBtn();
    QWidget* deleteAccount = home->leftView()->zhuxiaoBtn();
    ASSERT_TRUE(signOut->isVisible() && deleteAccount->isVisible());
    const QList<QRect> controls = { QRect(signOut->mapToGlobal(QPoint(0, 0)), signOut->size()),
        QRect(deleteAccount->mapToGlobal(QPoint(0, 0)), deleteAccount->size()) };

    PXGlobalOptionManager& options = globalOptions();
    options.openTranslateWindow();
    QPointer<WindowHost> live = options.translateWindow();
    ASSERT_TRUE(live);
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return live->isVisible() && live->frameGeometry() != live->geometry(); }, 30000));
    TestEnv::spin(800);
    const QRect frame = live->frameGeometry();
    const QRect area = live->screen()->availableGeometry();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(TestEnv::outputDir()).filePath("wm-interpreting-window-beside-home.png"));
    for (const QRect& control : controls)
        EXPECT_FALSE(frame.intersects(control))
            << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " covers "
            << control.x() << "," << control.y() << " " << control.width() << "x" << control.height();
    EXPECT_TRUE(area.contains(frame));
    EXPECT_EQ(live->height(), PXTranslatePagerVC::windowHeightForLines(options.subtitleLines()));
    // Where the options put it while that covers nothing: 100 above the
    // bottom of the screen.
    EXPECT_EQ(live->geometry().bottom(), QGuiApplication::primaryScreen()->geometry().height() - 100 - 1);
    live->close();
}
