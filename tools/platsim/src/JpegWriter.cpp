/*
 * Compresses RGB pixels into an in-memory JPEG with libjpeg, and paints a test picture whose
 * colours come from a text key. The painter fills a pixel buffer and passes it to the encoder, so
 * both return the file's bytes in a string.
 */
#include "JpegWriter.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace platsim {

std::string EncodeJpeg(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb, int quality) {
    if (width == 0 || height == 0 || rgb.size() != static_cast<size_t>(width) * height * 3) return {};
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates this buffer and may replace it as the output grows, so pointer and size
    // are final only after jpeg_finish_compress. Destroying the compressor does not release it;
    // the free below does.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(info.next_scanline) * width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::string KeyedPicture(const std::string& key) {
    constexpr uint32_t kWidth = 320;
    constexpr uint32_t kHeight = 240;
    uint32_t hash = 2166136261u;
    // FNV-1a over the key's bytes, with the product wrapping at 32 bits: equal keys give equal
    // pictures.
    for (char c : key) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    std::vector<uint8_t> rgb(kWidth * kHeight * 3);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = &rgb[(y * kWidth + x) * 3];
            p[0] = static_cast<uint8_t>((hash & 0xFF) * x / kWidth);
            p[1] = static_cast<uint8_t>(((hash >> 8) & 0xFF) * y / kHeight);
            // Blue is flat and stays within 96 to 223.
            p[2] = static_cast<uint8_t>(96 + ((hash >> 16) & 0x7F));
        }
    }
    return EncodeJpeg(kWidth, kHeight, rgb);
}

}  // namespace platsim
