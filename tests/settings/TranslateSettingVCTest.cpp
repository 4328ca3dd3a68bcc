/*
 * Drives the translation node page against a scripted peer and checks which nodes it lists, which
 * it selects and what a choice writes to the defaults. Nodes with isHeight 0 come from the reply
 * and fill dataArr and deviceBtn; the general kind, isHeight 1, comes from two built-in nodes in
 * data1Arr and device1Btn. The page selects items by comparing them with the list in
 * SecretNodeList, and a choice writes back to that same list. Tests of the selection therefore
 * store their nodes and script the reply before they load the page.
 */
#include "settings/TranslateSettingVC.h"

#include "SettingsFixture.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "records/SecretNodeList.h"
#include "settings/SettingPopUpButton.h"

using namespace SettingsTest;

class NodePage : public SettingsFixture {
protected:
    // The key is encrypted, as in a server reply, and derived from the name, so a test can tell
    // which node it got: "东京" must come out of the page as "key-东京".
    QJsonObject node(qint64 isHeight, const QString& name, const QString& enName, qint64 local = 0)
    {
        return QJsonObject { { "area", "eastasia" }, { "enName", enName }, { "isHeight", isHeight },
            { "key", encrypted("key-" + name) }, { "name", name }, { "platform", 1 }, { "target", 1 },
            { "local", local } };
    }
    SecretListModel model(qint64 isHeight, const QString& name, const QString& enName = QString())
    {
        return SecretListModel::initFromJSON(Json(node(isHeight, name, enName)));
    }
    void serve(const QJsonArray& nodes)
    {
        peer.script(TranslateSettingVC::nodeListPath(), ScriptedReply::json(envelope(true, nodes)));
    }

    std::unique_ptr<TranslateSettingVC> loadPage()
    {
        auto page = std::make_unique<TranslateSettingVC>(defaults());
        page->resize(700, 460);
        page->loadViewIfNeeded();
        page->show();
        // The peer counts a request before the page has handled its reply, so this wait may end
        // with the lists still empty; the next one gives the page up to two seconds more.
        EXPECT_TRUE(TestEnv::waitFor(
            [&] { return !page->data1Arr.isEmpty() || peer.count(TranslateSettingVC::nodeListPath()) > 0; }));
        // data1Arr is filled only once a reply succeeds, even though its nodes are built in, so it
        // marks the reply as handled. The result is not checked: a page that stays empty is still
        // returned.
        TestEnv::waitFor([&] { return !page->data1Arr.isEmpty(); }, 2000);
        return page;
    }
    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

TEST_F(NodePage, FillsServerNodesOfTheSuperPrecisionKindAndTheTwoGeneralNodes)
{
    // Three nodes are served but two are listed, since the middle one has isHeight 1. A title is
    // name followed by enName, so an empty enName leaves just "香港".
    serve({ node(0, "东京", "Tokyo"), node(1, "通用", "General"), node(0, "香港", "") });
    auto page = loadPage();
    ASSERT_EQ(page->dataArr.size(), 2);
    EXPECT_EQ(items(page->deviceBtn()), QStringList({ "东京Tokyo", "香港" }));
    EXPECT_EQ(items(page->device1Btn()), QStringList({ "中国大陆通用节点", "港澳台通用节点" }));
    EXPECT_EQ(page->dataArr[0].key, "key-东京");
    EXPECT_EQ(page->data1Arr[1].local, 1);
    EXPECT_EQ(page->data1Arr[1].isHeight, 1);
    EXPECT_EQ(page->tip2Lab()->text(), "超精翻译服务器位置");
    EXPECT_EQ(page->tip3Lab()->text(), "高精翻译服务器位置");
    EXPECT_EQ(page->deviceBtn()->size(), QSize(220, 40));
}

TEST_F(NodePage, SelectsTheStoredNodesOfEachKind)
{
    // Built-in node 1 is the second item of the general pop-up, hence the index 1 expected below.
    SecretListModel general = TranslateSettingVC::builtInGeneralNode(1);
    SecretNodeList::store(defaults(), { model(0, "香港"), general });
    serve({ node(0, "东京", "Tokyo"), node(0, "香港", "") });
    auto page = loadPage();
    EXPECT_EQ(page->deviceBtn()->currentText(), "香港");
    EXPECT_EQ(page->device1Btn()->currentIndex(), 1);
}

TEST_F(NodePage, AStoredNodeMatchingNoTitleLeavesNothingSelected)
{
    SecretNodeList::store(defaults(), { model(0, "首尔", "Seoul") });
    serve({ node(0, "东京", "Tokyo") });
    auto page = loadPage();
    EXPECT_EQ(page->deviceBtn()->currentIndex(), -1);
    // No general node stored: that pop-up keeps its first item.
    EXPECT_EQ(page->device1Btn()->currentIndex(), 0);
}

// The list the home window stores at start-up keeps the server's English
// names: the general node in use is "中国大陆通用节点" + "General" (or the Hong
// Kong, Macao and Taiwan one), which no built-in item is titled.
TEST_F(NodePage, ShowsTheNodesInUseStoredAtStartUp)
{
    struct Case {
        const char* what;
        int local; // top-level "local" of the start-up reply
        QJsonObject superNode; // the super-precision node in the reply
        int server; // item selected in the super-precision pop-up
        int general; // item selected in the general pop-up
    };
    // Only the name differs from the served Tokyo node. node() would derive another key from the
    // new name, so the old key is put back. The titles no longer agree, so the expected index 0
    // has to come from a match on something else.
    QJsonObject renamed = node(0, "东京(新)", "Tokyo");
    renamed["key"] = encrypted("key-东京");
    const QList<Case> cases = {
        { "mainland hosts, a listed node", 0, node(0, "东京", "Tokyo"), 0, 0 },
        { "alternative hosts, the second listed node", 1, node(0, "香港", ""), 1, 1 },
        { "a listed node under a new name", 0, renamed, 0, 0 },
        { "a node the list does not hold", 0, node(0, "首尔", "Seoul"), -1, 0 },
    };
    for (const Case& c : cases) {
        SecretNodeList::storeStartupReply(defaults(),
            Json(QJsonObject { { "local", c.local },
                { "result", QJsonArray { c.superNode, node(1, "通用节点", "General", c.local) } } }));
        // Checks the premise of the case: the general node is entry 1 because the reply lists it
        // second, and its stored title ends in "General", unlike the pop-up item expected below.
        ASSERT_EQ(TranslateSettingVC::titleOf(SecretNodeList::stored(defaults()).at(1)),
            c.local ? QString("港澳台通用节点General") : QString("中国大陆通用节点General"));
        serve({ node(0, "东京", "Tokyo"), node(0, "香港", "") });
        auto page = loadPage();
        EXPECT_EQ(page->deviceBtn()->currentIndex(), c.server) << c.what;
        EXPECT_EQ(page->device1Btn()->currentIndex(), c.general) << c.what;
        EXPECT_EQ(page->device1Btn()->currentText(), c.local ? "港澳台通用节点" : "中国大陆通用节点") << c.what;
        // c refers into cases, so equal addresses mean the first case and the screenshot is taken
        // once.
        if (&c == &cases.first())
            saveScreenshot(page.get(), "settings-node-in-use.png");
    }
}

TEST_F(NodePage, AChoiceReplacesTheFirstStoredEntryOfItsKindWhole)
{
    // Two kinds with several entries each: a general choice must hit index 3, the first with
    // isHeight 1, and a server choice index 0.
    const QList<SecretListModel> before
        = { model(0, "A"), model(0, "B"), model(0, "C"), model(1, "G1"), model(1, "G2") };
    SecretNodeList::store(defaults(), before);
    serve({ node(0, "东京", "Tokyo") });
    auto page = loadPage();
    page->chooseGeneralNode(0);
    QList<SecretListModel> after = SecretNodeList::stored(defaults());
    ASSERT_EQ(after.size(), 5);
    EXPECT_EQ(after[3], TranslateSettingVC::builtInGeneralNode(0));
    // No field of the old entry survives: "G1" had the key "key-G1" and target 1, while the
    // built-in node brings an empty key and target 0.
    EXPECT_EQ(after[3].key, "");
    EXPECT_EQ(after[3].target, 0);
    for (int i : { 0, 1, 2, 4 })
        EXPECT_EQ(after[i], before[i]) << i;

    page->chooseServerNode(0);
    after = SecretNodeList::stored(defaults());
    EXPECT_EQ(after[0].name, "东京");
    EXPECT_EQ(after[0].key, "key-东京");
    EXPECT_EQ(after[1], before[1]);
}

TEST_F(NodePage, ServerChoiceWithOnlyGeneralEntriesReplacesTheFirstAndAnEmptyListTakesTheChoice)
{
    serve({ node(0, "东京", "Tokyo") });
    auto page = loadPage();
    // Stored after the page has loaded, so the choice must work on the list as it is at that
    // moment and not on a copy from loading.
    SecretNodeList::store(defaults(), { model(1, "G1"), model(1, "G2") });
    page->chooseServerNode(0);
    QList<SecretListModel> after = SecretNodeList::stored(defaults());
    ASSERT_EQ(after.size(), 2);
    // With no entry of isHeight 0 to replace, the choice falls back to index 0, so "G1" gives way
    // although it is of the other kind.
    EXPECT_EQ(after[0].name, "东京");
    EXPECT_EQ(after[1].name, "G2");

    SecretNodeList::store(defaults(), {});
    page->chooseGeneralNode(1);
    after = SecretNodeList::stored(defaults());
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0], TranslateSettingVC::builtInGeneralNode(1));
    // An index outside the lists stores nothing.
    page->chooseServerNode(5);
    page->chooseGeneralNode(-1);
    EXPECT_EQ(SecretNodeList::stored(defaults()).size(), 1);
}

TEST_F(NodePage, ChosenKeysStayEncryptedAtRest)
{
    serve({ node(0, "东京", "Tokyo") });
    auto page = loadPage();
    // setCurrentIndex does not emit activated, so the signal that reports a user's pick follows by
    // hand.
    page->deviceBtn()->setCurrentIndex(0);
    emit page->deviceBtn()->activated(0);
    const QByteArray file = [this] {
        QFile f(program().defaults().filePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_FALSE(file.contains("key-东京"));
    // Searching for a fresh encryption of the key works only while the same text encrypts to the
    // same result each time.
    EXPECT_TRUE(file.contains(encrypted("key-东京").toUtf8()));
    EXPECT_EQ(SecretNodeList::stored(defaults()).at(0).key, "key-东京");
}

TEST_F(NodePage, AFailedReplyLeavesBothPopUpsEmptyAndStoresNothing)
{
    peer.script(TranslateSettingVC::nodeListPath(), ScriptedReply::json(envelope(false)));
    // Built without loadPage, which would wait for data1Arr to fill; after a failed reply it stays
    // empty.
    auto page = std::make_unique<TranslateSettingVC>(defaults());
    page->loadViewIfNeeded();
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count(TranslateSettingVC::nodeListPath()) == 1; }));
    // The request has been counted but its reply may still be on the way, so the event loop runs
    // on before the page is checked.
    TestEnv::spin(200);
    EXPECT_EQ(page->deviceBtn()->count(), 0);
    EXPECT_EQ(page->device1Btn()->count(), 0);
    EXPECT_TRUE(SecretNodeList::stored(defaults()).isEmpty());
    // With both lists empty, even index 0 is out of range and must store nothing.
    page->chooseServerNode(0);
    page->chooseGeneralNode(0);
    EXPECT_TRUE(SecretNodeList::stored(defaults()).isEmpty());
}

TEST_F(NodePage, AReplyAfterThePageIsGoneIsIgnored)
{
    // The 300 ms delay lets the page be destroyed after its request is seen and before the reply
    // comes.
    peer.script(TranslateSettingVC::nodeListPath(),
        ScriptedReply::json(envelope(true, QJsonArray { node(0, "东京", "") })).after(300));
    {
        TranslateSettingVC page(defaults());
        page.loadViewIfNeeded();
        ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count(TranslateSettingVC::nodeListPath()) == 1; }));
    }
    // Outlasts the delay, so the reply arrives with the page gone; the test passes if nothing
    // crashes.
    TestEnv::spin(500);
    SUCCEED();
}
