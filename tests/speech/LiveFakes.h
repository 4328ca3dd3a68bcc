#pragma once

#include "speech/session/LiveAudioRoute.h"
#include "speech/session/LiveEngine.h"
#include "speech/session/LiveFrameSource.h"
#include "speech/session/LiveRecorder.h"
#include "speech/session/LiveTextTranslator.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtMath>
#include <atomic>
#include <mutex>
#include <thread>

// Test doubles of the session's parts. Each records what it was asked.
namespace LiveFakes {

struct Log {
    QStringList calls;
};

class Engine : public LiveEngine {
public:
    Engine(LiveEngineKind kind, Log* log)
        : m_kind(kind)
        , m_log(log)
    {
    }
    LiveEngineKind kind() const override { return m_kind; }
    void start(const LanguageListModel& source, const LanguageListModel& target,
        std::shared_ptr<LiveEngineDelegate> delegate) override
    {
        m_log->calls << QStringLiteral("engine.start %1 %2").arg(source.originalKey, target.translationKey);
        this->delegate = delegate;
        if (readyOnStart)
            delegate->engineReady();
    }
    void write(const QByteArray& frame) override
    {
        if (frame.size() == 640)
            ++frames;
        else
            ++oddFrames;
    }
    bool finish() override
    {
        if (waitsAtFinish)
            m_log->calls << QStringLiteral("engine.finish");
        return waitsAtFinish;
    }
    void end() override
    {
        m_log->calls << QStringLiteral("engine.end");
        ended = true;
    }
    bool readyOnStart = true;
    // finish() says the last answers are still to come.
    bool waitsAtFinish = false;
    bool ended = false;
    std::atomic<int> frames { 0 };
    std::atomic<int> oddFrames { 0 };
    std::shared_ptr<LiveEngineDelegate> delegate;

private:
    LiveEngineKind m_kind;
    Log* m_log;
};

class Route : public LiveAudioRoute {
public:
    explicit Route(Log* log)
        : m_log(log)
    {
    }
    void switchToSystemCapture() override { m_log->calls << QStringLiteral("route.system"); }
    void restoreAudioDevices() override { m_log->calls << QStringLiteral("route.restore"); }

private:
    Log* m_log;
};

// Feeds a 440 Hz tone in 640-byte frames from its own thread, as the
// capture thread does, until stopped; at amplitude 0 it feeds the silence
// of a quiet room.
class Frames : public LiveFrameSource {
public:
    explicit Frames(Log* log)
        : m_log(log)
    {
    }
    ~Frames() override { stop(); }
    void start(FrameCallback onFrame) override
    {
        m_log->calls << QStringLiteral("frames.start");
        stopThread();
        m_running = true;
        m_thread = std::thread([this, onFrame] {
            int sample = 0;
            while (m_running) {
                QByteArray frame(640, 0);
                auto* pcm = reinterpret_cast<qint16*>(frame.data());
                const int level = amplitude.load();
                for (int i = 0; i < 320; ++i, ++sample)
                    pcm[i] = qint16(level * qSin(2 * M_PI * 440 * sample / 16000.0));
                onFrame(frame);
                delivered++;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    void stop() override
    {
        if (m_thread.joinable())
            m_log->calls << QStringLiteral("frames.stop");
        stopThread();
    }
    std::atomic<int> delivered { 0 };
    std::atomic<int> amplitude { 8000 };

private:
    void stopThread()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    Log* m_log;
    std::atomic<bool> m_running { false };
    std::thread m_thread;
};

// Writes a real (empty) file per recording into a folder.
class Recorder : public LiveRecorder {
public:
    Recorder(Log* log, const QString& folder)
        : m_log(log)
        , m_folder(folder)
    {
    }
    void startRecording(const QString& fileName) override
    {
        m_log->calls << QStringLiteral("rec.start");
        m_stopped = false;
        m_startProblem.clear();
        if (cannotCreate) {
            // As the program's recorder words it.
            m_startProblem = QStringLiteral("无法创建录音文件 ") + path(fileName)
                + QStringLiteral("（磁盘空间不足或无法写入），本次会话没有录音");
            return;
        }
        QFile file(path(fileName));
        file.open(QIODevice::WriteOnly);
        file.write("caff");
    }
    void stopRecording() override
    {
        m_log->calls << QStringLiteral("rec.stop");
        m_stopped = true;
    }
    void deleteRecording(const QString& fileName) override
    {
        m_log->calls << QStringLiteral("rec.delete ") + fileName;
        QFile::remove(path(fileName));
    }
    QString writeBeside(const QString& fileName, const QString& extension, const QByteArray& contents) override
    {
        if (diskFull)
            return {};
        const QString beside = QDir(m_folder).filePath(fileName + QLatin1Char('.') + extension);
        QFile file(beside);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            return {};
        return beside;
    }
    // The recording could not be made from its start on; one that could
    // not be written whole (problem) is known once it stopped.
    QString recordingProblem() const override
    {
        return !m_startProblem.isEmpty() ? m_startProblem : m_stopped ? problem : QString();
    }
    bool writeFailing() const override { return diskFull; }
    QString path(const QString& fileName) const { return QDir(m_folder).filePath(fileName + QStringLiteral(".caf")); }
    QString problem;
    // Its file cannot be made (a full folder).
    bool cannotCreate = false;
    // The recording's folder takes nothing more: the recording stops taking
    // sound and nothing can be written beside it.
    std::atomic<bool> diskFull { false };

private:
    Log* m_log;
    QString m_folder;
    QString m_startProblem;
    bool m_stopped = false;
};

class Translator : public LiveTextTranslator {
public:
    struct Request {
        QString text;
        bool isFinal;
        QString source;
        QString target;
        Reply reply;
    };
    void translate(const QString& text, bool isFinal, const LanguageListModel& source, const LanguageListModel& target,
        Reply reply) override
    {
        requests.append({ text, isFinal, source.translationKey, target.translationKey, std::move(reply) });
    }
    QList<Request> requests;
};

} // namespace LiveFakes
