#pragma once

#include "records/PictureHistoryModel.h"
#include "records/PictureHistoryStore.h"
#include "records/PictureImageCodec.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

// Pictures and picture-history records for the tests of the picture history
// and of the picture tool.
namespace PictureTest {

inline QImage picture(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), Qt::black);
    return image;
}

inline PictureHistoryModel record(double time, const QString& title)
{
    PictureHistoryModel r;
    r.timeStr = time;
    r.title = title;
    r.time = "2024-01-01 10:00:00";
    r.oldImgage = *PictureImageCodec::encode(picture(40, 30, Qt::blue));
    r.newImgage = *PictureImageCodec::encode(picture(40, 30, Qt::green));
    r.sourceText = "src " + title;
    r.resultText = "dst " + title;
    r.form = "自动检测";
    r.to = "中文";
    return r;
}

// Stores a record with its two pictures, as a translation does.
inline PictureHistoryModel appendRecord(Defaults& defaults, const PictureHistoryModel& r)
{
    return PictureHistoryStore::append(
        defaults, r, PictureHistoryStore::oldPicture(r), PictureHistoryStore::newPicture(r))
        .value_or(PictureHistoryModel());
}
}
