// Windows of several papers, and windows whose few lines sit at the top of
// an emptier area, drawn by other X clients (the layouts of the recognition
// table put into a window whole; terminals), picked whole through the
// snip: the window under the pointer lit, kept with a click, "翻译". Every
// line of each reaches the translation peer, whole or nearly (the engine
// may read a letter or a mark otherwise), as a line of its own with its
// first letter, and nothing else does.
#include "platform/core/ScreenPicture.h"
#include "platform/core/ScreenWindowList.h"
#include "screen/ScreenTool.h"
#include "screen/SnipManager.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "support/CoreDrawnWindow.h"
#include "support/RecognitionLayout.h"
#include "support/TestEnv.h"
#include "support/WindowManager.h"
#include "support/XWindowInfo.h"
#include "support/program/SnipFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace {

class SnipLayouts : public SnipFixture {
protected:
    // Snips the window at `area` whole and waits until its translation
    // shows; the texts the peer was asked to translate for it.
    QStringList translateWhole(const QRect& area, const QString& picture)
    {
        const qsizetype before = translationsAsked();
        tool().setTimeouts(kTranslationMs, ScreenTool::kReplyTimeoutMs);
        return translationOf(SnipInput::snipAndTranslate(snips(), area), before, picture);
    }
};

class X11_SnipLayouts : public SnipLayouts { };

// What the snip lights for a window at `area` (inside its border): the
// window on the screen that covers most of it, the largest of those that
// cover as much (the frame a window manager put around it); empty when
// none covers any.
QRect litAround(const QRect& area)
{
    QRect lit;
    qint64 most = 0;
    for (const ScreenWindowInfo& w : ScreenWindowList::onScreenWindows()) {
        const QRect common = w.bounds.intersected(area);
        const qint64 covered = qint64(common.width()) * common.height();
        if (covered > most
            || (covered == most && covered > 0
                && qint64(w.bounds.width()) * w.bounds.height() > qint64(lit.width()) * lit.height())) {
            most = covered;
            lit = w.bounds;
        }
    }
    return lit;
}

// Whether each of the first `drawn` of a terminal's `rows` rows (equal
// bands of its picture) holds a pixel unlike the picture's most common
// level (its paper).
bool rowsDrawn(const QImage& picture, int rows, int drawn)
{
    std::array<int, 256> levels {};
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++levels[size_t(qGray(picture.pixel(x, y)))];
    const int paper = int(std::max_element(levels.begin(), levels.end()) - levels.begin());
    for (int row = 0; row < drawn; ++row) {
        bool ink = false;
        for (int y = row * picture.height() / rows; y < (row + 1) * picture.height() / rows && !ink; ++y)
            for (int x = 0; x < picture.width() && !ink; ++x)
                ink = qAbs(qGray(picture.pixel(x, y)) - paper) > 80;
        if (!ink)
            return false;
    }
    return true;
}

struct Terminal {
    const char* name;
    // The terminal's rows, and the lines at their top.
    int rows;
    QStringList lines;
    // The shell's prompt on the row under the lines, where the cursor waits.
    QString prompt;
    // xterm's options beyond its title, placement, colours and script.
    QStringList options;
};

}

// Each layout in a window of its own, picked whole: the text of every area
// (a dark header, a sidebar of either theme beside content, a toolbar, a
// table's tinted row, a status bar, chat bubbles, a window's few lines at
// its top) reaches the peer.
TEST_F(X11_SnipLayouts, EveryLineOfEveryAreaReachesThePeer)
{
    int shown = 0;
    for (const RecognitionLayout& layout : RecognitionLayout::all()) {
        // The title bar is a window manager's: see the X11Wm_ test.
        if (!layout.buttons.isEmpty())
            continue;
        SCOPED_TRACE(layout.name.toStdString());
        // Each window somewhere else, so that no two clicks of the snips
        // fall on one spot (a double click keeps the region instead).
        CoreDrawnWindow window(QPoint(120 + 40 * (shown++ % 3), 100), layout.render(), layout.name);
        ASSERT_TRUE(window.waitUntilShown());
        const QString file = QString(layout.name).replace(' ', '-').remove(',') + ".png";
        expectEveryLineSent(translateWhole(window.geometry(), file), layout.lines());
    }
}

// Terminals (xterm) picked whole: a light one with no border whose three
// lines sit at the top of its fourteen rows, and ones whose cursor waits in
// the first column under the text or after a prompt, with xterm's own
// border and font.
TEST_F(X11_SnipLayouts, EveryLineOfATerminalReachesThePeer)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "no xterm";
    const QStringList receipt = { "Hello world, good morning.", "See the receipt until the end." };
    const Terminal terminals[] = {
        { "three lines at the top", 14, { "See the receipt until the end.", "Hello world.", "Keep the box." }, {},
            { "-geometry", "60x14+100+100", "-b", "0", "-bw", "0", "-fa", "DejaVu Sans Mono", "-fs", "10" } },
        { "cursor in the first column", 3, receipt, {},
            { "-geometry", "40x3+100+100", "-b", "0", "-bw", "0", "-fa", "DejaVu Sans Mono", "-fs", "9" } },
        { "xterm's own border and font, cursor after a prompt", 3, receipt, "$ ", { "-geometry", "40x3+100+100" } },
        { "xterm's own border and font, cursor in the first column", 2, { "Hello big World" }, {},
            { "-geometry", "30x2+100+100" } },
    };
    for (const Terminal& t : terminals) {
        SCOPED_TRACE(t.name);
        const QString title = QStringLiteral("terminal: %1").arg(QString::fromLatin1(t.name));
        const QString text = t.lines.join(QStringLiteral("\\n")) + QStringLiteral("\\n") + t.prompt;
        QProcess terminal;
        terminal.start(QStringLiteral("xterm"),
            QStringList { "-T", title, "-bg", "white", "-fg", "black" } + t.options
                + QStringList { "-e", "sh", "-c", QStringLiteral("printf '%1'; sleep 600").arg(text) });
        ASSERT_TRUE(terminal.waitForStarted());
        const QRect area = XWindowInfo::areaOf(title, 30000);
        ASSERT_FALSE(area.isEmpty());
        // Picked once the terminal shows its rows: the lines, and the
        // cursor's row.
        ASSERT_TRUE(
            TestEnv::waitFor([&] { return rowsDrawn(ScreenPicture::grab(area), t.rows, int(t.lines.size()) + 1); }));
        const QString file = QString(title).replace(' ', '-').remove(',').remove(':').remove('\'') + ".png";
        expectEveryLineSent(translateWhole(litAround(area), file), t.lines);
        terminal.kill();
        terminal.waitForFinished();
    }
}

// Under a window manager, a white window whose three lines sit at its top,
// picked whole with the title bar the manager draws (its title in the
// middle, its buttons at the right): the title and the three lines reach
// the peer, the buttons do not.
TEST_F(SnipLayouts, X11Wm_ThreeLinesAtTheTopOfAWindowPickedWithItsTitleBar)
{
    ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
    const RecognitionLayout layout
        = RecognitionLayout::named(QStringLiteral("three lines at the top of a taller window"));
    CoreDrawnWindow window(QPoint(200, 150), layout.render(), QStringLiteral("Notes"));
    ASSERT_TRUE(window.waitUntilShown());
    const QRect area = XWindowInfo::areaOf(QStringLiteral("Notes"), 30000);
    ASSERT_FALSE(area.isEmpty());
    // The frame the manager put around the window, as the snip lights it.
    QRect frame;
    ASSERT_TRUE(TestEnv::waitFor([&] {
        frame = litAround(area);
        return frame.height() > area.height();
    })) << "no frame around the window";
    expectEveryLineSent(translateWhole(frame, QStringLiteral("title-bar-and-three-lines.png")),
        QStringList { "Notes" } + layout.lines());
}
