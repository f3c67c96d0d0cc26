/*
 * Writes a decoded picture to disk as BMP or JPEG. Both writers build the whole file in memory and
 * hand it to WriteAll, which alone touches the file system. The BMP path converts to 24-bit pixels
 * with CPictureConverter and lays out headers and rows by hand, while the JPEG path scales into a
 * full-range 4:2:0 frame for libavcodec's encoder. KeyFrameToBmp puts a temporary decoder in front
 * of the BMP path.
 */
#include "ImageFiles.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "Formats.h"
#include "PictureConverter.h"
#include "VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace reelvora {
namespace {

constexpr size_t kBmpFileHeaderBytes = 14;
constexpr size_t kBmpInfoHeaderBytes = 40;
static_assert(kBmpFileHeaderBytes + kBmpInfoHeaderBytes == 54);

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool WriteAll(const char* path, const uint8_t* data, size_t size) {
    if (path == nullptr || *path == '\0') return false;
    File file(std::fopen(path, "wbe"));
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file.get()) == size;
    // fclose flushes buffered bytes, so a full disk may show up only here. release() comes first
    // so that FileCloser does not close the file a second time.
    return std::fclose(file.release()) == 0 && written;
}

}  // namespace

bool WriteBmpFile(const char* path, const AVFrame* picture) {
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0) return false;
    const int width = picture->width;
    const int height = picture->height;
    const int rowBytes = width * 3;
    // Rounds up to a multiple of 4: a width of 5 gives 15 bytes, and (15 + 3) & ~3 is 16.
    const int paddedRow = (rowBytes + 3) & ~3;
    std::vector<uint8_t> rgb(static_cast<size_t>(rowBytes) * height);
    CPictureConverter converter;
    if (!converter.ToBgr24(picture, rgb.data(), rowBytes)) return false;

    const uint32_t imageBytes = static_cast<uint32_t>(paddedRow) * static_cast<uint32_t>(height);
    const uint32_t offset = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;
    // Zero filled, so row padding and the header fields not set below are already 0.
    std::vector<uint8_t> file(offset + imageBytes, 0);
    uint8_t* p = file.data();
    p[0] = 'B';
    p[1] = 'M';
    WriteU32(p + 2, offset + imageBytes);
    WriteU32(p + 10, offset);
    WriteU32(p + 14, kBmpInfoHeaderBytes);
    WriteU32(p + 18, static_cast<uint32_t>(width));
    WriteU32(p + 22, static_cast<uint32_t>(height));  // positive: bottom-up rows
    WriteU16(p + 26, 1);
    WriteU16(p + 28, 24);
    WriteU32(p + 34, imageBytes);
    // The unit is pixels per metre: 72 / 0.0254 is about 2835.
    WriteU32(p + 38, 2835);  // 72 dpi
    WriteU32(p + 42, 2835);
    for (int y = 0; y < height; ++y) {
        // The converter delivers the top row first, so the order is reversed: with a height of 3,
        // file row 0 takes picture row 2.
        const uint8_t* src = rgb.data() + static_cast<size_t>(height - 1 - y) * rowBytes;
        std::copy(src, src + rowBytes, file.data() + offset + static_cast<size_t>(y) * paddedRow);
    }
    return WriteAll(path, file.data(), file.size());
}

bool WriteJpegFile(const char* path, const AVFrame* picture) {
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (codec == nullptr) return false;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool written = false;
    SwsContext* sws = nullptr;
    if (context != nullptr && frame != nullptr && packet != nullptr) {
        context->width = picture->width;
        context->height = picture->height;
        context->pix_fmt = AV_PIX_FMT_YUVJ420P;
        context->time_base = AVRational{1, 25};
        // Selects a fixed quantiser instead of a bit rate; FF_QP2LAMBDA converts the quantiser 3
        // to the lambda units global_quality uses.
        context->flags |= AV_CODEC_FLAG_QSCALE;
        context->global_quality = FF_QP2LAMBDA * 3;
        frame->width = picture->width;
        frame->height = picture->height;
        frame->format = AV_PIX_FMT_YUVJ420P;
        frame->quality = context->global_quality;
        sws =
            sws_getContext(picture->width, picture->height, static_cast<AVPixelFormat>(picture->format), picture->width,
                           picture->height, AV_PIX_FMT_YUVJ420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // The chain stops at the first failure. The encoder must be open and the frame must own
        // buffers before anything is scaled or sent.
        if (sws != nullptr && avcodec_open2(context, codec, nullptr) >= 0 && av_frame_get_buffer(frame, 0) >= 0 &&
            sws_scale(sws, picture->data, picture->linesize, 0, picture->height, frame->data, frame->linesize) ==
                picture->height &&
            avcodec_send_frame(context, frame) >= 0 && avcodec_receive_packet(context, packet) >= 0) {
            written = WriteAll(path, packet->data, static_cast<size_t>(packet->size));
        }
    }
    // Reached on success and failure alike; these functions accept null pointers, so a partial
    // setup needs no separate path.
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return written;
}

bool KeyFrameToBmp(std::span<const uint8_t> frame, const char* path) {
    VideoCodec codec = SniffVideoCodec(frame);
    if (codec == VideoCodec::None) codec = VideoCodec::H264;
    CVideoDecoder decoder;
    if (!decoder.Open(codec)) return false;
    bool written = false;
    auto write = [&](const AVFrame* picture) {
        // Only the first picture that can be written is kept.
        if (!written) written = WriteBmpFile(path, picture);
    };
    decoder.Decode(frame, 0, write);
    // A decoder may hold a picture back while it waits for more input; draining makes it hand that
    // picture over.
    if (!written) decoder.Drain(write);
    return written;
}

}  // namespace reelvora
