// Real terminals with no inner border, read as a user's pick gives them to
// the recogniser: the whole window at the screen's left edge, or the window
// with a band of a black desktop on its left where the drag started a few
// pixels outside it. Every line keeps its first letter and its full stop,
// and no terminal reads worse than its crop does on the tesseract command
// line.
#include "platform/core/TesseractRecognizer.h"
#include "support/CommandLineReading.h"
#include "support/ReadingScore.h"
#include "support/RecognizedLines.h"
#include "support/TestEnv.h"
#include "support/XWindowInfo.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QStringList kLines = { QStringLiteral("Take the second train to the old town."),
    QStringLiteral("The museum opens at nine."), QStringLiteral("Hello world.") };
constexpr int kColumns = 60;

// A plain black window: the desktop beside a terminal.
class BlackDesktop : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::black); }
};

QImage screenPicture(const QRect& area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Whether a pixel is unlike the background colour.
bool isInk(QRgb pixel, QRgb background)
{
    return qAbs(qGray(pixel) - qGray(background)) > 60;
}

// Whether the picture of a terminal (its window only, a row of kColumns
// cells for each of `rows`) shows each row drawn from its first to its last
// cell on the terminal's background, and nothing after the rows' ends.
bool linesDrawn(const QImage& window, const QStringList& rows, QRgb background)
{
    if (window.isNull() || rows.isEmpty())
        return false;
    const int rowHeight = window.height() / int(rows.size());
    const int cell = window.width() / kColumns;
    const auto inkIn = [&](int row, int firstCell, int lastCell) {
        for (int y = row * rowHeight; y < (row + 1) * rowHeight; ++y)
            for (int x = firstCell * cell; x < std::min(window.width(), (lastCell + 1) * cell); ++x)
                if (isInk(window.pixel(x, y), background))
                    return true;
        return false;
    };
    for (int row = 0; row < int(rows.size()); ++row) {
        const int last = int(rows[row].size()) - 1;
        if (!inkIn(row, 0, 0) || !inkIn(row, last, last) || inkIn(row, last + 2, kColumns - 1))
            return false;
    }
    return true;
}

struct Terminal {
    const char* points;
    const char* background;
    const char* foreground;
    // Pixels of black desktop left of the window that the pick takes along.
    int band = 0;
    // A block cursor in the first column of the row under the lines.
    bool cursor = false;
};

// The pick of a terminal showing kLines (its own cursor hidden, a block in
// reverse video in its place when asked for), taken once the window shows
// every line; a null picture when it never does.
QImage pickOf(const Terminal& t, const QString& title)
{
    std::unique_ptr<BlackDesktop> desktop;
    if (t.band > 0) {
        desktop = std::make_unique<BlackDesktop>();
        desktop->setGeometry(0, 0, 200, 200);
        desktop->show();
        const bool shown = TestEnv::waitFor(
            [&] { return desktop->isExposed() && qGray(screenPicture(QRect(2, 2, 1, 1)).pixel(0, 0)) == 0; });
        if (!shown)
            return {};
    }
    // The rows the terminal shows: the lines, and the cursor's one cell.
    QStringList rows = kLines;
    if (t.cursor)
        rows << QStringLiteral("#");
    const QString cursor = t.cursor ? QStringLiteral("\\n\\033[7m \\033[0m") : QString();
    QProcess terminal;
    terminal.start(QStringLiteral("xterm"),
        { "-T", title, "-geometry", QStringLiteral("%1x%2+%3+0").arg(kColumns).arg(rows.size()).arg(t.band), "-b", "0",
            "-bw", "0", "-fa", "DejaVu Sans Mono", "-fs", t.points, "-bg", t.background, "-fg", t.foreground, "-e",
            "sh", "-c",
            QStringLiteral("printf '\\033[?25l%1%2'; sleep 600").arg(kLines.join(QStringLiteral("\\n")), cursor) });
    if (!terminal.waitForStarted())
        return {};
    QImage pick;
    // Bounds against a hang only: a terminal starts slowly on a machine whose
    // cores are all busy.
    const QRect area = XWindowInfo::areaOf(title);
    if (!area.isEmpty()) {
        const QRgb background = QColor(QString::fromLatin1(t.background)).rgb();
        // The screen shows the window (and the desktop) until the terminal
        // has drawn its lines: the pick is taken once it has.
        const QRect picked = area.adjusted(-t.band, 0, 0, 0);
        TestEnv::waitFor(
            [&] {
                pick = screenPicture(picked);
                return linesDrawn(pick.copy(t.band, 0, area.width(), area.height()), rows, background);
            },
            120000);
        if (!linesDrawn(pick.copy(t.band, 0, area.width(), area.height()), rows, background))
            pick = QImage();
    }
    terminal.kill();
    terminal.waitForFinished();
    return pick;
}

}

TEST(X11_TerminalRecognition, ABorderlessTerminalAtTheScreensEdgeKeepsEveryFirstLetter)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "no xterm";
    const Terminal terminals[] = { { "7", "white", "black" }, { "8", "white", "black" }, { "7", "black", "grey80" },
        { "8", "black", "grey80" }, { "12", "white", "black" },
        // Picked from 8 px left of the window, on a black desktop.
        { "7", "white", "black", 8 }, { "9", "white", "black", 8 }, { "12", "white", "black", 8 },
        { "16", "white", "black", 8 },
        // Its block cursor in the first column under the lines.
        { "9", "white", "black", 0, true }, { "9", "black", "grey80", 0, true }, { "10", "white", "black", 8, true } };
    QList<QImage> picks;
    QStringList names;
    for (const Terminal& t : terminals) {
        const QString title = QStringLiteral("terminal %1 %2, %3 px of desktop%4")
                                  .arg(QString::fromLatin1(t.points), QString::fromLatin1(t.background))
                                  .arg(t.band)
                                  .arg(t.cursor ? ", cursor" : "");
        const QImage pick = pickOf(t, title);
        ASSERT_FALSE(pick.isNull()) << title.toStdString() << ": the lines were never drawn";
        pick.save(QDir(TestEnv::outputDir()).filePath(QString(title).replace(' ', '-') + ".png"));
        picks << pick;
        names << title;
    }
    const QList<QStringList> commandLine = readWithCommandLine(picks);
    ASSERT_EQ(commandLine.size(), picks.size()) << "the tesseract command line did not run";
    TesseractRecognizer recognizer;
    for (qsizetype i = 0; i < picks.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const TextRecognitionResult result = recognizer.recognize(picks[i], { "en-US" });
        ASSERT_EQ(result.failure, TextRecognitionResult::None) << result.description.toStdString();
        const QStringList read = RecognizedLines::of(result);
        const ReadingScore ours = ReadingScore::of(kLines, read);
        const ReadingScore theirs = ReadingScore::of(kLines, commandLine[i]);
        EXPECT_EQ(ours.lettersLost, 0) << "read: " << read.join(" | ").toStdString();
        EXPECT_EQ(ours.punctuation, 0) << "read: " << read.join(" | ").toStdString();
        EXPECT_LE(ours.errors(), theirs.errors()) << "read: " << read.join(" | ").toStdString()
                                                  << "\ncommand line: " << commandLine[i].join(" | ").toStdString();
    }
}
