/*
 * Cuts H.264 clips into access units and runs them either through bare libavcodec or into a framix
 * play handle, so that the CPU cost of both can be compared. LoadAccessUnits gives the units that
 * PlainDecodeCpu and FeedClip take. Both repeat the clip as often as Repeats says, which keeps
 * their work equal for the same stream count. PlainDecodeCpu measures its own CPU time, while a
 * caller of FeedClip has to read ProcessCpuSeconds before and after.
 */
#include "BenchVideo.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace bench {

std::vector<AccessUnit> LoadAccessUnits(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<size_t> starts;
    // The low five bits of the byte after a start code are the NAL type, and 9 is the access unit
    // delimiter. Only four-byte start codes count here, and bytes ahead of the first delimiter are
    // dropped.
    for (size_t i = 0; i + 4 < data.size(); ++i)
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 0 && data[i + 3] == 1 && (data[i + 4] & 0x1F) == 9)
            starts.push_back(i);
    std::vector<AccessUnit> units;
    for (size_t s = 0; s < starts.size(); ++s) {
        const size_t end = s + 1 < starts.size() ? starts[s + 1] : data.size();
        AccessUnit unit;
        unit.bytes.assign(data.begin() + static_cast<long>(starts[s]), data.begin() + static_cast<long>(end));
        // Looking for the three-byte start code finds the four-byte one as well. NAL type 5 is an
        // IDR slice, for example 0x65 & 0x1F = 5, and the first one found ends the search.
        for (size_t i = 0; i + 3 < unit.bytes.size() && !unit.key; ++i)
            unit.key = unit.bytes[i] == 0 && unit.bytes[i + 1] == 0 && unit.bytes[i + 2] == 1 &&
                       (unit.bytes[i + 3] & 0x1F) == 5;
        units.push_back(std::move(unit));
    }
    return units;
}

std::string BenchVideoFolder(const char* buildDefault) {
    const char* folder = std::getenv("ORVANE_BENCH_VIDEO");
    return folder != nullptr ? folder : buildDefault;
}

namespace {
void PlainDecode(const std::vector<AccessUnit>& units, bool paced) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    // One decoding thread per context, so the number of streams alone sets the number of threads
    // at work.
    context->thread_count = 1;
    context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto start = std::chrono::steady_clock::now();
    int stamp = 0;
    for (const auto& unit : units) {
        // Each deadline is counted from the start of the pass, so decoding time does not add up to
        // a drift: unit 25 is due at 1000 ms.
        if (paced) std::this_thread::sleep_until(start + std::chrono::milliseconds(stamp));
        stamp += 40;
        // The packet's own buffer has the padding that libavcodec's readers need past the data,
        // which the unit's vector lacks.
        av_new_packet(packet, static_cast<int>(unit.bytes.size()));
        std::memcpy(packet->data, unit.bytes.data(), unit.bytes.size());
        avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        while (avcodec_receive_frame(context, frame) >= 0) av_frame_unref(frame);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}
}  // namespace

double PlainDecodeCpu(const std::vector<AccessUnit>& units, int streams, bool paced) {
    // The clock covers all threads of the process, so the difference sums every stream but also
    // takes in whatever else runs meanwhile. Paced sleeping costs next to nothing.
    const double start = ProcessCpuSeconds();
    std::vector<std::thread> threads;
    for (int s = 0; s < streams; ++s)
        threads.emplace_back([&] {
            for (int r = 0; r < Repeats(streams); ++r) PlainDecode(units, paced);
        });
    for (auto& t : threads) t.join();
    return ProcessCpuSeconds() - start;
}

void FeedClip(DecoderHandle* play, const std::vector<AccessUnit>& units, int streams, bool paced) {
    int keyType = 0, otherType = 0;
    FRAMIX_GetFrmType(nullptr, 0x63643000, &keyType);
    FRAMIX_GetFrmType(nullptr, 0x63643100, &otherType);
    const auto start = std::chrono::steady_clock::now();
    // The stamp runs on through the repeats instead of starting again: with 250 units the second
    // round begins at 10000 ms.
    int stamp = 0;
    for (int r = 0; r < Repeats(streams); ++r) {
        for (const AccessUnit& unit : units) {
            if (paced) std::this_thread::sleep_until(start + std::chrono::milliseconds(stamp));
            // A full stream buffer (-7) takes the frame once the decoder has made room.
            while (FRAMIX_InputFrameData(play, unit.bytes.data(), static_cast<int>(unit.bytes.size()),
                                         unit.key ? keyType : otherType, stamp, 0) == -7)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stamp += 40;
        }
    }
}

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

int Repeats(int streams) {
    // One stream gives 16 rounds, 4 give 4 and 16 give 1; above 16 the division yields 0 and is
    // raised to 1. The stream count must not be 0.
    return std::max(1, 16 / streams);
}

}  // namespace bench
