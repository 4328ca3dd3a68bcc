// The interpreting window's subtitle table with 1,000 rows: one interim
// result replaces the last row and the table lays it out and scrolls to the
// end, as the window does for every engine report. Also reports the memory
// that 1,000 rows take on the heap (the row records, the table's
// bookkeeping and the row views on screen).
#include "BenchMain.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "live/rows/SubtitleTableView.h"
#include "live/rows/TranslateCell.h"
#include "platform/core/Defaults.h"
#include "platform/core/NotificationCenter.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

// Bytes of the heap in use.
long heapBytes()
{
    // mallinfo2 has size_t fields where the older mallinfo has int, so a large heap does not wrap
    // the figure.
    return long(mallinfo2().uordblks);
}

// Members are built from top to bottom and destroyed in reverse: options takes references to the
// four above it, and the table goes before the rows its data source reads.
struct Window {
    Defaults defaults;
    ScreenTable screens;
    LiveSession session { defaults };
    NotificationCenter notices;
    PXGlobalOptionManager options { screens, session, defaults, notices };
    SubtitleRows rows;
    SubtitleTableView table;

    Window()
    {
        table.resize(860, 150);
        table.setDataSource([this] { return rows.count(); },
            [this](int row, QWidget* reusable) -> QWidget* {
                // qobject_cast gives null for a null widget as well as for one of another class,
                // so both cases end in a new cell.
                auto* cell = qobject_cast<TranslateCell*>(reusable);
                if (!cell)
                    cell = new TranslateCell(options);
                if (const auto* line = rows.rowAt(row))
                    cell->setModel(*line);
                return cell;
            });
        QObject::connect(&rows, &SubtitleRows::rowAppended, &table, [this](int row) {
            table.insertRows(row, 1);
            table.scrollToEnd();
        });
        QObject::connect(&rows, &SubtitleRows::rowReplaced, &table, [this](int row) {
            table.reloadRow(row);
            table.scrollToEnd();
        });
        table.show();
    }

    void fill(int n)
    {
        for (int i = 0; i < n; ++i)
            rows.handleTranslationFinal(
                QStringLiteral(
                    "Sentence number %1 of the lecture, long enough to wrap onto a second line of the subtitle "
                    "window when the font is large.")
                    .arg(i),
                QStringLiteral("讲座的第 %1 句话，足够长，在字号较大时会在字幕窗口中换到第二行显示。").arg(i));
    }
};

void BM_InterimReplaceWith1000Rows(benchmark::State& state)
{
    Window window;
    window.fill(1000);
    // Sent before the loop, so that the timed calls find an interim result already in place.
    window.rows.handleTranslationPartial(QStringLiteral("Now"), QStringLiteral("现在"));
    QCoreApplication::processEvents();
    QString text = QStringLiteral("Now");
    int i = 0;
    for (auto _ : state) {
        text += QStringLiteral(" word");
        // Keeps the text bounded: i = 1 gives "Now word", i = 39 has 39 words after "Now", i = 40
        // is "Now" alone again. The cost of a pass thus does not grow with the number of
        // iterations.
        if (++i % 40 == 0)
            text = QStringLiteral("Now");
        window.rows.handleTranslationPartial(text, QStringLiteral("现在") + QString::number(i));
        // Delivers the pending layout requests alone, so that layout falls inside the measured
        // time; other posted events stay queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    state.counters["rows"] = window.rows.count();
}
BENCHMARK(BM_InterimReplaceWith1000Rows)->Unit(benchmark::kMillisecond);

void BM_MemoryPer1000Rows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* window = new Window();
        QCoreApplication::processEvents();
        // Read after the new window's own events have run, so that its set-up is not counted with
        // the rows.
        const long before = heapBytes();
        state.ResumeTiming();
        window->fill(1000);
        state.PauseTiming();
        QCoreApplication::processEvents();
        // Must be read before the window is deleted. Each pass overwrites the counter, so the last
        // one is reported.
        state.counters["bytes_per_1000_rows"] = double(heapBytes() - before);
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MemoryPer1000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.widgets = true;
    setup.platform = "offscreen";
    return setup;
}
