/*
 * Shows one picture file stretched over the whole widget, or a plain colour with a notice while no
 * valid picture is loaded. The image object is made in the constructor and used by the other
 * methods without a null check.
 */
#include "controls/StPicture.h"

#include <QPainter>

#include "controls/Drawing.h"
#include "controls/ImgBase.h"
#include "controls/MemDCEx.h"
#include "platform/ui/PictureFile.h"

CStPicture::CStPicture(QWidget* parent) : QWidget(parent), m_image(CreateImageObject(1)) {
    m_image->SetLimits(platform::ui::kDevicePicture);
}

CStPicture::~CStPicture() = default;

BOOL CStPicture::LoadImage(const QString& path) {
    const int result = m_image->Load(path);
    // A result of 0 asks for no repaint.
    if (result != 0) update();
    return result;
}

UINT CStPicture::GetImageWidth() const {
    return m_image->GetWidth();
}

UINT CStPicture::GetImageHeight() const {
    return m_image->GetHeight();
}

bool CStPicture::HasImage() const {
    return m_image->IsValid();
}

// Empty here; CStPictureEx draws its grid and selection in it. It is reached only after a valid
// picture has been drawn, so it lands on top.
void CStPicture::DrawOverlay(QPainter*, const QRect&) {}

void CStPicture::paintEvent(QPaintEvent*) {
    QPainter screen(this);
    if (!m_image->IsValid()) {
        screen.fillRect(rect(), ToQColor(kEmptyColour));
        controls::TellUnshownPicture(&screen, rect(), *m_image);
        return;
    }
    CMemDCEx dc(&screen, rect());
    m_image->Draw(dc, 0, 0, width(), height(), 0);
    DrawOverlay(dc, rect());
}
