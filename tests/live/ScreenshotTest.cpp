/*
 * Opens the live window against a scripted peer, brings it into a series of display states and
 * saves a picture of each in the test output directory. The states build on one another in the
 * same window: the rows added after the idle picture stay for the later ones, while options change
 * between them. Each save lets events run first, then grabs the window and checks its size.
 */
#include "LiveFixture.h"

#include <QImage>

using namespace LiveTest;

using LiveScreenshots = LiveFixture;

namespace {
void save(QWidget* window, const QString& name, const PXGlobalOptionManager& options)
{
    TestEnv::spin(150);
    const QImage image = window->grab().toImage();
    // A fatal assertion leaves only this helper, so the calling test carries on with its next
    // picture.
    ASSERT_FALSE(image.isNull());
    // The window's height follows the number of subtitle lines.
    EXPECT_EQ(image.size(), QSize(900, PXTranslatePagerVC::windowHeightForLines(options.subtitleLines())));
    EXPECT_TRUE(image.save(QDir(TestEnv::outputDir()).filePath(name)));
}
}

TEST_F(LiveScreenshots, IdleWindowRowsInEachModeAndTheOverlay)
{
    scriptLanguages(peer, sources(), targets());
    open();
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->tipView()->isAttached(); }, 30000));
    save(window, "live-window-idle.png", globalOptions());

    PXGlobalOptionManager& options = globalOptions();
    options.setSubtitleLines(2);
    options.setTranslationTextColor("#0FE3BD");
    TestEnv::spin(300);
    SubtitleRows* rows = vc->rows();
    rows->handleTranslationFinal("Good morning everyone, welcome to today's lecture on machine learning.",
        "大家早上好，欢迎来到今天的机器学习讲座。");
    rows->handleTranslationPartial("Let's start with a short review of linear", "让我们先简短回顾一下线性");
    vc->tipStrLab()->hide();
    const QList<QPair<qint64, QString>> modes = { { 2, "live-window-bilingual.png" },
        { 0, "live-window-translation-only.png" }, { 1, "live-window-original-only.png" } };
    for (const auto& [mode, name] : modes) {
        options.setIsShowBilingual(SubtitleDisplay(mode));
        save(window, name, globalOptions());
    }

    // The loop ended in mode 1, so both texts are switched back on before the overlay is drawn
    // over them.
    options.setIsShowBilingual(SubtitleDisplay(2));
    vc->tipView()->showOver(window, "语言加载中...");
    save(window, "live-window-overlay.png", globalOptions());
    vc->tipView()->dismiss();
}
