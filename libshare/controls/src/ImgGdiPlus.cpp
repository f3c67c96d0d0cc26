/*
 * Loads a picture from a file or from memory, draws it, and saves it as JPEG. Both loading methods
 * clear the old state and pass the decoded image with its read result to Hold, which sets the
 * refused and broken flags. m_image is thus empty before a load, holds a null image after a failed
 * one, and a real image after success. The controls functions draw the picture or a notice in its
 * place, and keep a process-wide list of files that gave no picture.
 */
#include "controls/ImgGdiPlus.h"

#include <QImageWriter>
#include <QPainter>
#include <QRect>

#include <mutex>

#include "controls/ControlsEnv.h"
#include "controls/GlobalFont.h"
#include "platform/ui/PictureFile.h"

namespace controls {
namespace {
std::mutex g_missingLock;
QStringList g_missing;  // guarded by g_missingLock
}  // namespace

bool TellUnshownPicture(QPainter* dc, const QRect& rect, const CImgBase& image) {
    // Refused is tested first. An image that was not loaded, or that had no bytes, has neither
    // flag set and so gets no notice.
    const int textId = image.IsRefused() ? kTextPictureTooLarge : image.IsBroken() ? kTextPictureBroken : 0;
    if (textId == 0 || dc == nullptr || rect.isEmpty()) return false;
    DrawPictureNotice(dc, rect, LangText(textId));
    return true;
}

void DrawPictureNotice(QPainter* dc, const QRect& rect, const QString& text) {
    if (dc == nullptr || rect.isEmpty() || text.isEmpty()) return;
    dc->save();
    dc->setPen(Qt::darkGray);
    dc->setFont(g_globalFont.GetNormalFont());
    // The text is inset by 8 pixels on each side, so a rect 100 wide leaves 84 for the wrapped
    // lines.
    dc->drawText(rect.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, text);
    dc->restore();
}

void DrawPictureOrTell(QPainter* dc, const QRect& rect, CImgBase& image) {
    // QRect's right and bottom are inclusive while RECT's are exclusive, hence the + 1: a QRect at
    // 0 of width 100 has right() 99 and becomes right 100, which DrawStretch turns back into width
    // 100.
    if (image.IsValid())
        image.DrawStretch(dc, RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}, 0);
    else
        TellUnshownPicture(dc, rect, image);
}

void NoteMissingImage(const QString& path) {
    std::lock_guard<std::mutex> lock(g_missingLock);
    // A path is noted once, however often its load fails.
    if (!g_missing.contains(path)) g_missing << path;
}

QStringList MissingImageFiles() {
    std::lock_guard<std::mutex> lock(g_missingLock);
    // The copy is made while the lock is still held, so the caller can read it without locking.
    return g_missing;
}
}  // namespace controls

void CImgGdiPlus::Free() {
    m_image.reset();
    m_bRefused = false;
    m_bBroken = false;
}

// Sets image and flags together. A read result in neither group leaves both flags false, even if
// the image is null.
void CImgGdiPlus::Hold(QImage image, platform::ui::PictureRead read) {
    using platform::ui::PictureRead;
    m_image = std::move(image);
    m_bRefused = read == PictureRead::kPictureTooLarge || read == PictureRead::kFileTooLarge;
    m_bBroken =
        read == PictureRead::kNotPicture || read == PictureRead::kNotRegular || read == PictureRead::kUnreadable;
}

int CImgGdiPlus::Load(const QString& path) {
    Free();
    QImage image;
    const platform::ui::PictureRead read = platform::ui::ReadPictureFile(path, &image, m_limits);
    Hold(std::move(image), read);
    // A null image also covers files that were too large or broken, so these are noted as well as
    // absent ones.
    if (!path.isEmpty() && m_image->isNull()) controls::NoteMissingImage(path);
    return 1;
}

int CImgGdiPlus::LoadFromMemory(const void* bytes, size_t count, int) {
    Free();
    QImage image;
    platform::ui::PictureRead read = platform::ui::PictureRead::kNone;  // no bytes: nothing held, nothing broken
    // The size limit is checked before decoding, and so before count is narrowed to the signed
    // qsizetype.
    if (bytes != nullptr && count > m_limits.nMaxFileBytes) {
        read = platform::ui::PictureRead::kFileTooLarge;
    } else if (bytes != nullptr && count > 0) {
        // Decoded from a copy-free view; the QImage owns its pixels, so the caller's buffer need not outlive
        // the call.
        read = platform::ui::DecodePicture(
            QByteArray::fromRawData(static_cast<const char*>(bytes), static_cast<qsizetype>(count)),
            QStringLiteral("in memory"), &image, m_limits);
    }
    Hold(std::move(image), read);
    return 1;
}

UINT CImgGdiPlus::GetWidth() const {
    return m_image && !m_image->isNull() ? static_cast<UINT>(m_image->width()) : 0;
}

UINT CImgGdiPlus::GetHeight() const {
    return m_image && !m_image->isNull() ? static_cast<UINT>(m_image->height()) : 0;
}

int CImgGdiPlus::GetType() const {
    return m_image && !m_image->isNull() ? 1 : 0;
}

// Returns 0 only when nothing was loaded. A width or height of -1 takes the picture's own: a 40 x
// 30 picture drawn with 80 and -1 comes out 80 x 30. Other sizes below 1 draw nothing but still
// return 1.
int CImgGdiPlus::Draw(QPainter* dc, int x, int y, int width, int height, int) {
    if (!m_image) return 0;
    if (dc == nullptr || m_image->isNull()) return 1;  // a 0 x 0 picture: "drawn", nothing to see
    if (width == -1) width = m_image->width();
    if (height == -1) height = m_image->height();
    if (width > 0 && height > 0) {
        dc->save();
        dc->setRenderHint(QPainter::SmoothPixmapTransform, true);
        dc->drawImage(QRect(x, y, width, height), *m_image);
        dc->restore();
    }
    return 1;
}

int CImgGdiPlus::DrawStretch(QPainter* dc, const RECT& rect, int reserved) {
    if (!m_image) return 0;
    Draw(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, reserved);
    return 0;
}

bool CImgGdiPlus::IsValid() const {
    return m_image && !m_image->isNull() && m_image->width() != 0 && m_image->height() != 0;
}

int CImgGdiPlus::SaveAsJpeg(const QString& path) {
    if (!IsValid()) return 0;
    QByteArray format;
    if (GetEncoderClsid(QStringLiteral("image/jpeg"), &format) < 0) return 0;
    QImageWriter writer(path, format);
    writer.setQuality(100);
    return writer.write(*m_image) ? 1 : 0;
}

// Returns the index of mime in Qt's list of writable types, or -1 if it is not there. The format
// name that QImageWriter needs goes out through format, which may be null when the index is
// enough.
int CImgGdiPlus::GetEncoderClsid(const QString& mime, QByteArray* format) {
    const QList<QByteArray> mimes = QImageWriter::supportedMimeTypes();
    for (int i = 0; i < mimes.size(); ++i) {
        if (QString::fromLatin1(mimes[i]) != mime) continue;
        if (format != nullptr) {
            const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(mimes[i]);
            *format = formats.isEmpty() ? QByteArray() : formats.front();
        }
        return i;
    }
    return -1;
}
