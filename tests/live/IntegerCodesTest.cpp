// The interpreting window's integer codes are enums whose values are the
// integers: the engine types (the type pop-up's item index) and the codes
// the control bar reports. Logs print their names.
#include "live/PXTranslatePagerVC.h"
#include "live/TranslateOptionView.h"
#include "support/EnumNames.h"

#include <gtest/gtest.h>

TEST(LiveIntegerCodes, NamesAndValues)
{
    using Table = QList<QPair<QString, int>>;
    EXPECT_EQ(EnumNames::namesAndValues<PXTranslatePagerVC::TranslationType>(),
        (Table { { "superPrecision", 0 }, { "highPrecision", 1 } }));
    EXPECT_EQ(EnumNames::namesAndValues<TranslateOptionView::Code>(),
        (Table { { "header", 0 }, { "change", 2 }, { "start", 5 }, { "history", 7 }, { "setting", 8 }, { "top", 9 },
            { "share", 10 } }));
    EXPECT_TRUE(EnumNames::logged(PXTranslatePagerVC::TranslationType::highPrecision).contains("highPrecision"));
    EXPECT_TRUE(EnumNames::logged(TranslateOptionView::Code::share).contains("share"))
        << EnumNames::logged(TranslateOptionView::Code::share).toStdString();
}

// The engine type's labels in a saved session's title, by the pop-up's item.
TEST(LiveIntegerCodes, EngineTypesLabelTheSavedSession)
{
    EXPECT_EQ(PXTranslatePagerVC::historyLabel(PXTranslatePagerVC::TranslationType::superPrecision), "超精");
    EXPECT_EQ(PXTranslatePagerVC::historyLabel(PXTranslatePagerVC::TranslationType::highPrecision), "高精");
}
