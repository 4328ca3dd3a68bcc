// Screen translation while every core of the machine is busy (a game, a
// video, a call): the snip's recognition still reaches its overlay well
// within its time, and no thread of the program waits on the idle policy.
#include "platform/core/ProcessEnd.h"
#include "platform/core/TesseractRecognizer.h"
#include "screen/ScreenTool.h"
#include "support/BusyLoops.h"
#include "support/ScriptedHttpPeer.h"
#include "support/TestEnv.h"
#include "support/TextPicture.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QMutex>
#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
class X11_BusyMachine : public ProgramServerFixture {
protected:
    Program& program() override { return harness.program(); }
    void aimAt(const QString& origin) override { harness.program().endpoints().translateURL = origin; }
    ProgramHarness harness;
};

struct Outcome {
    QMutex mutex;
    QList<QImage> images;
    QStringList messages;
    bool ended()
    {
        QMutexLocker lock(&mutex);
        return !images.isEmpty() || !messages.isEmpty();
    }
};
}

// The first snip comes while the warm-up still loads, the second after it;
// both reach their picture within the run's own time (no time-out), and at
// no point does a thread of the program run on the idle policy.
TEST_F(X11_BusyMachine, SnipsReachTheirOverlayAndNoThreadIdles)
{
    ScreenTool& tool = harness.program().screenTool();
    tool.setRecognizer(std::make_shared<TesseractRecognizer>());
    tool.setLeftModel(ScreenTool::defaultLeftModel());
    tool.setRightModel(ScreenTool::defaultRightModel());
    peer.script(
        QStringLiteral("/translation_en_zh"), ScriptedReply::json(QJsonObject { { "translated_text", "译文" } }));
    const QImage crop
        = TextPicture { .lines = { "Screen translation of a terminal", "The quick brown fox jumps over the lazy dog",
                            "Press Super and J to select" },
              .size = QSize(760, 136),
              .pixelSize = 28 }
              .render();

    const BusyLoops busy;
    ASSERT_GT(busy.count(), 0);
    tool.warmUpInBackground();
    for (int snip = 0; snip < 2; ++snip) {
        SCOPED_TRACE(snip == 0 ? "first snip" : "later snip");
        auto outcome = std::make_shared<Outcome>();
        QElapsedTimer clock;
        clock.start();
        tool.recognizeTextInBackground(
            crop,
            [outcome](const QImage& image) {
                QMutexLocker lock(&outcome->mutex);
                outcome->images.append(image);
            },
            [outcome](const QString& message) {
                QMutexLocker lock(&outcome->mutex);
                outcome->messages.append(message);
            });
        QList<pid_t> idle;
        ASSERT_TRUE(TestEnv::waitFor(
            [&] {
                idle << BusyLoops::idleThreads(getpid());
                return outcome->ended();
            },
            ScreenTool::kRecognitionTimeoutMs + ScreenTool::kReplyTimeoutMs));
        EXPECT_TRUE(idle.isEmpty()) << idle.size() << " samples of a thread on the idle policy";
        QMutexLocker lock(&outcome->mutex);
        EXPECT_EQ(outcome->messages, QStringList {});
        EXPECT_EQ(outcome->images.size(), 1) << "after " << clock.elapsed() << " ms";
        std::printf("%s: overlay after %lld ms with %d busy loops\n", snip == 0 ? "first" : "later",
            static_cast<long long>(clock.elapsed()), busy.count());
        lock.unlock();
        ASSERT_TRUE(TestEnv::waitFor([&] { return !tool.isWarmingUp(); }, 30000));
    }
    tool.setRecognizer(nullptr);
}

// The quit during a snip's recognition: the tool goes at once, and the
// recognition it gave up ends within moments instead of reading its page.
TEST_F(X11_BusyMachine, AToolGoesAtOnceDuringASnipsRecognition)
{
    QStringList lines;
    for (int i = 0; i < 24; ++i)
        lines << QStringLiteral("Line %1 of the quick brown fox jumps over the lazy dog").arg(i + 1);
    const QImage page = TextPicture { .lines = lines, .size = QSize(760, 40 * 24 + 40), .pixelSize = 22 }.render();
    Program& program = harness.program();
    auto recognizer = std::make_shared<TesseractRecognizer>();
    ASSERT_TRUE(recognizer->warmUp(QStringLiteral("eng")));

    const BusyLoops busy;
    auto tool = std::make_unique<ScreenTool>(program.network(), program.endpoints(), program.defaults());
    tool->setRecognizer(recognizer);
    auto said = std::make_shared<std::atomic<bool>>(false);
    tool->recognizeTextInBackground(page, nullptr, [said](const QString&) { *said = true; });
    ASSERT_TRUE(TestEnv::waitFor([] { return ProcessEnd::unjoined() == 1; }));
    TestEnv::spin(300);
    QElapsedTimer clock;
    clock.start();
    tool.reset();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(TestEnv::waitFor([] { return ProcessEnd::unjoined() == 0; }, 30000));
    TestEnv::spin(50);
    EXPECT_FALSE(*said);
}
