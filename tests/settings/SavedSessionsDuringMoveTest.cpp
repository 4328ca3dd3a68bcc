// The saved-session lists opened while the start-up still moves the list
// of an earlier version out of the settings file: they wait in place with a
// "loading" line, then show the whole list.
#include "SavedSessionsFixture.h"
#include "records/SavedSessionStore.h"

#include <QLabel>

using namespace SettingsTest;

using SavedSessionsDuringMove = SavedSessionsFixture;

TEST_F(SavedSessionsDuringMove, BothListsWaitInPlaceAndShowTheWholeListOnceMoved)
{
    const QString key = PersistKeys::historyListKey(defaults()).key;
    QJsonArray old;
    for (int i = 0; i < 300; ++i)
        old.append(session(QString("2024-02-%1 10:00:00").arg(1 + i % 28, 2, 10, QChar('0')), QString("S%1").arg(i), i,
            QString("f%1").arg(i))
                       .toJson());
    ASSERT_TRUE(defaults().setValue(key, old));
    auto moving = std::make_unique<SavedSessionStore::MovingMark>(key);

    showPage();
    WindowHost host;
    host.resize(980, 600);
    HistoryView pop(desktop, program().recordings(), defaults());
    pop.attachTo(&host);
    host.show();
    TestEnv::spin(120);
    for (SubtitleExportView* list : { page->contentView(), pop.contentView() }) {
        EXPECT_TRUE(list->isLoading());
        EXPECT_TRUE(list->loadingLabel()->isVisible());
        EXPECT_EQ(list->loadingLabel()->text(), "正在载入历史记录…");
        EXPECT_EQ(list->dataArr.size(), 0);
    }
    // Still waiting: the settings keep the list, nothing read it meanwhile.
    EXPECT_TRUE(defaults().contains(key));
    // A reload while waiting waits once more, no second time after.
    page->reloadList();

    moving.reset();
    for (SubtitleExportView* list : { page->contentView(), pop.contentView() }) {
        EXPECT_TRUE(TestEnv::waitFor([&] { return list->dataArr.size() == 300; }, 30000));
        EXPECT_FALSE(list->isLoading());
        EXPECT_FALSE(list->loadingLabel()->isVisible());
    }
    EXPECT_EQ(shownTitles().value(0), "S27");
    EXPECT_FALSE(defaults().contains(key));
}
