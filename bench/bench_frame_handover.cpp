// Frame assembly and hand-over: chunks as the sound server delivers them go
// through the recorder's assembly into exact 640-byte frames and on to the
// subscriber of the shared recorder manager. Reports the time from a chunk's
// arrival to each frame's delivery (p50, p99, max) and the allocations made
// per frame on that path (there should be none).
#include "BenchMain.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/audio/fake/FakeAudioInput.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<uint64_t> g_allocations { 0 };
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

void BM_FrameHandover(benchmark::State& state)
{
    const auto chunkBytes = size_t(state.range(0));
    auto input = FakeAudioInput::create();
    PXRecorderManager manager(input->factory());

    std::vector<int64_t> latencies;
    latencies.reserve(4'000'000);
    Clock::time_point chunkArrived;
    uint64_t checksum = 0;
    manager.setAudioDataSubject([&](QByteArrayView frame) {
        checksum += uint8_t(frame[0]) + uint8_t(frame[639]);
        if (latencies.size() < latencies.capacity())
            latencies.push_back(
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - chunkArrived).count());
    });
    if (!manager.recorder().start()) {
        state.SkipWithError("recorder did not start");
        return;
    }
    std::vector<uint8_t> chunk(chunkBytes);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = uint8_t(i);

    const uint64_t allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        chunkArrived = Clock::now();
        input->feed(chunk.data(), chunk.size());
    }
    const uint64_t allocations = g_allocations.load() - allocationsBefore;
    manager.recorder().stop(false);
    benchmark::DoNotOptimize(checksum);

    const size_t frames = latencies.size();
    if (frames == 0)
        return; // a short trial run that did not fill a frame
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) { return double(latencies[std::min(frames - 1, size_t(q * double(frames)))]); };
    state.counters["frames"] = double(frames);
    state.counters["p50_ns"] = at(0.50);
    state.counters["p99_ns"] = at(0.99);
    state.counters["max_ns"] = double(latencies.back());
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chunkBytes));
}

// 640: one frame per chunk; 213: three chunks per frame; 882 and 1764: the
// 20 ms and 40 ms fragments of a server that does not match the frame size;
// 4096: several frames per chunk.
BENCHMARK(BM_FrameHandover)->Arg(640)->Arg(213)->Arg(882)->Arg(1764)->Arg(4096);

}

BenchSetup benchSetup()
{
    return BenchSetup();
}
