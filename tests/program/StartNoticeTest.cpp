#include "app/AppDelegate.h"
#include "kit/HomeTipNoView.h"
#include "kit/TipAlertView.h"
#include "platform/core/Defaults.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

// A settings file that did not read is announced once in the main window,
// naming the copy it was kept as; the next start, with a file that reads,
// says nothing.
TEST(StartNotice, ASettingsFileThatDidNotReadIsAnnouncedOnce)
{
    TestEnv::resetDefaults();
    ProgramWiring::wire();
    {
        QFile file(Defaults::instance().filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"login_user":"alice","historys":[{"title":)");
    }
    Defaults::instance().reload();
    const QString kept = Defaults::instance().keptAsidePath();
    ASSERT_FALSE(kept.isEmpty());

    AppDelegate::shared().startApplication();
    ProgramWiring::showStartNotices();
    HomeTipNoView* card = TipAlertView::shared().tipView();
    ASSERT_TRUE(card->isAttached());
    EXPECT_EQ(card->window(), static_cast<QWidget*>(AppDelegate::shared().window()));
    EXPECT_EQ(card->tipLab()->text(), ProgramWiring::damagedSettingsNotice(kept));
    EXPECT_TRUE(card->tipLab()->text().contains(QFileInfo(kept).fileName()));
    TipAlertView::shared().sureTip();

    Defaults::instance().reload();
    EXPECT_TRUE(Defaults::instance().keptAsidePath().isEmpty());
    AppDelegate::shared().startApplication();
    ProgramWiring::showStartNotices();
    EXPECT_FALSE(card->isAttached());
    QFile::remove(kept);
}
