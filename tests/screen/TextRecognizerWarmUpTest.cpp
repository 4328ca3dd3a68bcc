#include "platform/core/ProcessEnd.h"
#include "platform/core/TextRecognizer.h"
#include "platform/core/ThreadPriority.h"
#include "screen/ScreenTool.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QAtomicInt>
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
            idle = ThreadPriority::currentIsIdle();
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
    bool idle = true;
};
}

TEST(ScreenToolWarmUp, TheSourceLanguageLoadsOnAThreadOfItsOwnWhileTheCallerGoesOn)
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
    // The load is still held: a caller that waited for it would not be here.
    EXPECT_LT(clock.elapsed(), 10000);
    ASSERT_TRUE(TestEnv::waitFor([&] { return recognizer->count() == 1; }, 30000));
    EXPECT_TRUE(tool.isWarmingUp());
    // Asked again while loading, nothing more starts.
    tool.warmUpInBackground();
    recognizer->release.release(2);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !tool.isWarmingUp(); }, 30000));
    TestEnv::spin(50);
    EXPECT_EQ(recognizer->count(), 1);
    EXPECT_EQ(recognizer->language, "ja-JP");
    EXPECT_NE(recognizer->thread, QThread::currentThread());
    EXPECT_FALSE(recognizer->idle); // a busy machine never runs the idle policy

    // Once done, a later call loads again (another language chosen since).
    tool.setLeftModel(ScreenTool::defaultLeftModel());
    recognizer->release.release(1);
    tool.warmUpInBackground();
    ASSERT_TRUE(TestEnv::waitFor([&] { return !tool.isWarmingUp() && recognizer->count() == 2; }, 30000));
    EXPECT_EQ(recognizer->language, "en-US");
    tool.setRecognizer(nullptr);
}

namespace {
// A recogniser whose preparation waits until the test lets it go; its
// reading of the warm-up's picture holds until it is given up (or ten
// seconds pass); it notes the pictures it read, with the thread and how
// each ended.
class WatchedRecognizer : public TextRecognizer {
public:
    TextRecognitionResult recognize(const QImage& image, const TextRecognitionRequest& request) override
    {
        const bool warm = image.size() == ScreenTool::warmUpPicture().size();
        {
            QMutexLocker lock(&mutex);
            reading += warm ? 1 : 0;
        }
        QElapsedTimer clock;
        clock.start();
        while (warm && !(request.cancel && request.cancel->isCancelled()) && clock.elapsed() < 10000)
            QThread::msleep(5);
        const bool cancelled = request.cancel && request.cancel->isCancelled();
        QMutexLocker lock(&mutex);
        read.append({ image.size(), QThread::currentThread(), cancelled });
        TextRecognitionResult result;
        if (cancelled)
            result.failure = TextRecognitionResult::Cancelled;
        return result;
    }
    void prepare(const TextRecognitionRequest&) override { release.tryAcquire(1, 10000); }
    int warmReading()
    {
        QMutexLocker lock(&mutex);
        return reading;
    }

    struct Read {
        QSize size;
        QThread* thread;
        bool cancelled;
    };
    QSemaphore release;
    QMutex mutex;
    int reading = 0;
    QList<Read> read;
};
}

// After its load the warm-up reads one short picture on its own thread, so
// that the engine's first page is not the user's; a snip that starts while
// it still reads gives that reading up instead of waiting behind it.
TEST(ScreenToolWarmUp, TheWarmUpReadsALineAndASnipMeanwhileGivesItUp)
{
    auto recognizer = std::make_shared<WatchedRecognizer>();
    ProgramHarness harness;
    ScreenTool& tool = harness.program().screenTool();
    tool.setRecognizer(recognizer);
    tool.setLeftModel(ScreenTool::defaultLeftModel());
    tool.warmUpInBackground();
    recognizer->release.release(1);
    ASSERT_TRUE(TestEnv::waitFor([&] { return recognizer->warmReading() == 1; }, 30000));

    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QElapsedTimer clock;
    clock.start();
    tool.recognizeTextInBackground(picture, {}, {});
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            QMutexLocker lock(&recognizer->mutex);
            return recognizer->read.size() == 2;
        },
        30000));
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !tool.isWarmingUp(); }, 30000));
    QMutexLocker lock(&recognizer->mutex);
    const QList<WatchedRecognizer::Read> read = recognizer->read;
    lock.unlock();
    // The warm-up's picture, given up, on one thread; the snip's, read, on another.
    ASSERT_EQ(read.size(), 2);
    const QSize warm = ScreenTool::warmUpPicture().size();
    const int w = read.at(0).size == warm ? 0 : 1;
    EXPECT_EQ(read.at(w).size, warm);
    EXPECT_TRUE(read.at(w).cancelled);
    EXPECT_FALSE(read.at(1 - w).cancelled);
    EXPECT_NE(read.at(0).thread, read.at(1).thread);
    TestEnv::spin(50);
    tool.setRecognizer(nullptr);
}

namespace {
// A recogniser whose preparation waits until the test lets it go (or a
// few seconds pass), and which notes when the warm-up's reading is done.
class GatedRecognizer : public TextRecognizer {
public:
    TextRecognitionResult recognize(const QImage&, const TextRecognitionRequest&) override
    {
        done.storeRelease(1);
        return {};
    }
    void prepare(const TextRecognitionRequest&) override
    {
        preparing.storeRelease(1);
        release.tryAcquire(1, 3000);
    }
    bool isPreparing() const { return preparing.loadAcquire() == 1; }
    bool isDone() const { return done.loadAcquire() == 1; }

    QSemaphore release;
    QAtomicInt preparing;
    QAtomicInt done;
};
}

// A tool that goes while its warm-up still loads (a load cannot be given
// up) waits for it a short while only, and leaves it to end on its own
// thread; a tool whose warm-up ended goes at once.
TEST(ScreenToolWarmUp, AToolGoesInBoundedTimeWhateverItsWarmUpDoes)
{
    ProgramHarness harness;
    Program& program = harness.program();
    auto quick = std::make_shared<GatedRecognizer>();
    quick->release.release(1);
    {
        ScreenTool done(program.network(), program.endpoints(), program.defaults());
        done.setRecognizer(quick);
        done.warmUpInBackground();
        ASSERT_TRUE(TestEnv::waitFor([&] { return !done.isWarmingUp(); }, 30000));
    }
    EXPECT_TRUE(quick->isDone());

    auto held = std::make_shared<GatedRecognizer>();
    auto tool = std::make_unique<ScreenTool>(program.network(), program.endpoints(), program.defaults());
    tool->setRecognizer(held);
    tool->warmUpInBackground();
    ASSERT_TRUE(TestEnv::waitFor([&] { return held->isPreparing(); }, 30000));
    EXPECT_EQ(ProcessEnd::unjoined(), 1);
    QElapsedTimer clock;
    clock.start();
    tool.reset();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(held->isDone());
    // Let go, the load ends on its own thread and reads nothing more.
    held->release.release(1);
    ASSERT_TRUE(TestEnv::waitFor([&] { return ProcessEnd::unjoined() == 0; }, 30000));
    EXPECT_FALSE(held->isDone());
}
