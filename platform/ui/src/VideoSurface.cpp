/*
 * Carries finished pictures from drawing threads to a widget, using an HDC that is really a
 * pointer to a heap context. BeginFrame or BeginPlanes finds the window's shared state and hands
 * out a context, text and other drawing go through that context's painter, and EndFrame moves the
 * result into the state, asks for a repaint and frees the context. The GUI thread then paints from
 * the state, through the event filter or through the GL view. One lock guards the window map and
 * another, in each state, guards its pictures; they are taken one after the other, not nested.
 */
#include "platform/ui/VideoSurface.h"

#include <QEvent>
#include <QPainter>
#include <QPicture>
#include <QResizeEvent>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "VideoGLView.h"
#include "VideoSurfaceState.h"
#include "platform/CodePage.h"
#include "platform/Surface.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

constexpr uint32_t kContextMagic = 0x56535546;  // "FUSV"
constexpr int kDefaultTextPixels = 14;

std::atomic<VideoPath> g_path{VideoPath::Automatic};

// The overlay context behind an HDC: a converted picture and the painter on it, or planes and the recording
// of what is drawn over them. The painter begins on first use, after the decoder has filled the picture.
struct OverlayContext {
    uint32_t magic = kContextMagic;
    std::shared_ptr<VideoSurfaceState> state;
    bool planes = false;
    QImage image;
    PlanePicture planePicture;
    QPicture overlay;
    QSize overlaySize;
    // Declared after image and overlay, so it is destroyed before the devices it may still be
    // painting on.
    QPainter painter;

    // Whether the painter is active also tells EndFrame if anything was drawn, so asking for it
    // without drawing already counts as drawing.
    QPainter* Painter() {
        if (!painter.isActive()) {
            if (planes) {
                painter.begin(&overlay);
            } else {
                painter.begin(&image);
            }
        }
        return &painter;
    }
};

std::mutex g_registryLock;  // guards g_surfaces
std::map<HWND, std::shared_ptr<VideoSurfaceState>> g_surfaces;

// Returns a counted reference, so the state stays valid for the caller even if the surface is
// destroyed right after the registry lock is released.
std::shared_ptr<VideoSurfaceState> StateOf(HWND window) {
    std::lock_guard<std::mutex> guard(g_registryLock);
    auto it = g_surfaces.find(window);
    return it == g_surfaces.end() ? nullptr : it->second;
}

OverlayContext* ContextOf(HDC dc) {
    auto* context = reinterpret_cast<OverlayContext*>(dc);
    // The magic is read through the pointer, so dc must be null or point to readable memory. Null
    // or a wrong magic gives null, which callers answer with failure or by doing nothing.
    return context != nullptr && context->magic == kContextMagic ? context : nullptr;
}

// Asks the widget to paint again; safe from any thread while the state's lock is held.
void RequestUpdate(VideoSurfaceState& state) {
    // The destructor clears surface under the same lock, so it cannot vanish between this test and
    // the call.
    if (state.surface != nullptr) state.surface->RequestUpdate();
}

BOOL GetSize(HWND window, SIZE* size) {
    auto state = StateOf(window);
    if (!state) return FALSE;
    std::lock_guard<std::mutex> guard(state->lock);
    // A hidden surface still succeeds but reports 0 x 0; FALSE means that the window has no
    // surface.
    size->cx = state->visible ? state->size.width() : 0;
    size->cy = state->visible ? state->size.height() : 0;
    return TRUE;
}

HDC BeginFrame(HWND window, int width, int height, platform::SurfaceImage* image) {
    auto state = StateOf(window);
    if (!state) return nullptr;
    auto* context = new OverlayContext();
    {
        std::lock_guard<std::mutex> guard(state->lock);
        // The old buffer is taken over when the size matches and nobody shares it. Writing to a
        // shared one would make QImage copy it first. A 640 x 480 spare is of no use to a 1280 x
        // 720 frame, so it is dropped below.
        if (state->spare.width() == width && state->spare.height() == height && state->spare.isDetached())
            context->image = std::move(state->spare);
        state->spare = QImage();
    }
    if (context->image.isNull()) context->image = QImage(width, height, QImage::Format_RGB32);
    // A zero or negative size ends here too, because QImage then makes a null image.
    if (context->image.isNull()) {  // no memory for it
        delete context;
        return nullptr;
    }
    // The context keeps the state alive until EndFrame, even if the surface goes meanwhile. The
    // pixel pointer handed out below belongs to the context's image and is valid as long.
    context->state = std::move(state);
    *image =
        platform::SurfaceImage{context->image.bits(), width, height, static_cast<int>(context->image.bytesPerLine())};
    return reinterpret_cast<HDC>(context);
}

HDC BeginPlanes(HWND window, const platform::SurfacePlanes& planes) {
    auto state = StateOf(window);
    if (!state) return nullptr;
    auto* context = new OverlayContext();
    context->planes = true;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        // Planes need the GL view; a surface without one answers null here, before anything is
        // packed.
        if (!state->takesPlanes) {
            delete context;
            return nullptr;
        }
        context->planePicture = std::move(state->sparePlanes);
    }
    PlanePicture& picture = context->planePicture;
    // Packing runs outside the lock, so painting does not wait for it.
    platform::PackSurfacePlanes(planes, picture.y, picture.u, picture.v);
    picture.form = planes;
    // The samples now live in the picture's own vectors, so the copied form must not keep pointers
    // into the caller's buffers.
    picture.form.y = picture.form.u = picture.form.v = nullptr;
    context->overlaySize = QSize(planes.drawWidth, planes.drawHeight);
    context->state = std::move(state);
    return reinterpret_cast<HDC>(context);
}

void EndFrame(HWND, HDC dc) {
    OverlayContext* context = ContextOf(dc);
    if (context == nullptr) return;
    // Read before end(), which makes the painter inactive. The recording must be ended before it
    // is moved into the state.
    const bool drewOver = context->painter.isActive();
    if (drewOver) context->painter.end();
    VideoSurfaceState& state = *context->state;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // A picture that a paint still shares is not kept for reuse; it is freed when that paint
        // lets go of it.
        if (state.shown.isDetached()) state.spare = std::move(state.shown);
        state.shown = QImage();
        if (context->planes) {
            // The two plane buffers trade places: the planes shown until now become the spare that
            // the next BeginPlanes fills.
            state.sparePlanes = std::move(state.planes);
            state.planes = std::move(context->planePicture);
            state.overlay = drewOver ? std::move(context->overlay) : QPicture();
            state.overlaySize = context->overlaySize;
        } else {
            state.shown = std::move(context->image);
            state.overlay = QPicture();
        }
        state.shownIsPlanes = context->planes;
        ++state.generation;
        ++state.presented;
        RequestUpdate(state);
    }
    // The lock is already released here, and has to be: deleting the context may drop the last
    // reference to the state, and with it the mutex.
    context->magic = 0;
    delete context;
}

BOOL DrawText(HDC dc, int x, int y, const char* text, COLORREF colour, int pixelHeight) {
    OverlayContext* context = ContextOf(dc);
    if (context == nullptr || text == nullptr) return FALSE;
    QPainter* painter = context->Painter();
    QFont font = painter->font();
    // QFont refuses a pixel size of 0 or less, so such heights become 14.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : kDefaultTextPixels);
    painter->setFont(font);
    painter->setPen(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    const std::u16string utf16 = platform::AnsiToUtf16(text);
    const QString line = QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
    // The caller's y is the top of the text while QPainter expects the baseline: y 10 with an
    // ascent of 12 draws at 22.
    painter->drawText(QPoint(x, y + QFontMetrics(font).ascent()), line);
    return TRUE;
}

BOOL Repaint(HWND window) {
    auto state = StateOf(window);
    if (!state) return FALSE;
    std::lock_guard<std::mutex> guard(state->lock);
    if (state->generation == 0) return FALSE;
    RequestUpdate(*state);
    return TRUE;
}

}  // namespace

CVideoSurface::CVideoSurface(QWidget* widget, HWND window, bool gpu)
    : QObject(widget), m_widget(widget), m_window(window), m_state(std::make_shared<VideoSurfaceState>()) {
    // Set without the lock, since other threads cannot reach the state until it enters the
    // registry at the end.
    m_state->size = widget->size();
    m_state->visible = widget->isVisible();
    m_state->takesPlanes = gpu;
    m_state->surface = this;
    if (gpu) {
        m_view = new CVideoGLView(widget, m_state);
        m_view->setGeometry(widget->rect());
        m_view->setVisible(true);  // shown with the widget
    }
    widget->installEventFilter(this);
    // A signal connected here on the GUI thread rather than a queued call: the asking thread hands Qt nothing of
    // its own to carry over (a hand-over ThreadSanitizer could not see through the uninstrumented Qt).
    connect(
        this, &CVideoSurface::UpdateRequested, this,
        [this] {
            if (m_view != nullptr) {
                m_view->update();
            } else {
                m_widget->update();
            }
        },
        Qt::QueuedConnection);
    std::lock_guard<std::mutex> guard(g_registryLock);
    g_surfaces[window] = m_state;
}

CVideoSurface::~CVideoSurface() {
    {
        // Unregistering first stops new frames from starting. A frame already begun can still end;
        // it then finds no surface to update.
        std::lock_guard<std::mutex> guard(g_registryLock);
        g_surfaces.erase(m_window);
    }
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->surface = nullptr;
}

CVideoSurface* CVideoSurface::Attach(QWidget* widget) {
    if (widget == nullptr) return nullptr;
    // A second call returns the first surface, so a path chosen later does not change it.
    if (auto* existing = widget->findChild<CVideoSurface*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    const bool gpu = g_path.load() == VideoPath::Automatic && CVideoGLView::Available();
    return new CVideoSurface(widget, HwndOf(widget), gpu);
}

QImage CVideoSurface::LastPicture() const {
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        if (m_state->generation == 0) return QImage();
        // A deep copy, because a shared one would keep the shown image from being recycled.
        if (m_view == nullptr) return m_state->shown.copy();
    }
    // Called without the lock, since grabbing renders the view, which works on the same state.
    return m_view->grabFramebuffer();
}

int CVideoSurface::PresentedFrames() const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->presented;
}

void CVideoSurface::RequestUpdate() {
    emit UpdateRequested();
}

bool CVideoSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_widget) return false;
    switch (event->type()) {
        case QEvent::Resize: {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            if (m_view != nullptr) m_view->setGeometry(QRect(QPoint(0, 0), size));
            std::lock_guard<std::mutex> guard(m_state->lock);
            m_state->size = size;
            return false;
        }
        case QEvent::Show:
        case QEvent::Hide: {
            std::lock_guard<std::mutex> guard(m_state->lock);
            m_state->visible = m_widget->isVisible();
            return false;
        }
        case QEvent::Paint: {
            if (m_view != nullptr) return false;  // the view covers the widget
            QImage shown;
            {
                std::lock_guard<std::mutex> guard(m_state->lock);
                // Holding a reference instead of the lock lets a decoder finish a frame during the
                // drawing; EndFrame then sees the image as shared and leaves its buffer alone.
                shown = m_state->shown;  // shared, not copied
            }
            {
                QPainter painter(m_widget);
                if (shown.isNull()) {
                    painter.fillRect(m_widget->rect(), Qt::black);
                } else {
                    painter.drawImage(m_widget->rect(), shown);
                }
            }
            std::lock_guard<std::mutex> guard(m_state->lock);
            shown = QImage();  // released under the lock (see the state)
            // True keeps the widget's own paint handler from running over the picture.
            return true;
        }
        default:
            return false;
    }
}

void InstallVideoSurfaces(VideoPath path) {
    g_path = path;
    platform::SurfaceHooks hooks;
    hooks.getSize = &GetSize;
    hooks.beginFrame = &BeginFrame;
    hooks.beginPlanes = &BeginPlanes;
    hooks.endFrame = &EndFrame;
    hooks.drawText = &DrawText;
    hooks.repaint = &Repaint;
    platform::InstallSurfaceHooks(hooks);
}

void ClearVideoSurface(HWND window) {
    auto state = StateOf(window);
    if (!state) return;
    std::lock_guard<std::mutex> guard(state->lock);
    if (state->generation == 0) return;  // nothing shown yet
    if (state->shown.isDetached()) state->spare = std::move(state->shown);
    state->shown = QImage();
    state->sparePlanes = std::move(state->planes);
    state->planes = PlanePicture{};
    state->overlay = QPicture();
    state->shownIsPlanes = false;
    // Raised so that the cleared state counts as a new picture, while presented stays as it was.
    ++state->generation;
    RequestUpdate(*state);
}

QPainter* PainterOf(HDC dc) {
    OverlayContext* context = ContextOf(dc);
    return context == nullptr ? nullptr : context->Painter();
}

}  // namespace platform::ui
