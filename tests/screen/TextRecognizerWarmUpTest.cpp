#include "platform/core/TextRecognizer.h"
#include "screen/ScreenTool.h"
#include "support/TestEnv.h"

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
    ScreenTool& tool = ScreenTool::shared();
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
