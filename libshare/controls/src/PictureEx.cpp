/*
 * Loads a still picture or an animated GIF and composes it on a canvas that paintEvent copies to
 * the screen. LoadData drops the old picture, checks the header before decoding, fills either
 * m_still or m_frames and then prepares the canvas. Draw has to follow a successful load: it
 * paints the still or shows the current frame and starts the timer. From then on OnTick undoes the
 * shown frame as its disposal asks, paints the next and restarts the timer until Stop or a new
 * load.
 */
#include "controls/PictureEx.h"

#include <QPainter>

#include <span>

#include "controls/Drawing.h"
#include "controls/GifWalk.h"
#include "platform/ui/PictureFile.h"

namespace {
const QString kMemoryName = QStringLiteral("in memory");

// An animation in a dialog (the loading one): no larger than a button, frame after frame.
constexpr const platform::ui::PictureLimits& kLimits = platform::ui::kButtonPicture;

// The bytes as a view: nothing decoded keeps pointing into them.
QByteArray BytesView(const uint8_t* data, size_t size) {
    // fromRawData makes no copy, so the caller's bytes must stay in place while the array is in
    // use.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QImage Decode(const uint8_t* data, size_t size, const char* format = nullptr) {
    QImage image;
    platform::ui::DecodePicture(BytesView(data, size), kMemoryName, &image, kLimits, format);
    return image;
}
}  // namespace

CPictureEx::CPictureEx(QWidget* parent) : QWidget(parent) {
    // Frames have delays of their own, so the timer fires once and is started anew for each frame.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTick(); });
}

CPictureEx::~CPictureEx() {
    ReleasePicture();
}

BOOL CPictureEx::LoadFile(const QString& path) {
    QByteArray bytes;
    if (platform::ui::ReadPictureBytes(path, &bytes, kLimits) != platform::ui::PictureRead::kRead) return FALSE;
    // The local bytes may go when this returns, because LoadData keeps decoded images and not the
    // source data.
    return LoadData(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

BOOL CPictureEx::LoadData(const uint8_t* data, size_t size) {
    // The old picture goes before the checks, so after a refused load the control has nothing to
    // show.
    ReleasePicture();
    if (data == nullptr || size == 0 || size > kLimits.nMaxFileBytes) return FALSE;
    // The whole picture's size (a GIF's logical screen, which every frame and the canvas take) before decoding.
    if (platform::ui::CheckPictureHeader(BytesView(data, size), kMemoryName, kLimits) !=
        platform::ui::PictureRead::kRead)
        return FALSE;
    const controls::CGifWalk walk(std::span<const uint8_t>(data, size));
    if (!walk.IsGif()) {
        m_still = Decode(data, size);
        if (m_still.isNull()) return FALSE;
        return PrepareCanvas(m_still.size()) ? TRUE : FALSE;
    }
    m_bIsGif = true;
    // The canvas takes the size of the logical screen, since a frame may cover just part of it.
    const QSize screen(walk.ScreenWidth(), walk.ScreenHeight());
    const int count = walk.CountFrames();
    if (count == 0) return FALSE;
    // A GIF with one frame is kept as a still; m_frames stays empty and no timer is needed.
    if (count == 1) {
        m_still = Decode(data, size, "GIF");
        if (m_still.isNull()) return FALSE;
        return PrepareCanvas(screen) ? TRUE : FALSE;
    }
    for (controls::GifFrameCut& cut : walk.ExtractFrames()) {
        QImage decoded = Decode(cut.gif.data(), cut.gif.size(), "GIF");
        if (decoded.isNull()) continue;  // a frame that does not decode is left out
        GifFrame frame;
        frame.width = cut.width;
        frame.height = cut.height;
        frame.left = cut.left;
        frame.top = cut.top;
        frame.delay = cut.delay;
        frame.disposal = cut.disposal;
        // The decoder returns the logical screen with the frame in its place; keep the frame's own rectangle.
        const QRect place(cut.left, cut.top, cut.width, cut.height);
        // On a 100 by 80 screen, a 20 by 10 frame at (5, 5) may be decoded as 100 by 80 and is
        // then cut down to its 20 by 10. An image that already has the frame's size is left as it
        // is.
        if (decoded.size() != place.size() && decoded.rect().contains(place)) decoded = decoded.copy(place);
        frame.picture = std::move(decoded);
        m_frames.push_back(std::move(frame));
    }
    // Frames that failed to decode are tolerated as long as one is left to show.
    if (m_frames.empty()) return FALSE;
    return PrepareCanvas(screen) ? TRUE : FALSE;
}

bool CPictureEx::PrepareCanvas(QSize size) {
    if (size.isEmpty()) return false;
    resize(size);
    m_size = size;
    m_canvas = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (m_canvas.isNull()) return false;
    m_back = palette().color(QPalette::Button);
    // The canvas starts in the window colour, while m_back, used when frames are cleared and the
    // loop restarts, starts in the button colour.
    m_canvas.fill(palette().color(QPalette::Window));
    m_bCanvasReady = true;
    return true;
}

// TRUE means a still was painted. For an animation the call starts the playing and returns FALSE,
// as it does when one is already running.
BOOL CPictureEx::Draw() {
    if (!m_bCanvasReady) return FALSE;
    if (IsAnimated()) {
        if (IsPlaying()) return FALSE;
        const GifFrame& frame = m_frames[m_nCurrent];
        // After a Stop the current frame is still on the canvas, so its disposal is applied before
        // it is painted again.
        ApplyDisposal(frame);
        ShowFrame(frame);
        m_timer.start(static_cast<int>(controls::CGifWalk::FrameDelayMs(frame.delay)));
        return FALSE;
    }
    if (m_still.isNull()) return FALSE;
    QPainter painter(&m_canvas);
    painter.drawImage(QRect(QPoint(0, 0), m_size), m_still);
    update();
    return TRUE;
}

void CPictureEx::OnTick() {
    if (m_frames.empty()) return;
    // Disposal belongs to the frame being left, so it must run before the index moves on.
    ApplyDisposal(m_frames[m_nCurrent]);
    if (++m_nCurrent >= m_frames.size()) {
        m_nCurrent = 0;
        // A new round starts from a plain background, without remains of the last frame.
        m_canvas.fill(m_back);
    }
    const GifFrame& frame = m_frames[m_nCurrent];
    ShowFrame(frame);
    m_timer.start(static_cast<int>(controls::CGifWalk::FrameDelayMs(frame.delay)));
}

void CPictureEx::ShowFrame(const GifFrame& frame) {
    const QRect place(frame.left, frame.top, frame.width, frame.height);
    // Disposal 3 restores what was there before the frame, so the area has to be saved before
    // painting over it.
    if (frame.disposal == 3) m_saveArea = m_canvas.copy(place);
    QPainter painter(&m_canvas);
    // The default blending lets earlier content show through the frame's transparent pixels.
    painter.drawImage(place, frame.picture);
    update();
}

void CPictureEx::ApplyDisposal(const GifFrame& frame) {
    const QRect place(frame.left, frame.top, frame.width, frame.height);
    if (frame.disposal == 2) {
        QPainter painter(&m_canvas);
        // Source mode replaces the pixels together with their alpha; blending would let the old
        // frame show through a transparent background.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(place, m_back);
    } else if (frame.disposal == 3 && !m_saveArea.isNull()) {
        QPainter painter(&m_canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(place.topLeft(), m_saveArea);
        // Dropping the saved area ensures that it is restored once at most.
        m_saveArea = QImage();
    }
}

void CPictureEx::Stop() {
    m_timer.stop();
}

void CPictureEx::SetBackColor(COLORREF colour) {
    // Has an effect only after a successful load, and the next load resets the colour. Filling
    // also wipes the canvas: a still needs Draw again, while a playing animation paints its coming
    // frames over the new colour.
    if (!m_bCanvasReady) return;
    m_back = ToQColor(colour);
    m_canvas.fill(m_back);
    update();
}

void CPictureEx::ReleasePicture() {
    // Stopped first, so that no tick is pending for frames about to be cleared.
    Stop();
    m_still = QImage();
    m_frames.clear();
    m_canvas = QImage();
    m_saveArea = QImage();
    m_back = Qt::white;
    m_size = QSize();
    m_nCurrent = 0;
    m_bIsGif = false;
    m_bCanvasReady = false;
}

void CPictureEx::paintEvent(QPaintEvent*) {
    if (!m_bCanvasReady) return;
    QPainter painter(this);
    if (!m_colorKey.isValid()) {
        painter.drawImage(QPoint(0, 0), m_canvas);
        return;
    }
    // Colours are compared in the format without premultiplied alpha, where the channels hold
    // their plain values. The work is done on a copy, so the canvas keeps its pixels for the next
    // frame.
    QImage keyed = m_canvas.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = m_colorKey.rgb() & 0xFFFFFFu;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            // Alpha is left out of the comparison; a match becomes 0, which is fully transparent.
            if ((row[x] & 0xFFFFFFu) == key) row[x] = 0;
        }
    }
    painter.drawImage(QPoint(0, 0), keyed);
}
