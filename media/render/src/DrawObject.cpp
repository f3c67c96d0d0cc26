/*
 * Keeps the on-screen text lines behind one lock: a setter replaces a line under it, and drawing
 * works on a copy, so no lock is held while a frame is drawn.
 */
#include "DrawObject.h"

#include <cstring>

namespace vidolux {

void CDrawObject::SetOSDLine(int line, const char* text, int x, int y, int fromBottom, COLORREF colour) {
    if (line < 0 || line >= kLines) return;
    std::lock_guard<std::mutex> guard(m_lock);
    OSDLine& osd = m_lines[static_cast<size_t>(line)];
    // Null text empties the line, which drawing then skips.
    osd.text = text == nullptr ? std::string() : std::string(text, strnlen(text, kTextMax));
    osd.x = x;
    osd.y = y;
    osd.fromBottom = fromBottom;
    osd.colour = colour;
}

std::array<OSDLine, CDrawObject::kLines> CDrawObject::LinesCopy() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lines;
}

}  // namespace vidolux
