/*
 * Checks the standalone business and customer service pages, and the header and grid of the member
 * view, each placed in the fixture's window. The two pages fetch their entries from the scripted
 * server on each showing, while the member view reads a settings store and reports clicks through
 * a callback. Copying is checked through the clipboard, which starts as "before", and the alert
 * card that follows.
 */
#include "MeFixture.h"
#include "kit/HomeCustomView.h"
#include "kit/HomeItemCell.h"
#include "kit/HomeMainItemView.h"
#include "kit/standalone/ConsumptionListHeaderView.h"
#include "me/BusinessCooperationItemView.h"
#include "me/MeMainView.h"
#include "me/standalone/BusinessCooperationVC.h"
#include "me/standalone/ContactCustomerVC.h"
#include "platform/core/Defaults.h"
#include "records/UserBaseModel.h"

#include <memory>

using namespace MeTest;

class SupportPages : public MeFixture {
protected:
    // Makes the page the window's content, which is enough to start its first request, so replies
    // must be scripted before this call.
    template <typename Page> Page* showPage()
    {
        auto* page = new Page();
        window->setContentController(page);
        layout();
        return page;
    }
};

TEST_F(SupportPages, BusinessPageFillsTilesByPositionOnEachShowingAndCopiesOnATileClick)
{
    const QString path = "/api/sysconfig/getbycode";
    peer.script(path,
        QList<ScriptedReply> {
            ScriptedReply::json(envelope(true, QJsonArray { entry("QQ", "q1"), entry("微信", "w1") })),
            ScriptedReply::json(envelope(true,
                QJsonArray {
                    entry("a", "w2"), entry("b", "q2"), entry("c", "t2"), entry("d", "u2"), entry("e", "k2") })) });
    auto* page = showPage<BusinessCooperationVC>();
    EXPECT_EQ(page->headerView()->titleLab()->text(), "商务合作");
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->titlArr().size() == 2; }));
    EXPECT_EQ(page->weixinView()->tip1Lab()->text(), "q1") << "the first entry goes to WeChat whatever its title";
    EXPECT_EQ(page->qqView()->tip1Lab()->text(), "w1");
    // The first reply has two entries, so the third tile has nothing to show and keeps its
    // default.
    EXPECT_EQ(page->phoneView()->tip1Lab()->text(), BusinessCooperationItemView::defaultValue());
    EXPECT_EQ(peer.requestsTo(path).first().query.queryItemValue("code"), "CONTACT");

    // Imitates a second showing, which must fetch again and use the second reply.
    page->beginAppearance();
    page->endAppearance();
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->titlArr().size() == 5; }));
    // Five entries arrive for four tiles; the web site takes the fourth, "u2", and not the last.
    EXPECT_EQ(page->urlView()->tip1Lab()->text(), "u2");

    // Two columns: WeChat over QQ on the left, telephone over web site on the right.
    EXPECT_LT(page->weixinView()->x(), page->phoneView()->x());
    EXPECT_EQ(page->weixinView()->x(), page->qqView()->x());
    // The right column starts 5 pixels lower than the left one.
    EXPECT_EQ(page->phoneView()->y() - page->weixinView()->y(), 5);

    // The click lands on the tile's caption, yet the value is what gets copied.
    click(page->phoneView()->tipLab());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "t2") << "a click anywhere on the tile copies";
    EXPECT_EQ(shownAlert(), "复制成功");
}

TEST_F(SupportPages, ServicePageShowsTheLastEntryAndKeepsItsTextsOnAnEmptyList)
{
    const QString path = "/api/sysconfig/getbycode";
    peer.script(path,
        QList<ScriptedReply> { ScriptedReply::json(envelope(true, QJsonArray {})),
            ScriptedReply::json(envelope(true,
                QJsonArray { entry("微信", "w"), entry("q", "q"), entry("t", "t"), entry("u", "u"),
                    entry("客服微信", "corvel-help") })) });
    auto* page = showPage<ContactCustomerVC>();
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count(path) == 1; }));
    TestEnv::spin(100);
    EXPECT_EQ(page->tipLab()->text(), "我的客服");
    // The empty list came as a success, and even so the default text stays.
    EXPECT_EQ(page->tip1Lab()->text(), ContactCustomerVC::defaultContactValue());

    page->beginAppearance();
    page->endAppearance();
    // Of the five entries the last one is used, for the title as well as the value.
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->tip1Lab()->text() == "corvel-help"; }));
    EXPECT_EQ(page->tipLab()->text(), "客服微信");
    click(page->tip1Lab());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "corvel-help");
    EXPECT_EQ(shownAlert(), "复制成功");
    saveShot(window, "me-service-page.png");
}

class MeHeader : public MeFixture {
protected:
    void SetUp() override
    {
        MeFixture::SetUp();
        // Created here and not as a plain member, because members are built before the base set-up
        // has emptied the settings file. It must exist before the view, which is given a reference
        // to it.
        m_defaults = std::make_unique<Defaults>();
        view = new MeMainView(*m_defaults, images, host);
        view->setGeometry(0, 0, 800, 550);
        view->show();
        layout();
    }
    QPointer<MeMainView> view;
    // The settings the header reads, from the file the set-up emptied.
    std::unique_ptr<Defaults> m_defaults;
};

TEST_F(MeHeader, GridHasTheFiveItemsInOrderAndReportsClicksByIndex)
{
    QStringList titles;
    for (HomeItemStyle s : view->dataArr())
        titles << HomeItemStyles::itemInfo(s).title;
    EXPECT_EQ(titles, (QStringList { "历史记录", "分享软件", "商务合作", "联系客服", "意见反馈" }));
    EXPECT_EQ(view->moreView()->titleLab()->text(), "更多工具");
    EXPECT_EQ(view->moreView()->cellSize(), QSize(165, 45));
    QList<int> picked;
    view->moreView()->didSelectItem = [&](int i) { picked << i; };
    const auto cells = view->moreView()->cells();
    ASSERT_EQ(cells.size(), 5);
    // Clicked out of order, so an index cannot be confused with the number of clicks so far.
    for (int i : { 4, 0, 2 })
        click(cells[i]);
    EXPECT_EQ(picked, (QList<int> { 4, 0, 2 }));
}

TEST_F(MeHeader, CopyNeedsANumberAndCopiesExactlyIt)
{
    click(view->cpoyLab());
    // With no number set, the click leaves the clipboard alone and shows no alert.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_TRUE(shownAlert().isEmpty());

    view->codeLab()->setText("XB12345");
    layout();
    // QRect::right() is x + width - 1, so the 1 gives the true edge and the 10 is the gap. A label
    // at x 100 and 60 wide has right() 159, which puts the button at 170.
    EXPECT_EQ(view->cpoyLab()->x(), view->codeLab()->geometry().right() + 1 + 10) << "the button follows the number";
    click(view->cpoyLab());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "XB12345");
    EXPECT_EQ(shownAlert(), "复制成功");
}

TEST_F(MeHeader, UserInfoFillsTheNameOnlyFromAStoredRecord)
{
    // Without a stored record the label stays empty and the call does no harm.
    view->updateUserInfo();
    EXPECT_TRUE(view->nameLab()->text().isEmpty());
    UserBaseModel user;
    user.account = "demo";
    user.userId = "1";
    user.nickName = "小珂";
    UserBaseModel::store(*m_defaults, user);
    view->updateUserInfo();
    EXPECT_EQ(view->nameLab()->text(), "小珂");
}
