#include "support/CorpusDialogs.h"

#include "support/InkBlocks.h"
#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"

namespace {

struct Dialog {
    QString title;
    QStringList arguments;
    // The lines beside the icon, or the list's rows; the buttons' line.
    QStringList text;
    QString buttons;
};

}

namespace CorpusDialogs {

void capture(RealProgramCorpus& corpus)
{
    const Dialog dialogs[] = {
        { "Delete",
            { "--image=dialog-question", "--text=Do you want to delete this photo?", "--button=Cancel:1",
                "--button=Delete:0" },
            { "Do you want to delete this photo?" }, "Cancel Delete" },
        { "Printer", { "--image=dialog-information", "--text=Your file is waiting in the tray.", "--button=OK:0" },
            { "Your file is waiting in the tray." }, "OK" },
        { "Files",
            { "--list", "--column=Name", "--column=Size", "--column=Modified", "budget.ods", "18KB", "Last week",
                "report.pdf", "230KB", "Today", "notes_2024.txt", "2KB", "Yesterday", "--button=Cancel:1",
                "--button=Open:0", "--width=420", "--height=220" },
            { "Name Size Modified", "budget.ods 18KB Last week", "report.pdf 230KB Today",
                "notes_2024.txt 2KB Yesterday" },
            "Cancel Open" },
    };
    for (const Dialog& d : dialogs) {
        ProgramWindow yad(
            QStringLiteral("yad"), QStringList { "--title=" + d.title } + d.arguments, corpus.environment());
        QString why;
        if (!yad.waitUntilPainted(QStringLiteral("^%1$").arg(d.title), &why)) {
            corpus.fail(QStringLiteral("yad: ") + why);
            continue;
        }
        const QRect area = yad.area();
        const QImage window = ProgramWindow::picture(area);
        // The dialog's own paper, beside its buttons.
        const QRgb paper = window.pixel(2, window.height() - 3);
        const QString name = QStringLiteral("yad, %1: ").arg(d.title);
        const QStringList all = d.text + QStringList { d.buttons };
        corpus.add(name + "the whole window with its frame", yad.frame(), QStringList { d.title } + all);
        corpus.add(name + "the window", area, all);
        corpus.add(name + "the title bar", QRect(yad.frame().topLeft(), QPoint(yad.frame().right(), area.top() - 1)),
            { d.title });
        // The text beside its icon, or the list, over the buttons.
        const bool list = d.arguments.contains("--list");
        const QList<QRect> blocks = InkBlocks::of(window, window.rect(), paper, list ? 2 : 6);
        if (blocks.size() < 2) {
            corpus.fail(QStringLiteral("yad: %1 parts of the dialog \"%2\" found").arg(blocks.size()).arg(d.title));
            continue;
        }
        const QRect buttons = blocks.last().adjusted(-4, -4, 4, 4).intersected(window.rect());
        const QRect text = list ? QRect(0, 0, window.width(), buttons.top()) : blocks.first().adjusted(-4, -4, 4, 4);
        corpus.add(name + (list ? "the list's columns" : "the text beside its icon"),
            text.intersected(window.rect()).translated(area.topLeft()), d.text);
        corpus.add(name + "the buttons", buttons.translated(area.topLeft()), { d.buttons });
    }
}

}
