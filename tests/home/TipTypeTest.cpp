// The tip sheet's types are an enum whose values are the sheet's integer
// types; logs print their names.
#include "home/TipType.h"

#include "support/EnumNames.h"

#include <gtest/gtest.h>

TEST(TipTypeCodes, NamesAndValues)
{
    const QList<QPair<QString, int>> expected
        = { { "mobileApp", 0 }, { "latestVersion", 2 }, { "notLatestVersion", 3 }, { "subtitlesShared", 6 } };
    EXPECT_EQ(EnumNames::namesAndValues<TipType>(), expected);
    EXPECT_TRUE(EnumNames::logged(TipType::subtitlesShared).contains("subtitlesShared"))
        << EnumNames::logged(TipType::subtitlesShared).toStdString();
}
