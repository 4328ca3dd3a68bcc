/*
 * Runs vim, less and man in xterm windows over files written here, and records the window, the
 * window with its frame, and chosen bands of rows. capture() writes the files and spells out the
 * rows each program should show; captureProgram() sizes the window to those rows, waits for ink in
 * them, and cuts the bands by row height. The expected rows therefore steer the geometry as well
 * as the text, and have to match the screen row for row.
 */
#include "support/CorpusTerminalPrograms.h"

#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"

#include <QImage>

namespace {

// xterm's border inside the window, around its rows.
constexpr int kBorder = 2;

// A terminal program in xterm: the file it shows, the command, xterm's
// colours and size, and the rows it shows (simplified, blank rows
// included as empty strings).
struct Program {
    QString name;
    QString title;
    QStringList colours;
    int columns;
    // One entry for each terminal row, down to the message or prompt in the last one. The count
    // sets the window's height, so a missing blank row would shift the rows after it.
    QStringList rows;
    QStringList command;
    // Bands of rows picked apart: a name, the first row and the count.
    struct Band {
        QString name;
        int first;
        int count;
    };
    QList<Band> bands;
};

// Blank rows matter for the geometry but hold no text to read, so the expected lines leave them
// out.
QStringList nonEmpty(const QStringList& rows)
{
    QStringList lines;
    for (const QString& row : rows)
        if (!row.isEmpty())
            lines << row;
    return lines;
}

void captureProgram(RealProgramCorpus& corpus, const Program& p, const QProcessEnvironment& environment)
{
    const int rows = int(p.rows.size());
    // The window gets as many rows as are expected. -e has to come last, since xterm takes
    // everything after it as the command to run.
    ProgramWindow xterm(QStringLiteral("xterm"),
        QStringList { "-T", p.title, "-fa", "DejaVu Sans Mono", "-fs", "10", "-geometry",
            QStringLiteral("%1x%2+60+60").arg(p.columns).arg(rows) }
            + p.colours + QStringList { "-e" } + p.command,
        environment);
    QString why;
    if (!xterm.waitUntilPainted(QStringLiteral("^%1$").arg(p.title), &why)) {
        corpus.fail(p.name + ": " + why);
        return;
    }
    const QRect area = xterm.area();
    // What is left inside the border has to divide into whole rows. With 12 rows, a height of 208
    // px gives (208 - 4) / 12 = 17 px a row, while 210 px leaves a remainder of 2 and fails.
    if ((area.height() - 2 * kBorder) % rows != 0) {
        corpus.fail(QStringLiteral("%1: a window of %2 px is not %3 rows").arg(p.name).arg(area.height()).arg(rows));
        return;
    }
    const int rowHeight = (area.height() - 2 * kBorder) / rows;
    // The terminal is painted before the program has drawn its text (on a
    // busy machine, man takes a while to set its page): ready once every
    // row that shows text has ink on it and the window holds still.
    const auto inked = [&](const QImage& window, int row) {
        const int top = kBorder + row * rowHeight;
        // Sampled at the window's left edge, inside the border, where no letter is drawn; a pixel
        // of another colour in the row then counts as ink.
        const QRgb paper = window.pixel(0, top);
        for (int y = top; y < top + rowHeight && y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x)
                if (window.pixel(x, y) != paper)
                    return true;
        return false;
    };
    QImage last;
    const bool shown = TestEnv::waitFor([&] {
        const QImage now = ProgramWindow::picture(area);
        bool all = !now.isNull();
        for (int row = 0; all && row < rows; ++row)
            all = p.rows[row].isEmpty() || inked(now, row);
        // `last` starts out null, so a single picture is not enough. The pause below puts time
        // between two pictures, in which a program still drawing can change the window.
        const bool still = all && now == last;
        last = now;
        if (!still)
            TestEnv::spin(50);
        return still;
    });
    if (!shown) {
        corpus.fail(QStringLiteral("%1: the program's text never showed in every row").arg(p.name));
        return;
    }
    const QString name = p.name + ": ";
    corpus.add(name + "the window", area, nonEmpty(p.rows));
    corpus.add(name + "the window with its frame", xterm.frame(), QStringList { p.title } + nonEmpty(p.rows));
    // With rows of 17 px, a band starting at row 3 begins 2 + 3 * 17 = 53 px below the window's
    // top.
    for (const Program::Band& band : p.bands)
        corpus.add(name + band.name,
            QRect(area.left(), area.top() + kBorder + band.first * rowHeight, area.width(), band.count * rowHeight),
            nonEmpty(p.rows.mid(band.first, band.count)));
}

// Gives rows as vim and less number them, counted from 1 and with the indentation collapsed: the
// fourth code line becomes "4 with open(file_name) as f:".
QStringList numbered(const QStringList& lines)
{
    QStringList rows;
    for (qsizetype i = 0; i < lines.size(); ++i)
        rows << QStringLiteral("%1 %2").arg(i + 1).arg(lines[i].simplified());
    return rows;
}

}

namespace CorpusTerminalPrograms {

void capture(RealProgramCorpus& corpus)
{
    // The pagers as installed: no options of the user's, less for man.
    QProcessEnvironment environment = corpus.environment();
    for (const char* name : { "LESS", "LESSOPEN", "LESSCLOSE", "PAGER", "MANOPT", "MANWIDTH", "MANROFFOPT" })
        environment.remove(QString::fromLatin1(name));
    environment.insert("MANPAGER", "less");

    const QStringList code
        = { "import json", "def load_orders(file_name):", "    \"\"\"Read the orders of one day.\"\"\"",
              "    with open(file_name) as f:", "        orders = json.load(f)", "    total = 0",
              "    for order in orders:", "        total += order[\"price\"] * order[\"count\"]",
              "    print(\"Total:\", total)", "    return total" };
    const QByteArray source = code.join('\n').toUtf8() + '\n';
    TestEnv::writeFile(corpus.file("orders.py"), source);
    // Syntax colours on a dark terminal, line numbers, and no questions to
    // the terminal whose answers could come in as keys.
    TestEnv::writeFile(corpus.file("vimrc"),
        "set nocompatible\nsyntax on\nset background=dark\nset number\n"
        "set t_RV= t_u7= t_RB= t_RF= t_RC= t_RS= t_SH= t_VS= t_vs= t_SI= t_EI= t_SR=\n");
    // Vim's message on opening the file, which fills the last row. The ten lines give "10L", and
    // the byte count includes the line break at the file's end.
    const QString message = QStringLiteral("\"orders.py\" %1L, %2B").arg(code.size()).arg(source.size());

    // Thirteen lines, of which the first eleven fit over the prompt. The file has to be longer
    // than the window, or less would mark its end in the prompt.
    const QStringList notes = { "Shopping list for the garden", "Buy two bags of compost.",
        "Pick up the seed trays from Ben.", "Ask Carla about the tulip bulbs.", "Water the roses on Sunday.",
        "Fix the gate before the rain.", "Order a new watering can.", "Plant the beans in April.",
        "Cut back the hedge in May.", "Clean the shed and the tools.", "Check the price of garden gloves.",
        "Return the ladder to the neighbours.", "Pay the club fee by Friday." };
    TestEnv::writeFile(corpus.file("notes.txt"), notes.join('\n').toUtf8() + '\n');

    // The .br keeps the two sentences on rows of their own; without it man would fill the first
    // row with words of the second. The option tags are wider than the default indent of .TP, so
    // each description starts on the row below its tag.
    TestEnv::writeFile(corpus.file("tidy.1"),
        ".TH TIDY 1 \"March 2025\" \"tidy 1.4\" \"User Commands\"\n"
        ".SH NAME\ntidy \\- sort photos into folders by date\n"
        ".SH SYNOPSIS\n.B tidy\n[\\fIOPTION\\fR]... [\\fIFOLDER\\fR]\n"
        ".SH DESCRIPTION\nTidy moves each photo into a folder named after its date.\n.br\nIt never deletes a "
        "file.\n"
        ".SH OPTIONS\n.TP\n\\fB\\-a\\fR, \\fB\\-\\-all\\fR\nInclude hidden files too.\n"
        ".TP\n\\fB\\-n\\fR, \\fB\\-\\-dry\\-run\\fR\nShow what would be moved.\n"
        ".TP\n\\fB\\-q\\fR, \\fB\\-\\-quiet\\fR\nPrint nothing but errors.\n");
    // Wide gaps, such as those in the header, are single spaces here. The 22 entries are 21 rows
    // of the page and the prompt, so the page's footer lies below the window.
    const QStringList manRows = { "TIDY(1) User Commands TIDY(1)", "", "NAME",
        "tidy - sort photos into folders by date", "", "SYNOPSIS", "tidy [OPTION]... [FOLDER]", "", "DESCRIPTION",
        "Tidy moves each photo into a folder named after its date.", "It never deletes a file.", "", "OPTIONS",
        "-a, --all", "Include hidden files too.", "", "-n, --dry-run", "Show what would be moved.", "", "-q, --quiet",
        "Print nothing but errors.", "Manual page tidy.1 line 1 (press h for help or q to quit)" };

    // The directory reaches the shell as $0, so its path needs no quoting inside the command, and
    // after the cd the programs print bare file names. In vim, -u replaces the user's settings, -i
    // NONE leaves out viminfo and -n the swap file. The band of man's options covers rows 12 to 20
    // and so stops short of the prompt in row 21.
    const Program programs[] = {
        { "vim, dark, line numbers", "orders.py - vim", { "-bg", "#1c1c1c", "-fg", "#d0d0d0" }, 64,
            numbered(code) << message,
            { "sh", "-c", "cd \"$0\" && exec vim -u vimrc -i NONE -n -N orders.py", corpus.file({}) },
            { { "the numbered code lines", 0, int(code.size()) }, { "four rows from the middle", 3, 4 } } },
        { "less -N", "notes.txt - less", {}, 64, numbered(notes.mid(0, 11)) << "notes.txt",
            { "sh", "-c", "cd \"$0\" && exec less -N notes.txt", corpus.file({}) }, {} },
        { "man", "man tidy", {}, 72, manRows, { "sh", "-c", "cd \"$0\" && exec man -l tidy.1", corpus.file({}) },
            { { "the description", 8, 3 }, { "the options", 12, 9 } } },
    };
    for (const Program& p : programs)
        captureProgram(corpus, p, environment);
}

}
