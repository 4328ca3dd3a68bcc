// Picture history: opening the list with 500 stored records whose pictures
// are 1 MB each (two per record), from the click to the first painted
// picture of the list; thumbnails are decoded afterwards off the GUI thread.
//  - BM_FirstOpenAfterUpdate: the first open, with the 500 records still in
//    the settings file in their earlier form (pictures inside), as after an
//    update: the pictures move out to files then. Each iteration starts
//    from a data folder of its own.
//  - BM_OpenHistoryToFirstPaint: the opens after that first one.
//
//   build/bench/bench_picture_history [--benchmark_filter=...]
//
// Runs on Qt's offscreen platform with private configuration and data
// folders (a temporary folder, removed at the end).

#include "BenchMain.h"
#include "picture/PictureHistoryView.h"
#include "picture/PictureTanslateHistroyCell.h"
#include "platform/core/Defaults.h"
#include "platform/core/Queue.h"
#include "platform/ui/SystemDesktop.h"
#include "records/PictureHistoryStore.h"
#include "records/PictureImageCodec.h"
#include "records/UserBaseModel.h"
#include "support/TextPicture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QThreadPool>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 500;

// A 512 x 512 picture: its uncompressed TIFF form is 1 MB.
QImage onePicture(int seed)
{
    return TextPicture { .lines = { QStringLiteral("译文 %1").arg(seed) },
        .size = QSize(512, 512),
        .family = QString(),
        .pixelSize = 0,
        .ink = Qt::red,
        .format = QImage::Format_ARGB32,
        .centred = true,
        .paperRect = QRect(64, 200, 384, 112),
        .background = QColor::fromHsv((seed * 37) % 360, 160, 230) }
        .render();
}

void storeHistory()
{
    UserBaseModel user;
    user.userId = QStringLiteral("900");
    UserBaseModel::store(Bench::settings(), user);
    const QString oldText = *PictureImageCodec::encode(onePicture(1));
    const QString newText = *PictureImageCodec::encode(onePicture(2));
    QJsonArray array;
    for (int i = 0; i < kRecords; ++i) {
        PictureHistoryModel record;
        record.timeStr = 1700000000.0 + i;
        record.title = PictureHistoryModel::titleForTime(record.timeStr);
        record.time = QStringLiteral("2024-01-01 10:00:00");
        record.oldImgage = oldText;
        record.newImgage = newText;
        record.sourceText = QStringLiteral("source text %1").arg(i);
        record.resultText = QStringLiteral("译文 %1").arg(i);
        record.form = QStringLiteral("自动检测");
        record.to = QStringLiteral("中文");
        array.append(record.toJson());
    }
    Bench::settings().setValue(PictureHistoryStore::key(Bench::settings()), array);
}

// A data folder of its own for each use, inside the bench's temporary
// folder, with the records stored anew in their earlier form.
void freshStore()
{
    static int n = 0;
    const QString data = Bench::home() + QStringLiteral("/data-%1").arg(++n);
    qputenv("XDG_DATA_HOME", data.toUtf8());
    storeHistory();
}

// One open of the list until painted (seconds); the thumbnails' time after
// it is added to thumbnailsMs.
double openOnce(QWidget& host, PictureHistoryView& list, qint64& thumbnailsMs)
{
    QElapsedTimer clock;
    clock.start();
    list.attachTo(&host);
    list.setDataArr(PictureHistoryStore::rows(Bench::settings()));
    list.reloadData();
    host.repaint();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    // The visible rows' thumbnails arrive from the pool afterwards.
    while (true) {
        QCoreApplication::processEvents();
        bool pending = false;
        for (PictureTanslateHistroyCell* cell : list.visibleCells())
            pending = pending || cell->thumbnailPending();
        if (!pending)
            break;
        Queue::pool().waitForDone(5);
    }
    thumbnailsMs += clock.elapsed();
    list.removeFromSuperview();
    QCoreApplication::processEvents();
    return seconds;
}

// The desktop of the screens measured (they open no panel, quit nothing).
class BenchDesktop : public SystemDesktop {
public:
    void quit() override { }
    void showNotice(const QString&, QWidget*) override { }
};

void BM_FirstOpenAfterUpdate(benchmark::State& state)
{
    QWidget host;
    host.resize(980, 600);
    host.show();
    qint64 thumbnailsMs = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshStore();
        BenchDesktop desktop;
        PictureHistoryView list(desktop, Bench::settings());
        state.ResumeTiming();
        state.SetIterationTime(openOnce(host, list, thumbnailsMs));
        rows = list.numberOfRows();
    }
    state.counters["records"] = rows;
    state.counters["thumbnails_ready_ms"] = benchmark::Counter(double(thumbnailsMs) / double(state.iterations()));
}
BENCHMARK(BM_FirstOpenAfterUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenHistoryToFirstPaint(benchmark::State& state)
{
    QWidget host;
    host.resize(980, 600);
    host.show();
    BenchDesktop desktop;
    PictureHistoryView list(desktop, Bench::settings());
    qint64 thumbnailsMs = 0;
    // The first open, with what it does once, is not counted here.
    freshStore();
    qint64 firstThumbnailsMs = 0;
    openOnce(host, list, firstThumbnailsMs);
    for (auto _ : state)
        state.SetIterationTime(openOnce(host, list, thumbnailsMs));
    state.counters["records"] = list.numberOfRows();
    state.counters["rows_made"] = double(list.visibleCells().size());
    state.counters["thumbnails_ready_ms"] = benchmark::Counter(double(thumbnailsMs) / double(state.iterations()));
}
BENCHMARK(BM_OpenHistoryToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.widgets = true;
    setup.platform = "offscreen";
    setup.forcePlatform = true;
    return setup;
}
