/*
 * Shows a horizontal slider drawn from pictures and reports its use to the parent window by two
 * messages. A left press on the thumb only starts a timer; when that fires, the drag begins and
 * each move sets m_nPos and sends the drag message. Letting go ends the drag, or, without one,
 * jumps to the point if it lies on the channel, and then sends the release message. Painting and
 * hit testing share the same rectangles, computed afresh from the width, margins and position.
 */
#include "controls/WndSlider.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/CommCtrl.h"
#include "controls/Drawing.h"
#include "controls/ImgBase.h"
#include "controls/MemDCEx.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"

CWndSlider::CWndSlider(QWidget* parent)
    : QWidget(parent),
      m_back(CreateImageObject(1)),
      m_thumb(CreateImageObject(1)),
      m_thumbOver(CreateImageObject(1)),
      m_channel(CreateImageObject(1)),
      m_activeChannel(CreateImageObject(1)) {
    // The limits are set here, before a setter can load a file into any of the pictures.
    for (CImgBase* part : {m_back.get(), m_thumb.get(), m_thumbOver.get(), m_channel.get(), m_activeChannel.get()})
        part->SetLimits(platform::ui::kButtonPicture);
    platform::ui::MessageTargetOf(this)->SetHandler(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
        if (id != kHoldTimer) return 0;
        // The timer would go on firing; one shot is enough to start the drag.
        platform::ui::MessageTargetOf(this)->KillTimer(kHoldTimer);
        m_bDragging = true;
        // The press that started the hold keeps the pointer with this window until the release.
        SendToOwner(m_uMsgDrag);
        update();
        return 0;
    });
}

CWndSlider::~CWndSlider() = default;

void CWndSlider::SetBackImage(const QString& path) {
    m_back->Load(path);
}

void CWndSlider::SetThumbImage(const QString& path) {
    m_thumb->Load(path);
}

void CWndSlider::SetThumbOverImage(const QString& path) {
    m_thumbOver->Load(path);
}

void CWndSlider::SetChannelImage(const QString& path) {
    m_channel->Load(path);
}

void CWndSlider::SetActiveChannelImage(const QString& path) {
    m_activeChannel->Load(path);
}

// Ignored during a drag, so an owner that answers the drag message by setting the position cannot
// pull the thumb from under the pointer.
void CWndSlider::SetPos(int pos) {
    if (m_bDragging) return;
    m_nPos = pos;
    update();
}

controls::WndSliderGeometry CWndSlider::Geometry() const {
    return controls::ComputeWndSlider(0, width(), m_nMarginLeft, m_nMarginRight, m_nMax, m_nPos);
}

// Both corners are inclusive, hence the -1 terms: width 200 with margins of 10 gives x 10 to 189
// and y 6 to 9, four rows.
QRect CWndSlider::ChannelRect() const {
    return QRect(QPoint(m_nMarginLeft, 6), QPoint(width() - m_nMarginRight - 1, 6 + 4 - 1));
}

QRect CWndSlider::ThumbRect() const {
    // Rows 2 to 13, so the thumb stands out four pixels above and four below the channel.
    return QRect(Geometry().thumbLeft, 2, 7, 12);
}

void CWndSlider::SendToOwner(UINT message) {
    controls::SendToParent(this, message, 0, 0);
}

void CWndSlider::paintEvent(QPaintEvent*) {
    QPainter screen(this);
    CMemDCEx dc(&screen, rect());
    dc->fillRect(rect(), ToQColor(m_crBack));
    m_back->DrawStretch(dc, ToRECT(rect()), 0);
    m_activeChannel->DrawStretch(dc, ToRECT(ChannelRect()), 0);
    (m_bDragging ? m_thumbOver : m_thumb)->DrawStretch(dc, ToRECT(ThumbRect()), 0);
}

// A scale of zero or less means there is no room or range to map x onto, and the position stays as
// it was.
void CWndSlider::FollowX(int x) {
    const controls::WndSliderGeometry g = Geometry();
    if (g.scale <= 0) return;
    m_nPos = controls::WndSliderPositionOf(x, m_nMarginLeft, g.scale, m_nMax);
    update();
}

void CWndSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && ThumbRect().contains(event->position().toPoint()))
        platform::ui::MessageTargetOf(this)->SetTimer(kHoldTimer, kHoldMs);
    QWidget::mousePressEvent(event);
}

void CWndSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bDragging || Geometry().scale <= 0) return;
    FollowX(event->position().toPoint().x());
    SendToOwner(m_uMsgDrag);
}

void CWndSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Stops a hold that has not yet run out, so a short press cannot turn into a drag after the
    // button is up.
    platform::ui::MessageTargetOf(this)->KillTimer(kHoldTimer);
    if (m_bDragging) {
        // Cleared before the release message goes out, so the owner may call SetPos while handling
        // it.
        m_bDragging = false;
        update();
    } else if (ChannelRect().contains(event->position().toPoint())) {
        FollowX(event->position().toPoint().x());
    } else {
        return;
    }
    SendToOwner(m_uMsgRelease);
}
