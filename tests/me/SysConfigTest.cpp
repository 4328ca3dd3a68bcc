/*
 * Tests how configuration entries are read and fetched. The first tests feed JSON directly to the
 * entry model and the reply readers; the last sends real requests to the scripted server and
 * counts callbacks. A reply that cannot be read as a list gives an empty result, not an error.
 */
#include "MeFixture.h"
#include "me/BusinessCooperationItemModel.h"
#include "me/SysConfigRequest.h"
#include "platform/core/Json.h"

#include <QObject>

using namespace MeTest;

TEST(BusinessCooperationItemModel, ReadsLenientlyAndNeverFails)
{
    struct Case {
        const char* name;
        QJsonValue input;
        BusinessCooperationItemModel expected;
    };
    // Positional values, in the order code, id, imageUrl, key, parentId, platform, title, value.
    BusinessCooperationItemModel full { "CONTACT", 7, "http://i", "wx", 2, 4, "微信", "corvel01" };
    BusinessCooperationItemModel numbers;
    numbers.id = 12;
    numbers.value = "13800000000";
    numbers.title = "12";
    // In "converted kinds" the text "12" becomes the number 12, the title 12 becomes text, and
    // 13800000000.0 becomes "13800000000", with no decimals or exponent. Nulls and missing keys
    // give the same model as a default one.
    const Case cases[] = {
        { "all keys",
            QJsonObject { { "code", "CONTACT" }, { "id", 7 }, { "imageUrl", "http://i" }, { "key", "wx" },
                { "parentId", 2 }, { "platform", 4 }, { "title", "微信" }, { "value", "corvel01" } },
            full },
        { "converted kinds", QJsonObject { { "id", "12" }, { "value", 13800000000.0 }, { "title", 12 } }, numbers },
        { "nulls and missing", QJsonObject { { "id", QJsonValue::Null }, { "value", QJsonValue::Null } }, {} },
        { "not an object", QJsonValue("text"), {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(BusinessCooperationItemModel::initFromJSON(Json(c.input)), c.expected) << c.name;
}

TEST(SysConfigReply, EntriesKeepReplyOrderAndNonArraysReadEmpty)
{
    const Json five(envelope(true,
        QJsonArray {
            entry("QQ", "q"), entry("微信", "w"), entry("电话", "t"), entry("网站", "u"), entry("客服", "k") }));
    const auto list = SysConfigRequest::entries(five);
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0].value, "q");
    EXPECT_EQ(list[4].title, "客服");
    // A lone object is not treated as a list of one.
    EXPECT_TRUE(SysConfigRequest::entries(Json(envelope(true, QJsonObject { { "value", "x" } }))).isEmpty());
    EXPECT_TRUE(SysConfigRequest::entries(Json(envelope(true))).isEmpty());
}

TEST(SysConfigReply, WebsiteIsTheFirstEntrysValue)
{
    EXPECT_EQ(SysConfigRequest::websiteAddress(
                  Json(envelope(true, QJsonArray { entry("a", "http://one"), entry("b", "http://two") }))),
        std::optional<QString>("http://one"));
    // A first entry without a value gives an empty string, which differs from nullopt, the answer
    // when there is no first entry or no list.
    EXPECT_EQ(
        SysConfigRequest::websiteAddress(Json(envelope(true, QJsonArray { QJsonObject { { "title", "no value" } } }))),
        std::optional<QString>(""));
    EXPECT_EQ(SysConfigRequest::websiteAddress(Json(envelope(true, QJsonArray {}))), std::nullopt);
    EXPECT_EQ(SysConfigRequest::websiteAddress(Json(envelope(true, "http://not-a-list"))), std::nullopt);
}

class SysConfigFetch : public MeFixture { };

TEST_F(SysConfigFetch, SendsTheCodeAndCallsBackOnlyOnSuccessWhileTheOwnerLives)
{
    // Used in order, one per fetch: a success, a refusal, and a success for the owner that is
    // deleted.
    peer.script("/api/sysconfig/getbycode",
        QList<ScriptedReply> { ScriptedReply::json(envelope(true, QJsonArray { entry("a", "v") })),
            ScriptedReply::json(envelope(false)), ScriptedReply::json(envelope(true, QJsonArray {})) });
    int calls = 0;
    QObject owner;
    SysConfigRequest::fetch(accountClient(), "CONTACT", &owner, [&](const Json& reply) {
        ++calls;
        EXPECT_EQ(SysConfigRequest::entries(reply).size(), 1);
    });
    ASSERT_TRUE(TestEnv::waitFor([&] { return calls == 1; }));
    const RecordedRequest sent = peer.requestsTo("/api/sysconfig/getbycode").first();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.query.queryItemValue("code"), "CONTACT");

    SysConfigRequest::fetch(accountClient(), "WEBSITE", &owner, [&](const Json&) { ++calls; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/sysconfig/getbycode") == 2; }));
    // The request has arrived but its reply may not have been handled, so a wrong callback gets
    // time to run.
    TestEnv::spin(100);
    EXPECT_EQ(calls, 1) << "an unsuccessful reply calls nothing";

    auto* gone = new QObject();
    SysConfigRequest::fetch(accountClient(), "WEBSITE", gone, [&](const Json&) { ++calls; });
    // Deleted before the event loop runs again, so the reply cannot have been handled yet. The
    // request still reaches the server and is answered with success, so only the missing owner can
    // explain the absent callback.
    delete gone;
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/sysconfig/getbycode") == 3; }));
    TestEnv::spin(100);
    EXPECT_EQ(calls, 1) << "a reply for an owner that is gone is dropped";
}
