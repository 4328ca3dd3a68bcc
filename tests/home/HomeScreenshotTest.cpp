/*
 * Puts the home window through its pages and cards in one run and saves a PNG of each in the test
 * output directory, checking the picture size and the save but not what is drawn. A card left
 * attached would show in the next picture, so cards are taken down before the sequence moves on.
 */
#include "HomeFixture.h"
#include "home/HomeMainView.h"
#include "home/HomeTip1View.h"
#include "home/HomeTip2View.h"
#include "home/HomeTipView.h"
#include "home/TipVC.h"
#include "home/VersionMianVC.h"
#include "home/standalone/VersionAlertView.h"

#include <QImage>
#include <QPixmap>

using namespace HomeTest;

using HomeScreenshots = HomeFixture;

namespace {
// Saves the window's picture and checks that it shows something.
void save(QWidget* window, const QString& name)
{
    TestEnv::spin(100);
    const QImage image = window->grab().toImage();
    // A fatal failure here leaves this helper alone, so the caller still goes on to the remaining
    // pictures.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(980, 600));
    const QString path = QDir(TestEnv::outputDir()).filePath(name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}
}

TEST_F(HomeScreenshots, HomeWindowAndEachCard)
{
    scriptStartup(version("1.3.0", true, false));
    const QJsonArray banners = { QJsonObject { { "bannerUrl", "u0" }, { "type", 1 } },
        QJsonObject { { "bannerUrl", "u1" }, { "type", 1 } }, QJsonObject { { "bannerUrl", "u2" }, { "type", 1 } },
        QJsonObject { { "bannerUrl", "u3" }, { "type", 1 } } };
    peer.script("/api/banner/getlist", ScriptedReply::json(envelope(true, banners)));
    HomeVC* home = showHome();
    // Version 1.3.0 is newer than the fixture's 1.2.9, so start-up has already put the update
    // alert over the tools page.
    home->versionView()->removeFromSuperview();
    save(window, "home-tools-page.png");

    home->setSelectIndex(7);
    save(window, "home-card-sign-out.png");
    home->tip1View()->removeFromSuperview();

    home->setSelectIndex(8);
    save(window, "home-card-account-deletion.png");
    home->noTip();

    home->openTool(5);
    save(window, "home-card-mobile-app.png");
    home->tip2View()->removeFromSuperview();

    home->versionView()->attachTo(window);
    save(window, "home-card-update.png");
    home->versionView()->removeFromSuperview();

    VersionAlertView latest;
    latest.attachTo(window);
    save(window, "home-card-latest-version.png");
    latest.removeFromSuperview();

    home->setSelectIndex(5);
    save(window, "home-version-page.png");

    // The sheet gets a window of its own and is grabbed by hand, because save() insists on 980 by
    // 600.
    WindowHost sheetWindow;
    auto* sheet = new TipVC(program().userSession(), program().endpoints());
    sheet->type = TipType(6);
    sheet->configureTip();
    sheetWindow.setContentController(sheet);
    sheetWindow.show();
    TestEnv::spin(100);
    const QImage image = sheetWindow.grab().toImage();
    EXPECT_EQ(image.size(), QSize(300, 270));
    EXPECT_TRUE(image.save(QDir(TestEnv::outputDir()).filePath("home-tip-sheet.png")));
}
