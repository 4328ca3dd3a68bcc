/*
 * Runs foot twice, each time with a shell command that prints known rows and then sleeps, and
 * records a crop of the output's picture with those rows as its text. drawnOutput() hands over the
 * picture once it has settled. A null picture stands for failure, which is reported and ends the
 * capture.
 */
#include "support/CorpusSway.h"

#include "support/InkBlocks.h"
#include "support/NativeWaylandWindow.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"
#include "support/WaylandOutput.h"

namespace {

// The output's picture once the window's rows are drawn: something on
// it, the same in two pictures in a row.
QImage drawnOutput()
{
    QImage last;
    QImage now;
    const bool drawn = TestEnv::waitFor([&] {
        now = WaylandOutput::picture(QStringLiteral("corpus-output.png"));
        // `last` starts out null, so the first picture cannot pass and at least two are taken. The
        // top left pixel gives the paper colour.
        const bool same = !now.isNull() && now == last && !InkBlocks::of(now, now.rect(), now.pixel(0, 0), 1).isEmpty();
        last = now;
        return same;
    });
    return drawn ? now : QImage();
}

}

namespace CorpusSway {

void capture(RealProgramCorpus& corpus)
{
    const QStringList receipt = { "Hello world, good morning.", "Keep the receipt until the end." };
    {
        // The two line breaks printed first leave empty rows above the text, and the last one puts
        // the cursor in the first column below it. The sleep keeps the command from ending while
        // the picture is taken.
        NativeWaylandWindow foot(
            {}, QStringLiteral("printf '\\n\\n%1\\n'; exec sleep 600").arg(receipt.join(QStringLiteral("\\n"))));
        QString why;
        const QImage output = foot.waitUntilShown(&why) ? drawnOutput() : QImage();
        if (output.isNull()) {
            corpus.fail(QStringLiteral("foot: ") + (why.isEmpty() ? QStringLiteral("never drawn") : why));
            return;
        }
        // A drag from two pixels into the first column to inside the
        // cursor's row under the last line.
        corpus.add(QStringLiteral("foot on sway: a drag whose lower edge crosses the cursor in the first column"),
            output.copy(QRect(QPoint(2, 8), QPoint(300, 66))), receipt);
    }
    const QString transcript = corpus.file(QStringLiteral("session-foot.txt"));
    const QStringList rows = { "anna@desk:~/shop$ ls -l", "total 8",
        "-rw-r--r-- 1 anna anna  220 Mar  3 10:12 notes.txt", "-rw-r--r-- 1 anna anna 1024 Mar  2 09:40 price_list.csv",
        "anna@desk:~/shop$ git log --oneline", "9b8e7d6 Fix the order_total rounding", "anna@desk:~/shop$ " };
    TestEnv::writeFile(transcript, rows.join('\n').toUtf8());
    NativeWaylandWindow foot({}, QStringLiteral("cat '%1'; exec sleep 600").arg(transcript));
    QString why;
    const QImage output = foot.waitUntilShown(&why) ? drawnOutput() : QImage();
    const QList<QRect> blocks
        = output.isNull() ? QList<QRect>() : InkBlocks::of(output, output.rect(), output.pixel(0, 0), 40);
    // A null picture ends here too, with a count of 0 and any reason in `why`.
    if (blocks.size() != 1) {
        corpus.fail(QStringLiteral("foot: the session was not drawn as one block (%1) %2").arg(blocks.size()).arg(why));
        return;
    }
    QStringList lines;
    // simplified() turns "anna  220 Mar  3" into "anna 220 Mar 3" and drops the space after the
    // last prompt.
    for (const QString& row : rows)
        lines << row.simplified();
    corpus.add(QStringLiteral("foot on sway: a shell session"), output.copy(blocks[0].adjusted(-6, -6, 6, 6)), lines);
}

}
