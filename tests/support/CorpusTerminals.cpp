#include "support/CorpusTerminals.h"

#include "support/InkBlocks.h"
#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"

#include <optional>

namespace {

const QString kPrompt = QStringLiteral("anna@desk:~/shop$ ");

// A shell session's rows, as the terminal prints them; the cursor waits
// after the last prompt.
const QStringList kSession = { kPrompt + "ls -l", "total 12", "drwxr-xr-x 2 anna anna 4096 Mar  3 10:15 photos",
    "-rw-r--r-- 1 anna anna  220 Mar  3 10:12 notes.txt", "-rw-r--r-- 1 anna anna 1024 Mar  2 09:40 price_list.csv",
    kPrompt + "git log --oneline", "3f2a1c9 Add the spring price list", "9b8e7d6 Fix the order_total rounding",
    kPrompt + "cat notes.txt", "The quick brown fox jumps over the lazy dog.", kPrompt };

const QStringList kGreetings = { "Hello world", "Welcome back home", "Open the window", "Keep the receipt.",
    "See you next week.", "Call us with any question." };

struct Terminal {
    QString name;
    QString program;
    // The options before the command that shows the rows; the window's
    // title (or class) to find it by.
    QStringList options;
    QString title;
    bool byClass = false;
    QStringList rows = kSession;
    // The lines of the window's own (a menu bar) over the rows.
    QStringList menu {};
    bool framed = false;
    // The pick also takes this many pixels of the desktop left of the window.
    int desktop = 0;
    // The terminal's rows lie on a paper of this colour inside the window
    // (its menu bar and tabs left out); none: the window is all terminal.
    std::optional<QRgb> paper {};
};

QStringList expected(const QStringList& rows)
{
    QStringList lines;
    for (const QString& row : rows)
        lines << row.simplified();
    return lines;
}

}

namespace CorpusTerminals {

void capture(RealProgramCorpus& corpus)
{
    const QString title = QStringLiteral("anna@desk: ~/shop");
    const Terminal terminals[] = {
        { "xterm, its default font", "xterm", { "-T", title, "-geometry", "62x12+60+60" }, title, false, kSession, {},
            true },
        { "xterm, core font fixed, light, 8 px of desktop", "xterm",
            { "-T", "greetings", "-fn", "fixed", "-geometry", "40x7+60+60" }, "greetings", false, kGreetings, {}, false,
            8 },
        { "xterm, DejaVu Sans Mono 7 pt", "xterm",
            { "-T", title, "-fa", "DejaVu Sans Mono", "-fs", "7", "-geometry", "62x12+60+60" }, title },
        { "rxvt-unicode", "urxvt", { "-title", title, "-geometry", "62x12+60+60" }, title, false, kSession, {}, true },
        { "st", "stterm", { "-t", title, "-g", "62x12+60+60" }, title },
        { "LXTerminal", "lxterminal", { "--title=" + title, "--geometry=62x12" }, title, false, kSession,
            { "File Edit Tabs Help" }, false, 0, qRgb(0, 0, 0) },
        { "QTerminal", "qterminal", {}, "qterminal", true, kSession, {}, false, 0, qRgb(0, 0, 0) },
    };
    for (const Terminal& t : terminals) {
        const QString transcript = corpus.file(QStringLiteral("session-%1.txt").arg(&t - terminals));
        TestEnv::writeFile(transcript, t.rows.join('\n').toUtf8());
        const QStringList command = { "sh", "-c", "cat \"$0\"; exec sleep 600", transcript };
        QStringList arguments = t.options;
        if (t.program == "lxterminal")
            arguments << "-e" << QStringLiteral("sh -c 'cat %1; exec sleep 600'").arg(transcript);
        else
            arguments << "-e" << command;
        ProgramWindow terminal(t.program, arguments, corpus.environment());
        QString why;
        if (!terminal.waitUntilPainted(t.title, &why, t.byClass)) {
            corpus.fail(t.name + ": " + why);
            continue;
        }
        const QString name = t.name + ": ";
        const QRect area = terminal.area();
        const QStringList lines = expected(t.rows);
        if (t.paper) {
            const QImage window = ProgramWindow::picture(area);
            const QRect rows = InkBlocks::paperArea(window, *t.paper);
            corpus.add(name + "the terminal", rows.translated(area.topLeft()), lines);
            if (!t.menu.isEmpty())
                corpus.add(name + "the window", area, t.menu + lines);
            continue;
        }
        corpus.add(name + (t.desktop ? "the window and the desktop left of it" : "the window"),
            area.adjusted(-t.desktop, 0, 0, 0), lines);
        if (t.framed)
            corpus.add(name + "the window with its frame", terminal.frame(), QStringList { t.title } + lines);
    }
}

}
