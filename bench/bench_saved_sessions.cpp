// Saved sessions: opening the list with 10,000 stored sessions (until the
// list is painted), and exporting a one-hour recording as WAV compared with
// copying the recording's file.
//
//   build/bench/bench_saved_sessions [--benchmark_filter=...]
//
// Runs on Qt's offscreen platform with a private configuration folder.

#include "BenchMain.h"
#include "BenchSessions.h"
#include "platform/core/Defaults.h"
#include "platform/core/ProcessMemory.h"
#include "platform/ui/SystemDesktop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/PXHistoryListModel.h"
#include "records/SavedSessionList.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "settings/RowTableView.h"
#include "settings/SessionExporter.h"
#include "settings/SubtitleExportVC.h"
#include "settings/SubtitleExportView.h"
#include "speech/audio/RecordingTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sndfile.h>
#include <vector>

namespace {

// The bench's private folder, for its recordings and copies.
QDir scratch()
{
    return QDir(Bench::home());
}

// Resets the peak so that a later reading shows the peak of what follows.
void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void storeSessions(int count)
{
    UserBaseModel user;
    user.userId = QStringLiteral("bench");
    UserBaseModel::store(Bench::settings(), user);
    PersistKeys::historyListKey(Bench::settings()).write(benchSessions(count));
}

// From asking the page to appear (it reads, sorts and shows the stored
// list) until the list has been painted.
// The desktop of the screens measured (they open no panel, quit nothing).
class BenchDesktop : public SystemDesktop {
public:
    void quit() override { }
    void showNotice(const QString&, QWidget*) override { }
};

void BM_OpenListOf10000Sessions(benchmark::State& state)
{
    const int count = int(state.range(0));
    storeSessions(count);
    WindowHost window;
    auto* main = new ViewController();
    main->setPreferredContentSize(QSize(900, 500));
    window.setContentController(main);
    BenchDesktop desktop;
    RecordingTool recordings(RecordingTool::documentsPath());
    auto* page = new SubtitleExportVC(desktop, recordings, Bench::settings(), main);
    page->setGeometry(200, 40, 700, 460);
    page->loadViewIfNeeded();
    page->show();
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page->beginAppearance();
        page->contentView()->mTableView()->viewport()->repaint();
        benchmark::DoNotOptimize(page->contentView()->dataArr.size());
    }
    if (page->contentView()->mTableView()->numberOfRows() != count)
        state.SkipWithError("the list does not show every session");
    state.counters["rows"] = double(count);
}
BENCHMARK(BM_OpenListOf10000Sessions)->Arg(10000)->Unit(benchmark::kMillisecond);

// A one-hour recording as the session recorder writes it: CAF, 16-bit PCM,
// 44.1 kHz, two channels.
QString oneHourRecording()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = scratch().filePath(QStringLiteral("1700000000.caf"));
    SF_INFO info {};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    std::vector<short> block(44100 * 2);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = short((i * 97) % 30000 - 15000);
    for (int second = 0; second < 3600; ++second)
        sf_writef_short(f, block.data(), 44100);
    sf_close(f);
    return path;
}

// The reference: the recording's bytes copied to a new file through a
// buffer, as a program copies a file.
void BM_CopyOneHourRecording(benchmark::State& state)
{
    const QString source = oneHourRecording();
    const QString target = scratch().filePath(QStringLiteral("copy.caf"));
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        QFile::remove(target);
        QFile in(source);
        QFile out(target);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        for (;;) {
            const qint64 n = in.read(buffer.data(), qint64(buffer.size()));
            if (n <= 0)
                break;
            out.write(buffer.data(), n);
        }
        out.close();
    }
    state.counters["MB"] = double(QFile(source).size()) / 1e6;
}
BENCHMARK(BM_CopyOneHourRecording)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same copy through the system's file copy (may copy inside the kernel).
void BM_SystemCopyOneHourRecording(benchmark::State& state)
{
    const QString source = oneHourRecording();
    const QString target = scratch().filePath(QStringLiteral("syscopy.caf"));
    for (auto _ : state) {
        QFile::remove(target);
        QFile::copy(source, target);
    }
}
BENCHMARK(BM_SystemCopyOneHourRecording)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportOneHourRecordingAsWav(benchmark::State& state)
{
    const QString source = oneHourRecording();
    const QString target = scratch().filePath(QStringLiteral("1700000000.wav"));
    const long before = ProcessMemory::peakResidentKiB();
    resetPeakRss();
    const long base = ProcessMemory::peakResidentKiB();
    for (auto _ : state) {
        if (!SessionExporter::writeWav(source, target))
            state.SkipWithError("export failed");
    }
    state.counters["peakRssGrowthKiB"] = double(std::max(0L, ProcessMemory::peakResidentKiB() - base));
    state.counters["peakRssBeforeKiB"] = double(before);
    state.counters["MB"] = double(QFile(target).size()) / 1e6;
}
BENCHMARK(BM_ExportOneHourRecordingAsWav)->Unit(benchmark::kMillisecond)->Iterations(3);
}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.widgets = true;
    setup.platform = "offscreen";
    setup.forcePlatform = true;
    return setup;
}
namespace {
// Reading and decoding the stored list alone (part of opening the list).
void BM_ReadStoredList(benchmark::State& state)
{
    storeSessions(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(SavedSessionList::readStoredHeads(Bench::settings()).size());
}
BENCHMARK(BM_ReadStoredList)->Unit(benchmark::kMillisecond);
}
