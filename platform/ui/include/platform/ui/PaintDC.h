#pragma once

// An HDC for a QPainter: code written against device-context handles (the foundation's colour painting,
// plug-ins) draws through the painter while the object lives. The handle is the object's address, valid
// until the object goes; it must not be kept.

#include <cstdint>

#include "platform/WinTypes.h"

class QPainter;

namespace platform::ui {

class CPaintDC {
public:
    explicit CPaintDC(QPainter* painter);
    ~CPaintDC();

    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() { return reinterpret_cast<HDC>(this); }
    QPainter* Painter() const { return m_painter; }

    // The painter behind one of our handles: a live CPaintDC or a video surface's overlay context;
    // nullptr for a null handle or one that is neither.
    static QPainter* FromHandle(HDC dc);

private:
    uint32_t m_magic;
    QPainter* m_painter;
};

}  // namespace platform::ui
