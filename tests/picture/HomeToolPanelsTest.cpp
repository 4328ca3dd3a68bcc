// The home window's two tool panels (图片翻译 and 文档翻译) on the X server
// under a window manager, clicked where a user clicks: a tool clicked beside
// an open panel opens at the first click.

#include "PictureFixture.h"
#include "app/ScreenTable.h"
#include "document/DocTranslateAlertView.h"
#include "home/HomeHeaderView.h"
#include "home/HomeMainView.h"
#include "home/HomeTool.h"
#include "home/HomeVC.h"
#include "kit/CustomButton.h"
#include "kit/HomeCardFrame.h"
#include "kit/HomeItemCell.h"
#include "kit/HomeMainItemView.h"
#include "kit/ImageView.h"
#include "picture/PictrueTranslateResView.h"
#include "picture/PictureTranslateDetailView.h"
#include "picture/PictureTranslateFlow.h"
#include "picture/PictureTranslateView.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "support/ScreenInput.h"

#include <QPointer>

using namespace PictureTest;

namespace {

// A point of the view that a user sees: inside it, and on no panel laid
// over the window (the panel's own controls excepted).
QPoint visiblePoint(QWidget* view, QWidget* panelCard)
{
    const QRect shown(view->mapToGlobal(QPoint(0, 0)), view->size());
    if (!panelCard || !panelCard->isVisible())
        return shown.center();
    const QRect card(panelCard->mapToGlobal(QPoint(0, 0)), panelCard->size());
    for (int x = shown.left() + 8; x < shown.right() - 8; x += 8) {
        const QPoint at(x, shown.center().y());
        if (!card.contains(at))
            return at;
    }
    return QPoint();
}

class X11Wm_HomeToolPanels : public PictureFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PictureFixture::SetUp());
        // The home page's start-up calls get empty answers.
        peer.setFallback(ScriptedReply::json(QJsonObject { { "isSucceed", "true" }, { "message", "" } }));
        // The panels as the program makes them, with the test's file panels.
        ScreenTable& screens = program().screens();
        screens.picturePanel = [this](ViewController* home) -> QWidget* {
            auto* panel = new PictureTranslateView();
            new PictureTranslateFlow(desktop, defaults(), program().network(), home, panel);
            return panel;
        };
        screens.documentPanel = [this](ViewController*) -> QWidget* {
            return new DocTranslateAlertView(desktop, defaults(), program().network());
        };
        window = new WindowHost();
        window->markAsMainWindow();
        home = new HomeVC(desktop, ProgramWiring::homeServices(program()));
        window->setContentController(home);
        window->show();
        ASSERT_TRUE(TestEnv::waitFor([this] { return ScreenInput::shownOnScreen(home); }));
    }
    void TearDown() override
    {
        delete window.data();
        program().screens() = ScreenTable {};
        PictureFixture::TearDown();
    }

    HomeItemCell* tool(HomeTool which) const { return home->mainView()->cyView()->cells().at(int(which)); }
    // The panel's card, whose backdrop dims the rest of the window.
    static QWidget* card(QWidget* panel)
    {
        auto* frame = qobject_cast<HomeCardFrame*>(panel);
        return frame && frame->isAttached() && frame->isVisible() ? frame->bgView() : nullptr;
    }

    QPointer<WindowHost> window;
    QPointer<HomeVC> home;
};

}

// The picture translated, its result closed: the 图片翻译 panel is still open
// over the home page, 文档翻译 shows beside it, and the first click on it
// opens it (the picture panel goes). The same from the document panel to
// 图片翻译.
TEST_F(X11Wm_HomeToolPanels, AToolClickedBesideAnOpenPanelOpensAtTheFirstClick)
{
    peer.script(
        "/api/Translation/BaiduTanslation", ScriptedReply::json(goodReply(QImage(40, 30, QImage::Format_RGB32))));
    ASSERT_TRUE(ScreenInput::clickOn(tool(HomeTool::picture)));
    auto* picture = qobject_cast<PictureTranslateView*>(home->pictureView());
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(TestEnv::waitFor([&] { return picture->isVisible() && picture->rightModel.has_value(); }));
    QImage chosen(120, 90, QImage::Format_RGB32);
    chosen.fill(Qt::red);
    picture->resView()->resImg()->setImage(chosen);
    ASSERT_TRUE(ScreenInput::clickOn(picture->resView()->startBtn()));
    PictureTranslateDetailView* result = nullptr;
    ASSERT_TRUE(TestEnv::waitFor([&] {
        result = home->findChild<PictureTranslateDetailView*>();
        return result && result->isVisible();
    }));
    ASSERT_TRUE(ScreenInput::clickOn(result->closeImg()));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !result->isAttached(); }));
    ASSERT_TRUE(picture->isVisible()) << "the picture panel stays after its result";

    const QPoint document = visiblePoint(tool(HomeTool::document), card(picture));
    ASSERT_FALSE(document.isNull());
    ASSERT_TRUE(ScreenInput::clickAt(document));
    QWidget* documentPanel = home->documentView();
    EXPECT_TRUE(TestEnv::waitFor([&] { return documentPanel->isVisible(); })) << "the first click did nothing";
    EXPECT_FALSE(picture->isAttached());

    // And back: 图片翻译 beside the document panel.
    const QPoint back = visiblePoint(tool(HomeTool::picture), card(documentPanel));
    ASSERT_FALSE(back.isNull());
    ASSERT_TRUE(ScreenInput::clickAt(back));
    EXPECT_TRUE(TestEnv::waitFor([&] { return picture->isVisible(); }));
    EXPECT_FALSE(documentPanel->isVisible());

    // A click on the dimmed page where no tool is only closes the panel.
    const QRect header(home->headerView()->mapToGlobal(QPoint(0, 0)), home->headerView()->size());
    ASSERT_TRUE(ScreenInput::clickAt(QPoint(header.center().x(), header.bottom() - 5)));
    EXPECT_TRUE(TestEnv::waitFor([&] { return !picture->isAttached(); }));
    EXPECT_FALSE(documentPanel->isVisible());
}
