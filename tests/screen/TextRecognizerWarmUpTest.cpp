#include "platform/core/TextRecognizer.h"
#include "platform/core/ThreadPriority.h"
#include "screen/ScreenTool.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// A recogniser whose preparation waits until the test lets it go, and
// remembers where and for what it ran.
class HeldRecognizer : public TextRecognizer {
public:
    TextRecognitionResult recognize(const QImage&, const TextRecognitionRequest&) override { return {}; }
    void prepare(const TextRecognitionRequest& request) override
    {
        {
            QMutexLocker lock(&mutex);
            ++prepared;
            language = request.language;
            thread = QThread::currentThread();
            priority = thread->priority();
        }
        release.tryAcquire(1, 10000);
    }
    int count()
    {
        QMutexLocker lock(&mutex);
        return prepared;
    }

    QSemaphore release;
    QMutex mutex;
    int prepared = 0;
    QString language;
    QThread* thread = nullptr;
    QThread::Priority priority = QThread::InheritPriority;
};
}

TEST(ScreenToolWarmUp, TheSourceLanguageLoadsOnAnIdleThreadWhileTheCallerGoesOn)
{
    auto recognizer = std::make_shared<HeldRecognizer>();
    ProgramHarness harness;
    ScreenTool& tool = harness.program().screenTool();
    tool.setRecognizer(recognizer);
    LanguageListModel japanese = ScreenTool::defaultLeftModel();
    japanese.originalKey = QStringLiteral("ja-JP");
    tool.setLeftModel(japanese);

    QElapsedTimer clock;
    clock.start();
    tool.warmUpInBackground();
    EXPECT_LT(clock.elapsed(), 500); // the load is still held: the caller did not wait for it
    ASSERT_TRUE(TestEnv::waitFor([&] { return recognizer->count() == 1; }, 5000));
    EXPECT_TRUE(tool.isWarmingUp());
    // Asked again while loading, nothing more starts.
    tool.warmUpInBackground();
    recognizer->release.release(2);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !tool.isWarmingUp(); }, 5000));
    TestEnv::spin(50);
    EXPECT_EQ(recognizer->count(), 1);
    EXPECT_EQ(recognizer->language, "ja-JP");
    EXPECT_NE(recognizer->thread, QThread::currentThread());
    EXPECT_EQ(recognizer->priority, QThread::IdlePriority);

    // Once done, a later call loads again (another language chosen since).
    tool.setLeftModel(ScreenTool::defaultLeftModel());
    recognizer->release.release(1);
    tool.warmUpInBackground();
    ASSERT_TRUE(TestEnv::waitFor([&] { return !tool.isWarmingUp() && recognizer->count() == 2; }, 5000));
    EXPECT_EQ(recognizer->language, "en-US");
    tool.setRecognizer(nullptr);
}

namespace {
// A recogniser whose preparation waits until the test lets it go, noting
// whether it ran on the idle policy before and after; and the pictures it
// was asked to read, with the thread that asked.
class WatchedRecognizer : public TextRecognizer {
public:
    TextRecognitionResult recognize(const QImage& image, const TextRecognitionRequest&) override
    {
        QMutexLocker lock(&mutex);
        read.append({ image.size(), QThread::currentThread() });
        return {};
    }
    void prepare(const TextRecognitionRequest&) override
    {
        {
            QMutexLocker lock(&mutex);
            idleBefore = ThreadPriority::currentIsIdle();
            preparing = true;
        }
        release.tryAcquire(1, 10000);
        QMutexLocker lock(&mutex);
        idleAfter = ThreadPriority::currentIsIdle();
    }

    QSemaphore release;
    QMutex mutex;
    bool preparing = false;
    bool idleBefore = false;
    bool idleAfter = true;
    QList<std::pair<QSize, QThread*>> read;
};
}

// After its load the warm-up reads one short picture on its own thread, so
// that the engine's first page is not the user's; a snip that starts while
// it still runs lifts it off the idle policy instead of waiting behind it.
TEST(ScreenToolWarmUp, TheWarmUpReadsALineAndASnipMeanwhileHurriesIt)
{
    auto recognizer = std::make_shared<WatchedRecognizer>();
    ProgramHarness harness;
    ScreenTool& tool = harness.program().screenTool();
    tool.setRecognizer(recognizer);
    tool.setLeftModel(ScreenTool::defaultLeftModel());
    tool.warmUpInBackground();
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            QMutexLocker lock(&recognizer->mutex);
            return recognizer->preparing;
        },
        5000));

    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    tool.recognizeTextInBackground(picture, {}, {});
    recognizer->release.release(1);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !tool.isWarmingUp(); }, 5000));
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            QMutexLocker lock(&recognizer->mutex);
            return recognizer->read.size() == 2;
        },
        5000));
    QMutexLocker lock(&recognizer->mutex);
    EXPECT_TRUE(recognizer->idleBefore);
    EXPECT_FALSE(recognizer->idleAfter);
    const QList<std::pair<QSize, QThread*>> read = recognizer->read;
    lock.unlock();
    // The warm-up's picture on one thread, the snip's on another.
    const QSize warm = ScreenTool::warmUpPicture().size();
    ASSERT_TRUE(read.at(0).first == warm || read.at(1).first == warm);
    EXPECT_NE(read.at(0).second, read.at(1).second);
    EXPECT_FALSE(ScreenTool::warmUpPicture().isNull());
    TestEnv::spin(50);
    tool.setRecognizer(nullptr);
}
