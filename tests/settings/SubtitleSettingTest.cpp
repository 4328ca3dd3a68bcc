/*
 * Checks the subtitle page: how its six pickers take their marks from the saved settings, what
 * they write back, and what a click changes. Building the page is itself an action, since loading
 * the view seeds the pickers and some of them store and post at once. Tests therefore set the
 * options before makePage, and place the Posts counter before or after it depending on whether
 * those first posts should count. Results are read in three places: the mark in the picker, the
 * stored record and the notification count. The last two tests use pickers and choice widgets
 * without a page.
 */
#include "SettingsFixture.h"
#include "kit/ImageView.h"
#include "kit/ViewLayer.h"
#include "settings/SettingSelectBtnView.h"
#include "settings/SettingSelectColorView.h"
#include "settings/SubtitleBgSettingView.h"
#include "settings/SubtitleFontSettingView.h"
#include "settings/SubtitleLineSettingView.h"
#include "settings/SubtitleSettingVC.h"
#include "settings/SubtitleShowSettingView.h"
#include "settings/SubtitleTextColorSettingView.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace SettingsTest;

namespace {
// The index of the marked choice; -1 when none is marked, -2 when several.
int marked(SubtitlePickerView* picker)
{
    // The count is folded into one number. With choices 1 and 3 marked, found goes from -1 to 1 to
    // -2, and a further mark leaves it at -2, so a picker with two marks cannot pass for one with
    // a single mark.
    int found = -1;
    for (int i = 0; i < picker->choiceCount(); ++i) {
        bool on = false;
        if (auto* btn = qobject_cast<SettingSelectBtnView*>(picker->choice(i)))
            on = btn->isSelect();
        else if (auto* swatch = qobject_cast<SettingSelectColorView*>(picker->choice(i)))
            on = swatch->isSelect();
        if (on)
            found = found == -1 ? i : -2;
    }
    return found;
}
}

class SubtitlePage : public SettingsFixture {
protected:
    // Builds the page at the size it has in the settings window. loadViewIfNeeded seeds the
    // pickers from the options as they are now, so values set later do not take part in the
    // seeding. The caller owns the page.
    std::unique_ptr<SubtitleSettingVC> makePage()
    {
        auto page = std::make_unique<SubtitleSettingVC>(globalOptions(), defaults());
        page->resize(700, 460);
        page->loadViewIfNeeded();
        page->show();
        return page;
    }
    PXGlobalOptionManager& options() { return globalOptions(); }
    // The subtitle window's background: the colour at opacity 0.7.
    void expectWindowBackground(const QColor& color)
    {
        const QColor shown = options().translateWindow()->backgroundColor();
        // rgb() reports an opaque colour whatever the alpha, so the opacity needs its own check.
        // The tolerance allows for rounding: in 8 bits, 0.7 becomes 178 or 179 of 255, about 0.698
        // or 0.702.
        EXPECT_EQ(shown.rgb(), color.rgb());
        EXPECT_NEAR(shown.alphaF(), 0.7, 0.01);
    }
};

TEST_F(SubtitlePage, FirstBuildSeedsEveryPickerAndWritesBack)
{
    // Created before the page, so that the posts made while seeding are counted.
    Posts posts(program().notificationCenter());
    auto page = makePage();
    // font, lines, original colour, translation colour; the background posts nothing.
    EXPECT_EQ(posts.setting, 4);
    EXPECT_EQ(posts.mic, 0);
    EXPECT_EQ(marked(page->fontView()), 0);
    // The default display is the third choice, both languages; the other pickers start on their
    // first.
    EXPECT_EQ(marked(page->showView()), 2);
    EXPECT_EQ(marked(page->lineView()), 0);
    EXPECT_EQ(marked(page->bgView()), 0);
    EXPECT_EQ(marked(page->oldView()), 0);
    EXPECT_EQ(marked(page->newView()), 0);
    const std::optional<TranslateSettingModel> stored = storedSettings();
    ASSERT_TRUE(stored);
    // Seeding writes the defaults back unchanged: the stored record equals a default-constructed
    // model.
    EXPECT_EQ(*stored, TranslateSettingModel());
    // The background write recoloured the subtitle window.
    expectWindowBackground(QColor(0x1D, 0x1E, 0x1F));

    // Showing the page again writes nothing.
    page->hide();
    page->show();
    // Seeding belongs to loading the view, not to showing it, so the count stays at the 4 posts of
    // the first build.
    page->beginAppearance();
    EXPECT_EQ(posts.setting, 4);
}

TEST_F(SubtitlePage, TitlesChoicesAndLayout)
{
    auto page = makePage();
    EXPECT_EQ(page->tipLab()->text(), "字幕设置");
    EXPECT_EQ(page->fontView()->tipLab()->text(), "字体大小");
    EXPECT_EQ(page->showView()->tipLab()->text(), "字幕显示");
    EXPECT_EQ(page->lineView()->tipLab()->text(), "字幕显示");
    EXPECT_EQ(page->bgView()->tipLab()->text(), "背景颜色");
    EXPECT_EQ(page->oldView()->tipLab()->text(), "原文颜色");
    EXPECT_EQ(page->newView()->tipLab()->text(), "译文颜色");
    const QStringList showTitles = { "仅显示译文", "仅显示原文", "双语字幕" };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(qobject_cast<SettingSelectBtnView*>(page->showView()->choice(i))->titleLab()->text(), showTitles[i]);
    // The second choice starts after the left margin of 40, one width of 80 and a gap of 10, at x
    // = 130. The colour swatches below follow the same pattern: 40 + 45 + 20 = 105.
    EXPECT_EQ(page->fontView()->choice(1)->geometry(), QRect(40 + 80 + 10, page->fontView()->choice(0)->y(), 80, 40));
    EXPECT_EQ(page->showView()->choice(2)->size(), QSize(150, 40));
    EXPECT_EQ(page->bgView()->choice(1)->geometry().left(), 40 + 45 + 20);
    EXPECT_EQ(page->oldView()->choice(0)->size(), QSize(45, 30));
    // Pickers are stacked 90, 90, 90, 70, 70, 70 high under the title.
    EXPECT_EQ(page->showView()->y() - page->fontView()->y(), 90);
    EXPECT_EQ(page->bgView()->y() - page->lineView()->y(), 90);
    EXPECT_EQ(page->newView()->y() - page->oldView()->y(), 70);
    // The page is shorter than its pickers: it scrolls to the last one.
    EXPECT_GT(page->newView()->geometry().bottom(), 460);
    // The picker heights alone add up to 3 x 90 + 3 x 70 = 480, more than the page's 460, before
    // the title is counted.
    EXPECT_TRUE(page->scrollArea()->verticalScrollBar()->maximum() > 0);
}

// Covers saved values that match no choice exactly. Font sizes and colours are replaced by a
// choice and stored again, while a display or line count without a choice leaves its picker
// unmarked and keeps its value.
TEST_F(SubtitlePage, SeedingTable)
{
    // prepare changes the options before the page is built, check looks at the page afterwards,
    // and what names the case in a failure message.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<void(SubtitleSettingVC&)> check;
    };
    const QList<Case> cases = {
        { "font 14 marks 12 and stores 12", [this] { options().setFontSize(14); },
            [this](SubtitleSettingVC& p) {
                EXPECT_EQ(marked(p.fontView()), 0);
                // The size between two choices drops to the lower one, as 19 does to 16 and 27 to
                // 24. The stored value changes as well, so opening the page is enough to alter the
                // setting.
                EXPECT_EQ(storedSettings()->fontSize, 12);
            } },
        { "font 19 marks 16", [this] { options().setFontSize(19); },
            [this](SubtitleSettingVC& p) {
                EXPECT_EQ(marked(p.fontView()), 1);
                EXPECT_EQ(options().fontSize(), 16);
            } },
        { "font 27 marks 24", [this] { options().setFontSize(27); },
            [this](SubtitleSettingVC& p) {
                EXPECT_EQ(marked(p.fontView()), 3);
                EXPECT_EQ(storedSettings()->fontSize, 24);
            } },
        { "font 8 marks 12 and stores 12", [this] { options().setFontSize(8); },
            [this](SubtitleSettingVC& p) {
                EXPECT_EQ(marked(p.fontView()), 0);
                EXPECT_EQ(storedSettings()->fontSize, 12);
            } },
        { "font 40 marks 12 and stores 12", [this] { options().setFontSize(40); },
            [this](SubtitleSettingVC& p) {
                EXPECT_EQ(marked(p.fontView()), 0);
                // A size too large for the list does not settle on a large choice; like the too
                // small 8, it goes back to the first, 12.
                EXPECT_EQ(storedSettings()->fontSize, 12);
            } },
        { "display 3 marks nothing and stores nothing", [this] { options().setIsShowBilingual(SubtitleDisplay(3)); },
            [this](SubtitleSettingVC& p) {
                EXPECT_EQ(marked(p.showView()), -1);
                // The display picker stores nothing while seeding, and the write-backs of the
                // other pickers leave this field alone, so the 3 survives.
                EXPECT_EQ(storedSettings()->isShowBilingual, SubtitleDisplay(3));
            } },
        { "display 0 marks the first", [this] { options().setIsShowBilingual(SubtitleDisplay(0)); },
            [](SubtitleSettingVC& p) { EXPECT_EQ(marked(p.showView()), 0); } },
        { "lines 0 marks nothing and writes 0 back", [this] { options().setSubtitleLines(0); },
            [this](SubtitleSettingVC& p) {
                // A count of n marks choice n - 1: 3 marks index 2, and 0 leads to no choice at
                // all.
                EXPECT_EQ(marked(p.lineView()), -1);
                EXPECT_EQ(storedSettings()->subtitleLines, 0);
            } },
        { "lines 3 marks the third", [this] { options().setSubtitleLines(3); },
            [](SubtitleSettingVC& p) { EXPECT_EQ(marked(p.lineView()), 2); } },
        { "lower-case dark background stores the light one", [this] { options().setBackgroundColor("#1d1e1f"); },
            [this](SubtitleSettingVC& p) {
                // Colours are compared with their case. "#1d1e1f" does not equal the dark choice
                // "#1D1E1F", and a background without a match takes index 1, the light one; a text
                // colour without a match takes index 0.
                EXPECT_EQ(marked(p.bgView()), 1);
                EXPECT_EQ(storedSettings()->backgroundColor, "#E8E8E8");
            } },
        { "original colour differing in case stores #DEDEDE", [this] { options().setOriginalTextColor("#dedede"); },
            [this](SubtitleSettingVC& p) {
                EXPECT_EQ(marked(p.oldView()), 0);
                EXPECT_EQ(storedSettings()->originalTextColor, "#DEDEDE");
            } },
        { "unknown translation colour stores #DEDEDE", [this] { options().setTranslationTextColor("#123456"); },
            [this](SubtitleSettingVC& p) {
                EXPECT_EQ(marked(p.newView()), 0);
                EXPECT_EQ(storedSettings()->translationTextColor, "#DEDEDE");
            } },
        { "saved colours mark their swatches",
            [this] {
                // Exact matches keep their value. The two text colours differ here, so a picker
                // that read the other one's field would mark the wrong swatch.
                options().setOriginalTextColor("#6CBAF6");
                options().setTranslationTextColor("#785FE2");
            },
            [this](SubtitleSettingVC& p) {
                EXPECT_EQ(marked(p.oldView()), 3);
                EXPECT_EQ(marked(p.newView()), 4);
                EXPECT_EQ(storedSettings()->translationTextColor, "#785FE2");
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty record and fresh options; otherwise a value written back
        // by one case would seed the next. The user is signed in again after the resets. The page
        // of the previous case is gone by then, as it lives for one round of the loop.
        TestEnv::resetDefaults(defaults());
        options().reset();
        signInUser("u42");
        c.prepare();
        auto page = makePage();
        c.check(*page);
    }
}

TEST_F(SubtitlePage, ClicksWriteTheirValueAndRepeatedClicksPostAgain)
{
    auto page = makePage();
    // Created after the page, so the 4 posts of the seeding are left out and the counts below
    // belong to clicks.
    Posts posts(program().notificationCenter());
    click(page->fontView()->choice(1));
    EXPECT_EQ(options().fontSize(), 16);
    EXPECT_EQ(storedSettings()->fontSize, 16);
    EXPECT_EQ(posts.setting, 1);
    click(page->fontView()->choice(1));
    // A click on the choice already marked is not skipped: it posts again, and the mark stays
    // where it was.
    EXPECT_EQ(posts.setting, 2);
    EXPECT_EQ(marked(page->fontView()), 1);

    click(page->lineView()->choice(2));
    // Index 2 stores 3, the reverse of the seeding rule: the value is the index plus one.
    EXPECT_EQ(storedSettings()->subtitleLines, 3);
    EXPECT_EQ(posts.setting, 3);

    // The last pickers lie below the page's bottom: scroll to them first.
    page->scrollArea()->ensureWidgetVisible(page->newView()->choice(4));
    click(page->newView()->choice(4));
    EXPECT_EQ(storedSettings()->translationTextColor, "#785FE2");
    // The original colour keeps its value, so a click in one text colour picker does not touch the
    // other's field.
    EXPECT_EQ(storedSettings()->originalTextColor, "#DEDEDE");
    EXPECT_EQ(posts.setting, 4);

    page->scrollArea()->ensureWidgetVisible(page->bgView()->choice(1));
    click(page->bgView()->choice(1));
    EXPECT_EQ(storedSettings()->backgroundColor, "#E8E8E8");
    expectWindowBackground(QColor(0xE8, 0xE8, 0xE8));
    // The background click stores its colour and recolours the window directly, without a post, so
    // the count stays at 4.
    EXPECT_EQ(posts.setting, 4);
}

TEST_F(SubtitlePage, DisplayPickerSeededWithNoChoiceStoresOnlyOnClick)
{
    options().setIsShowBilingual(SubtitleDisplay(3));
    auto page = makePage();
    Posts posts(program().notificationCenter());
    click(page->showView()->choice(2));
    EXPECT_EQ(marked(page->showView()), 2);
    // For the display the value is the index itself, unlike the line count: choice 2 stores 2.
    EXPECT_EQ(storedSettings()->isShowBilingual, SubtitleDisplay(2));
    EXPECT_EQ(posts.setting, 1);
}

TEST_F(SubtitlePage, ColourPickerWithoutASavedRecordDoesNothing)
{
    // Built without a page, so no other picker has stored a record before this one looks for it.
    SubtitleTextColorSettingView picker(globalOptions(), defaults());
    picker.type = 1;
    Posts posts(program().notificationCenter());
    // With no record to read, the call leaves the picker as it was built. It neither falls back to
    // a colour nor creates a record, which the checks below confirm.
    picker.loadSavedSelection();
    EXPECT_EQ(picker.selectIndex(), 0);
    EXPECT_FALSE(storedSettings().has_value());
    EXPECT_EQ(posts.setting, 0);
    // Only the first swatch shows its check, as built.
    EXPECT_TRUE(qobject_cast<SettingSelectColorView*>(picker.choice(0))->iconImg()->isVisibleTo(&picker));
    // isVisibleTo() asks whether the check would show if the picker did. The picker is not shown
    // here, so isVisible() would be false for both swatches.
    EXPECT_FALSE(qobject_cast<SettingSelectColorView*>(picker.choice(1))->iconImg()->isVisibleTo(&picker));
}

TEST(SettingSelectWidgets, ButtonLookFollowsIsSelect)
{
    SettingSelectBtnView btn;
    // The button's background and border are drawn by its layer, so it needs one before those can
    // be checked.
    ViewLayer::ensure(&btn);
    // The second round selects a button that is selected already, and the look must come out the
    // same.
    for (bool twice : { false, true }) {
        btn.setIsSelect(true);
        if (twice)
            btn.setIsSelect(true);
        ViewLayer* layer = ViewLayer::of(&btn);
        // Built with fromRgbF because QColor compares its 16-bit components: an alpha of 26 out of
        // 255 is about 0.102 and would not equal 0.1.
        EXPECT_EQ(layer->backgroundColor(), QColor::fromRgbF(15 / 255.0, 227 / 255.0, 189 / 255.0, 0.1));
        EXPECT_EQ(textColor(btn.titleLab()), QColor(15, 227, 189));
        // isHidden() reports an explicit hide and works on a button that was not shown;
        // isVisible() would be false in either state.
        EXPECT_FALSE(btn.iconImg()->isHidden());
        EXPECT_EQ(layer->borderWidth(), 0);
    }
    btn.setIsSelect(false);
    EXPECT_EQ(ViewLayer::of(&btn)->backgroundColor(), QColor(Qt::transparent));
    EXPECT_EQ(textColor(btn.titleLab()), QColor(Qt::black));
    EXPECT_TRUE(btn.iconImg()->isHidden());
    // The border marks the unselected state: its width goes from 0 to 1 as the tinted background
    // disappears.
    EXPECT_EQ(ViewLayer::of(&btn)->borderWidth(), 1);
    EXPECT_EQ(ViewLayer::of(&btn)->borderColor(), std::optional<QColor>(QColor("#F0F0F0")));

    // Without a layer only the title and the check change.
    SettingSelectBtnView bare;
    bare.setIsSelect(true);
    // Selecting must not create a layer as a side effect, and has to work when there is none.
    EXPECT_EQ(ViewLayer::of(&bare), nullptr);
    EXPECT_EQ(textColor(bare.titleLab()), QColor(15, 227, 189));

    SettingSelectColorView swatch;
    // Switched off first and then on, so both checks test a change made here and not the state the
    // swatch was built in.
    swatch.setIsSelect(false);
    EXPECT_TRUE(swatch.iconImg()->isHidden());
    swatch.setIsSelect(true);
    EXPECT_FALSE(swatch.iconImg()->isHidden());
}
