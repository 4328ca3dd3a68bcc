#pragma once

#include "document/DocumentPollClock.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "records/PersistKeys.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "records/UserSession.h"
#include "support/FakeDesktop.h"
#include "support/Input.h"
#include "support/ManualClock.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace DocTest {

inline QJsonObject envelope(
    bool ok, const QJsonValue& result = QJsonValue(QJsonValue::Null), const QString& message = QString())
{
    return QJsonObject { { "isSucceed", ok }, { "message", message }, { "result", result } };
}

inline QJsonObject language(const QString& name, const QString& original, const QString& translation = QString())
{
    return QJsonObject { { "firstLetters", "X" }, { "name", name }, { "originalKey", original },
        { "translationKey", translation.isEmpty() ? original : translation } };
}

inline QJsonArray sourceList()
{
    return { language("中文", "zh-CN"), language("英语", "en-US"), language("英文(美国)", "en-US"),
        language("日语", "ja-JP") };
}

inline QJsonObject status(const QString& s, const QString& url = QString())
{
    return envelope(true, QJsonObject { { "status", s }, { "url", url } });
}

using TestInput::click;
using TestInput::clickAt;
}

// A signed-in user of a fresh program against a scripted account server, a
// poll clock the test moves on, file panels answered by the test and a
// folder for documents.
class DocumentFixture : public ProgramServerFixture {
protected:
    Program& program() override { return harness.program(); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        network().setTimeouts(20000, 60000);
        signInUser("501", "acc501", "tok-501");
        peer.script("/api/language/getlist", ScriptedReply::json(DocTest::envelope(true, DocTest::sourceList())));
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        network().setTimeouts(20000, 60000);
        AccountServerFixture::TearDown();
        TestEnv::spin(30);
    }

    FNetworkTool& network() { return harness.program().network(); }
    Defaults& defaults() { return harness.program().defaults(); }

    // Another user signs in with the same token.
    void signIn(const QString& id) { signInUser(id, "acc" + id); }

    // Both language lists get this list (the two requests may arrive in
    // either order).
    void scriptLanguages(const QJsonArray& list)
    {
        peer.script("/api/language/getlist", ScriptedReply::json(DocTest::envelope(true, list)));
    }

    QString writeFile(const QString& name, const QByteArray& data)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    std::optional<DocumentTranslationModel> record() { return PersistKeys::documentHistoryKey(defaults()).read(); }

    // The poll's clocks, on the clock moved on by hand.
    DocumentPollClock::Factory pollClocks() { return time.repeatingFactory<DocumentPollClock>(); }

    ProgramHarness harness;
    // The poll clock, moved on by hand.
    ManualClock time;
    // The file panels, answered by the test.
    FakeDesktop desktop;
    const QList<FakeDesktop::Panel>& panelRequests = desktop.panels;
    QTemporaryDir dir;
};
