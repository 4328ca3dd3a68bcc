#include "support/CorpusDialogs.h"

#include "support/InkBlocks.h"
#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"

namespace {

struct Dialog {
    // The program (yad for GTK, kdialog for Qt) and the title it is given.
    QString program;
    QString title;
    QStringList arguments;
    // The title its title bar shows (kdialog adds its own name to the
    // window's UTF-8 name; its plain name is the title alone).
    QString shownTitle;
    // The lines beside the icon, or the list's rows; the buttons' line.
    QStringList text;
    QString buttons;
    bool list = false;
};

void captureDialog(RealProgramCorpus& corpus, const Dialog& d)
{
    ProgramWindow dialog(d.program, QStringList { "--title", d.title } + d.arguments, corpus.environment());
    QString why;
    if (!dialog.waitUntilPainted(QStringLiteral("^%1$").arg(d.title), &why)) {
        corpus.fail(d.program + ": " + why);
        return;
    }
    const QRect area = dialog.area();
    const QImage window = ProgramWindow::picture(area);
    // The dialog's own paper, beside its buttons.
    const QRgb paper = window.pixel(2, window.height() - 3);
    const QString name = QStringLiteral("%1, %2: ").arg(d.program, d.title);
    const QStringList all = d.text + QStringList { d.buttons };
    corpus.add(name + "the whole window with its frame", dialog.frame(), QStringList { d.shownTitle } + all);
    corpus.add(name + "the window", area, all);
    corpus.add(name + "the title bar", QRect(dialog.frame().topLeft(), QPoint(dialog.frame().right(), area.top() - 1)),
        { d.shownTitle });
    // The text beside its icon, or the list, over the buttons.
    const QList<QRect> blocks = InkBlocks::of(window, window.rect(), paper, d.list ? 2 : 6);
    if (blocks.size() < 2) {
        corpus.fail(
            QStringLiteral("%1: %2 parts of the dialog \"%3\" found").arg(d.program).arg(blocks.size()).arg(d.title));
        return;
    }
    const QRect buttons = blocks.last().adjusted(-4, -4, 4, 4).intersected(window.rect());
    const QRect text = d.list ? QRect(0, 0, window.width(), buttons.top()) : blocks.first().adjusted(-4, -4, 4, 4);
    corpus.add(name + (d.list ? "the list's columns" : "the text beside its icon"),
        text.intersected(window.rect()).translated(area.topLeft()), d.text);
    corpus.add(name + "the buttons", buttons.translated(area.topLeft()), { d.buttons });
}

}

namespace CorpusDialogs {

void capture(RealProgramCorpus& corpus)
{
    const QString gtk = QStringLiteral("yad");
    const QString qt = QStringLiteral("kdialog");
    const Dialog dialogs[] = {
        { gtk, "Delete",
            { "--image=dialog-question", "--text=Do you want to delete this photo?", "--button=Cancel:1",
                "--button=Delete:0" },
            "Delete", { "Do you want to delete this photo?" }, "Cancel Delete" },
        { gtk, "Printer", { "--image=dialog-information", "--text=Your file is waiting in the tray.", "--button=OK:0" },
            "Printer", { "Your file is waiting in the tray." }, "OK" },
        { gtk, "Files",
            { "--list", "--column=Name", "--column=Size", "--column=Modified", "budget.ods", "18KB", "Last week",
                "report.pdf", "230KB", "Today", "notes_2024.txt", "2KB", "Yesterday", "--button=Cancel:1",
                "--button=Open:0", "--width=420", "--height=220" },
            "Files",
            { "Name Size Modified", "budget.ods 18KB Last week", "report.pdf 230KB Today",
                "notes_2024.txt 2KB Yesterday" },
            "Cancel Open", true },
        // Qt's own dialogs: a warning and a notice with their icons, a list
        // whose first row is picked (light text on the selection's colour)
        // over buttons with icons of their own.
        { qt, "Delete",
            { "--warningyesno", "Do you want to delete this photo?", "--yes-label", "Delete", "--no-label", "Cancel" },
            QStringLiteral("Delete — KDialog"), { "Do you want to delete this photo?" }, "Delete Cancel" },
        { qt, "Printer", { "--msgbox", "Your file is waiting in the tray." }, QStringLiteral("Printer — KDialog"),
            { "Your file is waiting in the tray." }, "OK" },
        { qt, "Files",
            { "--radiolist", "Pick a file to open", "1", "budget.ods", "on", "2", "report.pdf", "off", "3",
                "notes_2024.txt", "off" },
            QStringLiteral("Files — KDialog"), { "Pick a file to open", "budget.ods", "report.pdf", "notes_2024.txt" },
            "OK Cancel", true },
    };
    for (const Dialog& d : dialogs)
        captureDialog(corpus, d);
}

}
