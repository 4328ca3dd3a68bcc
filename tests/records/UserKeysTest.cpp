#include "records/UserKeys.h"

#include "platform/core/Defaults.h"
#include "records/UserBaseModel.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

class UserKeys : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::resetDefaults(); }

    static void signIn(const QString& id)
    {
        UserBaseModel user;
        user.userId = id;
        UserBaseModel::store(user);
    }
};

TEST_F(UserKeys, BaseKeyDirectlyFollowedByTheUserIdOrBareWithoutOne)
{
    struct Case {
        std::optional<QString> userId;
        const char* suffix;
    };
    for (const Case& c : { Case { std::nullopt, "" }, Case { QString(), "" }, Case { QStringLiteral("7"), "7" },
             Case { QStringLiteral("1024"), "1024" } }) {
        if (c.userId)
            signIn(*c.userId);
        else
            UserBaseModel::store(std::nullopt);
        const QString suffix = QString::fromLatin1(c.suffix);
        EXPECT_EQ(PersistKeys::translateSettingKey().key, "translateSetting" + suffix);
        EXPECT_EQ(PersistKeys::historyListKey().key, "historys" + suffix);
        EXPECT_EQ(PersistKeys::pictureHistoryKey().key, "imageHistorys" + suffix);
        EXPECT_EQ(PersistKeys::documentHistoryKey().key, "docmentHistorys" + suffix);
    }
}

TEST_F(UserKeys, EachUserFindsOnlyTheirOwnRecords)
{
    signIn("A");
    TranslateSettingModel a;
    a.fontSize = 24;
    PersistKeys::translateSettingKey().write(a);
    signIn("B");
    EXPECT_FALSE(PersistKeys::translateSettingKey().read().has_value());
    signIn("A");
    EXPECT_EQ(PersistKeys::translateSettingKey().read(), a);
}

TEST_F(UserKeys, WritingNoneRemovesAndAnUndecodableValueReadsAsDefault)
{
    signIn("5");
    DocumentTranslationModel doc;
    doc.orginPath = "job";
    PersistKeys::documentHistoryKey().write(doc);
    EXPECT_TRUE(Defaults::instance().contains("docmentHistorys5"));
    PersistKeys::documentHistoryKey().write(std::nullopt);
    EXPECT_FALSE(Defaults::instance().contains("docmentHistorys5"));

    Defaults::instance().setValue("imageHistorys5", QJsonValue(QStringLiteral("garbage")));
    EXPECT_TRUE(PersistKeys::pictureHistoryKey().read().isEmpty());
    PictureHistoryModel picture;
    picture.title = "1.0";
    PersistKeys::pictureHistoryKey().write({ picture });
    EXPECT_EQ(PersistKeys::pictureHistoryKey().read(), QList<PictureHistoryModel> { picture });
}
