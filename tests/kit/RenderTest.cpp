#include "kit/CustomTipView.h"
#include "kit/HomeTipNoView.h"
#include "kit/ProgressHUD.h"
#include "kit/TipAlertView.h"
#include "kit/standalone/TipTool.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Bounding box of the pixels that match.
QRect boxOf(const QImage& image, const std::function<bool(QColor)>& match, const QRect& within = QRect())
{
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(QColor(image.pixel(x, y)))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage grabAndSave(QWidget* window, const QString& name)
{
    QCoreApplication::sendPostedEvents();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(QDir(TestEnv::outputDir()).filePath(name));
    return image;
}

void settle(QWidget* w)
{
    QCoreApplication::sendPostedEvents();
    if (w->layout())
        w->layout()->activate();
    for (QWidget* child : w->findChildren<QWidget*>())
        if (child->layout())
            child->layout()->activate();
}

QWidget* whiteWindow(int w, int h)
{
    auto* window = new QWidget();
    window->resize(w, h);
    window->setAutoFillBackground(true);
    QPalette p = window->palette();
    p.setColor(QPalette::Window, Qt::white);
    window->setPalette(p);
    window->show();
    return window;
}

}

TEST(Render, HudPanelsAreDrawnWhereTheLayoutPutsThem)
{
    std::unique_ptr<QWidget> window(whiteWindow(1000, 500));
    ProgressHUD hud;
    hud.containerView = window.get();

    hud.show(QStringLiteral("登录中..."));
    ASSERT_TRUE(TestEnv::waitFor([&] { return hud.alpha() == 1.0; }));
    const ProgressHUD::Layout spinner = hud.layoutHUD();
    QImage image = grabAndSave(window.get(), QStringLiteral("kit-hud-spinner.png"));
    EXPECT_EQ(boxOf(image, [](QColor c) { return c.red() < 60; }), spinner.panel.toRect());
    EXPECT_EQ(spinner.panel.size(), spinner.size);
    // The spinner's lit fins are drawn inside the indicator square, and
    // nowhere else on the panel. Which fins are lit depends on how long the
    // spinner has been running, so their place on the ring is not checked.
    const QRect indicator = spinner.indicator.toRect();
    const QRect fins = boxOf(
        image, [](QColor c) { return c.red() > 150; }, indicator);
    EXPECT_FALSE(fins.isNull());
    // (inside the panel's rounded corners, above the label)
    QRect aboveLabel = spinner.panel.toRect().adjusted(12, 12, -12, 0);
    aboveLabel.setBottom(int(spinner.label.top()) - 1);
    const QRect allLit = boxOf(
        image, [](QColor c) { return c.red() > 150; }, aboveLabel);
    EXPECT_TRUE(indicator.adjusted(-1, -1, 1, 1).contains(allLit)) << "lit pixels outside the indicator";

    hud.showNotice(QStringLiteral("网络连接失败"));
    const ProgressHUD::Layout text = hud.layoutHUD();
    image = grabAndSave(window.get(), QStringLiteral("kit-hud-notice.png"));
    const QRect panel = boxOf(image, [](QColor c) { return c.red() < 60; });
    EXPECT_EQ(panel, text.panel.toRect());
    EXPECT_EQ(panel.center().x(), 499);
    EXPECT_EQ(500 - (panel.bottom() + 1), int(std::round((500 - text.size.height()) / 2)) - 100);
    // The text is drawn inside the label frame, M from the panel's edges.
    const QRect glyphs = boxOf(
        image, [](QColor c) { return c.red() > 150; }, panel.adjusted(8, 8, -8, -8));
    EXPECT_TRUE(text.label.toRect().adjusted(-1, -1, 1, 1).contains(glyphs));
    EXPECT_GE(glyphs.left() - panel.left(), 18);
    hud.hide(false);
}

// Halfway through its fade the HUD's panel lies between the window and the
// panel fully shown, and its text and its spinner's fins are drawn at the
// same alpha over it: none of them shows at full strength meanwhile.
TEST(Render, TheHudsPanelTextAndSpinnerFadeTogether)
{
    std::unique_ptr<QWidget> window(whiteWindow(700, 400));
    ProgressHUD hud;
    hud.containerView = window.get();
    for (const bool loading : { false, true }) {
        if (loading)
            hud.show(QStringLiteral("登录中..."));
        else
            hud.showNotice(QStringLiteral("网络连接失败"));
        ASSERT_TRUE(TestEnv::waitFor([&] { return hud.alpha() == 1.0; }));
        const ProgressHUD::Layout layout = hud.layoutHUD();
        const QImage full = grabAndSave(window.get(), QStringLiteral("kit-hud-fade-full.png"));
        hud.hide(true);
        ASSERT_TRUE(TestEnv::waitFor([&] { return hud.alpha() > 0.3 && hud.alpha() < 0.7; }, 30000));
        const qreal alpha = hud.alpha();
        const QImage half = grabAndSave(window.get(), QStringLiteral("kit-hud-fade-half.png"));

        // The panel, at a corner clear of its text and indicator: white
        // darkened by alpha times the panel's own darkening.
        const QPoint corner = layout.panel.toRect().topLeft() + QPoint(12, 6);
        const int fullGrey = qGray(full.pixel(corner));
        EXPECT_NEAR(qGray(half.pixel(corner)), 255 - alpha * (255 - fullGrey), 2) << loading;
        // The brightest pixel of the text and of the spinner, over the panel
        // darkened with the same alpha.
        const auto brightest = [](const QImage& image, const QRect& area) {
            int most = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    most = std::max(most, qGray(image.pixel(x, y)));
            return most;
        };
        const int panelGrey = int(std::lround(255 - alpha * (255 - fullGrey)));
        const QRect label = layout.label.toRect();
        EXPECT_NEAR(brightest(half, label), panelGrey + alpha * (brightest(full, label) - panelGrey), 8) << loading;
        if (loading) {
            // The fins are lit by time, so only the brightest is compared.
            const QRect fins = layout.indicator.toRect();
            EXPECT_LE(brightest(half, fins), panelGrey + alpha * (242 - panelGrey) + 8);
            EXPECT_GT(brightest(half, fins), panelGrey + 20) << "the spinner shows while it fades";
        }
        ASSERT_TRUE(TestEnv::waitFor([&] { return !hud.isShowing(); }));
    }
}

TEST(Render, AlertCardBoxAndButton)
{
    std::unique_ptr<QWidget> window(whiteWindow(900, 600));
    auto* screen = new QWidget(window.get());
    screen->setGeometry(window->rect());
    screen->show();
    TipAlertView::of(*window).showMessage(screen, QStringLiteral("请输入手机号"), QStringLiteral("确定"));
    HomeTipNoView* card = TipAlertView::of(*window).tipView();
    settle(card);
    const QImage image = grabAndSave(window.get(), QStringLiteral("kit-alert.png"));

    // The dimmed area is black at 20 %: white becomes 204.
    EXPECT_NEAR(QColor(image.pixel(450, 20)).red(), 204, 2);
    // The box: the bright area around the centre, 397 x 255, centred.
    const QRect box = boxOf(
        image, [](QColor c) { return c.red() > 230 && c.green() > 230 && c.blue() > 220; }, QRect(20, 20, 860, 560));
    EXPECT_EQ(box, QRect(252, 173, 397, 255));
    // The black button: 268 x 40, centred, 40 below the message.
    const QRect button = boxOf(
        image, [](QColor c) { return c.red() < 20 && c.green() < 20; }, box);
    EXPECT_EQ(button.size(), QSize(268, 40));
    EXPECT_NEAR(button.center().x(), box.center().x(), 1);
    EXPECT_EQ(button, card->sureBtn()->geometry().translated(box.topLeft()));
    // The hint icon: 40 x 40, its centre 40 above the box's centre.
    const QRect icon = boxOf(
        image, [](QColor c) { return c.red() > 200 && c.blue() < 120; }, box);
    EXPECT_NEAR(icon.width(), 36, 2);
    EXPECT_NEAR(icon.center().y(), box.center().y() - 40, 2);
    TipAlertView::of(*window).sureTip();
}

TEST(Render, TipBoxIsCentred)
{
    std::unique_ptr<QWidget> window(whiteWindow(600, 400));
    auto* screen = new QWidget(window.get());
    screen->setGeometry(window->rect());
    screen->show();
    TipTool::of(*window).showTip(screen, QStringLiteral("复制成功"));
    settle(TipTool::of(*window).tipView());
    const QImage image = grabAndSave(window.get(), QStringLiteral("kit-tip.png"));
    const QRect box = boxOf(image, [](QColor c) { return c.red() < 20; });
    EXPECT_EQ(box, QRect(235, 180, 130, 40));
    const QRect text = boxOf(
        image, [](QColor c) { return c.red() > 200; }, box);
    EXPECT_FALSE(text.isNull());
    EXPECT_NEAR(text.center().x(), box.center().x(), 3);
    EXPECT_NEAR(text.center().y(), box.center().y(), 3);
    TipTool::of(*window).tipView()->removeFromSuperview();
}
