#include "platform/ui/PaintDC.h"

#include "platform/ui/VideoSurface.h"

namespace platform::ui {

namespace {
constexpr uint32_t kPaintDcMagic = 0x43445043;  // "CPDC"
}

CPaintDC::CPaintDC(QPainter* painter) : m_magic(kPaintDcMagic), m_painter(painter) {}

CPaintDC::~CPaintDC() {
    m_magic = 0;
}

QPainter* CPaintDC::FromHandle(HDC dc) {
    if (dc == nullptr) return nullptr;
    // Every handle we hand out starts with a 32-bit magic: ours, or the overlay context's.
    const auto* self = reinterpret_cast<const CPaintDC*>(dc);
    if (self->m_magic == kPaintDcMagic) return self->m_painter;
    return PainterOf(dc);
}

}  // namespace platform::ui
