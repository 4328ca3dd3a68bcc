#include "app/AppDelegate.h"
#include "kit/HomeTipNoView.h"
#include "kit/TipAlertView.h"
#include "platform/core/Defaults.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

// A settings file that did not read is announced once in the main window,
// naming the copy it was kept as; the next start, with a file that reads,
// says nothing.
TEST(StartNotice, ASettingsFileThatDidNotReadIsAnnouncedOnce)
{
    TestEnv::wipeDefaults();
    ProgramHarness harness(true);
    {
        QDir().mkpath(QFileInfo(harness.program().defaults().filePath()).absolutePath());
        QFile file(harness.program().defaults().filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"login_user":"alice","historys":[{"title":)");
    }
    harness.program().defaults().reload();
    const QString kept = harness.program().defaults().keptAsidePath();
    ASSERT_FALSE(kept.isEmpty());

    harness.program().appDelegate().startApplication();
    ProgramWiring::showStartNotices(harness.program());
    HomeTipNoView* card = TipAlertView::of(*harness.program().appDelegate().window()).tipView();
    ASSERT_TRUE(card->isAttached());
    QPointer<HomeTipNoView> shown(card);
    EXPECT_EQ(card->window(), static_cast<QWidget*>(harness.program().appDelegate().window()));
    EXPECT_EQ(card->tipLab()->text(), ProgramWiring::damagedSettingsNotice(kept));
    EXPECT_TRUE(card->tipLab()->text().contains(QFileInfo(kept).fileName()));
    // The whole text shows: the label is as tall as its lines at its width,
    // no line is wider than the label, and the label lies inside the box.
    QLabel* label = card->tipLab();
    TestEnv::spin(20);
    const QFontMetrics metrics(label->font());
    if (label->wordWrap())
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    else
        EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text()));
    EXPECT_TRUE(card->bgView()->rect().contains(label->geometry().adjusted(0, 0, -1, -1)))
        << label->geometry().x() << "," << label->geometry().y() << " " << label->width() << "x" << label->height();
    EXPECT_TRUE(card->bgView()->rect().contains(card->sureBtn()->geometry().adjusted(0, 0, -1, -1)));
    EXPECT_GE(card->sureBtn()->geometry().top(), label->geometry().bottom());
    TipAlertView::of(*harness.program().appDelegate().window()).sureTip();

    harness.program().defaults().reload();
    EXPECT_TRUE(harness.program().defaults().keptAsidePath().isEmpty());
    harness.program().appDelegate().startApplication();
    ProgramWiring::showStartNotices(harness.program());
    // The cards belong to the window: the one shown went with the earlier
    // window, and the window now has none on it.
    EXPECT_TRUE(shown.isNull() || !shown->isAttached());
    EXPECT_FALSE(TipAlertView::of(*harness.program().appDelegate().window()).tipView()->isAttached());
    QFile::remove(kept);
}
