#pragma once

#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "records/PictureHistoryModel.h"
#include "records/PictureHistoryStore.h"
#include "records/PictureImageCodec.h"
#include "records/UserBaseModel.h"
#include "support/FakeDesktop.h"
#include "support/Input.h"
#include "support/PictureRecords.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"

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
}

class PictureFixture : public ProgramServerFixture {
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

    Program& program() override { return harness.program(); }
    Defaults& defaults() { return harness.program().defaults(); }

    // The services the screens are handed: a fresh program's.
    ProgramHarness harness;
    // The file panels, answered by the test.
    FakeDesktop desktop;
    const QList<FakeDesktop::Panel>& panelRequests = desktop.panels;
    QTemporaryDir dir;
};
