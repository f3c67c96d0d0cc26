/*
 * Keeps an indexed list of pixmaps that share one cell size. Create sets that size and empties the
 * list, and the adding methods return -1 while the width is not positive. AddMasked and AddStrip
 * first turn the key colour transparent, then hand their pictures to Add, which scales one whose
 * size differs and stores it. Image and Draw read the stored pixmaps by index.
 */
#include "controls/ImageList.h"

#include <QImage>
#include <QPainter>

#include "controls/Drawing.h"
#include "platform/ui/PictureFile.h"

namespace {

// The picture with its transparency, pixels of the key colour made transparent (CLR_NONE keeps them).
QImage Masked(const QImage& picture, COLORREF maskColour) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (maskColour == CImageList::CLR_NONE) return image;
    // The alpha byte is left out on both sides, so a pixel matches by colour alone, however opaque
    // it is.
    const QRgb key = ToQColor(maskColour).rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
        }
    }
    return image;
}

}  // namespace

BOOL CImageList::Create(int cx, int cy) {
    if (cx <= 0 || cy <= 0) return FALSE;
    m_cx = cx;
    m_cy = cy;
    m_images.clear();
    return TRUE;
}

BOOL CImageList::CreateFromStrip(const QString& path, int cx, COLORREF maskColour) {
    const QImage strip = platform::ui::ReadPictureFile(path, platform::ui::kStripPicture);
    if (strip.isNull() || cx <= 0 || strip.width() < cx) return FALSE;
    // The strip's height becomes the cell height: a 64 x 16 strip with cx 16 gives four 16 x 16
    // cells.
    Create(cx, strip.height());
    return AddStrip(strip, maskColour) >= 0 ? TRUE : FALSE;
}

int CImageList::Add(const QPixmap& picture) {
    if (m_cx <= 0 || picture.isNull()) return -1;
    m_images.push_back(picture.size() == QSize(m_cx, m_cy)
                           ? picture
                           : picture.scaled(m_cx, m_cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return static_cast<int>(m_images.size()) - 1;
}

int CImageList::AddMasked(const QImage& picture, COLORREF maskColour) {
    if (m_cx <= 0 || picture.isNull()) return -1;
    // Masking comes before scaling, because smooth scaling blends edge pixels with the key colour
    // and they would no longer match it.
    QImage image = Masked(picture, maskColour);
    if (image.size() != QSize(m_cx, m_cy))
        image = image.scaled(m_cx, m_cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Add(QPixmap::fromImage(image));
}

int CImageList::AddStrip(const QImage& strip, COLORREF maskColour) {
    if (m_cx <= 0 || strip.width() < m_cx) return -1;
    const QImage image = Masked(strip, maskColour);
    const int first = GetImageCount();
    // Whole cells are cut: a width of 50 with cells of 16 gives x = 0, 16 and 32, and the last 2
    // pixels are dropped.
    for (int x = 0; x + m_cx <= image.width(); x += m_cx)
        Add(QPixmap::fromImage(image.copy(x, 0, m_cx, image.height())));
    return first;
}

// Index -1 empties the list. Otherwise the later pictures move down by one, so indexes kept
// elsewhere for them must be adjusted.
BOOL CImageList::Remove(int index) {
    if (index == -1) {
        m_images.clear();
        return TRUE;
    }
    if (index < 0 || index >= GetImageCount()) return FALSE;
    m_images.erase(m_images.begin() + index);
    return TRUE;
}

QPixmap CImageList::Image(int index) const {
    return index >= 0 && index < GetImageCount() ? m_images[static_cast<size_t>(index)] : QPixmap();
}

BOOL CImageList::Draw(QPainter* dc, int index, int x, int y) const {
    if (dc == nullptr || index < 0 || index >= GetImageCount()) return FALSE;
    dc->drawPixmap(x, y, m_images[static_cast<size_t>(index)]);
    return TRUE;
}
