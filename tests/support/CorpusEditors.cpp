/*
 * Writes a file of code lines and the editor's settings, opens the editor on them, and finds the
 * text in a picture of the window. The rectangles found there are then moved to screen coordinates
 * and added as crops with their expected lines. A window that never paints, or text not found as
 * one block, ends the capture before any crop is added.
 */
#include "support/CorpusEditors.h"

#include "support/InkBlocks.h"
#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"

#include <unistd.h>

namespace CorpusEditors {

void capture(RealProgramCorpus& corpus)
{
    const QStringList code = { "def open_file(file_name):", "    user_id = load_user(name)",
        "    if user_id is None:", "        return run_all()", "    print(total_price)" };
    TestEnv::writeFile(corpus.file("notes.txt"), code.join('\n').toUtf8() + '\n');
    // The editor's title without the file's folder, its toolbar shown, its
    // window of a size of its own.
    TestEnv::writeFile(corpus.file("config/glib-2.0/settings/keyfile"),
        "[org/xfce/mousepad/preferences/window]\npath-in-title=false\ntoolbar-visible=true\n"
        "statusbar-visible=false\nremember-size=true\n\n"
        "[org/xfce/mousepad/state/window]\nwidth=560\nheight=340\n");
    // The indentation is not expected back: "    user_id = load_user(name)" is listed as "user_id
    // = load_user(name)".
    QStringList lines;
    for (const QString& line : code)
        lines << line.trimmed();
    ProgramWindow mousepad(QStringLiteral("mousepad"), { corpus.file("notes.txt") }, corpus.environment());
    QString why;
    const QString title = QStringLiteral("notes.txt - Mousepad");
    if (!mousepad.waitUntilPainted(title, &why)) {
        corpus.fail(QStringLiteral("mousepad: ") + why);
        return;
    }
    const QRect area = mousepad.area();
    const QImage window = ProgramWindow::picture(area);
    const QRect text = InkBlocks::paperArea(window, qRgb(255, 255, 255));
    // All five lines must come back as a single block, since the first crop takes only blocks[0]
    // and would otherwise miss some of them.
    const QList<QRect> blocks = InkBlocks::of(window, text, qRgb(255, 255, 255), 30);
    if (blocks.size() != 1) {
        corpus.fail(QStringLiteral("mousepad: %1 blocks of text found, 1 drawn").arg(blocks.size()));
        return;
    }
    // The editor warns whoever runs it as root in a bar over the text.
    QStringList bars = { "File Edit Search View Document Help" };
    if (geteuid() == 0)
        bars << "Warning: you are using the root account. You may harm your system.";
    corpus.add(
        "mousepad: code lines with underscores", blocks[0].adjusted(-6, -6, 6, 6).translated(area.topLeft()), lines);
    corpus.add("mousepad: the text area", text.translated(area.topLeft()), lines);
    // Both corner points belong to the rectangle: with the window's area starting at row 100, the
    // title bar's crop ends at row 99.
    corpus.add("mousepad: the title bar",
        QRect(mousepad.frame().topLeft(), QPoint(mousepad.frame().right(), area.top() - 1)), { title });
    // The text's top is counted from the window's own top, so it serves as the bars' height: a top
    // of 60 gives rows 0 to 59.
    corpus.add(
        "mousepad: the menu bar and the toolbar", QRect(area.left(), area.top(), area.width(), text.top()), bars);
    corpus.add("mousepad: the whole window with its frame", mousepad.frame(), QStringList { title } + bars + lines);
}

}
