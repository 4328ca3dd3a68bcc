#pragma once

#include "document/DocumentPollClock.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/FilePanel.h"
#include "records/PersistKeys.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "records/UserSession.h"
#include "support/Input.h"
#include "support/ScriptedHttpPeer.h"
#include "support/TestEnv.h"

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

// Clocks of the status poll that the test moves on by hand.
class ManualTime {
public:
    class Clock : public DocumentPollClock {
    public:
        explicit Clock(ManualTime* time)
            : m_time(time)
        {
            m_time->m_clocks.append(this);
        }
        ~Clock() override { m_time->m_clocks.removeAll(this); }
        void start(int intervalMs, Tick tick) override
        {
            m_interval = intervalMs;
            m_tick = std::move(tick);
            m_next = m_time->now + intervalMs;
            m_active = true;
            ++m_time->starts;
        }
        void stop() override { m_active = false; }

        ManualTime* m_time;
        Tick m_tick;
        qint64 m_next = 0;
        int m_interval = 0;
        bool m_active = false;
    };

    qint64 now = 0;
    int starts = 0;

    int activeClocks() const
    {
        int n = 0;
        for (Clock* c : m_clocks)
            n += c->m_active ? 1 : 0;
        return n;
    }

    // Moves time on, firing every tick that falls due on the way.
    void advance(qint64 ms)
    {
        const qint64 target = now + ms;
        for (;;) {
            Clock* due = nullptr;
            for (Clock* c : m_clocks)
                if (c->m_active && c->m_next <= target && (!due || c->m_next < due->m_next))
                    due = c;
            if (!due)
                break;
            now = due->m_next;
            due->m_next += due->m_interval;
            if (due->m_tick)
                due->m_tick();
        }
        now = target;
    }

private:
    QList<Clock*> m_clocks;
};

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

// A signed-in user against a scripted account server, a poll clock the test
// moves on, file panels answered by the test and a folder for documents.
class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::resetDefaults();
        ASSERT_TRUE(peer.start());
        saved = TestEnv::aimAccountServerAt(peer.origin());
        FNetworkTool::shared().setTimeouts(20000, 60000);
        signIn("501");
        UserSession::shared().signIn("tok-501");
        DocumentPollClock::setFactory([this] { return std::make_unique<DocTest::ManualTime::Clock>(&time); });
        FilePanel::setResponder([this](const FilePanel::Request& request) {
            panelRequests.append(request);
            return panelAnswer;
        });
        peer.script("/api/language/getlist", ScriptedReply::json(DocTest::envelope(true, DocTest::sourceList())));
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        DocumentPollClock::setFactory({});
        FilePanel::setResponder({});
        FNetworkTool::shared().setTimeouts(20000, 60000);
        Endpoints::instance() = saved;
        TestEnv::spin(30);
    }

    void signIn(const QString& id)
    {
        UserBaseModel user;
        user.account = "acc" + id;
        user.userId = id;
        UserBaseModel::store(user);
    }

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

    std::optional<DocumentTranslationModel> record() { return PersistKeys::documentHistoryKey().read(); }

    ScriptedHttpPeer peer;
    Endpoints saved;
    DocTest::ManualTime time;
    QList<FilePanel::Request> panelRequests;
    QStringList panelAnswer;
    QTemporaryDir dir;
};
