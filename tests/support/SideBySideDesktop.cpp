/*
 * Paints a 1440 x 900 desktop and records, for each window, its frame in picture coordinates and
 * the lines it shows, so the record and the pixels come from the same strings. The two windows on
 * top are rendered through TextPicture; the list is painted directly, since its rows are split
 * into columns.
 */
#include "support/SideBySideDesktop.h"

#include "support/TextPicture.h"

#include <QPainter>

SideBySideDesktop::SideBySideDesktop()
    : picture(1440, 900, QImage::Format_RGB32)
{
    picture.fill(QColor(40, 44, 52));
    QPainter painter(&picture);
    const auto window = [&](const QRect& frame, const QStringList& lines) {
        const QImage text = TextPicture { .lines = lines,
            .size = frame.size(),
            .family = QStringLiteral("DejaVu Sans"),
            .pixelSize = 14,
            .firstBaseline = QPointF(16, 32),
            .pitch = 22 }
                                .render();
        painter.drawImage(frame.topLeft(), text);
        windows.append({ frame, lines });
    };
    // Both frames start at y 120 with equal baselines, so their lines share rows 152 and 174, 80
    // pixels apart sideways.
    window(QRect(40, 120, 440, 150), { "Sales rose in the spring.", "Costs stayed the same." });
    window(QRect(560, 120, 440, 150), { "Your order has shipped.", "It should arrive on Friday." });

    // A list: its columns far apart on one paper.
    const QRect list(40, 420, 760, 130);
    painter.fillRect(list, Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    const QStringList rows[] = { { "budget.ods", "18 KB", "Last week" }, { "report.pdf", "230 KB", "Today" } };
    QStringList lines;
    int baseline = list.top() + 36;
    for (const QStringList& row : rows) {
        const int columns[] = { 16, 380, 580 };
        for (int c = 0; c < 3; ++c)
            painter.drawText(list.left() + columns[c], baseline, row[c]);
        // Recorded as one line with single spaces, "budget.ods 18 KB Last week", despite the wide
        // gaps.
        lines << row.join(QLatin1Char(' '));
        baseline += 40;
    }
    windows.append({ list, lines });
}
