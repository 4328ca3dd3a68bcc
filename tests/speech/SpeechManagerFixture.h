#pragma once

#include "network/NetworkFixture.h"
#include "platform/core/AESCode.h"
#include "platform/core/Defaults.h"
#include "speech/SpeechPeerFrames.h"
#include "speech/cloud/AzRefreshTimer.h"
#include "support/FakeWebSocketPeer.h"
#include "support/ManualClock.h"

#include <QJsonObject>
#include <QMutex>

// Calls and log lines collected from any thread.
class Calls {
public:
    void add(const QString& call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << call;
    }
    QStringList list() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    int count(const QString& prefix) const
    {
        return int(list().filter(QRegularExpression("^" + QRegularExpression::escape(prefix))).size());
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_calls.clear();
    }

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
};

// The account server (scripted HTTP peer) issues speech tokens; the speech
// service is a fake websocket peer; log lines are captured.
class SpeechManagerFixture : public NetworkFixture {
protected:
    static inline const QByteArray kKey = "0123456789abcdef0123456789ABCDEF";
    static inline const QByteArray kIv = "fedcba9876543210";
    static inline const QString kTokenPath = QStringLiteral("/api/SecretKey/GetToken");

    void SetUp() override
    {
        NetworkFixture::SetUp();
        // The stored service nodes are read with this key too.
        endpoints.aesKey = kKey;
        endpoints.aesIv = kIv;
        ASSERT_TRUE(speech.start());
        endpoints.speechRecognitionURL = speech.origin() + "/stt/{region}?language={language}";
        endpoints.speechTranslationURL = speech.origin() + "/s2s/{region}?from={from}&to={to}";
        endpoints.speechSynthesisURL = peer.origin() + "/tts/{region}";
        Log::setCapture([this](const QString& line) { logs.add(line); });
    }
    void TearDown() override
    {
        Log::setCapture(nullptr);
        TestEnv::spin(50);
        NetworkFixture::TearDown();
    }

    static ScriptedReply tokenReply(const QString& token, const QString& area = "eastasia")
    {
        return ScriptedReply::json(QJsonObject { { "isSucceed", true }, { "message", "" },
            { "result", QJsonObject { { "key", AESCode::encrypt(token, kKey, kIv) }, { "area", area } } } });
    }

    static LanguageListModel language(const QString& original, const QString& translation)
    {
        return LanguageListModel { QString(), original, original, translation };
    }

    QString requestIdOf(int connection)
    {
        for (const auto& f : speech.connections()[connection].frames) {
            if (f.binary)
                return PeerFrame::read(f).header("X-RequestId");
        }
        return QStringLiteral("1");
    }

    // What the speech managers are built with.
    Endpoints endpoints;
    Defaults& defaults = accountDefaults();
    FNetworkTool& network = accountClient();
    FakeWebSocketPeer speech;
    // The refresh timers (the 480-second clock), fired by the test.
    ManualClock timers;
    Calls logs;
};
