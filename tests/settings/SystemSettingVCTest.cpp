/*
 * Loads the system settings page over freshly reset defaults, checks its texts, geometry and
 * colours, then picks the sole language entry and checks that no defaults file appears on disk.
 */
#include "settings/SystemSettingVC.h"

#include "SettingsFixture.h"
#include "kit/ViewLayer.h"
#include "settings/SettingPopUpButton.h"

using namespace SettingsTest;

TEST(SystemSettingPage, ShowsTheLanguageRowWithItsOneChoiceAndStoresNothing)
{
    ProgramHarness harness;
    TestEnv::resetDefaults(harness.program().defaults());
    SystemSettingVC page;
    page.loadViewIfNeeded();
    page.show();
    EXPECT_EQ(page.size(), QSize(900, 600));
    EXPECT_EQ(page.tipLab()->text(), "常用功能");
    EXPECT_EQ(page.tip1Lab()->text(), "界面语言设置");
    ASSERT_EQ(page.languageBtn()->count(), 1);
    EXPECT_EQ(page.languageBtn()->itemText(0), "简体中文");
    EXPECT_EQ(page.languageBtn()->currentIndex(), 0);
    // QRect::bottom() is top + height - 1, so the + 1 yields the true lower edge and the 20 is the
    // visible gap.
    EXPECT_EQ(page.bgView()->geometry(), QRect(20, page.tipLab()->geometry().bottom() + 1 + 20, 350, 50));
    EXPECT_EQ(page.lineView()->size(), QSize(25, 4));
    EXPECT_EQ(page.lineView()->geometry().right() + 1, page.tipLab()->geometry().right() + 1 - 5);
    EXPECT_EQ(ViewLayer::of(&page)->backgroundColor(), QColor("#F9F9F9"));

    // Emitted by hand because activated stands for a user's pick.
    emit page.languageBtn()->activated(0);
    EXPECT_EQ(page.languageBtn()->currentText(), "简体中文");
    EXPECT_FALSE(QFile::exists(harness.program().defaults().filePath()));
}
