// The recogniser over windows drawn from parameters picked at random on each
// run (RandomWindows: fonts, sizes and weights, themes, spacing, a gutter of
// line numbers, two columns, icons, a band of desktop, English, Chinese and
// Japanese read in their languages), each shown on the X server by another
// client and picked from the screen whole, held against the text engine's
// plain reading of the same picture (ReadingFloorTally): no line the plain
// reading reads on its own is lost or merged with a neighbour, and the run
// reads with no more errors than the plain reading does.
//
// The run's seed is printed at its start and with each failure;
// PX_RANDOM_WINDOW_SEED=seed draws the same windows again,
// PX_RANDOM_WINDOW_COUNT=n draws n of them (24 unless set), and
// PX_RANDOM_WINDOW_SAVE=folder keeps them there as a corpus folder
// (CorpusFolder) for the recognition bench. The run's windows are kept in
// the test output too.
#include "platform/core/TesseractRecognizer.h"
#include "support/CoreDrawnWindow.h"
#include "support/CorpusFolder.h"
#include "support/RandomWindows.h"
#include "support/ReadingFloorTally.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

constexpr int kWindows = 24;

quint32 seedOfTheRun()
{
    bool given = false;
    const quint32 seed = qEnvironmentVariable("PX_RANDOM_WINDOW_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::system()->generate();
}

int windowsOfTheRun()
{
    bool given = false;
    const int count = qEnvironmentVariableIntValue("PX_RANDOM_WINDOW_COUNT", &given);
    return given && count > 0 ? count : kWindows;
}

// The window shown on the screen by another X client, as a user's pick of
// it gives it: the screen's pixels where it lies.
QImage shownOnTheScreen(const RecognitionCase& drawn, QString* why)
{
    CoreDrawnWindow window(QPoint(0, 0), drawn.picture, drawn.name);
    if (!window.isValid() || !window.waitUntilShown()) {
        *why = QStringLiteral("the window was not shown");
        return {};
    }
    const QRect area = window.geometry();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

}

TEST(X11Apart_RandomWindowReading, NoLineThePlainReadingReadsOnItsOwnIsLostOrMerged)
{
    const QStringList missing = RandomWindows::missingFamilies();
    ASSERT_TRUE(missing.isEmpty()) << "fonts not installed: " << missing.join(", ").toStdString();
    const quint32 seed = seedOfTheRun();
    const int count = windowsOfTheRun();
    QTextStream(stdout) << "random windows: " << count << " of seed " << seed << " (PX_RANDOM_WINDOW_SEED=" << seed
                        << " draws them again)\n";
    QList<RecognitionCase> windows;
    for (int i = 0; i < count; ++i) {
        RecognitionCase c = RandomWindows::window(seed, i);
        QString why;
        const QImage shown = shownOnTheScreen(c, &why);
        ASSERT_FALSE(shown.isNull()) << "seed " << seed << ", " << c.name.toStdString() << ": " << why.toStdString();
        // The screen shows what was drawn, pixel for pixel.
        ASSERT_TRUE(shown == c.picture.convertToFormat(QImage::Format_RGB32))
            << "seed " << seed << ", " << c.name.toStdString();
        c.picture = shown;
        windows << c;
    }
    QString why;
    EXPECT_TRUE(CorpusFolder::save(windows, QDir(TestEnv::outputDir()).filePath("random-windows"), &why))
        << why.toStdString();
    const QString saveTo = qEnvironmentVariable("PX_RANDOM_WINDOW_SAVE");
    if (!saveTo.isEmpty()) {
        EXPECT_TRUE(CorpusFolder::save(windows, saveTo, &why)) << why.toStdString();
    }

    TesseractRecognizer recognizer;
    ReadingFloorTally tally;
    const QString context = QStringLiteral("PX_RANDOM_WINDOW_SEED=%1").arg(seed);
    for (const RecognitionCase& c : windows) {
        SCOPED_TRACE(QStringLiteral("seed %1, %2").arg(seed).arg(c.name).toStdString());
        tally.read(recognizer, c, context);
    }
    QTextStream(stdout) << "seed " << seed << ": ";
    tally.expectNoMoreErrorsThanThePlainReading();
}
