#pragma once

#include "picture/PictureHistoryStore.h"
#include "picture/PictureImageCodec.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "records/PictureHistoryModel.h"
#include "records/UserBaseModel.h"
#include "support/AccountServerFixture.h"
#include "support/FakeDesktop.h"
#include "support/Input.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Pictures, replies and records of the picture tests, and a signed-in user
// (id 61) against a scripted account server with file panels the test
// answers.
namespace PictureTest {

inline Json parse(const char* text)
{
    return Json::parse(QByteArray(text));
}

inline QImage picture(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), Qt::black);
    return image;
}

inline QString pngBase64(const QImage& image)
{
    return QString::fromLatin1(PictureImageCodec::png(image).toBase64());
}

inline QJsonObject goodReply(const QImage& translated)
{
    return QJsonObject { { "isSucceed", "true" }, { "message", "" },
        { "result",
            QJsonObject { { "error_code", 0 },
                { "data",
                    QJsonObject {
                        { "pasteImg", pngBase64(translated) }, { "sumSrc", "hello" }, { "sumDst", "你好" } } } } } };
}

using TestInput::click;
using TestInput::clickAt;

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
inline PictureHistoryModel appendRecord(const PictureHistoryModel& r)
{
    return PictureHistoryStore::append(r, PictureHistoryStore::oldPicture(r), PictureHistoryStore::newPicture(r))
        .value_or(PictureHistoryModel());
}
}

class PictureFixture : public AccountServerFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        QDir(PictureHistoryStore::folder()).removeRecursively();
        signInUser("61");
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        AccountServerFixture::TearDown();
        TestEnv::spin(30);
    }

    // The file panels, answered by the test.
    FakeDesktop desktop;
    const QList<FakeDesktop::Panel>& panelRequests = desktop.panels;
    QTemporaryDir dir;
};
