/*
 * Encodes frames into an animated GIF held in memory. EncodeAnimatedGif opens giflib with Append
 * as the output, so everything giflib writes lands in one byte array, then writes the screen with
 * the shared palette, the loop block and the frames, in that order. PutFrame turns each pixel into
 * a palette index by arithmetic, without searching the palette, so PaletteIndex and MakePalette
 * have to keep the same layout.
 */
#include "GifWriter.h"

#include <gif_lib.h>

#include <cstring>

namespace skinpaint {

namespace {

constexpr int kCubeLevels = 6;
constexpr int kCubeColours = kCubeLevels * kCubeLevels * kCubeLevels;
constexpr int kGreys = 256 - kCubeColours;

// Rounds 0-255 to the nearest of the levels 0-5: 127 gives 762 / 255 = 2 and 128 gives 767 / 255 =
// 3.
int CubeLevel(int value) {
    return (value * (kCubeLevels - 1) + 127) / 255;
}

int CubeValue(int level) {
    return level * 255 / (kCubeLevels - 1);
}

int GreyValue(int index) {
    return index * 255 / (kGreys - 1);
}

// Takes the nearer of the best cube colour and the best grey. For (128, 128, 128) the cube offers
// 153 at distance 1875 and the ramp offers 130 at distance 12, so the result is 216 + 20 = 236. On
// a tie the cube wins, so pure black is 0. Alpha is ignored.
GifPixelType PaletteIndex(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    const int cr = CubeLevel(r), cg = CubeLevel(g), cb = CubeLevel(b);
    const int cubeIndex = (cr * kCubeLevels + cg) * kCubeLevels + cb;
    const auto distance = [&](int rr, int gg, int bb) {
        return (rr - r) * (rr - r) + (gg - g) * (gg - g) + (bb - b) * (bb - b);
    };
    const int cubeDistance = distance(CubeValue(cr), CubeValue(cg), CubeValue(cb));
    const int grey = ((r + g + b) / 3 * (kGreys - 1) + 127) / 255;
    const int greyDistance = distance(GreyValue(grey), GreyValue(grey), GreyValue(grey));
    return static_cast<GifPixelType>(greyDistance < cubeDistance ? kCubeColours + grey : cubeIndex);
}

// Red changes slowest and blue fastest, as in PaletteIndex: entry 180 is 180 / 36 = 5, pure red.
// The caller frees the map.
ColorMapObject* MakePalette() {
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    if (map == nullptr) return nullptr;
    for (int i = 0; i < kCubeColours; ++i) {
        map->Colors[i].Red = static_cast<GifByteType>(CubeValue(i / (kCubeLevels * kCubeLevels)));
        map->Colors[i].Green = static_cast<GifByteType>(CubeValue(i / kCubeLevels % kCubeLevels));
        map->Colors[i].Blue = static_cast<GifByteType>(CubeValue(i % kCubeLevels));
    }
    for (int i = 0; i < kGreys; ++i) {
        const auto v = static_cast<GifByteType>(GreyValue(i));
        map->Colors[kCubeColours + i] = GifColorType{v, v, v};
    }
    return map;
}

// giflib takes a return value below count as a write error.
int Append(GifFileType* gif, const GifByteType* bytes, int count) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), count);
    return count;
}

bool PutFrame(GifFileType* gif, const GifWriterFrame& frame) {
    if (frame.controlExtension) {
        // A graphic control extension applies to the image that follows it, so it has to be
        // written before the image descriptor.
        GraphicsControlBlock control{};
        control.DisposalMode = frame.disposal;
        control.DelayTime = frame.delayHundredths;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK) return false;
    }
    // Gives 32-bit pixels whatever the frame's format, which the QRgb cast below relies on.
    const QImage image = frame.image.convertToFormat(QImage::Format_RGB32);
    // Not interlaced, so the rows follow from top to bottom; no local colour map, so the global
    // palette applies.
    if (EGifPutImageDesc(gif, frame.position.x(), frame.position.y(), image.width(), image.height(), false, nullptr) !=
        GIF_OK)
        return false;
    std::vector<GifPixelType> line(static_cast<size_t>(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) line[static_cast<size_t>(x)] = PaletteIndex(row[x]);
        if (EGifPutLine(gif, line.data(), image.width()) != GIF_OK) return false;
    }
    return true;
}

}  // namespace

QByteArray EncodeAnimatedGif(QSize screen, const std::vector<GifWriterFrame>& frames) {
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Append, &error);
    if (gif == nullptr) return {};
    EGifSetGifVersion(gif, true);
    ColorMapObject* palette = MakePalette();
    bool ok = palette != nullptr && EGifPutScreenDesc(gif, screen.width(), screen.height(), 8, 0, palette) == GIF_OK;
    // giflib keeps its own copy of the map, and freeing a null one does nothing.
    GifFreeMapObject(palette);
    if (ok) {
        // Loop for ever ("NETSCAPE2.0" with count 0).
        static const GifByteType kLoop[3] = {1, 0, 0};
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
             EGifPutExtensionBlock(gif, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    // After the first failure the remaining frames are skipped.
    for (const GifWriterFrame& frame : frames) ok = ok && PutFrame(gif, frame);
    // Runs after a failure too, because it releases the handle. It also writes the file's end, so
    // its own failure discards the result.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    return ok ? out : QByteArray();
}

}  // namespace skinpaint
