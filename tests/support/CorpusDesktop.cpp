/*
 * Puts three windows up at set places, waits for each in turn, and gives the corpus the primary
 * screen's whole rectangle with the lines expected on it. A window that does not show ends the
 * capture with a failure and no crop.
 */
#include "support/CorpusDesktop.h"

#include "support/CoreDrawnWindow.h"
#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"
#include "support/TextPicture.h"

#include <QGuiApplication>
#include <QScreen>

namespace CorpusDesktop {

void capture(RealProgramCorpus& corpus)
{
    const QStringList greetings = { "Hello world", "Welcome back home", "Open the window" };
    TestEnv::writeFile(corpus.file("desktop-greetings.txt"), greetings.join('\n').toUtf8());
    // The shell takes the word after its script as $0, so the path reaches cat as one quoted
    // argument. The sleep keeps the terminal open after the text is printed.
    ProgramWindow xterm(QStringLiteral("xterm"),
        { "-T", "greetings", "-geometry", "40x6+60+80", "-e", "sh", "-c", "cat \"$0\"; exec sleep 600",
            corpus.file("desktop-greetings.txt") },
        corpus.environment());
    ProgramWindow yad(QStringLiteral("yad"),
        { "--title=Printer", "--image=dialog-information", "--text=Your file is waiting in the tray.", "--button=OK:0",
            "--posx=640", "--posy=80" },
        corpus.environment());
    const QImage labels = TextPicture { .lines = { "截图翻译", "文档翻译", "同声传译", "设置" },
        .size = QSize(260, 200),
        .family = QStringLiteral("Noto Sans CJK SC"),
        .pixelSize = 16,
        .pitch = 36 }
                              .render();
    // Titled in English: the frame's title is set as Latin-1 text.
    CoreDrawnWindow chinese(QPoint(640, 420), labels, QStringLiteral("Tools"));
    QString why;
    // The waits stop at the first failure. The last one gives no reason, so an empty one is put
    // down to the Chinese window.
    if (!xterm.waitUntilPainted("^greetings$", &why) || !yad.waitUntilPainted("^Printer$", &why)
        || !chinese.waitUntilShown()) {
        corpus.fail(QStringLiteral("the desktop of three windows: ") + (why.isEmpty() ? "no Chinese window" : why));
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    corpus.add(QStringLiteral("desktop: the whole screen, a terminal, a notice and Chinese labels"), screen->geometry(),
        QStringList { "greetings" } + greetings
            + QStringList { "Printer", "Your file is waiting in the tray.", "OK", "Tools" });
}

}
