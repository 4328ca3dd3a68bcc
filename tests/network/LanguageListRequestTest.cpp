/*
 * Checks both halves of the language list call: that fetching sends the two numbers as query
 * values of a GET, and that a reply's JSON becomes models in the server's order. The second half
 * is also tried on replies without a list, which need no server.
 */
#include "network/api/LanguageListRequest.h"

#include "NetworkFixture.h"
#include "network/FNetworkTool.h"

#include <QJsonArray>

using LanguageListRequestTest = NetworkFixture;

TEST_F(LanguageListRequestTest, FetchAsksForTheTypeAndSideAndReadsTheLanguagesInOrder)
{
    // The second entry lacks firstLetters and has a null translationKey. Both must read as empty
    // strings, and the entry must be kept, not skipped.
    const QJsonArray result {
        QJsonObject {
            { "name", "英语" }, { "firstLetters", "Y" }, { "originalKey", "en-US" }, { "translationKey", "en" } },
        QJsonObject { { "name", "日语" }, { "originalKey", "ja-JP" }, { "translationKey", QJsonValue::Null } },
    };
    peer.script("/api/language/getlist",
        ScriptedReply::json(QJsonObject { { "isSucceed", true }, { "message", "" }, { "result", result } }));

    CallResult reply;
    LanguageListRequest::fetch(*network, 5, 2, recorder(reply));
    ASSERT_TRUE(TestEnv::waitFor([&] { return reply.calls > 0; }, 30000));
    ASSERT_EQ(peer.requests().size(), 1);
    const RecordedRequest request = peer.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query.queryItemValue("type"), "5");
    EXPECT_EQ(request.query.queryItemValue("isOriginal"), "2");
    ASSERT_EQ(reply.status, FResponseStatus::success);

    const QList<LanguageListModel> languages = LanguageListRequest::languages(reply.json);
    ASSERT_EQ(languages.size(), 2);
    EXPECT_EQ(languages[0], (LanguageListModel { "Y", "英语", "en-US", "en" }));
    EXPECT_EQ(languages[1], (LanguageListModel { "", "日语", "ja-JP", "" }));
}

TEST_F(LanguageListRequestTest, RepliesWithoutAListGiveNoLanguages)
{
    struct Case {
        const char* name;
        Json reply;
    };
    // An object where the list belongs is not taken as a list of one, so it gives no languages,
    // just like a null result or an empty reply.
    const Case cases[] = {
        { "no reply", Json() },
        { "null result", Json(QJsonObject { { "result", QJsonValue::Null } }) },
        { "object result", Json(QJsonObject { { "result", QJsonObject { { "name", "英语" } } } }) },
        { "empty list", Json(QJsonObject { { "result", QJsonArray() } }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(LanguageListRequest::languages(c.reply).isEmpty());
    }
}
