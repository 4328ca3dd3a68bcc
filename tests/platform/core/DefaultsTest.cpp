#include "platform/core/Defaults.h"

#include "platform/core/StrictObject.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
struct Pair {
    QString name;
    qint64 count = 0;
    static std::optional<Pair> fromJson(const QJsonValue& v)
    {
        StrictObject o(v);
        Pair p { o.text("name"), o.integer("count") };
        if (!o.ok())
            return std::nullopt;
        return p;
    }
    QJsonValue toJson() const { return QJsonObject { { "name", name }, { "count", count } }; }
};

QJsonObject fileContents()
{
    QFile file(Defaults::instance().filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
}

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::resetDefaults(); }
};

TEST_F(DefaultsTest, PlainStringsPersistInAnOwnerOnlyFile)
{
    Defaults& d = Defaults::instance();
    EXPECT_FALSE(d.string("login_user").has_value());
    d.setString("login_user", "alice");
    EXPECT_EQ(d.string("login_user"), "alice");
    d.reload();
    EXPECT_EQ(d.string("login_user"), "alice");
    const QFileInfo info(d.filePath());
    EXPECT_EQ(info.permissions()
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
        0);
    EXPECT_EQ(QFileInfo(info.absolutePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
    d.remove("login_user");
    d.reload();
    EXPECT_FALSE(d.string("login_user").has_value());
}

TEST_F(DefaultsTest, RecordsDecodeStrictly)
{
    Defaults& d = Defaults::instance();
    d.setRecord("pair", std::optional<Pair>(Pair { "a", 3 }));
    ASSERT_TRUE(d.record<Pair>("pair").has_value());
    EXPECT_EQ(d.record<Pair>("pair")->count, 3);

    const QJsonValue bad[] = {
        QJsonObject { { "name", "a" } }, // missing key
        QJsonObject { { "name", "a" }, { "count", "3" } }, // wrong kind
        QJsonObject { { "name", "a" }, { "count", 1.5 } }, // not an integer
        QJsonValue(QStringLiteral("text")), // not an object
    };
    for (const QJsonValue& v : bad) {
        d.setValue("pair", v);
        EXPECT_FALSE(d.record<Pair>("pair").has_value());
    }
    d.setValue("pair", QJsonObject { { "name", "a" }, { "count", 2 }, { "extra", true } });
    EXPECT_TRUE(d.record<Pair>("pair").has_value());

    d.setRecord<Pair>("pair", std::nullopt);
    EXPECT_FALSE(fileContents().contains("pair"));
}

TEST_F(DefaultsTest, ListThatDoesNotDecodeReadsEmpty)
{
    Defaults& d = Defaults::instance();
    d.setList<Pair>("list", { Pair { "a", 1 }, Pair { "b", 2 } });
    EXPECT_EQ(d.list<Pair>("list").size(), 2);
    QJsonArray array = d.value("list").toArray();
    array.append(QJsonObject { { "name", "c" } });
    d.setValue("list", array);
    EXPECT_TRUE(d.list<Pair>("list").isEmpty());
    EXPECT_TRUE(d.list<Pair>("nothing").isEmpty());
}

TEST_F(DefaultsTest, LegacyPasswordInFileIsRemovedAtLoad)
{
    QFile file(Defaults::instance().filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"login_pwd":"old-secret","login_user":"bob"})");
    file.close();
    Defaults::instance().reload();
    EXPECT_FALSE(fileContents().contains("login_pwd"));
    EXPECT_EQ(Defaults::instance().string("login_user"), "bob");
}

// The file sits at <config>/<program>/defaults.json, the place the README
// names, and one an earlier build left in <config>/<organisation>/<program>
// moves there with its contents.
TEST_F(DefaultsTest, FileLivesInTheProgramsConfigFolderAndAnEarlierOneMovesThere)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString expected = config + "/" + QCoreApplication::applicationName() + "/defaults.json";
    EXPECT_EQ(Defaults::instance().filePath(), expected);

    const QString legacy = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/defaults.json";
    ASSERT_NE(legacy, expected);
    QFile::remove(expected);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(legacy).absolutePath()));
    QFile old(legacy);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(R"({"login_user":"kept"})");
    old.close();

    Defaults::instance().reload();
    EXPECT_EQ(Defaults::instance().string("login_user"), "kept");
    EXPECT_TRUE(QFileInfo::exists(expected));
    EXPECT_FALSE(QFileInfo::exists(legacy));
}
