#pragma once

#include <array>
#include <mutex>
#include <string>

#include "platform/WinTypes.h"

namespace vidolux {

// One line of on-screen text.
struct OSDLine {
    std::string text;  // at most 511 characters
    int fromBottom = 0;
    int x = 0;
    int y = 0;
    COLORREF colour = 0;
};

// Internal results of the drawing operations; none reaches a caller of the exports.
constexpr int kDrawOk = 0;
constexpr int kDrawNotReady = 0x2001;
constexpr int kDrawCreateFailed = 0x2004;
constexpr int kDrawLost = 0x2FFF;

// The drawing object: a window, a picture size, six text lines.
class CDrawObject {
public:
    static constexpr int kLines = 6;
    static constexpr size_t kTextMax = 511;

    virtual ~CDrawObject() = default;
    virtual int Init(HWND window, int width, int height) = 0;
    virtual void Release() = 0;
    virtual bool IsReady() const = 0;
    virtual int DrawPlanes(const BYTE* y, int yStride, const BYTE* u, int uStride, const BYTE* v, int vStride) = 0;
    // Under the object's lock; a line outside 0-5 is ignored.
    void SetOSDLine(int line, const char* text, int x, int y, int fromBottom, COLORREF colour);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    HWND Window() const { return m_window; }

protected:
    std::array<OSDLine, kLines> LinesCopy();

    HWND m_window = nullptr;
    bool m_ready = false;
    int m_width = 0;
    int m_height = 0;

private:
    std::mutex m_lock;  // guards m_lines
    std::array<OSDLine, kLines> m_lines;
};

}  // namespace vidolux
