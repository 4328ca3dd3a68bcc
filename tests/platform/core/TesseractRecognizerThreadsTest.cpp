// How a recognition uses the machine: the thread that asks for it and no
// other, and no longer than its caller wants it.
#include "platform/core/RecognitionCancel.h"
#include "platform/core/TesseractRecognizer.h"
#include "support/SideBySideDesktop.h"
#include "support/TextPicture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>

namespace {
// The threads of this process that carry the given name. A thread starts
// with its creator's name, so the threads a named caller starts carry its
// name, and threads the rest of the process starts or ends meanwhile do not
// count.
QSet<QString> threadsNamed(const QByteArray& name)
{
    QSet<QString> found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            found.insert(tid);
    }
    return found;
}

// A page of many lines: long enough to read that a cancel lands inside it.
QImage page(int lines)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("Line %1 of the quick brown fox jumps over the lazy dog").arg(i + 1);
    return TextPicture { .lines = text, .size = QSize(760, 40 * lines + 40), .pixelSize = 22 }.render();
}
}

// The engine's parallel sections name their own team size; on a fresh
// calling thread (the OpenMP runtime keeps a team per calling thread) the
// recognition starts no thread of its own, so it costs one core whatever
// else the machine runs.
TEST(TesseractRecognizerThreads, ARecognitionRunsOnItsCallingThreadAlone)
{
    TesseractRecognizer recognizer;
    const QImage picture = page(6);
    const QByteArray name = "px-recognizer";
    QSet<QString> before;
    QSet<QString> after;
    TextRecognitionResult result;
    std::thread caller([&] {
        pthread_setname_np(pthread_self(), name.constData());
        before = threadsNamed(name);
        result = recognizer.recognize(picture, { "en-US" });
        after = threadsNamed(name);
    });
    caller.join();
    ASSERT_EQ(result.failure, TextRecognitionResult::None) << result.description.toStdString();
    EXPECT_GE(result.observations.size(), 5);
    ASSERT_EQ(before.size(), 1) << "the calling thread itself";
    EXPECT_EQ(after, before) << "threads started by the recognition: " << (after - before).size();
}

// A screen of windows side by side is read window by window, on helper
// threads while cores are free (their engines load in the background after
// the first such screen): each window's lines come whole, none run on into
// the window beside it, the list's rows stay one line each, every reading
// reads the same whatever helps it, and no thread the recogniser started
// runs on after it goes.
TEST(TesseractRecognizerThreads, AScreenIsReadWindowByWindowAndLeavesNoThreadBehind)
{
    const SideBySideDesktop desktop;
    const QByteArray name = "px-screen";
    QSet<QString> before;
    QSet<QString> after;
    QList<QStringList> readings;
    std::thread caller([&] {
        pthread_setname_np(pthread_self(), name.constData());
        before = threadsNamed(name);
        {
            TesseractRecognizer recognizer;
            for (int run = 0; run < 3; ++run) {
                const TextRecognitionResult result = recognizer.recognize(desktop.picture, { "en-US" });
                QStringList read;
                for (const TextObservation& observation : result.observations)
                    read << observation.text.value_or(QString());
                readings << read;
            }
        }
        after = threadsNamed(name);
    });
    caller.join();
    ASSERT_EQ(readings.size(), 3);
    const QStringList& read = readings.front();
    for (const SideBySideDesktop::Window& window : desktop.windows)
        for (const QString& line : window.lines)
            EXPECT_TRUE(read.contains(line)) << line.toStdString() << "\nread: " << read.join(" | ").toStdString();
    EXPECT_EQ(read.size(), 6) << read.join(" | ").toStdString();
    EXPECT_EQ(readings[1], read);
    EXPECT_EQ(readings[2], read);
    EXPECT_EQ(after, before) << "threads left running: " << (after - before).size();
}

// A recognition given up before it starts, while it waits for the engine or
// while it reads ends as cancelled, and one given up while it reads ends
// long before the whole page would have been read.
TEST(TesseractRecognizerThreads, AGivenUpRecognitionEndsWithinAWord)
{
    TesseractRecognizer recognizer;
    const QImage picture = page(24);
    ASSERT_TRUE(recognizer.warmUp(QStringLiteral("eng")));

    QElapsedTimer clock;
    clock.start();
    const TextRecognitionResult whole = recognizer.recognize(picture, { "en-US" });
    const qint64 wholeMs = clock.elapsed();
    ASSERT_EQ(whole.failure, TextRecognitionResult::None);
    ASSERT_GE(whole.observations.size(), 20);

    // Given up before it starts.
    TextRecognitionRequest early { "en-US" };
    early.cancel = std::make_shared<RecognitionCancel>();
    early.cancel->cancel();
    clock.restart();
    EXPECT_EQ(recognizer.recognize(picture, early).failure, TextRecognitionResult::Cancelled);
    EXPECT_LT(clock.elapsed(), wholeMs / 2);

    // Given up a fifth of the way through.
    TextRecognitionRequest late { "en-US" };
    late.cancel = std::make_shared<RecognitionCancel>();
    TextRecognitionResult result;
    qint64 endedMs = 0;
    clock.restart();
    std::thread reader([&] {
        result = recognizer.recognize(picture, late);
        endedMs = clock.elapsed();
    });
    QThread::msleep(ulong(qMax<qint64>(1, wholeMs / 5)));
    const qint64 cancelledMs = clock.elapsed();
    late.cancel->cancel();
    reader.join();
    EXPECT_EQ(result.failure, TextRecognitionResult::Cancelled);
    EXPECT_TRUE(result.observations.isEmpty());
    EXPECT_LT(endedMs - cancelledMs, wholeMs / 2) << "whole page " << wholeMs << " ms";

    // The engine reads the next page whole again.
    const TextRecognitionResult again = recognizer.recognize(picture, { "en-US" });
    EXPECT_EQ(again.failure, TextRecognitionResult::None);
    EXPECT_EQ(again.observations.size(), whole.observations.size());
}
