#include "kit/HomeMainItemView.h"

#include "kit/HomeItemCell.h"
#include "kit/ImageView.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <gtest/gtest.h>

// The common-tools grid shows a help icon on the items its owner gave a
// help text, and that text under the icon while the pointer is on it.
TEST(HomeMainItemViewTest, HelpIconsAndTextsComeFromTheOwner)
{
    QWidget host;
    host.resize(800, 300);
    auto* grid = new HomeMainItemView(&host);
    grid->setGeometry(0, 0, 800, 250);
    grid->type = 0;
    grid->dataArr = { HomeItemStyle::tscy, HomeItemStyle::pmssfy, HomeItemStyle::wdfy, HomeItemStyle::tpfy };
    grid->helpTexts = { QStringLiteral("第一项的说明"), QString(), QStringLiteral("第三项的说明") };
    grid->reloadData();
    host.show();
    const QList<HomeItemCell*> cells = grid->cells();
    ASSERT_EQ(cells.size(), 4);
    const QList<bool> icons = { true, false, true, false };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cells[i]->yiwenImg()->isVisible(), icons[i]) << i;

    // Once the help label has moved onto the host, hovering shows the text.
    grid->tipLab()->setParent(&host);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(cells[2]->yiwenImg(), &enter);
    EXPECT_TRUE(grid->tipLab()->isVisible());
    EXPECT_EQ(grid->tipLab()->text(), QStringLiteral("第三项的说明"));
}
