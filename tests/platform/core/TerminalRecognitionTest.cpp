// Real terminals with no inner border at the screen's left edge, read as a
// user's pick of the whole window gives them to the recogniser: every line
// keeps its first letter, and no terminal reads worse than its crop does on
// the tesseract command line.
#include "platform/core/TesseractRecognizer.h"
#include "support/CommandLineReading.h"
#include "support/ReadingScore.h"
#include "support/XWindowInfo.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QStringList kLines = { QStringLiteral("Take the second train to the old town"),
    QStringLiteral("The museum opens at nine"), QStringLiteral("Hello world") };

// Whether the picture's lowest third, off its edges, holds a pixel unlike
// the terminal's background: the last line is drawn.
bool lastLineDrawn(const QImage& picture)
{
    const QRgb background = picture.pixel(picture.width() / 2, 0);
    for (int y = picture.height() * 2 / 3; y < picture.height() - 2; ++y)
        for (int x = 2; x < picture.width() - 2; ++x)
            if (picture.pixel(x, y) != background)
                return true;
    return false;
}

}

TEST(X11_TerminalRecognition, ABorderlessTerminalAtTheScreensEdgeKeepsEveryFirstLetter)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "no xterm";
    struct Case {
        const char* points;
        const char* background;
        const char* foreground;
    };
    const Case cases[] = { { "7", "white", "black" }, { "8", "white", "black" }, { "7", "black", "grey80" },
        { "8", "black", "grey80" }, { "12", "white", "black" } };
    QList<QImage> crops;
    QStringList names;
    for (const Case& c : cases) {
        const QString title = QStringLiteral("terminal %1 %2").arg(QString::fromLatin1(c.points), c.background);
        QProcess terminal;
        terminal.start(QStringLiteral("xterm"),
            { "-T", title, "-geometry", "60x3+0+0", "-b", "0", "-fa", "DejaVu Sans Mono", "-fs", c.points, "-bg",
                c.background, "-fg", c.foreground, "-e", "sh", "-c",
                QStringLiteral("printf '\\033[?25l%1'; sleep 600").arg(kLines.join(QStringLiteral("\\n"))) });
        ASSERT_TRUE(terminal.waitForStarted());
        const QRect area = XWindowInfo::areaOf(title);
        ASSERT_FALSE(area.isEmpty()) << title.toStdString();
        // The whole window, once all its lines are drawn.
        QImage crop;
        QImage previous;
        QDeadlineTimer guard(120000);
        do {
            previous = crop;
            QThread::msleep(50);
            crop = QGuiApplication::primaryScreen()
                       ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                       .toImage();
        } while (!(lastLineDrawn(crop) && crop == previous) && !guard.hasExpired());
        terminal.kill();
        terminal.waitForFinished();
        ASSERT_TRUE(lastLineDrawn(crop)) << title.toStdString();
        crops << crop;
        names << title;
    }
    const QList<QStringList> commandLine = readWithCommandLine(crops);
    ASSERT_EQ(commandLine.size(), crops.size()) << "the tesseract command line did not run";
    TesseractRecognizer recognizer;
    for (qsizetype i = 0; i < crops.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const TextRecognitionResult result = recognizer.recognize(crops[i], { "en-US" });
        ASSERT_EQ(result.failure, TextRecognitionResult::None) << result.description.toStdString();
        QStringList read;
        for (const TextObservation& o : result.observations)
            read << o.text.value_or(QString());
        const ReadingScore ours = ReadingScore::of(kLines, read);
        const ReadingScore theirs = ReadingScore::of(kLines, commandLine[i]);
        EXPECT_EQ(ours.lettersLost, 0) << "read: " << read.join(" | ").toStdString();
        EXPECT_LE(ours.errors(), theirs.errors()) << "read: " << read.join(" | ").toStdString()
                                                  << "\ncommand line: " << commandLine[i].join(" | ").toStdString();
    }
}
