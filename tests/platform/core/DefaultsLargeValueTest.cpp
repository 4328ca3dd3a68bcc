// A settings file holding a large value (a list an earlier version kept
// there): the value is held as its text until read, written back as it was,
// and writes may be held while it moves out.
#include "platform/core/Defaults.h"
#include "platform/core/JsonMembers.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A list of about 2 MB of records, text with escapes and nesting included.
QJsonArray largeList()
{
    // Titles and texts carry quotes, backslashes, tabs and unmatched brackets inside strings, so
    // code that finds the end of the list by counting brackets must skip over string contents.
    QJsonArray out;
    for (int i = 0; i < 8000; ++i)
        out.append(QJsonObject { { "title", QStringLiteral("会议 \"%1\"\t{[").arg(i) }, { "timeStr", 1.7e9 + i },
            { "models", QJsonArray { QJsonObject { { "text", QStringLiteral("第%1句 \\ ]}").arg(i) } } } } });
    return out;
}

}

// Gives each test a fresh store loaded from a file in which the large list sits between two small
// settings; list keeps the value that was written, for comparison.
class DefaultsLargeValue : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::wipeDefaults();
        defaults = std::make_unique<Defaults>();
        path = defaults->filePath();
        list = largeList();
        const QJsonObject settings { { "login_user", "alice" }, { "historys42", list }, { "toDayTime", "2024-05-01" } };
        ASSERT_NO_FATAL_FAILURE(TestEnv::writeFile(path, QJsonDocument(settings).toJson(QJsonDocument::Indented)));
        // The file was written behind the back of an object that already exists, so its contents
        // count only after a reload.
        defaults->reload();
    }

    std::unique_ptr<Defaults> defaults;
    QString path;
    QJsonArray list;
};

TEST_F(DefaultsLargeValue, IsHeldAsItsTextAndReadWhenAskedFor)
{
    EXPECT_TRUE(defaults->keptAsidePath().isEmpty());
    EXPECT_EQ(defaults->string("login_user"), "alice");
    EXPECT_EQ(defaults->keys(), (QStringList { "historys42", "login_user", "toDayTime" }));
    EXPECT_TRUE(defaults->contains("historys42"));
    const std::optional<Defaults::HeldText> text = defaults->heldText("historys42");
    ASSERT_TRUE(text);
    EXPECT_EQ(Defaults::valueOfText(text->text), QJsonValue(list));
    EXPECT_FALSE(defaults->heldText("login_user"));

    // The first read turns the text into a value and gives up the held text, which the next check
    // sees; a second read must still give the same list.
    EXPECT_EQ(defaults->value("historys42"), QJsonValue(list));
    EXPECT_FALSE(defaults->heldText("historys42"));
    EXPECT_EQ(defaults->value("historys42"), QJsonValue(list));
}

TEST_F(DefaultsLargeValue, AWriteOfAnotherSettingKeepsItAndRemovingItDropsIt)
{
    // Taken before any write, these bytes are the yardstick for both the rewritten file and the
    // text held after the reload.
    const QByteArray before = defaults->heldText("historys42")->text.toByteArray();
    ASSERT_TRUE(defaults->setString("login_user", "bob"));
    const QJsonObject written = QJsonDocument::fromJson(TestEnv::readFile(path)).object();
    EXPECT_EQ(written.value("historys42"), QJsonValue(list));
    EXPECT_EQ(written.value("login_user"), "bob");
    EXPECT_EQ(written.value("toDayTime"), "2024-05-01");
    // Equal JSON is not enough here: the list's own bytes, spacing and escapes included, must
    // appear in the rewritten file.
    EXPECT_TRUE(TestEnv::readFile(path).contains(before));

    defaults->reload();
    ASSERT_TRUE(defaults->heldText("historys42"));
    EXPECT_EQ(defaults->heldText("historys42")->text, before);
    EXPECT_EQ(defaults->string("login_user"), "bob");

    ASSERT_TRUE(defaults->remove("historys42"));
    EXPECT_FALSE(defaults->contains("historys42"));
    EXPECT_EQ(QJsonDocument::fromJson(TestEnv::readFile(path)).object(),
        (QJsonObject { { "login_user", "bob" }, { "toDayTime", "2024-05-01" } }));

    // Alone in the file, and replaced by a new value.
    ASSERT_NO_FATAL_FAILURE(TestEnv::writeFile(path, QJsonDocument(QJsonObject { { "historys42", list } }).toJson()));
    defaults->reload();
    ASSERT_TRUE(defaults->heldText("historys42"));
    // The new member joins a file whose one member is held as text, so the writer has to put the
    // separator between the two kinds.
    ASSERT_TRUE(defaults->setString("login_user", "carol"));
    EXPECT_EQ(QJsonDocument::fromJson(TestEnv::readFile(path)).object(),
        (QJsonObject { { "historys42", list }, { "login_user", "carol" } }));
    ASSERT_TRUE(defaults->setValue("historys42", QJsonArray { 1 }));
    defaults->reload();
    EXPECT_EQ(defaults->value("historys42"), QJsonValue(QJsonArray { 1 }));
}

TEST_F(DefaultsLargeValue, HeldWritesReachTheFileWhenReleased)
{
    const QByteArray before = TestEnv::readFile(path);
    defaults->holdWrites();
    // Holds are counted: after two of them the first release leaves the file as it was, and only
    // the second writes out both changes. Meanwhile reads already see the new values.
    defaults->holdWrites();
    EXPECT_TRUE(defaults->setString("login_user", "bob"));
    EXPECT_TRUE(defaults->remove("historys42"));
    EXPECT_EQ(defaults->string("login_user"), "bob");
    defaults->releaseWrites();
    EXPECT_EQ(TestEnv::readFile(path), before);
    defaults->releaseWrites();
    EXPECT_EQ(QJsonDocument::fromJson(TestEnv::readFile(path)).object(),
        (QJsonObject { { "login_user", "bob" }, { "toDayTime", "2024-05-01" } }));
}

TEST_F(DefaultsLargeValue, ALargeValueThatDoesNotReadIsKeptAsItIs)
{
    // Its brackets match, but "tru" is no value.
    QByteArray broken = "{\"a\": 1, \"big\": [";
    // 40000 elements of 28 bytes make about 1.1 MB. The number is beyond the range of qint64 and a
    // double would round it, so its digits survive only if the text is copied.
    for (int i = 0; i < 40000; ++i)
        broken += "{\"n\": 12345678901234567890},";
    broken += "tru]}";
    ASSERT_NO_FATAL_FAILURE(TestEnv::writeFile(path, broken));
    defaults->reload();
    EXPECT_TRUE(defaults->keptAsidePath().isEmpty());
    EXPECT_TRUE(defaults->contains("big"));
    // The key counts as present although its value cannot be read: undefined is the answer, and
    // the text stays for the next write.
    EXPECT_TRUE(defaults->value("big").isUndefined());
    ASSERT_TRUE(defaults->setValue("a", 2));
    const QByteArray after = TestEnv::readFile(path);
    // The slice runs from the first '[' to just before the last '}', thus the whole text of big,
    // which has to outlast the change to a.
    EXPECT_TRUE(after.contains(broken.mid(broken.indexOf('['), broken.size() - broken.indexOf('[') - 1)));

    // A large file whose shape is broken is kept aside, as any other.
    QByteArray unclosed = broken;
    // Dropping "]}" leaves both the list and the object open.
    unclosed.chop(2);
    ASSERT_NO_FATAL_FAILURE(TestEnv::writeFile(path, unclosed));
    defaults->reload();
    EXPECT_FALSE(defaults->keptAsidePath().isEmpty());
    EXPECT_FALSE(defaults->contains("big"));
}

TEST(JsonMembers, FindsTheMembersOfAnObjectAndRejectsOtherTexts)
{
    const struct {
        QByteArray text;
        bool ok;
        QList<QByteArray> parts; // key, value, key, value...
    } cases[] = {
        { "{}", true, {} },
        { " \n{ }\n", true, {} },
        { R"({"a":1,"b":"x\"}y","c":[1,{"d":"]"}],"e":null})", true,
            { R"("a")", "1", R"("b")", R"("x\"}y")", R"("c")", R"([1,{"d":"]"}])", R"("e")", "null" } },
        { "{\n    \"k\\\"ey\": { \"x\": [] }\n}\n", true, { R"("k\"ey")", R"({ "x": [] })" } },
        { "[]", false, {} },
        { "{\"a\":1", false, {} },
        { "{\"a\":[1}", false, {} },
        { "{\"a\":1,}", false, {} },
        { "{\"a\" 1}", false, {} },
        { "{\"a\":\"open}", false, {} },
        { "{\"a\":1} x", false, {} },
        { "{\"a\":\"line\nbreak\"}", false, {} },
        { "{\"a\":}", false, {} },
    };
    for (const auto& c : cases) {
        const std::optional<std::vector<JsonMembers::Member>> members = JsonMembers::of(c.text);
        ASSERT_EQ(members.has_value(), c.ok) << c.text.constData();
        if (!members)
            continue;
        // Keys and values are the raw text in file order, quotes and escapes kept: in the third
        // row b gives "x\"}y", whose inner brace must not end the object.
        QList<QByteArray> parts;
        for (const JsonMembers::Member& m : *members)
            parts << m.key.toByteArray() << m.value.toByteArray();
        EXPECT_EQ(parts, c.parts) << c.text.constData();
    }
}
