#include "LiveFixture.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"

using namespace LiveTest;

using NextUser = LiveFixture;

// The interpreting window lives on after a sign-out. The next user finds
// it as a new window shows it: the option bar, and its start button, in
// sight, the rows below the bar at their first indent. One user's collapse
// stays while the window is closed and opened again.
TEST_F(NextUser, FindsTheOptionBarShownWhateverTheLastUserLeftIt)
{
    scriptLanguages(peer, sources(), targets());
    open();
    const QRect newTable = vc->mTableView()->geometry();
    ASSERT_FALSE(vc->optionView()->isHidden());

    vc->didTap();
    ASSERT_TRUE(vc->optionView()->isHidden());
    window->close();
    window->show();
    TestEnv::spin(20);
    EXPECT_TRUE(vc->optionView()->isHidden());

    window->close();
    program().userSession().signOut(SignOutReason::userChoice);
    signInUser(QStringLiteral("u8"), QString(), QStringLiteral("token-u8"));
    window->show();
    TestEnv::spin(20);
    EXPECT_FALSE(vc->optionView()->isHidden());
    EXPECT_TRUE(vc->optionView()->startBtn()->isVisible());
    EXPECT_EQ(vc->openImg()->imageName(), "translate_left");
    EXPECT_FALSE(vc->tipLab()->isVisible());
    EXPECT_EQ(vc->tableLeft(), PXTranslatePagerVC::kTableLeft);
    EXPECT_EQ(vc->mTableView()->geometry(), newTable);

    // The bar still collapses and opens for the new user.
    vc->didTap();
    EXPECT_TRUE(vc->optionView()->isHidden());
    EXPECT_EQ(vc->tipLab()->text(), "展开");
    vc->didTap();
    EXPECT_FALSE(vc->optionView()->isHidden());
}
