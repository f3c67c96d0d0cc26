/*
 * Shows a picture on a white ground, zoomed with the wheel and moved by dragging with the left
 * button. Loading picks the zoom that fits the window; wheel and mouse then change the zoom and
 * offsets and ask for a repaint. The final position is worked out during painting, where the
 * offsets are also brought back into range. Without a valid picture, a notice or the reason for
 * the failure is drawn instead.
 */
#include "controls/PicZoomCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "controls/Drawing.h"
#include "controls/ImgBase.h"
#include "controls/MemDCEx.h"
#include "controls/PictureRules.h"
#include "foundation/StringUtil.h"
#include "platform/ui/PictureFile.h"

CPicZoomCtrl::CPicZoomCtrl(QWidget* parent) : QWidget(parent), m_image(CreateImageObject(1)) {
    m_image->SetLimits(platform::ui::kDevicePicture);
    setFocusPolicy(Qt::ClickFocus);
}

CPicZoomCtrl::~CPicZoomCtrl() = default;

BOOL CPicZoomCtrl::LoadPicture(const QString& path) {
    // An earlier notice would otherwise take precedence over the reason why this picture fails to
    // load.
    m_notice.clear();
    m_image->Load(path);
    if (!m_image->IsValid()) {
        if (m_image->IsRefused() || m_image->IsBroken()) update();  // the operator is told in its place
        return FALSE;
    }
    const QRect fitted = controls::FitPicture(static_cast<int>(m_image->GetWidth()),
                                              static_cast<int>(m_image->GetHeight()), width(), height());
    // A 2000 by 1000 picture in a 500 by 400 window is fitted to 500 by 250, which gives a zoom of
    // 0.25.
    m_dZoom = static_cast<double>(fitted.width()) / m_image->GetWidth();
    update();
    return TRUE;
}

void CPicZoomCtrl::ShowNotice(const QString& text) {
    // paintEvent looks at the notice only while the image is not valid, so the picture has to go
    // first.
    m_image->Load(QString());
    m_notice = text;
    update();
}

QRect CPicZoomCtrl::PictureRect() {
    const int zw = static_cast<int>(m_image->GetWidth() * m_dZoom);
    const int zh = static_cast<int>(m_image->GetHeight() * m_dZoom);
    const controls::PanResult x = controls::PanAxis(width(), zw, m_nOffsetX);
    const controls::PanResult y = controls::PanAxis(height(), zh, m_nOffsetY);
    // The limited offsets are stored back. Otherwise a drag past the edge would pile up, and
    // dragging back would show no movement until that excess was used up.
    m_nOffsetX = x.offset;
    m_nOffsetY = y.offset;
    return QRect(x.position, y.position, zw, zh);
}

void CPicZoomCtrl::paintEvent(QPaintEvent*) {
    QPainter screen(this);
    CMemDCEx dc(&screen, rect());
    dc->fillRect(rect(), Qt::white);
    if (!m_image->IsValid()) {
        if (m_notice.isEmpty())
            controls::TellUnshownPicture(dc, rect(), *m_image);
        else
            controls::DrawPictureNotice(dc, rect(), m_notice);
        return;
    }
    const QRect at = PictureRect();
    m_image->DrawStretch(dc, ToRECT(at), 0);
    DebugTrace("%d-%d-%d-%d", (width() - at.width()) / 2, (height() - at.height()) / 2, at.width(), at.height());
}

void CPicZoomCtrl::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120 units, so a delta of 240 zooms in two steps and -120 zooms out one.
    m_dZoom = controls::ZoomByNotches(m_dZoom, event->angleDelta().y() / 120);
    update();
    event->accept();
}

void CPicZoomCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_bDragging) return;
    m_bDragging = true;
    // Screen coordinates are used here and in the move handler, so the two points can be
    // subtracted directly.
    m_last = event->globalPosition().toPoint();
}

void CPicZoomCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bDragging || event->buttons() != Qt::LeftButton) return;
    const QPoint now = event->globalPosition().toPoint();
    m_nOffsetX += now.x() - m_last.x();
    m_nOffsetY += now.y() - m_last.y();
    // Each move adds just the distance since the previous one, so the reference point has to
    // advance with it.
    m_last = now;
    update();
}

void CPicZoomCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_bDragging) return;
    m_bDragging = false;
    setFocus(Qt::MouseFocusReason);
}
