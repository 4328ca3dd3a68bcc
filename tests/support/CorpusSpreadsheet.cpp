#include "support/CorpusSpreadsheet.h"

#include "support/InkBlocks.h"
#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"

#include <algorithm>
#include <optional>

namespace {

const QList<QStringList> kTable = {
    { "Item", "Price", "Stock", "Total" },
    { "Tulips", "4.50", "120", "540.00" },
    { "Gloves", "12.00", "8", "96.00" },
    { "Cans", "18.75", "14", "262.50" },
    { "Trays", "3.20", "45", "144.00" },
};

constexpr QRgb kWhite = qRgb(255, 255, 255);

// The places of the lines that cross the picture (rows, or columns with
// `vertical`): at least `share` of their pixels far from white. Lines
// next to each other count as one, at the first.
QList<int> lines(const QImage& picture, bool vertical, double share)
{
    const int length = vertical ? picture.height() : picture.width();
    const int count = vertical ? picture.width() : picture.height();
    QList<int> found;
    int last = -10;
    for (int i = 0; i < count; ++i) {
        int ink = 0;
        for (int j = 0; j < length; ++j)
            ink += InkBlocks::isPaper(vertical ? picture.pixel(i, j) : picture.pixel(j, i), kWhite) ? 0 : 1;
        if (ink < share * length)
            continue;
        if (i - last > 2)
            found << i;
        last = i;
    }
    return found;
}

// The grid's lines: the longest run of at least `least` lines at one
// pitch (give or take two pixels, the grid's widths being rounded).
std::optional<QList<int>> gridLines(const QList<int>& found, qsizetype least)
{
    QList<int> best;
    for (qsizetype start = 0; start + 1 < found.size(); ++start) {
        const int pitch = found[start + 1] - found[start];
        if (pitch < 12)
            continue;
        QList<int> run = { found[start] };
        for (qsizetype i = start + 1; i < found.size() && qAbs(found[i] - run.last() - pitch) <= 2; ++i)
            run << found[i];
        if (run.size() > best.size())
            best = run;
    }
    return best.size() >= least ? std::optional(best) : std::nullopt;
}

}

namespace CorpusSpreadsheet {

void capture(RealProgramCorpus& corpus)
{
    QStringList csv;
    QStringList cells;
    QStringList withHeaders = { "A B C D" };
    for (qsizetype row = 0; row < kTable.size(); ++row) {
        csv << kTable[row].join(',');
        cells << kTable[row].join(' ');
        withHeaders << QStringLiteral("%1 %2").arg(row + 1).arg(cells.last());
    }
    TestEnv::writeFile(corpus.file("stock.csv"), csv.join('\n').toUtf8() + '\n');
    ProgramWindow gnumeric(QStringLiteral("gnumeric"), { corpus.file("stock.csv") }, corpus.environment());
    QString why;
    const QString title = QStringLiteral("stock.csv - Gnumeric");
    if (!gnumeric.waitUntilPainted(QStringLiteral("^%1$").arg(title), &why)) {
        corpus.fail(QStringLiteral("gnumeric: ") + why);
        return;
    }
    const QRect area = gnumeric.area();
    const QImage window = ProgramWindow::picture(area);
    // The sheet's grid: lines across most of the window's breadth, and
    // down more than half its height.
    const auto rows = gridLines(lines(window, false, 0.7), kTable.size() + 1);
    const auto columns = gridLines(lines(window, true, 0.5), kTable.first().size() + 1);
    if (!rows || !columns) {
        corpus.fail(QStringLiteral("gnumeric: no grid of cells found"));
        return;
    }
    const int height = int(kTable.size());
    const int width = int(kTable.first().size());
    const QRect table(QPoint(columns->at(0), rows->at(0)), QPoint(columns->at(width), rows->at(height)));
    corpus.add("gnumeric: the cells, along the grid's lines", table.translated(area.topLeft()), cells);
    // A drag from above the column letters and left of the row numbers.
    const QRect headed = table.adjusted(-40, -24, 0, 0).intersected(window.rect());
    corpus.add(
        "gnumeric: the cells with the row numbers and column letters", headed.translated(area.topLeft()), withHeaders);
    // The menu bar: the first line of ink on the window's own paper.
    const QRgb paper = window.pixel(2, 2);
    const QList<QRect> top = InkBlocks::of(window, QRect(0, 0, window.width(), 48), paper, 3);
    if (top.isEmpty()) {
        corpus.fail(QStringLiteral("gnumeric: no menu bar found"));
        return;
    }
    corpus.add("gnumeric: the menu bar",
        QRect(0, 0, window.width(), top.first().bottom() + 6).translated(area.topLeft()),
        { "File Edit View Insert Format Tools Statistics Data Help" });
    corpus.add("gnumeric: the title bar",
        QRect(gnumeric.frame().topLeft(), QPoint(gnumeric.frame().right(), area.top() - 1)), { title });
}

}
