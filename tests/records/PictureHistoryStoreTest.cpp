// The picture history as stored: entries that do not read are kept, the
// pictures are files named by their records, and records of the earlier
// form move their pictures to files once.
#include "records/PictureHistoryStore.h"

#include "PictureHistoryFixture.h"
#include "platform/core/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace PictureTest;

// Entries that do not read are left out of the list and kept, untouched and
// in place, by an append and by a delete.
TEST_F(PictureHistory, HistoryEntriesThatDoNotReadAreSkippedAndKept)
{
    QJsonObject wrongType = record(5, "5.0").toJson().toObject();
    wrongType.insert("timeStr", "five");
    QJsonObject missing = record(6, "6.0").toJson().toObject();
    missing.remove("to");
    const QJsonValue bad[] = { wrongType, missing, QJsonValue(3), QJsonValue(QJsonValue::Null), QJsonArray {} };
    for (const QJsonValue& entry : bad) {
        SCOPED_TRACE(QJsonDocument(QJsonArray { entry }).toJson(QJsonDocument::Compact).toStdString());
        defaults.setValue(
            "imageHistorys61", QJsonArray { record(1, "1.0").toJson(), entry, record(2, "2.0").toJson() });
        defaults.reload();
        ASSERT_EQ(PictureHistoryStore::rows(defaults).count(), 2);
        EXPECT_EQ(PictureHistoryStore::rows(defaults).titleAt(1), "2.0");
        EXPECT_EQ(PictureHistoryStore::read(defaults).size(), 2);

        appendRecord(defaults, record(3, "3.0"));
        QJsonArray stored = defaults.value("imageHistorys61").toArray();
        ASSERT_EQ(stored.size(), 4);
        EXPECT_EQ(stored.at(1), entry);
        EXPECT_TRUE(PictureHistoryStore::remove(defaults, record(2, "2.0")));
        EXPECT_FALSE(PictureHistoryStore::remove(defaults, record(9, "9.0")));
        stored = defaults.value("imageHistorys61").toArray();
        ASSERT_EQ(stored.size(), 3);
        EXPECT_EQ(stored.at(1), entry);
        EXPECT_EQ(PictureHistoryStore::rows(defaults).count(), 2);
    }
}

// Each picture is a file in the data folder named after the record; the
// settings file holds only the names. A picture larger than the screen is
// kept at the screen's size, and a delete removes the files.
TEST_F(PictureHistory, PicturesAreFilesNamedByTheRecordAndBoundedByTheScreen)
{
    const QSize screen = PictureHistoryStore::largestPicture();
    PictureHistoryModel r = record(7, "1702540800.25");
    r.oldImgage.clear();
    r.newImgage.clear();
    const QImage big = picture(screen.width() * 2, screen.height() + 10, Qt::red);
    const std::optional<PictureHistoryModel> stored
        = PictureHistoryStore::append(defaults, r, big, picture(50, 40, Qt::green));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->oldImageFile, "1702540800.25-old.png");
    EXPECT_EQ(stored->newImageFile, "1702540800.25-new.png");
    const QString folder = PictureHistoryStore::folder();
    EXPECT_TRUE(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    const QImage kept(folder + "/1702540800.25-old.png");
    EXPECT_LE(kept.width(), screen.width());
    EXPECT_LE(kept.height(), screen.height());
    EXPECT_EQ(kept.width(), screen.width());
    EXPECT_EQ(QImage(folder + "/1702540800.25-new.png").size(), QSize(50, 40));

    // The settings file names the files and holds no picture.
    QFile settings(defaults.filePath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    EXPECT_LT(text.size(), 2000);
    EXPECT_TRUE(text.contains("1702540800.25-new.png"));
    const PictureHistoryModel read = PictureHistoryStore::rows(defaults).at(0);
    EXPECT_EQ(PictureHistoryStore::newPicture(read).pixelColor(2, 2), QColor(Qt::green));

    // A record with the same title gets files of its own.
    const std::optional<PictureHistoryModel> twin = PictureHistoryStore::append(defaults, r, big, big);
    ASSERT_TRUE(twin.has_value());
    EXPECT_NE(twin->oldImageFile, stored->oldImageFile);
    EXPECT_TRUE(PictureHistoryStore::remove(defaults, *stored));
    EXPECT_FALSE(QFile::exists(folder + "/1702540800.25-old.png"));
    EXPECT_FALSE(QFile::exists(folder + "/1702540800.25-new.png"));
    EXPECT_TRUE(QFile::exists(folder + "/" + *twin->oldImageFile));

    // A stored name that is a path is never followed.
    PictureHistoryModel escaping = read;
    escaping.newImageFile = "../../outside.png";
    EXPECT_TRUE(PictureHistoryStore::newPicture(escaping).isNull());
}

// Records of the earlier form, pictures inside the settings file, are moved
// to files the first time the list is read, and read the same.
TEST_F(PictureHistory, PicturesKeptInsideAreMovedToFilesOnce)
{
    QJsonArray earlier;
    for (int i = 1; i <= 3; ++i)
        earlier.append(record(i, QString::number(i) + ".0").toJson());
    defaults.setValue("imageHistorys61", earlier);
    defaults.reload();
    const qint64 before = QFileInfo(defaults.filePath()).size();

    const PictureHistoryRows rows = PictureHistoryStore::rows(defaults);
    ASSERT_EQ(rows.count(), 3);
    EXPECT_LT(QFileInfo(defaults.filePath()).size(), before / 3);
    defaults.reload();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const PictureHistoryModel m = PictureHistoryStore::rows(defaults).at(i);
        EXPECT_TRUE(m.oldImgage.isEmpty());
        EXPECT_TRUE(m.newImgage.isEmpty());
        ASSERT_TRUE(m.newImageFile.has_value());
        EXPECT_EQ(*m.newImageFile, QString::number(i + 1) + ".0-new.png");
        EXPECT_EQ(PictureHistoryStore::oldPicture(m).pixelColor(1, 1), QColor(Qt::blue));
        EXPECT_EQ(PictureHistoryStore::newPicture(m).pixelColor(1, 1), QColor(Qt::green));
        EXPECT_EQ(m.resultText, "dst " + QString::number(i + 1) + ".0");
    }
    // A second read moves nothing again.
    const QStringList files = QDir(PictureHistoryStore::folder()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 6);
    (void)PictureHistoryStore::rows(defaults);
    EXPECT_EQ(QDir(PictureHistoryStore::folder()).entryList(QDir::Files), files);
}
