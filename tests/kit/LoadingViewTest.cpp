/*
 * Puts a loading overlay over a host widget, presses the mouse on three of its layers, dismisses
 * it and shows it again with another text.
 */
#include "kit/LoadingView.h"

#include "kit/ProgressIndicatorLayer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

TEST(LoadingViewTest, CoversItsHostTakesEveryClickAndCanBeShownAgain)
{
    QWidget host;
    host.resize(400, 300);
    int clicks = 0;
    struct Catcher : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Qt hands a mouse press that a widget ignores on to its parent, so this filter on the
            // host sees whatever the overlay lets through.
            if (e->type() == QEvent::MouseButtonPress)
                ++*count;
            return false;
        }
    } catcher;
    catcher.count = &clicks;
    host.installEventFilter(&catcher);
    LoadingView overlay;
    EXPECT_EQ(overlay.tipLab()->text(), "加载中。。。");
    EXPECT_FALSE(overlay.progressLab()->isRunning);
    overlay.showOver(&host, "初始化中...");
    EXPECT_EQ(overlay.geometry(), host.rect());
    EXPECT_TRUE(overlay.progressLab()->isRunning);
    EXPECT_EQ(overlay.bgView()->size(), QSize(110, 100));
    // QRect::center rounds down: the 400 x 300 host gives (199, 149), as does a 110 x 100 panel
    // placed at (145, 100).
    EXPECT_EQ(overlay.bgView()->geometry().center(), host.rect().center());
    for (QWidget* target : { static_cast<QWidget*>(&overlay), overlay.sharedView(), overlay.bgView() }) {
        QMouseEvent press(
            QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }
    EXPECT_EQ(clicks, 0);
    overlay.dismiss();
    EXPECT_FALSE(overlay.isAttached());
    EXPECT_FALSE(overlay.progressLab()->isRunning);
    overlay.showOver(&host, "结束保存中...");
    EXPECT_EQ(overlay.tipLab()->text(), "结束保存中...");
    overlay.dismiss();
}
