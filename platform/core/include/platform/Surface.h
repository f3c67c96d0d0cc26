#pragma once

// The video surface of a window, for code without a GUI toolkit (the codec back-end, the drawing object).
// A decoder converts a picture to the surface's size, hands it over with SurfaceBeginFrame, draws its
// on-screen text and lets display callbacks draw on the returned overlay context (our HDC), then shows the
// result with SurfaceEndFrame. The window layer (platform/ui) installs the hooks; until it does, or for a
// window without a surface, SurfaceGetSize and SurfaceBeginFrame fail and nothing is drawn.
//
// One hook table serves the whole process even though this file is linked statically into several shared
// objects: the table lives behind the exported variable OrvaneSurfaceHooks. Every shared object that links
// this file lists that name in its version script (framix, vidolux and reelvora do; framix always carries
// it). A program that links framix or vidolux therefore exports its own copy too, and the dynamic linker
// binds every copy, the back-end loaded later included, to that one variable. A program linking neither
// exports it with -Wl,--export-dynamic-symbol=OrvaneSurfaceHooks.

#include <atomic>

#include "platform/WinTypes.h"

namespace platform {

// A converted picture: rows of 32-bit pixels with the bytes blue, green, red, unused in memory order.
// The surface copies it before SurfaceBeginFrame returns; the caller keeps ownership.
struct SurfacePicture {
    const BYTE* pixels = nullptr;
    int width = 0;
    int height = 0;
    int strideBytes = 0;
};

struct SurfaceHooks {
    // Size of the window's picture area in pixels; FALSE when the window has no surface.
    BOOL (*getSize)(HWND window, SIZE* size) = nullptr;
    // Copies the picture into the window's back picture and returns a drawing context on it, or nullptr.
    HDC (*beginFrame)(HWND window, const SurfacePicture& picture) = nullptr;
    // Ends drawing on the context and shows the back picture (scaled to the window when sizes differ).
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

// Calls through the installed hooks; each fails (FALSE, nullptr) without hooks, window or context.
BOOL SurfaceGetSize(HWND window, SIZE* size);
HDC SurfaceBeginFrame(HWND window, const platform::SurfacePicture& picture);
void SurfaceEndFrame(HWND window, HDC dc);
BOOL SurfaceDrawText(HDC dc, int x, int y, const char* text, COLORREF colour, int pixelHeight);
BOOL SurfaceRepaint(HWND window);
