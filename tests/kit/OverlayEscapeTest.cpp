/*
 * Checks which overlay an Esc press closes when several lie over one window, and when Esc goes on
 * to the window instead. Card counts the times it was closed by Esc, and KeyCounter, used as the
 * window, counts the Esc presses no overlay took; together they show where each press ended. The
 * fixture's page is a child of the window made before any overlay, so cards on the page lie
 * beneath cards attached to the window itself. The last test checks the drawing order alone, on
 * plain widgets.
 */
#include "kit/OverlayEscape.h"

#include "kit/CustomTipView.h"
#include "kit/LoadingView.h"
#include "kit/OverlayView.h"
#include "support/Input.h"
#include "support/TestEnv.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {
// An overlay that counts how often Esc closed it.
class Card : public OverlayView {
public:
    explicit Card(const QString& name, EscapeRole role = EscapeRole::closes)
        : m_role(role)
    {
        setObjectName(name);
    }
    EscapeRole escapeRole() const override { return m_role; }
    void closeByEscape() override
    {
        // Counted before the base class does the closing, so the card otherwise behaves as a plain
        // OverlayView.
        ++closes;
        OverlayView::closeByEscape();
    }
    int closes = 0;

private:
    EscapeRole m_role;
};

// Counts the Esc presses that reach it.
class KeyCounter : public QWidget {
public:
    using QWidget::QWidget;
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
    }
};

// Names come in the order of the list, not of stacking; the callers compare two such lists to see
// which card has gone.
QStringList attachedNames(const QList<Card*>& cards)
{
    QStringList names;
    for (Card* card : cards)
        if (card->isAttached())
            names << card->objectName();
    return names;
}
}

class OverlayEscapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<KeyCounter>();
        window->resize(800, 500);
        page = new QWidget(window.get());
        page->setGeometry(100, 0, 700, 500);
        window->show();
        TestEnv::spin(10);
    }
    void escape() { TestInput::pressKey(window.get(), Qt::Key_Escape); }

    std::unique_ptr<KeyCounter> window;
    QWidget* page = nullptr;
};

// Each Esc closes the overlay drawn on top, however the overlays are laid
// over one another, until none is left and Esc goes on as usual.
TEST_F(OverlayEscapeTest, EachEscClosesTheTopmostOverlay)
{
    struct Placement {
        const char* card;
        const char* host; // "window", "page" or another card
    };
    struct Case {
        const char* what;
        QList<Placement> placements; // in the order they are attached
        QStringList closingOrder;
    };
    // In "three deep", a lies above the page as its later sibling, so everything on a is drawn
    // above c, even though c was attached after b. That gives d, b, a and only then c.
    const QList<Case> cases = {
        { "one card", { { "a", "window" } }, { "a" } },
        { "two cards on one host", { { "a", "window" }, { "b", "window" } }, { "b", "a" } },
        { "a card over a card", { { "a", "page" }, { "b", "a" } }, { "b", "a" } },
        // The later card lies on the page, beneath the card over the whole
        // window: the window's card goes first.
        { "a later card on a lower host", { { "a", "window" }, { "b", "page" } }, { "a", "b" } },
        { "three deep", { { "a", "window" }, { "b", "a" }, { "c", "page" }, { "d", "b" } }, { "d", "b", "a", "c" } },
    };
    for (const Case& c : cases) {
        QList<Card*> cards;
        // Only cards made so far can be found, so a placement has to come after the card it names
        // as host; an unknown name gives null.
        auto find = [&](const QString& name) -> QWidget* {
            if (name == "window")
                return window.get();
            if (name == "page")
                return page;
            for (Card* card : cards)
                if (card->objectName() == name)
                    return card;
            return nullptr;
        };
        for (const Placement& p : c.placements) {
            auto* card = new Card(p.card);
            // Looked up before the new card joins the list, so a card can't be found as its own
            // host.
            QWidget* host = find(p.host);
            cards << card;
            card->attachTo(host);
        }
        TestEnv::spin(10);
        window->escapes = 0;
        QStringList closed;
        for (int i = 0; i < c.closingOrder.size(); ++i) {
            const QStringList before = attachedNames(cards);
            escape();
            const QStringList after = attachedNames(cards);
            // Each press must take away exactly one card. Two closing at once, or none, ends the
            // test here, before the order is compared.
            ASSERT_EQ(after.size(), before.size() - 1) << c.what;
            for (const QString& name : before)
                if (!after.contains(name))
                    closed << name;
        }
        EXPECT_EQ(closed, c.closingOrder) << c.what;
        EXPECT_EQ(window->escapes, 0) << c.what;
        escape();
        EXPECT_EQ(window->escapes, 1) << c.what << ": with no overlay left Esc goes on";
        // A count of 1 shows that the card left through closeByEscape, once, and did not merely
        // vanish along with its host.
        for (Card* card : cards)
            EXPECT_EQ(card->closes, 1) << c.what << " " << card->objectName().toStdString();
        // This relies on closing having taken each card off its parent: a card still inside
        // another would be deleted with it and then a second time here.
        qDeleteAll(cards);
    }
}

TEST_F(OverlayEscapeTest, AStayingOverlayKeepsEscAndAPassingNoticeLetsItThrough)
{
    Card beneath("beneath");
    beneath.attachTo(window.get());
    // A notice above: Esc is for the card beneath it.
    CustomTipView notice;
    notice.attachTo(window.get());
    escape();
    EXPECT_FALSE(beneath.isAttached());
    EXPECT_TRUE(notice.isAttached());
    // Taken away so that the second half has only the card and the busy overlay to deal with.
    notice.removeFromSuperview();

    // A busy overlay above: nothing closes, and Esc goes no further.
    beneath.attachTo(window.get());
    LoadingView busy;
    busy.showOver(window.get(), QStringLiteral("上传中"));
    window->escapes = 0;
    escape();
    EXPECT_TRUE(busy.isAttached());
    EXPECT_TRUE(beneath.isAttached());
    EXPECT_EQ(window->escapes, 0);
    busy.dismiss();
    // The same press now closes the card, so the busy overlay held Esc back only while it was up.
    escape();
    EXPECT_FALSE(beneath.isAttached());
}

TEST_F(OverlayEscapeTest, EscFromAFieldInTheOverlayClosesItOtherKeysAndWindowsAreLeftAlone)
{
    auto* card = new Card("card");
    auto* field = new QLineEdit(card);
    field->setGeometry(10, 10, 200, 30);
    card->attachTo(window.get());
    field->setFocus();
    TestEnv::spin(10);
    // Without the focus in the field, the Esc at the end would say nothing about keys typed inside
    // an overlay.
    ASSERT_EQ(window->focusWidget(), field);

    // Another window's Esc, Shift+Esc and other keys close nothing.
    KeyCounter other;
    other.resize(200, 100);
    other.show();
    // This window has no overlay of its own, so its Esc must reach it although a card is open over
    // the other window.
    TestInput::pressKey(&other, Qt::Key_Escape);
    EXPECT_EQ(other.escapes, 1);
    TestInput::pressKey(window.get(), Qt::Key_Escape, Qt::ShiftModifier);
    TestInput::pressKey(window.get(), Qt::Key_Return);
    EXPECT_TRUE(card->isAttached());

    escape();
    EXPECT_FALSE(card->isAttached());
    EXPECT_EQ(card->closes, 1);
    delete card;
}

TEST(OverlayEscapeStacking, OrderOfDrawing)
{
    QWidget window;
    auto* a = new QWidget(&window);
    auto* a1 = new QWidget(a);
    auto* b = new QWidget(&window);
    QWidget elsewhere;
    // Siblings are drawn in child order, the last on top. b was made after a, so it lies above a
    // and also above a1, which is drawn as part of a.
    EXPECT_TRUE(OverlayEscape::stacksAbove(b, a));
    EXPECT_TRUE(OverlayEscape::stacksAbove(b, a1));
    EXPECT_TRUE(OverlayEscape::stacksAbove(a1, a));
    EXPECT_FALSE(OverlayEscape::stacksAbove(a, a1));
    // The two widgets are in different windows and share no ancestor, so neither order holds; nor
    // does a widget lie above itself.
    EXPECT_FALSE(OverlayEscape::stacksAbove(a, &elsewhere));
    EXPECT_FALSE(OverlayEscape::stacksAbove(a, a));
    // raise() makes a the last child of the window, and a1 comes up with it, now above b.
    a->raise();
    EXPECT_TRUE(OverlayEscape::stacksAbove(a1, b));
}
