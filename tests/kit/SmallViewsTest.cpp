/*
 * Checks sizes, clicks, layer properties and hover drawing of small widgets and view helpers
 * against exact numbers. Each test builds its own widgets on the stack or under a stack parent, so
 * no test depends on another. Where a layout is involved, it is activated by hand before its
 * rectangles are read.
 */
#include "KitTestUtil.h"
#include "kit/CustomTextFieldCell.h"
#include "kit/ViewExtensions.h"
#include "kit/standalone/ConsumptionListHeaderView.h"
#include "kit/standalone/HoverEffect.h"

#include <QEnterEvent>
#include <QLayout>
#include <gtest/gtest.h>

TEST(ConsumptionListHeaderViewTest, LayoutAndSwallowedClicks)
{
    QWidget page;
    page.resize(800, 600);
    auto* below = new KitTest::PressCounter(&page);
    below->setGeometry(page.rect());
    auto* header = new ConsumptionListHeaderView(&page);
    header->setGeometry(0, 0, 800, 40);
    header->titleLab()->setText(QStringLiteral("联系客服"));
    page.show();
    // The outer layout goes first: it gives the background view its size, which the inner layout
    // then divides up.
    header->layout()->activate();
    header->bgView()->layout()->activate();
    EXPECT_EQ(header->bgView()->geometry(), QRect(0, 0, 800, 40));
    EXPECT_EQ(header->logoImg()->geometry(), QRect(20, 3, 35, 35));
    EXPECT_EQ(header->titleImg()->geometry(), QRect(65, 0, 90, 40));
    EXPECT_NEAR(header->titleLab()->geometry().center().x(), 400, 1);
    EXPECT_EQ(header->titleLab()->font().pixelSize(), 17);
    // The point lies in the header's 40 pixel strip and over the counter, which was created first
    // and so lies beneath it.
    KitTest::click(&page, QPoint(600, 20));
    EXPECT_EQ(below->presses, 0);
}

TEST(CustomTextFieldCellTest, TextIsInsetByThePadding)
{
    CustomTextFieldCell cell(QStringLiteral("实时翻译"));
    cell.resize(100, 40);
    EXPECT_EQ(cell.paddingSize(), QSize(10, 5));
    // The padding comes off both sides: 100 - 2 * 10 = 80 wide and 40 - 2 * 5 = 30 high.
    EXPECT_EQ(cell.drawingRect(), QRect(10, 5, 80, 30));
    EXPECT_TRUE(cell.alignment() & Qt::AlignVCenter);
}

TEST(ViewExtensionsTest, LayerPropertiesMakeALayer)
{
    QWidget view;
    EXPECT_FALSE(ViewExt::wantsLayer(&view));
    EXPECT_EQ(ViewExt::borderWidth(&view), 0);
    EXPECT_FALSE(ViewExt::borderColor(&view).has_value());
    ViewExt::setBorderWidth(&view, 2);
    EXPECT_TRUE(ViewExt::wantsLayer(&view));
    EXPECT_EQ(ViewExt::borderWidth(&view), 2);
    ViewExt::setBorderColor(&view, QColor(Qt::white));
    EXPECT_EQ(ViewExt::borderColor(&view), QColor(Qt::white));
    ViewExt::setBorderColor(&view, std::nullopt);
    EXPECT_FALSE(ViewExt::borderColor(&view).has_value());
    ViewExt::setCornerRadiusEx(&view, 10);
    EXPECT_EQ(ViewExt::cornerRadiusEx(&view), 10);

    // The border shows at once.
    view.resize(20, 20);
    ViewExt::setBorderColor(&view, QColor(Qt::red));
    // The width of 2 set earlier still holds. A radius of 10 would make this 20 by 20 view a
    // circle, so it goes back to 0 to give a straight left edge at the pixel read below.
    ViewExt::setCornerRadiusEx(&view, 0);
    const QImage image = view.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(0, 10)).red(), 255);
    EXPECT_EQ(QColor(image.pixel(0, 10)).green(), 0);
}

TEST(HoverEffectTest, BackgroundAndRadiusComeAndGo)
{
    QWidget window;
    window.resize(200, 200);
    auto* view = new QWidget(&window);
    view->setGeometry(10, 10, 50, 30);
    window.show();
    const QList<HoverEffect> effects { HoverEffect::makeBackground(Qt::blue), HoverEffect::makeCornerRadius(6) };
    HoverEffect::apply(MouseMoveEvent::entered, effects, view);
    QWidget* layer = HoverEffect::hoverLayer(view);
    ASSERT_TRUE(layer);
    EXPECT_EQ(ViewExt::layerBackgroundColor(layer), QColor(Qt::blue));
    EXPECT_EQ(ViewExt::cornerRadiusEx(layer), 6);
    HoverEffect::apply(MouseMoveEvent::exited, effects, view);
    // Leaving keeps the layer and only resets its values, so the same pointer can be read on.
    EXPECT_EQ(ViewExt::layerBackgroundColor(layer).alpha(), 0);
    EXPECT_EQ(ViewExt::cornerRadiusEx(layer), 0);
    // A later resize keeps the layer at its first size.
    view->resize(80, 30);
    HoverEffect::apply(MouseMoveEvent::entered, effects, view);
    EXPECT_EQ(layer->size(), QSize(50, 30));
    EXPECT_EQ(HoverEffect::hoverLayer(view), layer);
}
