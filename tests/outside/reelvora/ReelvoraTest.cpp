// The back-end's own pieces: its fixed formats, the audio codecs, the silent devices, record files.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>
#include <random>
#include <vector>

#include "AudioCodec.h"
#include "AudioDevice.h"
#include "Formats.h"
#include "PictureConverter.h"
#include "PlayHandle.h"
#include "RecordFile.h"
#include "TempDir.h"
#include "VideoDecoder.h"
#include "netcommon/FrameTypes.h"
#include "Timing.h"
#include "reelvora/reelvora.h"
#include "WaitUntil.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace reelvora {
namespace {

// A 440 Hz tone sampled at 8000 Hz, about 18 samples to a period. The amplitude must stay within
// the 16-bit range, as the cast does not clamp.
std::vector<int16_t> Sine(size_t count, double amplitude) {
    std::vector<int16_t> pcm(count);
    for (size_t i = 0; i < count; ++i)
        pcm[i] = static_cast<int16_t>(amplitude * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 8000.0));
    return pcm;
}

// Compares reference[i] with decoded[i + delay] as far as both reach. Noise is counted as at least
// 1.0, so identical input does not divide by zero. A signal with 1000 times the energy of the
// noise gives 30 dB.
double SignalToNoiseDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded, size_t delay) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i + delay < decoded.size() && i < reference.size(); ++i) {
        const double s = reference[i];
        const double d = decoded[i + delay] - s;
        signal += s * s;
        noise += d * d;
    }
    return 10.0 * std::log10(signal / std::max(noise, 1.0));
}

// Each codec's round trip keeps the tone: G.711 within its 8-bit companding error (about 38 dB for a
// loud tone), the ADPCM codecs within theirs.
TEST(ReelvoraAudioCodec, PcmRoundTripsWithinTheCodecsError) {
    struct Case {
        int codec;
        double minSnrDb;
    };
    // The limits sit below what each codec should reach, so they catch a broken round trip, such
    // as swapped codecs or lost samples, and not small differences in rounding.
    for (const Case& c :
         {Case{kAudioAlaw, 30.0}, Case{kAudioUlaw, 30.0}, Case{kAudioG726, 15.0}, Case{kAudioImaAdpcm, 15.0}}) {
        CAudioEncoder encoder;
        ASSERT_TRUE(encoder.Open(c.codec)) << c.codec;
        const auto pcm = Sine(8000, 12000.0);
        std::vector<uint8_t> encoded;
        // Fed in capture-sized blocks; each frame the encoder yields is decoded on its own.
        std::vector<std::vector<uint8_t>> frames;
        // 320 samples are 640 bytes, or 40 ms. The 8000 samples make exactly 25 blocks, so the
        // span never passes the end of pcm. An empty output is no error: the encoder is holding
        // samples back for a later frame.
        for (size_t at = 0; at < pcm.size(); at += 320) {
            std::vector<uint8_t> out;
            ASSERT_TRUE(
                encoder.Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(pcm.data() + at), 640), out));
            if (!out.empty()) frames.push_back(out);
        }
        ASSERT_FALSE(frames.empty()) << c.codec;
        // G.711 turns each 16-bit sample into one byte, so a block of 320 samples becomes 320
        // bytes.
        if (c.codec == kAudioAlaw || c.codec == kAudioUlaw) {
            EXPECT_EQ(frames.front().size(), 320u);
        }
        // At four bits a sample, 256 bytes hold more than one 320-sample block, so this codec has
        // to gather input over several Encode calls.
        if (c.codec == kAudioImaAdpcm) {
            EXPECT_EQ(frames.front().size(), 256u);
        }

        // The decoder is opened from the serialized head, not from the encoder's own struct, so
        // the bytes alone must carry all it needs.
        uint8_t head[kAudioHeadBytes];
        BuildAudioHead(encoder.Head(), head);
        auto parsed = ParseAudioHead(head);
        ASSERT_TRUE(parsed.has_value()) << c.codec;
        CAudioDecoder decoder;
        ASSERT_TRUE(decoder.Open(*parsed));
        std::vector<int16_t> decoded;
        for (const auto& frame : frames) ASSERT_TRUE(decoder.Decode(frame, decoded)) << c.codec;
        // Decode appends, so the vector holds the whole tone. The bound is well under 8000 because
        // samples that do not fill a last frame stay in the encoder.
        ASSERT_GT(decoded.size(), 4000u) << c.codec;
        // Skip the first 40 ms: the adaptive codecs start from a zero step.
        std::vector<int16_t> ref(pcm.begin() + 320, pcm.end());
        // Both sides skip the same 320 samples, so they remain aligned and the delay passed below
        // is 0.
        std::vector<int16_t> got(decoded.begin() + 320, decoded.end());
        EXPECT_GT(SignalToNoiseDb(ref, got, 0), c.minSnrDb) << "codec " << c.codec;
    }
}

TEST(ReelvoraFormats, HeadsAreCheckedFieldByField) {
    uint8_t head[kAudioHeadBytes];
    BuildAudioHead(*AudioHeadFor(kAudioUlaw), head);
    EXPECT_TRUE(ParseAudioHead(head).has_value());
    EXPECT_FALSE(ParseAudioHead(std::span<const uint8_t>(head, 15)).has_value());  // short
    head[4] = 77;
    EXPECT_FALSE(ParseAudioHead(head).has_value());  // unknown codec
    EXPECT_FALSE(AudioHeadFor(0).has_value());

    // No audio rate is set here, yet 8000 has to come back from the parsed head.
    StreamHead stream;
    stream.video = VideoCodec::H265;
    stream.width = 1280;
    stream.height = 720;
    stream.audioCodec = kAudioG726;
    uint8_t bytes[kStreamHeadBytes];
    BuildStreamHead(stream, bytes);
    auto parsed = ParseStreamHead(bytes);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->video, VideoCodec::H265);
    EXPECT_EQ(parsed->width, 1280);
    EXPECT_EQ(parsed->audioCodec, kAudioG726);
    EXPECT_EQ(parsed->audioRate, 8000);
    EXPECT_FALSE(ParseStreamHead(std::span<const uint8_t>(bytes, 39)).has_value());

    // The byte after the start code tells the codecs apart. For H.264 the type is its low five
    // bits: 0x67 gives 7 and 0x09 gives 9. For H.265 it is the six bits above the lowest: 0x40
    // gives 32. Start codes of three and of four bytes both have to be found.
    const uint8_t avcSps[] = {0, 0, 0, 1, 0x67, 0x42};
    const uint8_t avcAud[] = {0, 0, 1, 0x09, 0xF0};
    const uint8_t hevcVps[] = {0, 0, 0, 1, 0x40, 0x01};
    const uint8_t none[] = {1, 2, 3, 4};
    EXPECT_EQ(SniffVideoCodec(avcSps), VideoCodec::H264);
    EXPECT_EQ(SniffVideoCodec(avcAud), VideoCodec::H264);
    EXPECT_EQ(SniffVideoCodec(hevcVps), VideoCodec::H265);
    EXPECT_EQ(SniffVideoCodec(none), VideoCodec::None);
}

// A flat YUV 4:2:0 picture of the given size and sample values.
std::unique_ptr<AVFrame, void (*)(AVFrame*)> FlatPicture(int width, int height, int format, uint8_t y, uint8_t u,
                                                         uint8_t v) {
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    frame->width = width;
    frame->height = height;
    frame->format = format;
    // Size and format must be set before this call, which sizes the planes from them. Rows may be
    // padded, so linesize can be larger than the width.
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    const uint8_t values[3] = {y, u, v};
    // Fills whole rows, padding included. Chroma rows are rounded up, so a picture 77 rows high
    // has 39 of them in each chroma plane.
    for (int plane = 0; plane < 3; ++plane)
        std::memset(frame->data[plane], values[plane],
                    static_cast<size_t>(frame->linesize[plane]) * (plane == 0 ? height : (height + 1) / 2));
    return frame;
}

// The scalers are made once for a source and a target and kept while neither changes (colour values do not
// count); every pixel is written, opaque, in the picture's colour whether it is reduced, enlarged or kept.
TEST(ReelvoraPictureConverter, KeepsItsScalersUntilSourceOrTargetChanges) {
    CPictureConverter converter;
    // In limited-range YUV the values 81, 90, 240 are pure red, so a BGRA pixel should come out
    // near 0, 0, 255, 255.
    auto red = FlatPicture(64, 48, AV_PIX_FMT_YUV420P, 81, 90, 240);
    std::vector<uint8_t> out(32 * 24 * 4);
    ColorParams neutral;
    ASSERT_TRUE(converter.PrepareBgra(red.get(), 32, 24, neutral));
    // Taken as the baseline rather than compared with a fixed number, because one conversion may
    // need more than one scaler.
    const int first = converter.ScalersMade();
    EXPECT_GE(first, 1);
    for (int i = 0; i < 20; ++i) {
        std::fill(out.begin(), out.end(), 0);
        ASSERT_TRUE(converter.PrepareBgra(red.get(), 32, 24, neutral));
        converter.ToBgra(red.get(), out.data(), 32 * 4);
    }
    EXPECT_EQ(converter.ScalersMade(), first);

    ColorParams grey;
    // Without saturation the red picture must turn grey. Bytes 2 and 1 of a BGRA pixel are red and
    // green, which may then differ only by rounding.
    grey.saturation = 0;
    ASSERT_TRUE(converter.PrepareBgra(red.get(), 32, 24, grey));
    converter.ToBgra(red.get(), out.data(), 32 * 4);
    EXPECT_NEAR(out[2], out[1], 2);
    EXPECT_EQ(converter.ScalersMade(), first);  // new colours, same scalers

    struct Change {
        const char* what;
        int width, height, format, targetWidth, targetHeight;
    };
    // Each row changes one thing from the state before it: the target size, the target size again,
    // the source size, then the source format. A count that fails to rise therefore points to the
    // one change that was missed.
    const Change changes[] = {{"kept size", 64, 48, AV_PIX_FMT_YUV420P, 64, 48},
                              {"enlarged", 64, 48, AV_PIX_FMT_YUV420P, 131, 97},
                              {"source size", 32, 24, AV_PIX_FMT_YUV420P, 131, 97},
                              {"source format", 32, 24, AV_PIX_FMT_YUVJ420P, 131, 97}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        auto picture = FlatPicture(change.width, change.height, change.format, 81, 90, 240);
        const int before = converter.ScalersMade();
        // Neutral runs twice to cover both a new scaler and a reused one; grey then runs on the
        // same scalers with other colours.
        for (const ColorParams& colors : {neutral, neutral, grey}) {
            std::vector<uint8_t> target(static_cast<size_t>(change.targetWidth) * change.targetHeight * 4, 0);
            ASSERT_TRUE(converter.PrepareBgra(picture.get(), change.targetWidth, change.targetHeight, colors));
            converter.ToBgra(picture.get(), target.data(), change.targetWidth * 4);
            for (size_t i = 0; i < target.size(); i += 4) {
                ASSERT_EQ(target[i + 3], 255) << i;
                if (colors.IsNeutral()) {
                    // YUVJ420P is full range, so the same samples make a duller red, about 238
                    // with 14 of green, where limited range gives about 255 and 0. The bounds are
                    // looser for that format.
                    ASSERT_GE(target[i + 2], change.format == AV_PIX_FMT_YUVJ420P ? 200 : 250) << i;  // red
                    ASSERT_LE(target[i + 1], change.format == AV_PIX_FMT_YUVJ420P ? 80 : 4) << i;
                } else {
                    ASSERT_NEAR(target[i + 2], target[i + 1], 2) << i;  // grey
                }
            }
        }
        EXPECT_GT(converter.ScalersMade(), before);
    }
    const int made = converter.ScalersMade();
    std::vector<uint8_t> bgr(64 * 48 * 3);
    EXPECT_TRUE(converter.ToBgr24(red.get(), bgr.data(), 64 * 3));  // target format
    EXPECT_EQ(converter.ScalersMade(), made + 1);
    // A target without width must be refused by the prepare step, before there is anything to
    // convert.
    EXPECT_FALSE(converter.PrepareBgra(red.get(), 0, 24, neutral));
}

// swscale's converters write blocks of pixels: a width that is not a multiple of the block must still end at the
// last row's last pixel, whatever buffer the caller gave (the surface's own, exactly rows times stride).
TEST(ReelvoraPictureConverter, ConversionsNeverWriteBeyondTheLastRow) {
    // The 256 bytes behind each picture hold this value, and any write past the last row shows up
    // as a changed byte.
    constexpr uint8_t kCanary = 0xA5;
    auto source = FlatPicture(352, 288, AV_PIX_FMT_YUV420P, 81, 90, 240);
    // 480 is a multiple of 32; 472 and 200 are multiples of 8 but not of 16; 479, 203 and 33 are
    // odd. Between them they leave remainders of different lengths at the row end.
    for (const int width : {480, 479, 472, 203, 200, 33}) {
        SCOPED_TRACE(width);
        const int height = 38;
        CPictureConverter converter;
        std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4 + 256, kCanary);
        ASSERT_TRUE(converter.PrepareBgra(source.get(), width, height, ColorParams{}));
        converter.ToBgra(source.get(), out.data(), width * 4);
        // This is the alpha byte of the last pixel. It would still read 0xA5 if the conversion
        // stopped short, so the test catches writing too little as well as too much.
        EXPECT_EQ(out[static_cast<size_t>(width) * height * 4 - 1], 255);  // the last pixel is written
        for (size_t i = static_cast<size_t>(width) * height * 4; i < out.size(); ++i) ASSERT_EQ(out[i], kCanary) << i;

        // ToBgr24 takes no target size, so the source itself has to be made in the size under
        // test.
        auto picture = FlatPicture(width, height, AV_PIX_FMT_YUV420P, 81, 90, 240);
        std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3 + 256, kCanary);
        ASSERT_TRUE(converter.ToBgr24(picture.get(), bgr.data(), width * 3));
        EXPECT_GE(bgr[static_cast<size_t>(width) * height * 3 - 1], 250);  // red
        for (size_t i = static_cast<size_t>(width) * height * 3; i < bgr.size(); ++i) ASSERT_EQ(bgr[i], kCanary) << i;
    }
}

// The first picture of a fixture clip of tests/data/video, decoded.
std::unique_ptr<AVFrame, void (*)(AVFrame*)> FirstPicture(const std::string& name) {
    // Stays null if the clip is missing or the decoder does not open, so callers must check the
    // result. Without ORVANE_TEST_DATA the path is relative to the working directory.
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> picture(nullptr, [](AVFrame* f) { av_frame_free(&f); });
    const char* data = std::getenv("ORVANE_TEST_DATA");
    std::ifstream in(std::string(data == nullptr ? "tests/data" : data) + "/video/" + name, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The clip's access units each start with a delimiter: the first unit ends where the second one starts.
    size_t end = bytes.size();
    // Starts at 4 to get past the delimiter that opens the first unit. Without a second delimiter
    // the whole clip counts as one unit.
    for (size_t i = 4; i + 4 < bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && (bytes[i + 3] & 0x1F) == 9) {
            // A zero before the three-byte match belongs to a four-byte start code. If 00 00 00 01
            // 09 begins at offset 500, the match is at 501 and the unit ends at 500.
            end = bytes[i - 1] == 0 ? i - 1 : i;
            break;
        }
    }
    CVideoDecoder decoder;
    if (bytes.empty() || !decoder.Open(VideoCodec::H264)) return picture;
    const auto keep = [&](const AVFrame* frame) {
        // Only the first picture is kept. The clone holds its own reference to the data, so it
        // stays valid after the callback and after the decoder is gone.
        if (!picture) picture.reset(av_frame_clone(frame));
    };
    decoder.Decode(std::span<const uint8_t>(bytes.data(), end), 0, keep);
    // A decoder may hold a picture back until more input comes; draining makes it hand over the
    // one from this single unit.
    decoder.Drain(keep);
    return picture;
}

// Both buffers must be BGRA of the same size. Alpha is left out because it is constant and would
// flatter the result. Equal pictures give 99 instead of a division by zero. A difference of 1 in
// every sample gives about 48 dB; the 35 dB asked for below corresponds to an average error of
// about 4.5 levels.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3) continue;  // alpha
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
        ++count;
    }
    return sum == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * double(count) / sum);
}

// The cheap path (scale in YUV, then swscale's unscaled converter) against the one-step conversion it replaced
// (fast bilinear straight into RGB) on the known pictures: no visible difference (PSNR at least 35 dB).
TEST(ReelvoraPictureConverter, TheTwoStepPathLooksLikeTheOneStepConversion) {
    struct Case {
        const char* clip;
        int width, height;
    };
    // Cells of a 1920 x 1080 pane in the grid's layouts, and odd sizes.
    std::vector<Case> cases;
    for (const char* clip : {"quadrants_cif.h264", "quadrants_d1.h264"}) {
        // The pane is divided by the same number both ways, so 3 gives 640x360 and 8 gives
        // 240x135. With the six sizes below, that makes 13 cases for each clip.
        for (const int perRow : {1, 2, 3, 4, 6, 8, 10}) cases.push_back({clip, 1920 / perRow, 1080 / perRow});
        // These mix odd and even widths and heights, since chroma at half resolution has to be
        // rounded when a side is odd.
        for (const auto& [w, h] : {std::pair{123, 77}, {124, 77}, {123, 78}, {203, 151}, {202, 150}, {479, 271}})
            cases.push_back({clip, w, h});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " to " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto picture = FirstPicture(c.clip);
        ASSERT_TRUE(picture);
        const size_t bytes = static_cast<size_t>(c.width) * c.height * 4;
        std::vector<uint8_t> fast(bytes);
        // A new converter for each case, so no scaler left from the previous size can affect the
        // result.
        CPictureConverter converter;
        ASSERT_TRUE(converter.PrepareBgra(picture.get(), c.width, c.height, ColorParams{}));
        converter.ToBgra(picture.get(), fast.data(), c.width * 4);

        std::vector<uint8_t> oneStep(bytes);
        // The reference goes straight from the decoded format to BGRA in one swscale call, with
        // the same source picture and target size as the path under test.
        SwsContext* reference =
            sws_getContext(picture->width, picture->height, static_cast<AVPixelFormat>(picture->format), c.width,
                           c.height, AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        ASSERT_NE(reference, nullptr);
        uint8_t* planes[4] = {oneStep.data(), nullptr, nullptr, nullptr};
        int strides[4] = {c.width * 4, 0, 0, 0};
        sws_scale(reference, picture->data, picture->linesize, 0, picture->height, planes, strides);
        sws_freeContext(reference);
        EXPECT_GE(Psnr(fast, oneStep), 35.0);
    }
}

TEST(ReelvoraRecordFile, DamagedTailEndsTheIndex) {
    testsupport::TempDir temp;
    const std::string path = (temp / "r.kvid").string();
    {
        CRecordWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str()));
        const uint8_t data[100] = {};
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer.WriteFrame(data, sizeof data, kReelvoraFrameVideo, i, 0, 1, 10));
        EXPECT_FALSE(writer.SetUserHead(data, 4));  // only before the first frame
        ASSERT_TRUE(writer.Close());
    }
    // Cut the last frame in half and claim an absurd length in a fourth head.
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    // The file head takes 64 bytes and each frame 124, a 24-byte head plus 100 bytes of data. The
    // cut at 372 leaves the third frame its head and only 36 of its 100 bytes.
    ASSERT_EQ(ftruncate(fileno(f), 64 + 2 * 124 + 60), 0);
    std::fclose(f);
    CRecordReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    // The index lists only frames that are there in full, while the head still gives the count
    // written at Close. A reader must therefore go by the index and not by frameCount.
    EXPECT_EQ(reader.Index().size(), 2u);
    EXPECT_EQ(reader.Head().frameCount, 3u);
    std::vector<uint8_t> data;
    EXPECT_TRUE(reader.ReadFrame(1, data));
    EXPECT_EQ(data.size(), 100u);
    EXPECT_FALSE(reader.ReadFrame(2, data));

    uint8_t bad[kRecFileHeadBytes] = {'K', 'V', 'R', 'F', 1};
    // One more than the largest user head allowed, so a damaged length is turned down before
    // anything relies on it.
    WriteU32(bad + 8, kRecMaxUserHeadBytes + 1);
    EXPECT_FALSE(ParseRecFileHead(bad).has_value());
}

// The record file a playback download writes: the preamble's local begin time, the stream's frame types as the
// back-end numbers them, times from the stamps (a data frame has none), heads of 32 or 16 bytes.
TEST(ReelvoraRecordFile, ReadsThePlaybackDownloadLayout) {
    std::vector<uint8_t> file(kDownPreambleBytes, 0);
    WriteU32(file.data(), kDownHeadMark);
    WriteU32(file.data() + 4, 8);
    // Two times of six bytes each: year, month, day, hour, minute, second. 0xDE is the low byte of
    // 2014 (0x07DE), so they read 18 April 2014, 01:00 and 02:00.
    const uint8_t times[12] = {0xDE, 4, 18, 1, 0, 0, 0xDE, 4, 18, 2, 0, 0};
    std::memcpy(file.data() + 37, times, sizeof times);
    // Appends one frame: a zeroed head with the type at 0, the length at 4 and the stamp at
    // stampAt, where 0 means no stamp. Each payload byte equals the length, so 40 bytes of value
    // 40 follow the first head, and a read from the wrong offset shows up in the data.
    const auto add = [&](uint32_t type, size_t head, size_t stampAt, uint64_t stamp, size_t length) {
        std::vector<uint8_t> frame(head + length, static_cast<uint8_t>(length));
        std::fill(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(head), 0);
        WriteU32(frame.data(), type);
        WriteU32(frame.data() + 4, static_cast<uint32_t>(length));
        if (stampAt != 0) WriteU64(frame.data() + stampAt, stamp);
        file.insert(file.end(), frame.begin(), frame.end());
    };
    // Microseconds since 1970 for 18 April 2014, 01:00 UTC, the same clock reading as the begin
    // time in the preamble. The frame stamped 500000 later is thus still in second 0, and the one
    // 2000000 later in second 2.
    const uint64_t base = 1397782800000000ull;
    add(kFrameTypeKey, 32, 16, base, 40);
    add(kFrameTypeAudio, 16, 8, base + 500000, 10);
    add(kFrameTypeData, 16, 0, 0, 7);
    add(kFrameTypeOther, 32, 16, base + 2000000, 20);
    add(kFrameTypeKey, 32, 16, base + 3000000, 30);
    // The last frame keeps 25 of its 30 payload bytes, so it must not appear in the index, and
    // four entries remain of the five added.
    file.erase(file.end() - 5, file.end());  // the last frame cut short

    testsupport::TempDir temp;
    const std::string path = (temp / "down.rec").string();
    testsupport::WriteFile(path, std::string(file.begin(), file.end()));
    CRecordReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    EXPECT_EQ(reader.FramesOffset(), static_cast<long>(kDownPreambleBytes));
    struct Expected {
        int type;
        uint32_t length;
        int64_t seconds;
        long headOffset;
    };
    // Each offset adds the head and payload of the frame before: 32 + 40 = 72, 16 + 10 = 26, 16 +
    // 7 = 23. The data frame has no stamp and is still expected at second 0. The download's type
    // numbers must arrive as the back-end's own.
    const Expected expected[] = {{kReelvoraFrameVideoKey, 40, 0, 512},
                                 {kReelvoraFrameAudio, 10, 0, 512 + 72},
                                 {kReelvoraFrameData, 7, 0, 512 + 72 + 26},
                                 {kReelvoraFrameVideo, 20, 2, 512 + 72 + 26 + 23}};
    ASSERT_EQ(reader.Index().size(), std::size(expected));
    std::vector<uint8_t> data;
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& entry = reader.Index()[i];
        EXPECT_EQ(entry.head.type, expected[i].type);
        EXPECT_EQ(entry.head.length, expected[i].length);
        EXPECT_EQ(reader.SecondsFromBegin(entry.head.seconds), expected[i].seconds);
        EXPECT_EQ(entry.headOffset, expected[i].headOffset);
        ASSERT_TRUE(reader.ReadFrame(i, data));
        EXPECT_EQ(data, std::vector<uint8_t>(expected[i].length, static_cast<uint8_t>(expected[i].length)));
    }
    uint8_t info[64];
    reader.FileInfo(info);
    // The day of the week is copied from the result, so that field is not tested; the other six
    // are.
    const uint16_t begin[7] = {2014, 4, ReadU16(info + 4), 18, 1, 0, 0};  // day of week as the calendar says
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ReadU16(info + 2 * i), begin[i]) << i;
    EXPECT_EQ(ReadU32(info + 16), 4u);
}

// Only a regular file is read or written: a FIFO would block the open until the other side came (forever, for a
// path nobody uses), and a folder or a device is no record file.
TEST(ReelvoraRecordFile, OnlyRegularFilesAreOpened) {
    testsupport::TempDir temp;
    const std::string fifo = (temp / "pipe.kvid").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const bool write : {false, true}) {
        // The devices are chosen so that a plain open would succeed, for reading on one and for
        // writing on the other. The refusal has to come from the kind of file.
        for (const std::string& path : {fifo, temp.Path().string(), std::string(write ? "/dev/null" : "/dev/zero")}) {
            SCOPED_TRACE((write ? "writer " : "reader ") + path);
            // Runs on a thread of its own, because an open that blocks on the FIFO could not be
            // interrupted from here.
            auto opened = std::async(std::launch::async, [&] {
                if (write) {
                    CRecordWriter writer;
                    return writer.Open(path.c_str());
                }
                CRecordReader reader;
                return reader.Open(path.c_str());
            });
            if (opened.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
                ADD_FAILURE() << "the open blocks";
                // Opening the opposite end frees the blocked thread. Without it get() below would
                // wait forever, and so would the destructor of a future made by std::async.
                const int other = ::open(path.c_str(), write ? O_RDONLY : O_WRONLY);  // lets it go
                if (other >= 0) ::close(other);
            }
            EXPECT_FALSE(opened.get());
        }
    }
    // A regular file is still written and read back.
    const std::string file = (temp / "kept.kvid").string();
    CRecordWriter writer;
    ASSERT_TRUE(writer.Open(file.c_str()));
    const uint8_t frame[4] = {1, 2, 3, 4};
    ASSERT_TRUE(writer.WriteFrame(frame, sizeof frame, kReelvoraFrameVideoKey, 0, 0, 1, 1000));
    ASSERT_TRUE(writer.Close());
    CRecordReader reader;
    ASSERT_TRUE(reader.Open(file.c_str()));
    EXPECT_EQ(reader.Index().size(), 1u);
}

// Untrusted bytes through every parser and into a play handle: nothing crashes or reads out of bounds
// (the sanitizers watch), and the handle keeps consuming its buffer.
TEST(ReelvoraRobustness, GarbageNeverCrashes) {
    // The seed is fixed, so a round that fails produces the same bytes on the next run.
    std::mt19937 random(12345);
    testsupport::TempDir temp;
    const std::string path = (temp / "garbage.kvid").string();
    // One handle takes the input of all rounds, so damage done by an early frame can still surface
    // in a later one.
    CPlayHandle play;
    ASSERT_EQ(play.OpenStream(1 << 20, 0), 0);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes(random() % 300);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        // Every third round of sufficient size starts with a known mark, so that the parsers get
        // beyond their first check and into the fields. Odd rounds get the stream mark, even
        // rounds the record file mark.
        if (round % 3 == 0 && bytes.size() >= 8)
            std::memcpy(bytes.data(), round % 2 ? "KVSH\x01\x00" : "KVRF\x01\x00", 6);
        (void)ParseStreamHead(bytes);
        (void)ParseAudioHead(bytes);
        (void)ParseRecFileHead(bytes);
        (void)ParseRecFrameHead(bytes);
        (void)SniffVideoCodec(bytes);
        // Every tenth round also goes through a file. Rounds 0, 30, 60 and so on are multiples of
        // three and even, so those long enough carry the record file mark and get further into the
        // reader.
        if (round % 10 == 0) {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
            CRecordReader reader;
            if (reader.Open(path.c_str())) {
                std::vector<uint8_t> data;
                // The results are ignored on purpose: a failed read is fine here, a crash is not.
                for (size_t i = 0; i < reader.Index().size(); ++i) reader.ReadFrame(i, data);
            }
        }
        // An empty buffer still goes through the parsers above, but is not fed to the play handle.
        if (bytes.empty()) continue;
        const int types[] = {kReelvoraFrameHead, kReelvoraFrameVideoKey, kReelvoraFrameVideo, kReelvoraFrameAudio,
                             kReelvoraFrameData};
        play.InputFrameData(bytes.data(), static_cast<int>(bytes.size()), types[round % 5], round * 40, 0);
        if (round % 7 == 0) play.InputStreamData(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Starts at -1, so the 0 expected at the end can only have come from the handle. It shows that
    // the garbage was consumed and did not block the queue.
    int waiting = -1;
    testsupport::WaitUntil([&] {
        play.GetVideoFrameNum(&waiting);
        return waiting == 0;
    });
    EXPECT_EQ(waiting, 0);
}

// No sound device here: the silent devices stand in, paced like real ones.
TEST(ReelvoraAudioDevice, SilentDevicesWhenNoneExists) {
    // The scale holds for the whole process, so the test sets it back to 1.0 at its end for the
    // tests that follow.
    SetTimingScale(0.05);
    {
        CAudioOutput output;
        // Written to hold on machines with and without sound hardware: the silent device must be
        // in use exactly when no real one exists.
        EXPECT_EQ(output.UsesSilentDevice(), !HasOutputDevice());
        const auto pcm = Sine(kAudioBlockSamples * 3, 1000.0);
        output.SetVolume(150);
        // Volume is limited to 100, so 150 is cut down and not refused.
        EXPECT_EQ(output.Volume(), 100);
        output.Write(pcm.data(), pcm.size());
        // Waits for at least the samples written and then asks for exactly that number, so playing
        // on after the data ends must not raise the count.
        testsupport::WaitUntil([&] { return output.SamplesPlayed() >= pcm.size(); });
        EXPECT_EQ(output.SamplesPlayed(), pcm.size());
    }
    // These stand outside the block so that they outlive the input, whose callback uses them from
    // its own thread.
    std::mutex lock;
    std::condition_variable changed;
    int blocks = 0;
    {
        CAudioInput input([&](const int16_t* samples, size_t count) {
            EXPECT_EQ(count, static_cast<size_t>(kAudioBlockSamples));
            // A real microphone may deliver anything, so zero samples are required only of the
            // silent device.
            if (!HasInputDevice()) {
                EXPECT_EQ(samples[0], 0);
            }
            std::lock_guard<std::mutex> guard(lock);
            ++blocks;
            changed.notify_all();
        });
        EXPECT_EQ(input.UsesSilentDevice(), !HasInputDevice());
        // Declared after the input and therefore destroyed before it: the mutex is free again when
        // the input shuts down, and a callback waiting for it can finish.
        std::unique_lock<std::mutex> wait(lock);
        // Three blocks show that the device keeps delivering and does not stop after the first
        // one.
        EXPECT_TRUE(changed.wait_for(wait, std::chrono::seconds(20), [&] { return blocks >= 3; }));
    }
    SetTimingScale(1.0);
}

}  // namespace
}  // namespace reelvora
