// The picture history's records of the earlier form, pictures inside the
// settings file: moved to files without losing a picture, by the list's
// first read and by the start-up's move off the GUI thread; and a stored
// list of the wrong kind, kept.
#include "PictureHistoryFixture.h"
#include "platform/core/Defaults.h"
#include "records/PictureHistoryStore.h"
#include "records/PictureImageCodec.h"

#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using namespace PictureTest;

namespace {
const QString kList = QStringLiteral("imageHistorys61");

QJsonObject storedAt(const Defaults& defaults, int i)
{
    return defaults.value(kList).toArray().at(i).toObject();
}

// The allocation limit of Qt's image readers for one scope.
struct DecodeLimit {
    int before = QImageReader::allocationLimit();
    explicit DecodeLimit(int mib) { QImageReader::setAllocationLimit(mib); }
    ~DecodeLimit() { QImageReader::setAllocationLimit(before); }
};
}

// A picture larger than what Qt decodes by default (here the limit is made
// 1 MiB, and the picture needs 4) is moved to its file whole, not erased; a
// picture that does not decode at all stays inside its record as it was.
TEST_F(PictureHistory, EarlierPicturesBeyondTheDecodeLimitOrNotDecodingAreKept)
{
    auto limit = std::make_unique<DecodeLimit>(1);
    PictureHistoryModel large = record(1, "1.0");
    large.newImgage = *PictureImageCodec::encode(picture(1000, 1000, Qt::green));
    ASSERT_TRUE(PictureImageCodec::decode(large.newImgage).isNull()); // what Qt does by itself
    PictureHistoryModel broken = record(2, "2.0");
    broken.newImgage = PictureHistoryModel::encodeImage("not a picture at all");
    defaults.setValue(kList, QJsonArray { large.toJson(), broken.toJson() });

    const PictureHistoryRows rows = PictureHistoryStore::rows(defaults);
    limit.reset();
    ASSERT_EQ(rows.count(), 2);
    const PictureHistoryModel movedLarge = rows.at(0);
    ASSERT_TRUE(movedLarge.newImageFile.has_value());
    EXPECT_EQ(
        QImage(PictureHistoryStore::folder() + "/" + *movedLarge.newImageFile).pixelColor(5, 5), QColor(Qt::green));
    const PictureHistoryModel keptBroken = rows.at(1);
    EXPECT_EQ(keptBroken.newImgage, broken.newImgage);
    EXPECT_FALSE(keptBroken.newImageFile.has_value());
    EXPECT_TRUE(keptBroken.oldImageFile.has_value()); // its other picture decodes and moved
    EXPECT_EQ(storedAt(defaults, 1).value("newImgage").toString(), broken.newImgage);
}

// A stored picture history that is not a list (an object) is kept aside
// under a key of its own, not written over by the next picture.
TEST_F(PictureHistory, APictureHistoryOfTheWrongKindIsKeptAside)
{
    const QJsonObject odd { { "title", "not a list" }, { "n", 3 } };
    defaults.setValue(kList, odd);
    PictureHistoryModel r = record(5, "5.0");
    r.oldImgage.clear();
    r.newImgage.clear();
    ASSERT_TRUE(PictureHistoryStore::append(defaults, r, picture(10, 10, Qt::red), picture(10, 10, Qt::blue)));

    EXPECT_EQ(defaults.value(kList).toArray().size(), 1);
    QStringList aside;
    for (const QString& key : defaults.keys()) {
        if (key.startsWith(kList + ".damaged-"))
            aside << key;
    }
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(defaults.value(aside.first()), QJsonValue(odd));
}

// The start-up's move: the files written off the GUI thread, then the list
// takes the records that are still stored as they were; a record deleted
// meanwhile leaves no files behind.
TEST_F(PictureHistory, TheStartupMoveWritesPicturesOffTheGuiThread)
{
    QJsonArray earlier;
    for (int i = 1; i <= 3; ++i)
        earlier.append(record(i, QString::number(i) + ".0").toJson());
    defaults.setValue(kList, earlier);
    ASSERT_TRUE(PictureHistoryStore::hasInlinePictures(earlier));
    const QSize largest = PictureHistoryStore::largestPicture();
    int progress = 0;
    int failed = -1;
    QJsonArray moved;
    QThread* mover = QThread::create([&] {
        moved = PictureHistoryStore::movePicturesOut(
            earlier, largest, [&](int done, int) { progress = done; }, &failed);
    });
    mover->start();
    ASSERT_TRUE(mover->wait(30000));
    delete mover;
    EXPECT_EQ(progress, 3);
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(PictureHistoryStore::hasInlinePictures(moved));
    EXPECT_EQ(QDir(PictureHistoryStore::folder()).entryList(QDir::Files).size(), 6);

    // The second record was deleted while the move ran.
    QJsonArray now = earlier;
    now.removeAt(1);
    defaults.setValue(kList, now);
    EXPECT_TRUE(PictureHistoryStore::applyMovedPictures(defaults, kList, earlier, moved));
    const QJsonArray stored = defaults.value(kList).toArray();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0), moved.at(0));
    EXPECT_EQ(stored.at(1), moved.at(2));
    EXPECT_EQ(QDir(PictureHistoryStore::folder()).entryList(QDir::Files).size(), 4);
    EXPECT_EQ(
        PictureHistoryStore::newPicture(PictureHistoryStore::rows(defaults).at(1)).pixelColor(1, 1), QColor(Qt::green));
}
