/*
 * Places a cell's video surface and decides which drags may land on the cell. Every resize
 * recomputes the video rectangle, moves the CPVVideoWnd child there and leaves the rest to be
 * filled by paintEvent. For a drag, the enter and move handlers only ask AcceptsDrag, while
 * dropEvent calls Drop, which asks again and then opens a channel, swaps two cells or opens a
 * group. Both test the payload kinds in the same order, so the kind accepted is the kind acted on.
 */
#include "video/grid/PVViewWnd.h"

#include "services/VersionForUndefine.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "controls/Drawing.h"
#include "foundation/UIManager.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/RegisteredNames.h"
#include "platform/ui/Window.h"
#include "services/DragPayloads.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/GridMath.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PVVideoWnd.h"

namespace {

QByteArray DataOf(const QMimeData& data, UINT format) {
    return data.data(platform::ui::ClipboardFormatMime(format));
}

bool Offers(const QMimeData& data, UINT format) {
    return data.hasFormat(platform::ui::ClipboardFormatMime(format));
}

// The span only points into the array, so it may be used no longer than the array lives; a
// temporary from DataOf lasts until the end of the full expression that parses it.
std::span<const uint8_t> Bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

}  // namespace

CPVViewWnd::CPVViewWnd(CPVFrameWnd* cell, QWidget* parent) : QWidget(parent), m_pCell(cell) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    m_pVideo = new CPVVideoWnd(this);
    m_pVideo->SetCell(cell);
    m_pVideo->SetArea(-1);
}

void CPVViewWnd::ArrangeVideo() {
    if (m_pCell == nullptr) return;
    const RECT client{0, 0, width(), height()};
    // The aspect is read here, so a new one shows only after this runs again.
    const RECT video = video::LetterboxVideo(client, m_pCell->GetAspect());
    m_bars = video::ViewBars(client, video);
    m_pVideo->setGeometry(ToQRect(video));
    update();
}

void CPVViewWnd::SetSelected(bool selected) {
    m_bSelected = selected;
    update();
}

void CPVViewWnd::ResetVideo() {
    m_pVideo->CentreRestartButton();
}

void CPVViewWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool alarm = m_pCell != nullptr && m_pCell->HasAlarmObject();
    const COLORREF c = g_UIManager.GetPVViewWndColor(m_bSelected, alarm);
    const QColor colour(GetRValue(c), GetGValue(c), GetBValue(c));
    // The whole area is filled; the video child covers its own part, which leaves the bars
    // visible.
    painter.fillRect(rect(), colour);
}

// Only the bottom corners are rounded: the rounding starts five pixels above the area, and the region is cut at
// the area's edge (a region above it would hide the bottom of the title bar without painting it).
void CPVViewWnd::resizeEvent(QResizeEvent*) {
    ArrangeVideo();
    // With a height of 100 the rounded rectangle runs from row -5 to row 99, and the cut leaves
    // rows 0 to 99.
    setMask(controls::RoundRectRegion(QRect(1, -5, width() - 1, height() + 5), 5, 5).intersected(rect()));
}

void CPVViewWnd::mousePressEvent(QMouseEvent* event) {
    if (m_pCell == nullptr) return;
    m_pCell->Select(0);
    if (event->button() == Qt::RightButton) m_pCell->ContextMenu(0);
}

void CPVViewWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_pCell != nullptr && event->button() == Qt::LeftButton) m_pCell->ToggleMaximize(0);
}

bool CPVViewWnd::AcceptsDrag(const QMimeData& data) const {
    const CDlgPaneView* grid = m_pCell != nullptr ? m_pCell->GetGrid() : nullptr;
    if (grid == nullptr) return false;
    const bool preview = grid->GetPaneMode() == CDlgPaneView::kPaneModePreview;
    // Channels and groups can only go to a grid in preview mode; a cell drag is left to the grid's
    // own rule.
    if (Offers(data, shell::GetDevChnDragFormat())) return preview;
    if (Offers(data, shell::GetVideoDragFormat())) {
        const auto drag = shell::ParseVideoDrag(Bytes(DataOf(data, shell::GetVideoDragFormat())));
        // A payload that does not parse is refused already while hovering.
        return drag && grid->AcceptsCellDrag(drag->nGridId, drag->nPaneMode, drag->nCell, m_pCell->GetCellIndex());
    }
    if (Offers(data, shell::GetChnGroupDragFormat())) return preview;
    return false;
}

bool CPVViewWnd::Drop(const QMimeData& data) {
    // AcceptsDrag also proves that the cell and its grid exist, so both are used below without a
    // test. Picture cells are turned down here, not while hovering.
    if (!AcceptsDrag(data) || g_VersionForUndefine.IsPictureCell(m_pCell) != 0) return false;
    CDlgPaneView* grid = m_pCell->GetGrid();
    if (Offers(data, shell::GetDevChnDragFormat())) {
        const auto drag = shell::ParseDevChnDrag(Bytes(DataOf(data, shell::GetDevChnDragFormat())));
        if (!drag) return false;
        m_pCell->OpenChannel(drag->nVehicleId, drag->nChannel);
        return true;
    }
    if (Offers(data, shell::GetVideoDragFormat())) {
        const auto drag = shell::ParseVideoDrag(Bytes(DataOf(data, shell::GetVideoDragFormat())));
        if (!drag) return false;
        grid->SwapCells(drag->nCell, m_pCell->GetCellIndex());
        return true;
    }
    // AcceptsDrag has passed and the other two kinds are ruled out, so this is a group.
    const auto group = shell::ParseChnGroupDrag(Bytes(DataOf(data, shell::GetChnGroupDragFormat())));
    if (!group) return false;
    m_pCell->OpenGroupChecked(*group);
    return true;
}

void CPVViewWnd::dragEnterEvent(QDragEnterEvent* event) {
    if (AcceptsDrag(*event->mimeData())) {
        // Set before accepting, so that the drag counts as a copy whatever action was proposed.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CPVViewWnd::dragMoveEvent(QDragMoveEvent* event) {
    if (AcceptsDrag(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CPVViewWnd::dropEvent(QDropEvent* event) {
    if (Drop(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
