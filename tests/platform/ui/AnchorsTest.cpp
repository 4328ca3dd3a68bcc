/*
 * Checks the rectangles that come out of relations between widgets and their parent or siblings.
 * The tests that read geometries first show the root and activate its layout, so that the
 * relations are solved before the comparison.
 */
#include "platform/ui/Anchors.h"

#include "support/TestEnv.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(Anchors, SolvesRelationsToParentAndSiblings)
{
    QWidget root;
    root.resize(400, 300);
    auto* a = new QWidget(&root);
    auto* b = new QWidget(&root);
    auto* c = new QWidget(&root);
    auto* d = new QWidget(&root);
    Anchors::make(a).left(&root, 20).top(&root, 10).size(100, 40);
    Anchors::make(b).left(a, 10, Anchors::Right).centerY(a).right(&root, -20).height(20);
    Anchors::make(c).center(&root).size(50, 50);
    Anchors::make(d).edges(&root, 5);
    root.show();
    root.layout()->activate();
    EXPECT_EQ(a->geometry(), QRect(20, 10, 100, 40));
    // The left edge is a's right edge plus 10, 20 + 100 + 10 = 130, and the right edge is 400 - 20
    // = 380, which leaves a width of 250. The middle of a is at y 30, so a height of 20 starts at
    // y 20.
    EXPECT_EQ(b->geometry(), QRect(130, 20, 250, 20));
    EXPECT_EQ(c->geometry(), QRect(175, 125, 50, 50));
    EXPECT_EQ(d->geometry(), QRect(5, 5, 390, 290));

    root.resize(600, 300);
    // The right edge moves to 580 while the left stays at 130, hence 450.
    TestEnv::waitFor([&] { return b->width() == 450; });
    EXPECT_EQ(b->geometry(), QRect(130, 20, 450, 20));
}

TEST(Anchors, OrderOfDeclarationDoesNotMatterAndLabelsTakeTheirOwnSize)
{
    QWidget root;
    root.resize(300, 200);
    auto* below = new QWidget(&root);
    auto* label = new QLabel("hello", &root);
    Anchors::make(below).left(label).top(label, 8, Anchors::Bottom).size(10, 10);
    Anchors::make(label).right(&root, -10).bottom(&root, -100);
    root.show();
    root.layout()->activate();
    const QSize hint = label->sizeHint();
    EXPECT_EQ(label->geometry(), QRect(290 - hint.width(), 100 - hint.height(), hint.width(), hint.height()));
    // The label's bottom is at 200 - 100 = 100, and the gap of 8 gives 108.
    EXPECT_EQ(below->geometry().topLeft(), QPoint(label->x(), 108));
}

TEST(Anchors, RemakeReplacesAndLimitsClamp)
{
    QWidget root;
    root.resize(300, 200);
    auto* v = new QWidget(&root);
    Anchors::make(v).left(&root, 10).top(&root).size(50, 50);
    Anchors::make(v).left(&root, 30); // same attribute: replaced
    Anchors::make(v).maxWidth(40);
    root.show();
    root.layout()->activate();
    // The limit of 40 wins over the asked width of 50; top and height from the first call still
    // hold.
    EXPECT_EQ(v->geometry(), QRect(30, 0, 40, 50));
    Anchors::remake(v).right(&root).bottom(&root).size(20, 20);
    root.layout()->activate();
    // Only the new relations count: 300 - 20 = 280 and 200 - 20 = 180.
    EXPECT_EQ(v->geometry(), QRect(280, 180, 20, 20));
}

TEST(Anchors, ParentSizeFollowsPinnedFixedContent)
{
    QWidget root;
    auto* content = new QWidget(&root);
    Anchors::make(content).left(&root, 10).right(&root, -10).top(&root, 5).bottom(&root, -5).size(800, 550);
    // The offsets add to the fixed size: 10 + 800 + 10 and 5 + 550 + 5.
    EXPECT_EQ(root.layout()->sizeHint(), QSize(820, 560));
}
