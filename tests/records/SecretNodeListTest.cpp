/*
 * Checks how the list of nodes is decoded from JSON, kept in the settings under "secretList", and
 * searched or changed. Most tests build nodes as JSON, decode them to SecretListModel and pass
 * them through SecretNodeList, then compare what reads back or what the settings hold. A node's
 * key stays encrypted in the model and in the settings; it becomes plain only when key() is called
 * with the endpoints that sealed it. The tests share one fixture, whose settings are wiped before
 * each. The last test uses the same settings for the stored language choices.
 */
#include "records/SecretNodeList.h"

#include "platform/core/AESCode.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "records/LanguageListModel.h"
#include "records/PersistKeys.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

class SecretNodes : public ::testing::Test {
protected:
    // The settings on this test's own file.
    std::unique_ptr<Defaults> m_defaults;
    Defaults& defaults() { return *m_defaults; }

    // Wipes first and makes the Defaults afterwards, so the object cannot hold values from before
    // the wipe. Until this has run m_defaults is null and defaults() must not be called.
    void SetUp() override
    {
        TestEnv::wipeDefaults();
        m_defaults = std::make_unique<Defaults>();
        // A fixed key and IV replace the build's own, so the results do not depend on how the
        // build was configured. The IV has 16 characters, one AES block.
        endpoints.aesKey = "0123456789abcdef0123456789abcdef";
        endpoints.aesIv = "fedcba9876543210";
    }

    QString encrypted(const QString& plain) const { return AESCode::encrypt(plain, endpoints.aesKey, endpoints.aesIv); }
    // The key goes in exactly as given, so a caller can pass a sealed, empty or broken one.
    static QJsonObject node(qint64 isHeight, qint64 target, const QString& name, const QString& key, qint64 local = 0)
    {
        return QJsonObject { { "area", "eastasia" }, { "enName", "Node " + name }, { "isHeight", isHeight },
            { "key", key }, { "name", name }, { "platform", 3 }, { "target", target }, { "local", local } };
    }
    // The sealed key is derived from the name, so models with different names differ in their key
    // too.
    SecretListModel model(qint64 isHeight, qint64 target, const QString& name, qint64 local = 0) const
    {
        return SecretListModel::initFromJSON(Json(node(isHeight, target, name, encrypted("k-" + name), local)));
    }

    // The endpoints whose key the nodes' keys are sealed and read with.
    Endpoints endpoints = Endpoints::fromBuild();
};

TEST_F(SecretNodes, KeyIsDecryptedFromTheServersFormAndEmptyWhenItCannotBe)
{
    struct Case {
        const char* what;
        QJsonValue key;
        QString expected;
    };
    // Undefined stands for a reply with no "key" field at all, which the loop makes by removing
    // the field; null is a field that is present.
    const QList<Case> cases = {
        { "encrypted", encrypted("subscription-1"), "subscription-1" },
        { "missing", QJsonValue::Undefined, "" },
        { "null", QJsonValue::Null, "" },
        { "not base64", "###", "" },
        { "base64 of garbage", "AAAAAAAAAAAAAAAAAAAAAA==", "" },
    };
    for (const Case& c : cases) {
        QJsonObject json = node(0, 1, "n", "");
        if (c.key.isUndefined())
            json.remove("key");
        else
            json.insert("key", c.key);
        const SecretListModel m = SecretListModel::initFromJSON(Json(json));
        EXPECT_EQ(m.key(endpoints), c.expected) << c.what;
        // A key that cannot be read must not cost the node its other fields.
        EXPECT_EQ(m.area, "eastasia") << c.what;
        EXPECT_EQ(m.platform, 3) << c.what;
    }
}

TEST_F(SecretNodes, StoredListKeepsTheEncryptedKeyAndDecryptsOnRead)
{
    // Sealed once and kept, so the later checks compare with this very text and not with a second
    // encryption.
    const QString secret = encrypted("plain-key");
    SecretNodeList::store(defaults(), { SecretListModel::initFromJSON(Json(node(0, 1, "n", secret))) });

    const QJsonObject stored = defaults().value("secretList").toArray().at(0).toObject();
    EXPECT_EQ(stored.value("key").toString(), secret);
    EXPECT_FALSE(defaults().value("secretList").toArray().at(0).toObject().keys().contains("encryptedKey"));
    // Compared as a whole set, so an extra field fails the test as well as a lost one.
    const QStringList keys = stored.keys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
        (QSet<QString> { "area", "enName", "isHeight", "key", "name", "platform", "target", "local" }));

    const QList<SecretListModel> read = SecretNodeList::stored(defaults());
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].key(endpoints), "plain-key");

    // Written back unchanged by a later writer.
    SecretNodeList::store(defaults(), read);
    EXPECT_EQ(defaults().value("secretList").toArray().at(0).toObject().value("key").toString(), secret);

    // A node that does not decode is left out; the others read.
    QJsonObject broken = stored;
    // The broken node goes first in the list, so the reader has to pass over it to reach the good
    // one.
    broken.remove("platform");
    defaults().setValue("secretList", QJsonArray { broken, stored });
    ASSERT_EQ(SecretNodeList::stored(defaults()).size(), 1);
    EXPECT_EQ(SecretNodeList::stored(defaults()).at(0).key(endpoints), "plain-key");
}

TEST_F(SecretNodes, StartupReplyRenamesGeneralNodesAndSpreadsTheTopLevelLocal)
{
    struct Case {
        qint64 local;
        const char* name;
    };
    // A top-level local of 0 gives one name; 1 and 2 both give the other.
    for (const Case& c :
        { Case { 1, "港澳台通用节点" }, Case { 0, "中国大陆通用节点" }, Case { 2, "港澳台通用节点" } }) {
        // Nodes a and c have isHeight 1 and are renamed, while b has 0 and keeps its name. The
        // top-level local overrides each node's own: with local 1, a goes from 5 to 1 and b from 0
        // to 1.
        const QJsonObject reply { { "local", c.local },
            { "result",
                QJsonArray { node(1, 0, "a", encrypted("ka"), 5), node(0, 1, "b", encrypted("kb"), 0),
                    node(1, 0, "c", encrypted("kc"), 0) } } };
        SecretNodeList::storeStartupReply(defaults(), Json(reply));
        const QList<SecretListModel> nodes = SecretNodeList::stored(defaults());
        ASSERT_EQ(nodes.size(), 3);
        EXPECT_EQ(nodes[0].name, QString::fromUtf8(c.name));
        EXPECT_EQ(nodes[1].name, "b");
        EXPECT_EQ(nodes[2].name, QString::fromUtf8(c.name));
        for (const SecretListModel& n : nodes)
            EXPECT_EQ(n.local, c.local);
        EXPECT_EQ(nodes[1].key(endpoints), "kb");
    }
    // A reply without "result" replaces the list left by the loop with an empty array; the
    // settings key itself stays.
    SecretNodeList::storeStartupReply(defaults(), Json::parse(R"({"local":1})"));
    EXPECT_TRUE(SecretNodeList::stored(defaults()).isEmpty());
    EXPECT_TRUE(defaults().value("secretList").isArray());
}

TEST_F(SecretNodes, ChosenNodeReplacesTheFirstWithTheSameIsHeightElseTheFirst)
{
    // b and c share isHeight 1, so the chosen node takes the place of b only, and c stays.
    const SecretListModel a = model(0, 0, "a"), b = model(1, 0, "b"), c = model(1, 0, "c");
    const SecretListModel chosenGeneral = model(1, 0, "chosen");
    EXPECT_EQ(
        SecretNodeList::withChosenNode({ a, b, c }, chosenGeneral), (QList<SecretListModel> { a, chosenGeneral, c }));

    // No node has isHeight 7, so the first one gives way whatever its own value; an empty list
    // gains the chosen node.
    const SecretListModel chosenOther = model(7, 0, "other");
    EXPECT_EQ(SecretNodeList::withChosenNode({ a, b }, chosenOther), (QList<SecretListModel> { chosenOther, b }));
    EXPECT_EQ(SecretNodeList::withChosenNode({}, chosenOther), QList<SecretListModel> { chosenOther });

    SecretNodeList::store(defaults(), { a, b, c });
    SecretNodeList::storeChosenNode(defaults(), chosenGeneral);
    EXPECT_EQ(SecretNodeList::stored(defaults()), (QList<SecretListModel> { a, chosenGeneral, c }));
}

TEST_F(SecretNodes, ReadersPickTheFirstMatchingNode)
{
    // Both have target 1, so the order of the list decides which is the operator node. Its local
    // then gives the answer on alternative hosts: 1 for yes, 0 for no.
    const SecretListModel both = model(0, 1, "both", 1);
    const SecretListModel general = model(1, 1, "general", 0);
    EXPECT_EQ(SecretNodeList::firstWithIsHeight({ general, both }, 0), both);
    EXPECT_EQ(SecretNodeList::firstWithIsHeight({ general, both }, 1), general);
    EXPECT_EQ(SecretNodeList::firstOperatorNode({ both, general }), both);
    EXPECT_TRUE(SecretNodeList::operatorUsesAlternativeHosts({ both, general }));
    EXPECT_FALSE(SecretNodeList::operatorUsesAlternativeHosts({ general, both }));

    EXPECT_FALSE(SecretNodeList::firstWithIsHeight({}, 0).has_value());
    // A local of 1 does not help here: with target 0 the node is not an operator node.
    EXPECT_FALSE(SecretNodeList::firstOperatorNode({ model(0, 0, "x", 1) }).has_value());
    EXPECT_FALSE(SecretNodeList::operatorUsesAlternativeHosts({}));
}

TEST_F(SecretNodes, LanguageChoicesAreKeptPerTool)
{
    const LanguageListModel english { "Y", "英语", "en-US", "en" };
    LanguageListModel::store(defaults(), PersistKeys::LanguageKeys::leftModel, english);
    EXPECT_EQ(LanguageListModel::stored(defaults(), PersistKeys::LanguageKeys::leftModel), english);
    // A choice saved for one tool must not show up as the choice of another, which stays without a
    // value.
    EXPECT_FALSE(LanguageListModel::stored(defaults(), PersistKeys::LanguageKeys::leftWdModel).has_value());
    EXPECT_TRUE(defaults().contains("leftModel"));
}
