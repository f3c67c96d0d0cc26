#include "platform/ui/VideoSurface.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWidget>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/CodePage.h"
#include "platform/Surface.h"
#include "platform/ui/Window.h"

namespace platform::ui {

// What decoder threads share with the widget: the size to convert to and the picture to show.
struct VideoSurfaceState {
    std::mutex lock;  // guards everything below
    QSize size;
    QImage shown;
    int presented = 0;
    CVideoSurface* surface = nullptr;  // cleared by the surface's destructor on the GUI thread
};

namespace {

constexpr uint32_t kContextMagic = 0x56535546;  // "FUSV"
constexpr int kDefaultTextPixels = 14;

// The overlay context behind an HDC: a picture being drawn and the painter on it.
struct OverlayContext {
    uint32_t magic = kContextMagic;
    std::shared_ptr<VideoSurfaceState> state;
    QImage image;
    QPainter painter;
};

std::mutex g_registryLock;  // guards g_surfaces
std::map<HWND, std::shared_ptr<VideoSurfaceState>> g_surfaces;

std::shared_ptr<VideoSurfaceState> StateOf(HWND window) {
    std::lock_guard<std::mutex> guard(g_registryLock);
    auto it = g_surfaces.find(window);
    return it == g_surfaces.end() ? nullptr : it->second;
}

OverlayContext* ContextOf(HDC dc) {
    auto* context = reinterpret_cast<OverlayContext*>(dc);
    return context != nullptr && context->magic == kContextMagic ? context : nullptr;
}

// Asks the widget to paint again; safe from any thread while the state's lock is held.
void RequestUpdate(VideoSurfaceState& state) {
    if (state.surface != nullptr) emit state.surface->PictureWaiting();
}

BOOL GetSize(HWND window, SIZE* size) {
    auto state = StateOf(window);
    if (!state) return FALSE;
    std::lock_guard<std::mutex> guard(state->lock);
    size->cx = state->size.width();
    size->cy = state->size.height();
    return TRUE;
}

HDC BeginFrame(HWND window, const platform::SurfacePicture& picture) {
    auto state = StateOf(window);
    if (!state) return nullptr;
    auto* context = new OverlayContext();
    context->state = std::move(state);
    context->image = QImage(picture.width, picture.height, QImage::Format_RGB32);
    // The fourth byte of a surface picture is unused; QImage's RGB32 wants it opaque.
    for (int y = 0; y < picture.height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(context->image.scanLine(y));
        const BYTE* in = picture.pixels + static_cast<size_t>(y) * picture.strideBytes;
        for (int x = 0; x < picture.width; ++x, in += 4)
            out[x] = 0xFF000000u | (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[1]) << 8) | in[0];
    }
    context->painter.begin(&context->image);
    return reinterpret_cast<HDC>(context);
}

void EndFrame(HWND, HDC dc) {
    OverlayContext* context = ContextOf(dc);
    if (context == nullptr) return;
    context->painter.end();
    {
        std::lock_guard<std::mutex> guard(context->state->lock);
        context->state->shown = std::move(context->image);
        ++context->state->presented;
        RequestUpdate(*context->state);
    }
    context->magic = 0;
    delete context;
}

BOOL DrawText(HDC dc, int x, int y, const char* text, COLORREF colour, int pixelHeight) {
    OverlayContext* context = ContextOf(dc);
    if (context == nullptr || text == nullptr) return FALSE;
    QFont font = context->painter.font();
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : kDefaultTextPixels);
    context->painter.setFont(font);
    context->painter.setPen(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    const std::u16string utf16 = platform::AnsiToUtf16(text);
    const QString line = QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
    context->painter.drawText(QPoint(x, y + QFontMetrics(font).ascent()), line);
    return TRUE;
}

BOOL Repaint(HWND window) {
    auto state = StateOf(window);
    if (!state) return FALSE;
    std::lock_guard<std::mutex> guard(state->lock);
    if (state->shown.isNull()) return FALSE;
    RequestUpdate(*state);
    return TRUE;
}

}  // namespace

CVideoSurface::CVideoSurface(QWidget* widget, HWND window)
    : QObject(widget), m_widget(widget), m_window(window), m_state(std::make_shared<VideoSurfaceState>()) {
    m_state->size = widget->size();
    m_state->surface = this;
    widget->installEventFilter(this);
    // A signal rather than a queued call: the connection is made here on the GUI thread, so a decoder's thread
    // hands Qt nothing of its own to carry over.
    connect(this, &CVideoSurface::PictureWaiting, widget, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    std::lock_guard<std::mutex> guard(g_registryLock);
    g_surfaces[window] = m_state;
}

CVideoSurface::~CVideoSurface() {
    {
        std::lock_guard<std::mutex> guard(g_registryLock);
        g_surfaces.erase(m_window);
    }
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->surface = nullptr;
}

CVideoSurface* CVideoSurface::Attach(QWidget* widget) {
    if (widget == nullptr) return nullptr;
    if (auto* existing = widget->findChild<CVideoSurface*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new CVideoSurface(widget, HwndOf(widget));
}

QImage CVideoSurface::LastPicture() const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->shown.copy();
}

int CVideoSurface::PresentedFrames() const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->presented;
}

bool CVideoSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_widget) return false;
    if (event->type() == QEvent::Resize) {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->size = static_cast<QResizeEvent*>(event)->size();
        return false;
    }
    if (event->type() == QEvent::Paint) {
        QImage shown;
        {
            std::lock_guard<std::mutex> guard(m_state->lock);
            shown = m_state->shown;  // shared, not copied
        }
        QPainter painter(m_widget);
        if (shown.isNull()) {
            painter.fillRect(m_widget->rect(), Qt::black);
        } else {
            painter.drawImage(m_widget->rect(), shown);
        }
        return true;
    }
    return false;
}

void InstallVideoSurfaces() {
    platform::SurfaceHooks hooks;
    hooks.getSize = &GetSize;
    hooks.beginFrame = &BeginFrame;
    hooks.endFrame = &EndFrame;
    hooks.drawText = &DrawText;
    hooks.repaint = &Repaint;
    platform::InstallSurfaceHooks(hooks);
}

QPainter* PainterOf(HDC dc) {
    OverlayContext* context = ContextOf(dc);
    return context == nullptr ? nullptr : &context->painter;
}

}  // namespace platform::ui
