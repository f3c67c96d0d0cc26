// The stream-frame scanner of the data connections (CFrameBuffer::NextFrame): bytes scanned per second
// - without a marker (a reader resynchronising after lost bytes): bytes that hold no '@' at all, and random bytes
//   (an '@' every 256 bytes on average, never a whole marker);
// - in a stream of whole frames, handed out and consumed as a reader does (small frames and 4112-byte data frames).
// Each iteration appends one block outside the timed part and times the scan of it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "netcommon/FrameBuffer.h"
#include "netcommon/StreamFrame.h"

using namespace netcommon;

namespace {

constexpr size_t kBlockBytes = 64 * 1024;

std::vector<uint8_t> MarkerFreeBytes(bool withAts) {
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(kBlockBytes);
    for (auto& b : bytes) {
        b = static_cast<uint8_t>(random());
        if (!withAts && b == '@') b = 'A';
    }
    // Random bytes hold no whole marker, but make sure.
    for (size_t i = 0; i + kStreamMarkerSize <= bytes.size(); ++i) {
        if (CStreamFrame::HasMarker(&bytes[i])) bytes[i] = 'A';
    }
    return bytes;
}

// Whole frames of the given length filling the block.
std::vector<uint8_t> Frames(size_t frameLength) {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> frame(frameLength, 0x5A);
    CStreamFrame::Build(frame.data(), kFrameData, static_cast<uint16_t>(frameLength));
    while (bytes.size() + frameLength <= kBlockBytes) bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

void Scan(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    using Clock = std::chrono::steady_clock;
    CFrameBuffer buffer;
    buffer.Allocate(static_cast<int>(kBlockBytes));
    int64_t frames = 0;
    for (auto _ : state) {
        buffer.Reset();
        buffer.Append(bytes.data(), static_cast<int>(bytes.size()));
        const auto start = Clock::now();
        while (auto frame = buffer.NextFrame()) {
            buffer.Consume(*frame);
            ++frames;
        }
        buffer.Compact();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_ScanWithoutAts(benchmark::State& state) {
    Scan(state, MarkerFreeBytes(false));
}
BENCHMARK(BM_ScanWithoutAts)->UseManualTime();

void BM_ScanRandomBytes(benchmark::State& state) {
    Scan(state, MarkerFreeBytes(true));
}
BENCHMARK(BM_ScanRandomBytes)->UseManualTime();

void BM_ScanFrames(benchmark::State& state) {
    Scan(state, Frames(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ScanFrames)->Arg(16)->Arg(256)->Arg(kDataFrameHeadSize + 4096)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
