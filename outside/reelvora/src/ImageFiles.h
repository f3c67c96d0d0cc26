#pragma once

// Snapshot files of a decoded picture at its own size.

#include <cstdint>
#include <span>

struct AVFrame;

namespace reelvora {

// 24-bit bottom-up BMP (BITMAPFILEHEADER + BITMAPINFOHEADER, rows padded to 4 bytes). true when written.
bool WriteBmpFile(const char* path, const AVFrame* picture);
// Baseline JPEG through libavcodec's MJPEG encoder. true when written.
bool WriteJpegFile(const char* path, const AVFrame* picture);
// Decodes one H.264 or H.265 key frame (Annex B) and writes it as BMP. true when written.
bool KeyFrameToBmp(std::span<const uint8_t> frame, const char* path);

}  // namespace reelvora
