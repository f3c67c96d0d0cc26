#pragma once

// A list of same-sized small pictures that trees and lists draw by index (item icons, check-box states).
// Pictures are kept with their transparency; one loaded from a strip with a key colour has that colour made
// transparent.

#include <QPixmap>
#include <QString>

#include <vector>

#include "platform/WinTypes.h"

class QPainter;

class CImageList {
public:
    CImageList() = default;

    // Empties the list and fixes the size of its pictures. FALSE for a size that is not positive.
    BOOL Create(int cx, int cy);
    // Cuts a horizontal strip of pictures cx wide out of a picture file; pixels of maskColour become
    // transparent (CLR_NONE keeps them). FALSE when the file cannot be read or is narrower than cx.
    BOOL CreateFromStrip(const QString& path, int cx, COLORREF maskColour);
    static constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

    // Appends a picture, scaled to the list's size when it differs; the new index, -1 before Create.
    int Add(const QPixmap& picture);
    // The same for a picture whose pixels of maskColour become transparent; it is scaled once, before it
    // becomes a pixmap, so a larger picture costs no more than the list's size on the screen.
    int AddMasked(const QImage& picture, COLORREF maskColour);
    // Appends every picture of a strip as CreateFromStrip cuts it; the index of the first, -1 on failure.
    int AddStrip(const QImage& strip, COLORREF maskColour);
    BOOL Remove(int index);  // -1 removes all
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    QSize GetImageSize() const { return QSize(m_cx, m_cy); }
    // The picture at index, a null picture for an index outside the list.
    QPixmap Image(int index) const;
    // Draws picture index with its top-left corner at (x, y); FALSE for an index outside the list.
    BOOL Draw(QPainter* dc, int index, int x, int y) const;

private:
    int m_cx = 0;
    int m_cy = 0;
    std::vector<QPixmap> m_images;
};
