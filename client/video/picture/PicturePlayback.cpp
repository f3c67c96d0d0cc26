/*
 * Keeps one image object behind a mutex and replaces it before each load, so a file that is
 * missing or empty leaves a fresh, unloaded image for Draw to report instead of the previous
 * picture.
 */
#include "video/picture/PicturePlayback.h"

#include <QFileInfo>
#include <QRect>

#include "controls/ImgBase.h"
#include "platform/ui/PictureFile.h"

CPicturePlayback::CPicturePlayback() : m_pImage(CreateImageObject(1)) {}

CPicturePlayback::~CPicturePlayback() = default;

void CPicturePlayback::LoadFile(const QString& path) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pImage.reset(CreateImageObject(1));
    m_pImage->SetLimits(platform::ui::kDevicePicture);
    // QFileInfo gives size 0 for a missing file too, so one test covers both.
    if (QFileInfo(path).size() > 0) m_pImage->Load(path);
}

void CPicturePlayback::Draw(QPainter* painter, const QRect& rect) {
    std::lock_guard<std::mutex> lock(m_lock);
    controls::DrawPictureOrTell(painter, rect, *m_pImage);
}

bool CPicturePlayback::HasPicture() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pImage->IsValid();
}

void CPicturePlayback::Reset() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pImage.reset(CreateImageObject(1));
}
