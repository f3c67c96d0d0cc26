/*
 * Paints one day of found recordings and turns a double click into a play message for the parent.
 * Segments, row count and geometry live in m_line; the methods that change them ask for a repaint,
 * and paintEvent reads them back in layers: background, chart, bars, grid, labels, cursor. The
 * mouse handlers store only the position and the tracking flag, while the cursor's label is worked
 * out during the paint. Painting and hit tests share the geometry that SetVehicle and resizeEvent
 * refresh.
 */
#include "playback/ui/WndRecordInfo.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "controls/ControlsEnv.h"
#include "controls/GlobalFont.h"
#include "foundation/UIManager.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "playback/core/PlaybackMessages.h"

namespace {

QColor Rgb(int r, int g, int b) {
    return QColor(r, g, b);
}

}  // namespace

CWndRecordInfo::CWndRecordInfo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RecordTimeLine"));
    platform::ui::SetDlgCtrlID(this, kControlId);
    // Move events then also arrive with no button down. The cursor needs this, because tracking
    // starts at the left press and goes on after the release until a right press.
    setMouseTracking(true);
}

CWndRecordInfo::~CWndRecordInfo() {
    Clear();
}

void CWndRecordInfo::SetVehicle(int nVehicleId) {
    // The id is kept even when no vehicle is found: the old rows stay, but the channel names go
    // blank.
    m_nVehicleId = nVehicleId;
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId)) {
        m_line.SetRows(vehicle->GetChannelCount());
        // The window size has not changed here; the layout is run again so that it uses the new
        // row count.
        m_line.Resize(RECT{0, 0, width(), height()});
    }
    update();
}

void CWndRecordInfo::Clear() {
    m_line.Clear();
    update();
}

void CWndRecordInfo::AddSegment(int nRow, int nBeginSecond, int nEndSecond, int nRecordType) {
    m_line.AddSegment(nRow, nBeginSecond, nEndSecond, nRecordType);
    update();
}

void CWndRecordInfo::AddSegments(std::vector<int> rows, int nBeginSecond, int nEndSecond, int nRecordType) {
    m_line.AddSegments(rows, nBeginSecond, nEndSecond, nRecordType);
    update();
}

QString CWndRecordInfo::ChannelName(int row) const {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    return vehicle ? vehicle->GetChannelName(row) : QString();
}

void CWndRecordInfo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_line.Resize(RECT{0, 0, width(), height()});
}

void CWndRecordInfo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    {
        // The inner block ends the device context before the painter is used directly again. The
        // background is filled even when the chart below is not usable.
        platform::ui::CPaintDC dc(&painter);
        g_UIManager.FillRecInfoBk(platform::ui::HwndOf(this), dc.GetSafeHdc());
    }
    const auto& g = m_line.GetGeometry();
    if (!g.usable) return;  // too small for a half hour or a row
    const bool bit18 = controls::IsClientBit18();
    // A QRect made from two points includes both corners, while right and bottom of the geometry
    // are exclusive. With left 100 and right 580 this fills columns 100 to 579, which is 480
    // pixels.
    painter.fillRect(QRect(QPoint(g.left, g.top), QPoint(g.right - 1, g.bottom - 1)),
                     bit18 ? Rgb(245, 245, 245) : Rgb(242, 242, 242));
    painter.setFont(g_globalFont.GetNormalFont());

    // The cap keeps Segments from being asked for a row past kMaxRows when the vehicle has more
    // channels.
    const int rows = std::min(m_line.GetRows(), CRecordTimeLine::kMaxRows);
    for (int row = 0; row < rows; ++row) {
        for (const RecordSegment& segment : m_line.Segments(row)) {
            const QRect rect(QPoint(segment.rect.left, segment.rect.top),
                             QPoint(segment.rect.right - 1, segment.rect.bottom - 1));
            painter.fillRect(rect, segment.recordType == 1 ? Rgb(255, 0, 0) : Rgb(15, 118, 1));
        }
    }
    // Drawn after the bars, so that the lines stay visible across them.
    PaintGrid(painter);

    // Hour labels under the chart, every two hours.
    painter.setPen(bit18 ? Rgb(136, 136, 136) : Rgb(0, 0, 0));
    for (int k = 0; k <= 12; ++k) {
        // The label box is 40 wide and starts 20 left of its tick; only the first starts at the
        // chart's edge. With left 100 and width 480 an hour is 20 pixels, so 06:00 (k = 3) starts
        // at 100 + 120 - 20 = 200 and its tick stands at 220.
        const int x = k == 0 ? g.left : g.left + 2 * k * (g.width / 24) - 20;
        painter.drawText(QRect(x, g.bottom, 40, 28), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::asprintf("%02d:00", 2 * k));
    }
    // Channel names, when the vehicle is known.
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId)) {
        painter.setPen(Qt::black);
        for (int row = 0; row < m_line.GetRows(); ++row) {
            // The text box is 28 high around the row's middle. With top 10 and rows of 30, row 2
            // has its middle at 10 + 60 + 15 = 85 and its box starts at 71.
            const int middle = g.top + row * g.rowHeight + g.rowHeight / 2;
            painter.drawText(QRect(0, middle - 14, std::max(g.right - 100, 0), 28),
                             Qt::AlignCenter | Qt::TextSingleLine, vehicle->GetChannelName(row));
        }
    }
    PaintCursor(painter);
}

void CWndRecordInfo::PaintGrid(QPainter& painter) const {
    const auto& g = m_line.GetGeometry();
    painter.setPen(QPen(controls::IsClientBit18() ? Rgb(208, 207, 207) : Rgb(0, 0, 0), 1));
    painter.drawRect(QRect(QPoint(g.left, g.top), QPoint(g.right, g.bottom)));
    // Line k is the lower edge of row k - 1; the frame already gives the upper edge of row 0.
    for (int k = 1; k <= m_line.GetRows(); ++k) {
        const int y = g.top + k * g.rowHeight;
        if (y > g.bottom) break;  // rows past the chart (more channels than pixels)
        painter.drawLine(g.left, y, g.right, y);
    }
    // Half-hour ticks, without the two chart edges. A width of 480 gives a step of 10, so 01:30 (k
    // = 3) stands at left + 30.
    for (int k = 1; k <= 47; ++k) {
        const int x = g.left + k * (g.width / 48);
        painter.drawLine(x, g.bottom, x, g.bottom - 5);
    }
    // Hour ticks are taller and two pixels wide. At a width of 480 they cover every second
    // half-hour tick: hour 2 and half hour 4 both fall on left + 40.
    for (int k = 1; k <= 23; ++k) {
        const int x = g.left + k * (g.width / 24);
        painter.drawLine(x, g.bottom, x, g.bottom - 16);
        painter.drawLine(x + 1, g.bottom, x + 1, g.bottom - 16);
    }
}

void CWndRecordInfo::PaintCursor(QPainter& painter) {
    const auto& g = m_line.GetGeometry();
    // The old label is dropped here and not in mousePressEvent, so CursorText() keeps its last
    // value after a right click until the next paint gets this far.
    if (!m_bTracking) {
        m_cursor = QPoint(0, 0);
        m_strCursorText.clear();
        return;
    }
    // Only x is tested, so a mouse above or below the chart still gets its line.
    if (m_mouse.x() < g.left || m_mouse.x() > g.right) return;  // outside: the kept position stays
    m_cursor = m_mouse;
    painter.setPen(Qt::black);
    painter.drawLine(m_cursor.x(), g.top, m_cursor.x(), g.bottom);
    const auto at = m_line.SecondAndRowAt(m_cursor.x(), m_cursor.y());
    // No hit becomes row -1, and the range check below then passes an empty name instead of asking
    // the vehicle for a channel it does not have.
    const int row = at ? at->second : -1;
    m_strCursorText = m_line.CursorText(m_cursor.x(), m_cursor.y(),
                                        row >= 0 && row < m_line.GetRows() ? ChannelName(row) : QString());
    const QFontMetrics metrics(painter.font());
    // The box ends just above the mouse position: at y 100 with a text height of 15 it covers 85
    // to 99.
    const QRect box(QPoint(m_cursor.x() + 2, m_cursor.y() - metrics.height()), metrics.size(0, m_strCursorText));
    painter.drawText(box, Qt::AlignLeft | Qt::TextSingleLine, m_strCursorText);
}

void CWndRecordInfo::mousePressEvent(QMouseEvent* event) {
    // A further left press while tracking changes nothing; the moves already carry the position.
    if (event->button() == Qt::LeftButton && !m_bTracking) {
        m_bTracking = true;
        m_mouse = event->position().toPoint();
        update();
    } else if (event->button() == Qt::RightButton) {
        m_bTracking = false;  // no repaint, as the original: the cursor goes with the next paint
    }
}

void CWndRecordInfo::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bTracking) return;
    m_mouse = event->position().toPoint();
    update();
}

void CWndRecordInfo::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first press of a left double click has already gone through mousePressEvent, so tracking
    // is on by now and stays on.
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    const auto at = m_line.SecondAndRowAt(point.x(), point.y());
    if (!at) return;  // a window too small for the chart ignores clicks
    if (QWidget* parent = parentWidget())
        SendMessage(platform::ui::HwndOf(parent), WM_TIMELINE_PLAY, static_cast<WPARAM>(at->first),
                    static_cast<LPARAM>(at->second));
}
