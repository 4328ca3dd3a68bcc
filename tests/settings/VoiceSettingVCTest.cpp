/*
 * Checks the page that picks the sound source for live sessions: system sound is index 0 and the
 * microphone index 1, matching isMicRelay in the shared options. A click sets the option, saves
 * the settings and posts a notification, which Posts counts; during a live session it does none of
 * these. The page also follows option changes that did not come from its own buttons.
 */
#include "settings/VoiceSettingVC.h"

#include "SettingsFixture.h"
#include "kit/ImageView.h"
#include "kit/ViewLayer.h"
#include "settings/SettingSelectBtnView.h"
#include "speech/LiveFakes.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"

using namespace SettingsTest;

class VoicePage : public SettingsFixture {
protected:
    std::unique_ptr<VoiceSettingVC> makePage()
    {
        auto page = std::make_unique<VoiceSettingVC>(globalOptions(), program().notificationCenter());
        page->resize(700, 460);
        page->loadViewIfNeeded();
        page->show();
        return page;
    }

    // Checks both buttons, so it also proves that the one not at index has lost its highlight.
    static void expectHighlighted(VoiceSettingVC& page, int index)
    {
        SettingSelectBtnView* buttons[] = { page.systemBtn(), page.micBtn() };
        for (int i = 0; i < 2; ++i) {
            const bool on = i == index;
            ViewLayer* layer = ViewLayer::of(buttons[i]);
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->backgroundColor(), on ? QColor("#F3FCF2") : QColor(Qt::transparent)) << i;
            EXPECT_EQ(textColor(buttons[i]->titleLab()), on ? QColor("#77B971") : QColor(Qt::black)) << i;
            // isVisibleTo ignores whether the button itself is on screen and tells only if the
            // icon was hidden within it.
            EXPECT_EQ(buttons[i]->iconImg()->isVisibleTo(buttons[i]), on) << i;
            EXPECT_EQ(layer->borderWidth(), on ? 0 : 1) << i;
            // The border colour is the same in both states; the width alone, 0 or 1, switches the
            // border off and on.
            EXPECT_EQ(layer->borderColor(), std::optional<QColor>(QColor("#EEEEEE"))) << i;
        }
    }
};

TEST_F(VoicePage, LoadsHighlightingTheSavedSource)
{
    // Set before the page is built, so the highlight must come from loading and not from a change
    // notice.
    globalOptions().setIsMicRelay(true);
    auto page = makePage();
    EXPECT_EQ(page->selectIndex(), 1);
    expectHighlighted(*page, 1);
    EXPECT_EQ(page->tip1Lab()->text(), "输入设备");
    EXPECT_EQ(page->systemBtn()->titleLab()->text(), "系统声音");
    EXPECT_EQ(page->micBtn()->titleLab()->text(), "麦克风声音");
    EXPECT_EQ(page->systemBtn()->geometry(), QRect(40, page->tip1Lab()->geometry().bottom() + 1 + 10, 130, 40));
    EXPECT_EQ(page->micBtn()->x(), 40 + 130 + 10);
}

TEST_F(VoicePage, ClicksWriteTheSourceSaveAndPostEvenWhenUnchanged)
{
    auto page = makePage();
    Posts posts(program().notificationCenter());
    click(page->micBtn());
    EXPECT_TRUE(globalOptions().isMicRelay());
    EXPECT_TRUE(storedSettings()->isMicRelay);
    EXPECT_EQ(posts.mic, 1);
    expectHighlighted(*page, 1);

    // The source is already the microphone, yet the click must post again: the count goes from 1
    // to 2.
    click(page->micBtn());
    EXPECT_EQ(posts.mic, 2);
    expectHighlighted(*page, 1);

    click(page->systemBtn());
    EXPECT_FALSE(globalOptions().isMicRelay());
    EXPECT_FALSE(storedSettings()->isMicRelay);
    EXPECT_EQ(posts.mic, 3);
    expectHighlighted(*page, 0);
}

TEST_F(VoicePage, ClicksDuringALiveSessionChangeNothing)
{
    auto page = makePage();
    // A live session runs (its engine a test double).
    LiveFakes::Log log;
    LiveSession::Parts parts;
    // The factory keeps a reference to log, so it must not be used after this test's locals are
    // gone.
    parts.engines = [&log](LiveEngineKind kind) { return std::make_unique<LiveFakes::Engine>(kind, &log); };
    program().liveSession().setParts(parts);
    SubtitleRows rows;
    ASSERT_TRUE(program().liveSession().start(LiveSessionConfig(), &rows));
    Posts posts(program().notificationCenter());
    click(page->micBtn());
    EXPECT_FALSE(globalOptions().isMicRelay());
    // No settings were saved before the click, so an empty result shows that the click saved
    // nothing.
    EXPECT_FALSE(storedSettings().has_value());
    EXPECT_EQ(posts.mic, 0);
    expectHighlighted(*page, 0);
    program().liveSession().stop();
    // Drops the factory that refers to log, after the session has stopped and before log goes out
    // of scope.
    program().liveSession().setParts({});
}

TEST_F(VoicePage, FollowsChangesMadeElsewhere)
{
    auto page = makePage();
    // No event loop runs between the change and the checks, so the page must update within the
    // setter call.
    globalOptions().setIsMicRelay(true);
    EXPECT_EQ(page->selectIndex(), 1);
    expectHighlighted(*page, 1);
    globalOptions().setIsMicRelay(false);
    expectHighlighted(*page, 0);
}
