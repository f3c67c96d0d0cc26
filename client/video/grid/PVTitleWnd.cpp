/*
 * Paints a one-line bar for a cell and turns clicks on it into calls on that cell. The setters
 * only store text and ask for a repaint; paintEvent then reads focus, alarm, recording state and
 * flow rate from the cell, so those values are never cached here. While live mode is on, a timer
 * repeats the repaint so the rate keeps up. Without a cell the bar paints nothing and ignores
 * clicks.
 */
#include "video/grid/PVTitleWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "video/grid/PVFrameWnd.h"

namespace {

constexpr int kTitleTimerMs = 1000;

}  // namespace

QString ComposeCellTitle(const QString& title, bool live, int flowRateKbps, bool alarm, const QString& alarmText) {
    QString shown = title;
    // arg() works on the suffix alone, so a title that itself contains %1 stays intact. Title
    // "Gate", live at 120 with the alarm text "Motion", gives "Gate - 120 KB/S - Motion".
    if (live) shown += QStringLiteral(" - %1 KB/S").arg(flowRateKbps);
    if (alarm && !shown.isEmpty()) shown += QStringLiteral(" - ") + alarmText;
    return shown;
}

CPVTitleWnd::CPVTitleWnd(CPVFrameWnd* cell, QWidget* parent) : QWidget(parent), m_pCell(cell) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPVTitleWnd::SetLeftText(const QString& text) {
    m_leftText = text;
    update();
}

void CPVTitleWnd::SetCentreText(const QString& text) {
    m_titleText = text;
    update();
}

void CPVTitleWnd::SetAlarmText(const QString& text) {
    m_alarmText = text;
    update();
}

void CPVTitleWnd::SetLiveTimer(int on) {
    m_bLiveTimer = on != 0;
    // A running timer goes first, so repeated calls with 1 leave a single timer; id 0 stands for
    // none.
    if (m_nTimerId != 0) killTimer(m_nTimerId);
    m_nTimerId = m_bLiveTimer ? startTimer(kTitleTimerMs) : 0;
}

QString CPVTitleWnd::ShownTitle() const {
    const bool alarm = m_pCell != nullptr && m_pCell->HasAlarmObject();
    return ComposeCellTitle(m_titleText, m_bLiveTimer, m_pCell != nullptr ? m_pCell->GetFlowRate() : 0, alarm,
                            alarm ? m_alarmText : QString());
}

// Only the top corners are rounded: the rounding reaches five pixels below the bar, and the region is cut at the
// bar's edge (a region beyond it would hide the view area below without painting it).
void CPVTitleWnd::resizeEvent(QResizeEvent*) {
    setMask(controls::RoundRectRegion(QRect(1, 1, width() - 1, height() + 4), 5, 5).intersected(rect()));
}

void CPVTitleWnd::paintEvent(QPaintEvent*) {
    if (m_pCell == nullptr) return;
    QPainter painter(this);
    platform::ui::CPaintDC dc(&painter);
    const bool alarm = m_pCell->HasAlarmObject();
    // The background comes before the title option test, so a bar with titles switched off still
    // shows the focus and alarm colour.
    g_UIManager.FillPVTitleWnd(platform::ui::HwndOf(this), dc.GetSafeHdc(), m_pCell->IsFocused(), alarm);
    if (!g_ConfigLumivoINI.IsShowViewTitle()) return;
    // Dropped during a paint without an alarm object, so the old text does not come back with a
    // later alarm.
    if (!alarm) m_alarmText.clear();
    const QRect rc = rect().adjusted(0, 0, -1, -1);
    QColor colour(0x33, 0x33, 0x33);
    // Recording wins over the client bits: red text normally, white while the cell has an alarm.
    if (m_pCell->IsLiveRecording()) {
        colour = alarm ? QColor(Qt::white) : QColor(Qt::red);
    } else if (g_VersionsMgr.TestClientBit(18)) {
        colour = g_VersionsMgr.TestSubClientBit(0) ? QColor(Qt::white) : painter.pen().color();
    }
    painter.setFont(g_globalFont.GetNormalFont());
    painter.setPen(colour);
    painter.drawText(rc.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_leftText);
    const QString title = ShownTitle();
    if (!title.isEmpty()) painter.drawText(rc, Qt::AlignCenter | Qt::TextSingleLine, title);
}

void CPVTitleWnd::mousePressEvent(QMouseEvent* event) {
    if (m_pCell == nullptr) return;
    // Selects on any button and before the menu opens, so the menu belongs to the selected cell.
    m_pCell->Select(-1);
    if (event->button() == Qt::RightButton) m_pCell->ContextMenu(-1);
}

void CPVTitleWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_pCell != nullptr && event->button() == Qt::LeftButton) m_pCell->ToggleMaximize(-1);
}

void CPVTitleWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_nTimerId) update();
}
