#pragma once

// The video surface of a window, for code without a GUI toolkit (the codec back-end, the drawing object).
// A decoder hands each picture over in one of two forms, draws its on-screen text and lets display callbacks
// draw on the returned overlay context (our HDC), then shows the result with SurfaceEndFrame:
// - SurfaceBeginPlanes: the decoded YUV 4:2:0 planes, which the surface copies and then converts and scales
//   itself (on the GPU). It gives nullptr when the surface takes converted pictures only;
// - SurfaceBeginFrame: the surface lends a picture buffer of the size asked for (normally SurfaceGetSize's),
//   which the decoder fills before it draws anything on the context.
// SurfaceGetSize gives 0 x 0 while the window is hidden: nothing need be converted or handed over then.
// The window layer (platform/ui) installs the hooks; until it does, or for a window without a surface,
// SurfaceGetSize and the begin calls fail and nothing is drawn.
//
// One hook table serves the whole process even though this file is linked statically into several shared
// objects: the table lives behind the exported variable OrvaneSurfaceHooks. Every shared object that links
// this file lists that name in its version script (framix, vidolux and reelvora do; framix always carries
// it). A program that links framix or vidolux therefore exports its own copy too, and the dynamic linker
// binds every copy, the back-end loaded later included, to that one variable. A program linking neither
// exports it with -Wl,--export-dynamic-symbol=OrvaneSurfaceHooks.

#include <atomic>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

// A picture buffer lent by the surface: rows of 32-bit pixels with the bytes blue, green, red, alpha in
// memory order, alpha 255. Valid until SurfaceEndFrame.
struct SurfaceImage {
    BYTE* pixels = nullptr;
    int width = 0;
    int height = 0;
    int strideBytes = 0;
};

// A decoded picture as 8-bit YUV 4:2:0 planes, BT.601: chroma planes of (width + 1) / 2 by (height + 1) / 2
// samples. The surface copies them before SurfaceBeginPlanes returns; the caller keeps ownership.
struct SurfacePlanes {
    const BYTE* y = nullptr;
    const BYTE* u = nullptr;
    const BYTE* v = nullptr;
    int yStride = 0;
    int uStride = 0;
    int vStride = 0;
    int width = 0;
    int height = 0;
    // The size in pixels that the overlay context draws in (the window's, or the picture's); the surface
    // scales what is drawn from it to the window.
    int drawWidth = 0;
    int drawHeight = 0;
    bool fullRange = false;  // samples span 0-255 (JPEG range) rather than 16-235 and 16-240
    // Adjustments, as the software conversion applies them: a luma offset in sample levels, and contrast and
    // saturation factors (1: unchanged).
    int brightness = 0;
    double contrast = 1.0;
    double saturation = 1.0;
};

// Copies the planes into tightly packed rows (width samples, chroma (width + 1) / 2), as a surface keeps them.
void PackSurfacePlanes(const SurfacePlanes& planes, std::vector<BYTE>& y, std::vector<BYTE>& u, std::vector<BYTE>& v);

struct SurfaceHooks {
    // Size of the window's picture area in pixels, 0 x 0 while it is hidden; FALSE when the window has no
    // surface.
    BOOL (*getSize)(HWND window, SIZE* size) = nullptr;
    // Lends the window's next picture buffer of the given size and returns a drawing context on it, or nullptr.
    HDC (*beginFrame)(HWND window, int width, int height, SurfaceImage* image) = nullptr;
    // Copies the planes for the window's next picture and returns a drawing context over it, or nullptr when
    // the surface takes converted pictures only.
    HDC (*beginPlanes)(HWND window, const SurfacePlanes& planes) = nullptr;
    // Ends drawing on the context and shows the picture (scaled to the window when sizes differ).
    void (*endFrame)(HWND window, HDC dc) = nullptr;
    // Draws one line of text in the ANSI code page with its top-left corner at (x, y), pixelHeight tall
    // (0: the surface's default), in the colour; FALSE for a null context or text.
    BOOL (*drawText)(HDC dc, int x, int y, const char* text, COLORREF colour, int pixelHeight) = nullptr;
    // Shows the last presented picture again; FALSE when the window has no surface.
    BOOL (*repaint)(HWND window) = nullptr;
};

// Installs the hooks for the whole process (see above). Passing an empty table removes them. Called on
// start-up before decoders run, and by tests; the table is copied.
void InstallSurfaceHooks(const SurfaceHooks& hooks);

}  // namespace platform

// Calls through the installed hooks; each fails (FALSE, nullptr) without hooks, window or context, or for a
// picture without pixels.
BOOL SurfaceGetSize(HWND window, SIZE* size);
HDC SurfaceBeginFrame(HWND window, int width, int height, platform::SurfaceImage* image);
HDC SurfaceBeginPlanes(HWND window, const platform::SurfacePlanes& planes);
void SurfaceEndFrame(HWND window, HDC dc);
BOOL SurfaceDrawText(HDC dc, int x, int y, const char* text, COLORREF colour, int pixelHeight);
BOOL SurfaceRepaint(HWND window);
