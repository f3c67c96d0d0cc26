#pragma once

// An offscreen stand-in for the window layer's video surfaces: windows are numbers with a size, a
// presented picture is kept as BGRA bytes (or, for a window that takes planes, as the planes), and the
// overlay context records what was drawn on it.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Surface.h"
#include "platform/WinTypes.h"

namespace testsupport {

struct DrawnText {
    int x = 0;
    int y = 0;
    std::string text;
    COLORREF colour = 0;
};

class TestSurface {
public:
    // Installs this object's hooks for the process; the destructor removes them.
    TestSurface();
    ~TestSurface();

    // A window of the given picture-area size. One that takes planes keeps them as a GPU surface would and
    // converts a pixel when asked (BT.601, as swscale does).
    HWND AddWindow(int width, int height, bool takesPlanes = false);
    // A hidden window has the size 0 x 0.
    void SetHidden(HWND window, bool hidden);

    int Presented(HWND window) const;
    // Waits until at least count pictures were presented on the window; false after the limit.
    bool WaitPresented(HWND window, int count, int limitMs = 20000) const;
    // Blue, green, red of the last presented picture at (x, y) of the window.
    bool PixelAt(HWND window, int x, int y, uint8_t bgr[3]) const;
    // The last planes a planes window got (pointers cleared), or an empty record.
    platform::SurfacePlanes LastPlanes(HWND window) const;
    std::vector<DrawnText> TextsOfLastFrame(HWND window) const;
    int Repaints(HWND window) const;
    // The context handed out for the window's frames (one per window, stable).
    HDC ContextOf(HWND window) const;

private:
    struct Planes {
        platform::SurfacePlanes form;  // sizes and colour values; pointers cleared
        std::vector<uint8_t> y, u, v;  // tightly packed
    };
    struct Window {
        int width = 0;
        int height = 0;
        bool takesPlanes = false;
        bool hidden = false;
        int presented = 0;
        int repaints = 0;
        bool drawingPlanes = false;
        std::vector<uint8_t> back;
        std::vector<uint8_t> shown;
        Planes backPlanes;
        Planes shownPlanes;
        bool shownIsPlanes = false;
        std::vector<DrawnText> drawing;
        std::vector<DrawnText> texts;
    };
    struct Context {
        TestSurface* owner = nullptr;
        uintptr_t window = 0;
    };

    static BOOL GetSize(HWND window, SIZE* size);
    static HDC BeginFrame(HWND window, int width, int height, platform::SurfaceImage* image);
    static HDC BeginPlanes(HWND window, const platform::SurfacePlanes& planes);
    static void EndFrame(HWND window, HDC dc);
    static BOOL DrawText(HDC dc, int x, int y, const char* text, COLORREF colour, int pixelHeight);
    static BOOL Repaint(HWND window);

    mutable std::mutex m_lock;  // guards everything below
    mutable std::condition_variable m_changed;
    std::map<uintptr_t, Window> m_windows;
    std::map<uintptr_t, Context> m_contexts;
    uintptr_t m_next = 0x1000;
};

}  // namespace testsupport
