/*
 * Checks how a user record is built from JSON, kept in the settings under userInfo, and used to
 * name per-user keys. The fixture gives a test wiped settings before it runs. The stored record
 * links the calls: perUserKey builds its result from the user that store wrote last.
 */
#include "records/UserBaseModel.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "records/PersistKeys.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>

class UserRecord : public ::testing::Test {
protected:
    // The settings on this test's own file.
    std::unique_ptr<Defaults> m_defaults;
    Defaults& defaults() { return *m_defaults; }

    void SetUp() override
    {
        TestEnv::wipeDefaults();
        m_defaults = std::make_unique<Defaults>();
    }
};

TEST_F(UserRecord, BuiltLenientlyFromTheServersJson)
{
    // The numeric id 7 becomes the string "7", the null nickName and the absent mobile both become
    // empty strings, and the unknown key extra is ignored.
    const UserBaseModel u = UserBaseModel::initFromJSON(Json::parse(
        R"({"account":"alice","avatar":"http://x/a.png","id":7,"hasPassword":true,"nickName":null,"extra":1})"));
    EXPECT_EQ(u.account, "alice");
    EXPECT_EQ(u.avatarAddress, "http://x/a.png");
    EXPECT_EQ(u.userId, "7");
    EXPECT_TRUE(u.hasPassword);
    EXPECT_EQ(u.nickName, "");
    EXPECT_EQ(u.mobile, "");
}

TEST_F(UserRecord, StoredFormRoundTripsWithItsNineKeys)
{
    UserBaseModel u { "a", "g", "http://x", true, "9", "138", "S1", "nick", "P2" };
    UserBaseModel::store(defaults(), u);
    EXPECT_EQ(UserBaseModel::stored(defaults()), u);
    const QJsonObject stored = defaults().value("userInfo").toObject();
    const QStringList keys = stored.keys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
        (QSet<QString> { "account", "agoraId", "avatarAddress", "hasPassword", "userId", "mobile", "myStudentCode",
            "nickName", "parentStudentCode" }));
    // One absent key makes the whole record unreadable: without mobile, stored() gives no user
    // rather than one with an empty mobile. Copying the full object on each pass keeps exactly one
    // key missing at a time.
    for (const QString& key : stored.keys()) {
        QJsonObject missing = stored;
        missing.remove(key);
        defaults().setValue("userInfo", missing);
        EXPECT_FALSE(UserBaseModel::stored(defaults()).has_value()) << key.toStdString();
    }
    // Unlike a missing key, an unknown one does not invalidate the record.
    QJsonObject extra = stored;
    extra.insert("more", 1);
    defaults().setValue("userInfo", extra);
    EXPECT_TRUE(UserBaseModel::stored(defaults()).has_value());
}

TEST_F(UserRecord, PerUserKeysFollowTheStoredUser)
{
    EXPECT_EQ(PersistKeys::perUserKey(defaults(), PersistKeys::historys), "historys");
    UserBaseModel u;
    u.userId = "1024";
    UserBaseModel::store(defaults(), u);
    EXPECT_EQ(PersistKeys::perUserKey(defaults(), PersistKeys::historys), "historys1024");
    EXPECT_EQ(PersistKeys::perUserKey(defaults(), PersistKeys::docmentHistorys), "docmentHistorys1024");
    // An empty id gives the bare key, just as no stored user does.
    u.userId = "";
    UserBaseModel::store(defaults(), u);
    EXPECT_EQ(PersistKeys::perUserKey(defaults(), PersistKeys::translateSetting), "translateSetting");
}
