/*
 * Checks the defaults and the contact card of a base controller, and two requests made on a
 * controller's behalf: refreshing the stored user and fetching the contact list. A scripted peer
 * answers, and the tests compare what reaches the callback and what is left in the stored
 * defaults. The controller passed to a request bounds its life, so once it is deleted the reply
 * has no effect. A failed refresh reports false, while a failed contact list calls nothing, so the
 * tests that expect silence wait for a fixed time.
 */
#include "kit/BaseViewController.h"

#include "kit/ContactTipView.h"
#include "network/FNetworkTool.h"
#include "network/api/HomeApi.h"
#include "network/api/UserRecordRefresh.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/ui/WindowHost.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "support/AccountServerFixture.h"
#include "support/Envelope.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <gtest/gtest.h>

namespace {
using TestReply::envelope;

// Only the type, which decides whether an entry is kept, and the value, which tells entries apart,
// vary. The other fields are fixed so that a test can check that they are carried over.
QJsonObject contact(int type, const QString& value)
{
    return QJsonObject { { "chatType", 1 }, { "icon", "http://x/i.png" }, { "id", 3 }, { "isPic", false },
        { "title", "t" }, { "type", type }, { "value", value } };
}

// Its account and id differ from those in the replies, so a test can tell whether the record was
// replaced or kept.
UserBaseModel storedUser()
{
    UserBaseModel u;
    u.account = "before";
    u.userId = "1";
    return u;
}
}

class BaseController : public AccountServerFixture {
protected:
    void TearDown() override
    {
        AccountServerFixture::TearDown();
        // Let the client's late notices of this test run out.
        TestEnv::spin(300);
    }

    // Waits until the reply to the n-th request has had time to come back.
    void settle(int requests)
    {
        // A failed assertion here leaves only this helper, and the calling test goes on. The spin
        // afterwards leaves time for an unwanted callback to show up.
        ASSERT_TRUE(waitForReplies(requests));
        TestEnv::spin(300);
    }
};

TEST_F(BaseController, NewControllerHasThePagingDefaultsAndA900By600Root)
{
    BaseViewController vc;
    EXPECT_EQ(vc.page, 1);
    EXPECT_EQ(vc.pageAll, 1);
    EXPECT_EQ(vc.pageSize, 100);
    EXPECT_FALSE(vc.isMore);
    EXPECT_EQ(vc.preferredContentSize(), QSize(900, 600));
    WindowHost host;
    // The controller above only states its preferred size. This one is put in a window and must
    // really have that size.
    auto* content = new BaseViewController();
    host.setContentController(content);
    EXPECT_EQ(content->size(), QSize(900, 600));
}

TEST_F(BaseController, UserInfoSuccessStoresTheRecord)
{
    UserBaseModel::store(accountDefaults(), storedUser());
    peer.script("/api/Member/getuserinfo",
        ScriptedReply::json(
            envelope(true, QJsonObject { { "account", "alice" }, { "id", 7 }, { "avatar", "http://a" } })));
    BaseViewController vc;
    // Being empty until the callback runs, it tells "not called yet" from "called with false".
    std::optional<bool> got;
    UserRecordRefresh::refresh(accountClient(), accountSession(), &vc, [&](bool ok) { got = ok; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return got.has_value(); }));
    EXPECT_TRUE(*got);
    ASSERT_TRUE(UserBaseModel::stored(accountDefaults()).has_value());
    EXPECT_EQ(UserBaseModel::stored(accountDefaults())->account, "alice");
    // The reply's number 7 is stored as the text "7", and its avatar field ends up in
    // avatarAddress.
    EXPECT_EQ(UserBaseModel::stored(accountDefaults())->userId, "7");
    EXPECT_EQ(UserBaseModel::stored(accountDefaults())->avatarAddress, "http://a");
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests()[0].method, "GET");
}

TEST_F(BaseController, UserInfoThatBringsNoUserKeepsTheStoredRecord)
{
    struct Case {
        const char* what;
        ScriptedReply reply;
    };
    // The first case carries a usable user but is marked as failed. The next four are marked as
    // successful but have no object as their result, and in the last the connection brings no
    // reply.
    const QList<Case> cases = {
        { "unusual", ScriptedReply::json(envelope(false, QJsonObject { { "account", "x" } })) },
        { "result missing", ScriptedReply::json(envelope(true, QJsonValue::Undefined)) },
        { "result null", ScriptedReply::json(envelope(true, QJsonValue::Null)) },
        { "result text", ScriptedReply::json(envelope(true, "alice")) },
        { "result array", ScriptedReply::json(envelope(true, QJsonArray { 1 })) },
        { "no answer", ScriptedReply::dropped() },
    };
    for (const Case& c : cases) {
        // Each round starts from fresh defaults, a cleared peer and the same stored record, so a
        // change made by one case cannot affect the verdict on the next.
        TestEnv::resetDefaults(accountDefaults());
        UserBaseModel::store(accountDefaults(), storedUser());
        peer.clear();
        peer.script("/api/Member/getuserinfo", c.reply);
        BaseViewController vc;
        std::optional<bool> got;
        UserRecordRefresh::refresh(accountClient(), accountSession(), &vc, [&](bool ok) { got = ok; });
        ASSERT_TRUE(TestEnv::waitFor([&] { return got.has_value(); })) << c.what;
        EXPECT_FALSE(*got) << c.what;
        EXPECT_EQ(UserBaseModel::stored(accountDefaults()), storedUser()) << c.what;
    }
}

TEST_F(BaseController, RepliesForAReleasedControllerDoNothing)
{
    // Both replies are held back for 200 ms, which leaves time to delete the controller after the
    // requests have arrived and before they are answered.
    peer.script("/api/Member/getuserinfo",
        ScriptedReply::json(envelope(true, QJsonObject { { "account", "late" } })).after(200));
    peer.script("/api/LinkUs", ScriptedReply::json(envelope(true, QJsonArray { contact(2, "a") })).after(200));
    int calls = 0;
    auto* vc = new BaseViewController();
    UserRecordRefresh::refresh(accountClient(), accountSession(), vc, [&](bool) { ++calls; });
    HomeApi::contactList(accountClient(), vc, [&](bool, const QList<ContactServiceModel>&) { ++calls; });
    // The controller may go only after both requests have reached the peer. Otherwise the test
    // could pass simply because nothing was ever sent.
    ASSERT_TRUE(peer.waitForRequests(2));
    delete vc;
    // Outlasts the 200 ms delay, so the late replies have had their chance to do harm. No user was
    // stored beforehand, so any record found below would come from the late reply.
    TestEnv::spin(500);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(UserBaseModel::stored(accountDefaults()).has_value());
}

TEST_F(BaseController, ContactListKeepsTypeTwoEntriesInReplyOrder)
{
    // Entries of types 1 and 3 stand before and between those of type 2, so the three that remain
    // show both the filtering and the order.
    peer.script("/api/LinkUs",
        ScriptedReply::json(envelope(true,
            QJsonArray { contact(1, "x"), contact(2, "mail@x.cn"), contact(2, "wechat-id"), contact(3, "y"),
                contact(2, "http://x/qr.png") })));
    BaseViewController vc;
    std::optional<QList<ContactServiceModel>> got;
    HomeApi::contactList(accountClient(), &vc, [&](bool ok, const QList<ContactServiceModel>& entries) {
        EXPECT_TRUE(ok);
        got = entries;
    });
    ASSERT_TRUE(TestEnv::waitFor([&] { return got.has_value(); }));
    ASSERT_EQ(got->size(), 3);
    EXPECT_EQ((*got)[0].value, "mail@x.cn");
    EXPECT_EQ((*got)[1].value, "wechat-id");
    EXPECT_EQ((*got)[2].value, "http://x/qr.png");
    EXPECT_EQ((*got)[0].chatType, 1);
    EXPECT_EQ((*got)[0].id, 3);
    EXPECT_EQ((*got)[0].icon, "http://x/i.png");
    EXPECT_EQ((*got)[0].title, "t");
}

TEST_F(BaseController, ContactListWithoutEntriesGivesAnEmptyList)
{
    // An empty array, a missing result and a null result all count as success with no entries. The
    // size starts at -1, so a 0 can only come from the callback.
    for (const QJsonValue& result :
        { QJsonValue(QJsonArray()), QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Null) }) {
        peer.clear();
        peer.script("/api/LinkUs", ScriptedReply::json(envelope(true, result)));
        BaseViewController vc;
        std::optional<bool> ok;
        int size = -1;
        HomeApi::contactList(accountClient(), &vc, [&](bool success, const QList<ContactServiceModel>& entries) {
            ok = success;
            size = int(entries.size());
        });
        ASSERT_TRUE(TestEnv::waitFor([&] { return ok.has_value(); }));
        EXPECT_TRUE(*ok);
        EXPECT_EQ(size, 0);
    }
}

TEST_F(BaseController, FailedContactListCallsNothing)
{
    // The second reply holds an entry of the wanted type, so it is the failed envelope alone that
    // has to keep the callback from running.
    for (const ScriptedReply& reply :
        { ScriptedReply::dropped(), ScriptedReply::json(envelope(false, QJsonArray { contact(2, "a") })),
            ScriptedReply::text("not json at all") }) {
        peer.clear();
        peer.script("/api/LinkUs", reply);
        BaseViewController vc;
        int calls = 0;
        HomeApi::contactList(accountClient(), &vc, [&](bool, const QList<ContactServiceModel>&) { ++calls; });
        // There is no callback to wait for, so the test waits for the reply and a little longer
        // before it counts.
        settle(1);
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(BaseController, ContactCardIsMadeOnceAndLivesAsLongAsTheController)
{
    QPointer<ContactTipView> shown;
    QPointer<ContactTipView> neverShown;
    {
        // The inner block ends the controller's life while the QPointer outside it lives on and
        // shows whether the card went too.
        BaseViewController vc;
        shown = vc.wexinView();
        EXPECT_EQ(vc.wexinView(), shown.data());
        shown->attachTo(&vc);
        EXPECT_EQ(shown->parentWidget(), &vc);
        // Taking the card off the controller must not destroy it, because the next call attaches
        // the same object again.
        shown->removeFromSuperview();
        shown->attachTo(&vc);
        EXPECT_EQ(vc.wexinView(), shown.data());
    }
    EXPECT_TRUE(shown.isNull());
    {
        BaseViewController vc;
        // This card is never attached, so the controller has to delete it without its having been
        // shown.
        neverShown = vc.wexinView();
    }
    EXPECT_TRUE(neverShown.isNull());
}
