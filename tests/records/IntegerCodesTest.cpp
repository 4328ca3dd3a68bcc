// The subtitle display mode is an enum whose values are the stored
// integers: logs print its names, and the stored settings record reads and
// writes exactly the integer it holds, named or not.
#include "records/SubtitleDisplay.h"
#include "records/TranslateSettingModel.h"
#include "support/EnumNames.h"

#include <QJsonObject>
#include <gtest/gtest.h>

TEST(IntegerCodes, TheDisplayModeNamesItsValues)
{
    const QList<QPair<QString, int>> expected = { { "translationOnly", 0 }, { "originalOnly", 1 }, { "bilingual", 2 } };
    EXPECT_EQ(EnumNames::namesAndValues<SubtitleDisplay>(), expected);
    EXPECT_TRUE(EnumNames::logged(SubtitleDisplay::originalOnly).contains("originalOnly"))
        << EnumNames::logged(SubtitleDisplay::originalOnly).toStdString();
}

TEST(IntegerCodes, TheSettingsRecordKeepsTheStoredDisplayInteger)
{
    struct Case {
        qint64 stored;
        bool reads;
    };
    // The three modes, integers no mode names (kept as they are), and
    // integers beyond the enum's range (the record does not read).
    const Case cases[] = { { 0, true }, { 1, true }, { 2, true }, { 3, true }, { -1, true }, { 2147483647, true },
        { 2147483648LL, false }, { -2147483649LL, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QJsonObject stored = TranslateSettingModel().toJson().toObject();
        stored.insert("isShowBilingual", c.stored);
        const std::optional<TranslateSettingModel> read = TranslateSettingModel::fromJson(stored);
        ASSERT_EQ(read.has_value(), c.reads);
        if (!read)
            continue;
        EXPECT_EQ(static_cast<qint64>(read->isShowBilingual), c.stored);
        const QJsonValue written = read->toJson().toObject().value("isShowBilingual");
        EXPECT_TRUE(written.isDouble());
        EXPECT_EQ(written.toInteger(), c.stored);
        EXPECT_EQ(read->toJson().toObject(), stored);
    }
    // A new record stores the bilingual mode as 2.
    EXPECT_EQ(TranslateSettingModel().toJson().toObject().value("isShowBilingual").toInteger(), 2);
}
