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

#include "picture/PictureHistoryStore.h"
#include "picture/PictureHistoryView.h"
#include "picture/PictureImageCodec.h"
#include "picture/PictureTanslateHistroyCell.h"
#include "platform/core/Defaults.h"
#include "records/UserBaseModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 500;

// A 512 x 512 picture: its uncompressed TIFF form is 1 MB.
QImage onePicture(int seed)
{
    QImage image(512, 512, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 160, 230));
    QPainter p(&image);
    p.fillRect(QRect(64, 200, 384, 112), Qt::white);
    p.setPen(Qt::red);
    p.drawText(QRect(64, 200, 384, 112), Qt::AlignCenter, QStringLiteral("译文 %1").arg(seed));
    return image;
}

void storeHistory()
{
    UserBaseModel user;
    user.userId = QStringLiteral("900");
    UserBaseModel::store(user);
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
    Defaults::instance().setValue(PictureHistoryStore::key(), array);
}

QString& homePath()
{
    static QString path;
    return path;
}

// A data folder of its own for each use, inside the bench's temporary
// folder, with the records stored anew in their earlier form.
void freshStore()
{
    static int n = 0;
    const QString data = homePath() + QStringLiteral("/data-%1").arg(++n);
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
    list.setDataArr(PictureHistoryStore::rows());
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
        QThreadPool::globalInstance()->waitForDone(5);
    }
    thumbnailsMs += clock.elapsed();
    list.removeFromSuperview();
    QCoreApplication::processEvents();
    return seconds;
}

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
        PictureHistoryView list;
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
    PictureHistoryView list;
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

int main(int argc, char** argv)
{
    QTemporaryDir home;
    homePath() = home.path();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    QApplication app(argc, argv);
    Defaults::instance().reload();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
