/*
 * Writes a one-page PDF of three text blocks, shows it in zathura, and records each block and then
 * the whole page together with the text it holds. kParts drives both ends: writePdf() draws from
 * it, and capture() matches the ink blocks found in the window against it. A failed step is
 * reported to the corpus and ends the capture.
 */
#include "support/CorpusPdf.h"

#include "support/InkBlocks.h"
#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

struct Part {
    QString name;
    QStringList lines;
    int points;
    bool bold;
};

// Listed from the top of the page to the bottom, because capture() pairs the parts with the blocks
// it finds by index.
const QList<Part> kParts = {
    { "the title", { "Spring Garden Guide" }, 20, true },
    { "a paragraph",
        { "Plant the bulbs in October.", "Keep the soil moist but not wet.", "Cut the stems after the flowers fade." },
        11, false },
    { "the footer", { "Page 1 of 1" }, 9, false },
};

// A page of 400 by 300 points with the parts one under the other.
bool writePdf(const QString& file)
{
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QSizeF(400, 300), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one painter unit is one point, so the coordinates below are in the unit
    // of the page size.
    pdf.setResolution(72);
    pdf.setTitle(QStringLiteral("Spring Garden Guide"));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    double y = 50;
    for (const Part& part : kParts) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(part.points);
        font.setBold(part.bold);
        painter.setFont(font);
        const QFontMetricsF metrics(font, &pdf);
        for (const QString& line : part.lines) {
            painter.drawText(QPointF(40, y), line);
            y += metrics.height() * 1.2;
        }
        // Lines within a part step by 1.2 times the font's height; these 40 points more set the
        // parts apart as separate blocks.
        y += 40;
    }
    return painter.end();
}

}

namespace CorpusPdf {

void capture(RealProgramCorpus& corpus)
{
    const QString file = corpus.file("guide.pdf");
    if (!writePdf(file)) {
        corpus.fail(QStringLiteral("zathura: the PDF could not be written"));
        return;
    }
    ProgramWindow zathura(QStringLiteral("zathura"), { file }, corpus.environment());
    QString why;
    if (!zathura.waitUntilPainted(QStringLiteral("guide.pdf"), &why)) {
        corpus.fail(QStringLiteral("zathura: ") + why);
        return;
    }
    const QRect area = zathura.area();
    const QImage window = ProgramWindow::picture(area);
    const QRect page = InkBlocks::paperArea(window, qRgb(255, 255, 255));
    const QList<QRect> blocks = InkBlocks::of(window, page, qRgb(255, 255, 255), 20);
    // The loop below uses the block's index in kParts, so a different count would pair blocks with
    // the wrong text or run past the list.
    if (blocks.size() != kParts.size()) {
        corpus.fail(
            QStringLiteral("zathura: %1 parts of the page found, %2 drawn").arg(blocks.size()).arg(kParts.size()));
        return;
    }
    QStringList all;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        corpus.add("zathura: " + kParts[i].name,
            blocks[i].adjusted(-6, -6, 6, 6).intersected(page).translated(area.topLeft()), kParts[i].lines);
        all << kParts[i].lines;
    }
    corpus.add("zathura: the page", page.translated(area.topLeft()), all);
}

}
