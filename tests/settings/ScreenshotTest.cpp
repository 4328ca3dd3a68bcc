/*
 * Opens the settings window, two stand-alone pages and the history pop-up, and saves pictures of
 * them. SetUp prepares what they show: a scripted reply with two nodes, three stored sessions and
 * the factory that builds the window's content. The tests then open the window through the options
 * object, or put a page in a window of their own, and call saveScreenshot. The pictures are not
 * compared with a reference, so a changed look fails nothing here; the checks cover sizes, counts
 * and whether the views exist.
 */
#include "SavedSessionsFixture.h"
#include "app/ScreenTable.h"
#include "platform/core/Defaults.h"
#include "settings/SettingMainCustomView.h"
#include "settings/SettingMainLeftView.h"
#include "settings/SettingMainVC.h"
#include "settings/SettingPopUpButton.h"
#include "settings/SubtitleDetailAlertView.h"
#include "settings/SystemSettingVC.h"
#include "settings/TranslateSettingVC.h"
#include "settings/standalone/HistoryMainVC.h"

using namespace SettingsTest;

class SettingsScreenshots : public SavedSessionsFixture {
protected:
    void SetUp() override
    {
        SavedSessionsFixture::SetUp();
        // encrypted() uses the key and IV held by the endpoints at this moment, so the base SetUp
        // has to run first.
        const QJsonArray nodes = { QJsonObject { { "area", "eastasia" }, { "enName", "Tokyo" }, { "isHeight", 0 },
                                       { "key", encrypted("k1") }, { "name", "东京节点" }, { "platform", 1 },
                                       { "target", 1 }, { "local", 0 } },
            QJsonObject { { "area", "southeastasia" }, { "enName", "Singapore" }, { "isHeight", 0 },
                { "key", encrypted("k2") }, { "name", "新加坡节点" }, { "platform", 1 }, { "target", 1 },
                { "local", 0 } } };
        peer.script(TranslateSettingVC::nodeListPath(), ScriptedReply::json(envelope(true, nodes)));
        // The epoch seconds match the readable times at UTC+8: 1714527012 is 01:30:12 UTC, written
        // as 09:30:12. The sessions are stored out of date order, and the last one has a line with
        // an empty translation.
        PersistKeys::historyListKey(defaults())
            .write({
                session("2024-05-01 09:30:12", "同声传译", 1714527012, "1714527012",
                    { line("2024-05-01 09:30:15", "大家好，欢迎参加今天的会议。",
                          "Hello everyone, welcome to today's meeting."),
                        line("2024-05-01 09:30:21", "我们先看一下上个季度的数据。",
                            "Let's first look at last quarter's figures."),
                        line("2024-05-01 09:30:30", "销售额增长了百分之十二。", "Sales grew by twelve percent.") }),
                session("2024-05-02 14:05:40", "耳机翻译", 1714629940, "1714629940", { line("t", "你好", "Hello") }),
                session("2024-04-28 20:11:03", "语音识别(麦克风)", 1714306263, "1714306263", { line("t", "测试", "") }),
            });
        // The lambda runs later, when the window needs its content. It holds this, so it must not
        // outlive the fixture.
        program().screens().settingContent = [this] { return new SettingMainVC(desktop, settingsServices()); };
    }
};

TEST_F(SettingsScreenshots, EachSettingsPage)
{
    WindowHost* window = globalOptions().settingWindow();
    window->deminiaturize();
    auto* main = qobject_cast<SettingMainVC*>(window->contentController());
    ASSERT_NE(main, nullptr);
    saveScreenshot(window, "settings-voice.png");
    const char* names[] = { "settings-voice.png", "settings-subtitle.png", "settings-export.png", "settings-node.png" };
    // The window already shows page 0, so the loop visits the others first and then comes back.
    // The last round writes settings-voice.png over the opening picture, now showing the page
    // after a return to it.
    for (int i : { 1, 2, 3, 0 }) {
        click(main->leftView()->item(i));
        if (i == 3) {
            // The node list arrives through the event loop; a picture taken without this wait
            // could show an empty list.
            ASSERT_TRUE(TestEnv::waitFor([&] { return main->translateSettingVC()->deviceBtn()->count() == 2; }));
        }
        saveScreenshot(window, names[i]);
    }
    EXPECT_EQ(window->grab().size(), QSize(900, 500));
}

TEST_F(SettingsScreenshots, RecordDetailAndExportChoice)
{
    globalOptions().settingWindow()->deminiaturize();
    auto* main = qobject_cast<SettingMainVC*>(globalOptions().settingWindow()->contentController());
    click(main->leftView()->item(2));
    // Row 1 is the session of 1 May, the one with three lines, although it was stored first.
    // Newest first, the rows are 2 May, 1 May, 28 April.
    main->subtitleExportVC()->actions()->handleRowAction(1, 2);
    saveScreenshot(globalOptions().settingWindow(), "settings-record-detail.png");
    auto* detail = main->findChild<SubtitleDetailAlertView*>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->dataArr.size(), 3);
    EXPECT_EQ(detail->mTableView()->visibleRows().size(), 3);
    click(detail->iconImg());
    saveScreenshot(globalOptions().settingWindow(), "settings-export-choice.png");
}

TEST_F(SettingsScreenshots, HomePagesAndHistoryPopUp)
{
    WindowHost host;
    host.resize(900, 600);
    auto* system = new SystemSettingVC();
    host.setContentController(system);
    host.show();
    saveScreenshot(&host, "settings-general-page.png");

    WindowHost host2;
    host2.resize(900, 600);
    host2.setContentController(new HistoryMainVC(defaults()));
    host2.show();
    saveScreenshot(&host2, "settings-history-page.png");

    WindowHost host3;
    host3.resize(980, 600);
    host3.setBackgroundColor(QColor(0xF0, 0xF0, 0xF0));
    // Declared after host3, so it is destroyed before the window it is attached to.
    HistoryView pop(desktop, program().recordings(), defaults());
    pop.attachTo(&host3);
    host3.show();
    saveScreenshot(&host3, "settings-history-popup.png");
}
