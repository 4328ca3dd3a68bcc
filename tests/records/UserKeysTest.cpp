/*
 * Checks that the typed keys for settings and histories follow the stored user, and how they read
 * and write. A key's name is its base name plus the user's id, so storing another user redirects
 * later lookups to other entries. The tests therefore ask for the key again after signIn instead
 * of holding on to one.
 */
#include "records/UserKeys.h"

#include "platform/core/Defaults.h"
#include "records/UserBaseModel.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>

class UserKeys : public ::testing::Test {
protected:
    // The settings on this test's own file.
    std::unique_ptr<Defaults> m_defaults;
    Defaults& defaults() { return *m_defaults; }

    void SetUp() override
    {
        TestEnv::wipeDefaults();
        m_defaults = std::make_unique<Defaults>();
    }

    // Only stores a user record with this id, which is all the key functions need; no token is
    // involved.
    void signIn(const QString& id)
    {
        UserBaseModel user;
        user.userId = id;
        UserBaseModel::store(defaults(), user);
    }
};

TEST_F(UserKeys, BaseKeyDirectlyFollowedByTheUserIdOrBareWithoutOne)
{
    struct Case {
        std::optional<QString> userId;
        const char* suffix;
    };
    // No user and a user with an empty id are separate cases with the same result, the bare key;
    // id 1024 gives historys1024.
    for (const Case& c : { Case { std::nullopt, "" }, Case { QString(), "" }, Case { QStringLiteral("7"), "7" },
             Case { QStringLiteral("1024"), "1024" } }) {
        if (c.userId)
            signIn(*c.userId);
        else
            UserBaseModel::store(defaults(), std::nullopt);
        const QString suffix = QString::fromLatin1(c.suffix);
        EXPECT_EQ(PersistKeys::translateSettingKey(defaults()).key, "translateSetting" + suffix);
        EXPECT_EQ(PersistKeys::historyListKey(defaults()).key, "historys" + suffix);
        EXPECT_EQ(PersistKeys::pictureHistoryKey(defaults()).key, "imageHistorys" + suffix);
        EXPECT_EQ(PersistKeys::documentHistoryKey(defaults()).key, "docmentHistorys" + suffix);
    }
}

TEST_F(UserKeys, EachUserFindsOnlyTheirOwnRecords)
{
    signIn("A");
    TranslateSettingModel a;
    a.fontSize = 24;
    PersistKeys::translateSettingKey(defaults()).write(a);
    signIn("B");
    // B reads translateSettingB, which nobody wrote, so A's value must not show through. Signing A
    // in again finds the font size 24 untouched.
    EXPECT_FALSE(PersistKeys::translateSettingKey(defaults()).read().has_value());
    signIn("A");
    EXPECT_EQ(PersistKeys::translateSettingKey(defaults()).read(), a);
}

TEST_F(UserKeys, WritingNoneRemovesAndAnUndecodableValueReadsAsDefault)
{
    signIn("5");
    DocumentTranslationModel doc;
    doc.orginPath = "job";
    PersistKeys::documentHistoryKey(defaults()).write(doc);
    EXPECT_TRUE(defaults().contains("docmentHistorys5"));
    // Writing nullopt must remove the entry itself, so contains turns false.
    PersistKeys::documentHistoryKey(defaults()).write(std::nullopt);
    EXPECT_FALSE(defaults().contains("docmentHistorys5"));

    // A string cannot be decoded as a picture list, so it reads as empty; the write after it must
    // still replace the bad value.
    defaults().setValue("imageHistorys5", QJsonValue(QStringLiteral("garbage")));
    EXPECT_TRUE(PersistKeys::pictureHistoryKey(defaults()).read().isEmpty());
    PictureHistoryModel picture;
    picture.title = "1.0";
    PersistKeys::pictureHistoryKey(defaults()).write({ picture });
    EXPECT_EQ(PersistKeys::pictureHistoryKey(defaults()).read(), QList<PictureHistoryModel> { picture });
}
