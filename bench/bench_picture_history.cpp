// Picture history: opening the list with 500 stored records whose pictures
// are 1 MB each (two per record), from the click to the first painted
// picture of the list; thumbnails are decoded afterwards off the GUI thread.
//
//   build/bench/bench_picture_history [--benchmark_filter=...]
//
// Runs on Qt's offscreen platform with a private configuration folder.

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

void BM_OpenHistoryToFirstPaint(benchmark::State& state)
{
    QWidget host;
    host.resize(980, 600);
    host.show();
    PictureHistoryView list;
    qint64 thumbnailsMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        list.attachTo(&host);
        list.setDataArr(PictureHistoryStore::rows());
        list.reloadData();
        host.repaint();
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);

        state.PauseTiming();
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
        state.ResumeTiming();
    }
    state.counters["records"] = list.numberOfRows();
    state.counters["rows_made"] = double(list.visibleCells().size());
    state.counters["thumbnails_ready_ms"] = benchmark::Counter(double(thumbnailsMs) / double(state.iterations()));
}
BENCHMARK(BM_OpenHistoryToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    QApplication app(argc, argv);
    Defaults::instance().reload();
    storeHistory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
