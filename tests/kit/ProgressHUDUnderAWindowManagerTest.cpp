// A notice under a window manager (openbox), where windows get frames,
// placement and activation as on a desktop.

#include "kit/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "support/TestEnv.h"
#include "support/WindowManager.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A framed window of the program at a place of its own, holding a screen
// with one text field, on a white background.
struct ProgramWindow {
    WindowHost host;
    QLineEdit* field = nullptr;

    ProgramWindow(const QRect& place, const QString& name)
    {
        host.setObjectName(name);
        host.setStyleMask(15);
        host.setBackgroundColor(Qt::white);
        auto* screen = new ViewController();
        screen->setPreferredContentSize(place.size());
        field = new QLineEdit(screen);
        field->setGeometry(20, 20, 200, 30);
        host.setContentController(screen);
        host.setGeometry(place);
    }
};

bool framed(const QWidget& window)
{
    return window.isVisible() && window.frameGeometry() != window.geometry();
}

// The grey level of the screen at a global point, as the X server shows it.
int greyAt(QPoint global)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return shot.isNull() ? -1 : qGray(shot.pixel(0, 0));
}

}

// With another of the program's windows active (and one made ahead and
// kept out of sight), a notice a screen asks for shows over that screen's
// window: on it, above its views, drawn on screen, with its text. The
// active window keeps the focus and shows nothing, and neither does the
// main window.
TEST(X11Wm_ProgressHUD, ANoticeShowsOverTheAskingScreensWindowWhileAnotherIsActive)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QPointer<WindowHost> previousMain = WindowHost::mainWindow();

    ProgramWindow main(QRect(area.left() + 40, area.top() + 520, 400, 250), "main");
    ProgramWindow asking(QRect(area.left() + 40, area.top() + 60, 600, 400), "asking");
    ProgramWindow active(QRect(area.left() + 760, area.top() + 60, 500, 300), "active");
    ProgramWindow prepared(QRect(area.left() + 760, area.top() + 450, 300, 200), "prepared");
    main.host.markAsMainWindow();
    for (ProgramWindow* w : { &main, &asking, &active, &prepared })
        w->host.show();
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return framed(main.host) && framed(asking.host) && framed(active.host); }, 30000))
        << "the window manager put no frame around the windows";
    prepared.host.hide();
    active.host.activateWindow();
    active.field->setFocus();
    ASSERT_TRUE(TestEnv::waitFor([&] { return QApplication::activeWindow() == &active.host; }, 30000));
    ASSERT_FALSE(asking.host.frameGeometry().intersects(active.host.frameGeometry()));
    TestEnv::spin(300);

    ProgressHUD* hud = ProgressHUD::forAsker(asking.field);
    ASSERT_NE(hud, nullptr);
    const QString text = QStringLiteral("账号或密码错误");
    hud->showNotice(text);
    ASSERT_TRUE(TestEnv::waitFor([&] { return hud->isShowing() && hud->alpha() == 1.0; }, 30000));

    EXPECT_EQ(hud->parentWidget(), &asking.host);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_EQ(hud->geometry(), asking.host.rect());
    EXPECT_EQ(hud->status(), text);
    EXPECT_TRUE(hud->statusLabel()->isVisible());
    // Above every other view of the window.
    QWidget* topmost = nullptr;
    for (QObject* child : asking.host.children())
        if (auto* view = qobject_cast<QWidget*>(child); view && view->isVisible())
            topmost = view;
    EXPECT_EQ(topmost, hud);
    EXPECT_FALSE(ProgressHUD::over(active.host).isShowing());
    EXPECT_FALSE(ProgressHUD::over(main.host).isShowing());
    EXPECT_FALSE(ProgressHUD::over(prepared.host).isShowing());
    EXPECT_EQ(QApplication::activeWindow(), &active.host);

    // On screen: the dark panel where the window's white was, left of the
    // text.
    const ProgressHUD::Layout layout = hud->layoutHUD();
    const QPoint inPanel = hud->mapToGlobal(QPointF(layout.panel.left() + 6, layout.panel.center().y()).toPoint());
    EXPECT_TRUE(TestEnv::waitFor([&] { return greyAt(inPanel) >= 0 && greyAt(inPanel) < 80; }, 30000))
        << "grey " << greyAt(inPanel) << " at " << inPanel.x() << "," << inPanel.y();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(TestEnv::outputDir()).filePath("wm-hud-notice.png"));

    hud->hide(false);
    main.host.markAsMainWindow(false);
    if (previousMain)
        previousMain->markAsMainWindow();
}
