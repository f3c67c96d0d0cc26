/*
 * Draws the status line (running time, alarm count, fleet counts and, with client bit 12, a clock)
 * and opens the statistics on a left click. Painting never counts the fleet: when the counts are
 * due, MakeTexts asks the shared driver for a refresh and paints what it has. The driver later
 * calls OnRefreshed, which takes the finished counts into m_counter and requests the next paint.
 * With client bit 0 set the strip does not join the driver and paints only its background.
 */
#include "frame/DlgRealBottom.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "frame/FleetCounterDriver.h"
#include "model/FleetStatusCounter.h"
#include "model/ModelEnv.h"
#include "platform/Time.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "command/statistics/DlgDevCostsTotal.h"

namespace {

QString ClockText() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    static constexpr uint32_t kWeekdays[7] = {LangId(80103), LangId(80104), LangId(80105), LangId(80106),
                                              LangId(80107), LangId(80108), LangId(80109)};
    // The width of 2 is a minimum: month 3 becomes 03, while a four-digit year stays whole.
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(now.wYear) + u'-' + two(now.wMonth) + u'-' + two(now.wDay) + QStringLiteral("  ") +
           CLanguage::Text(kWeekdays[now.wDayOfWeek % 7]) + QStringLiteral("  ") + two(now.wHour) + u':' +
           two(now.wMinute) + u':' + two(now.wSecond);
}

}  // namespace

CDlgRealBottom::CDlgRealBottom(QWidget* parent)
    : CShellPane(kDialogId, "IDD_DLG_REAL_BOTTOM", parent), m_counter(GetTickCount()) {
    // The whole strip is one button (the statistics).
    setCursor(Qt::PointingHandCursor);
    if (g_VersionsMgr.IsClientBit0() == 0) {
        m_bTimed = true;
        // The callback captures this, so the destructor has to leave the driver with this ticket
        // before the object is gone.
        m_nDriverTicket = CFleetCounterDriver::Join([this](bool timed, bool through) { OnRefreshed(timed, through); });
    }
}

CDlgRealBottom::~CDlgRealBottom() {
    if (m_bTimed) CFleetCounterDriver::Leave(m_nDriverTicket);
}

void CDlgRealBottom::OnRefreshed(bool timed, bool through) {
    // Counts asked for are taken once the counter is through: the fleet as the registries held it after the ask.
    if (through && std::exchange(m_bCountAsked, false)) {
        const FleetStatusCounts& fleet = g_FleetStatusCounter.Counts();
        m_counter.Take(GetTickCount(), {fleet.nTotal, fleet.nOnline, fleet.nLost, fleet.nAlarm});
    }
    if (timed || through) update();
}

void CDlgRealBottom::mouseReleaseEvent(QMouseEvent* event) {
    CShellPane::mouseReleaseEvent(event);
    // Releasing outside the strip after pressing on it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        OpenCostsTotalOfEveryVehicle();
}

CDlgRealBottom::Texts CDlgRealBottom::MakeTexts() {
    Texts texts;
    const DWORD now = GetTickCount();
    // Counted by the timers: a paint only reads the counter, and asks for the counts when they are due. The answer
    // it holds may predate the registries' last fleet (the login's hand-over comes just before the first paint).
    if (m_bTimed && !m_bCountAsked && m_counter.IsDue(now)) {
        m_bCountAsked = true;
        CFleetCounterDriver::RefreshSoon();
    }
    const FleetStatusCounts& fleet = g_FleetStatusCounter.Counts();
    // The alarm, online, lost and total figures come from m_counter, as last taken; only the
    // device number is read straight from the shared counter at each paint.
    texts.bCounted = m_counter.HasCounted();
    texts.runningTime = shell::FormatRunningTime(CLanguage::Text(39060), now - m_counter.StartTick());
    // With client bit 11 set both count texts stay empty, and so take no width in the painting.
    if (g_VersionsMgr.IsClientBit11() == 0) {
        shell::StatusLabels labels;
        labels.alarm = CLanguage::Text(39061);
        labels.online = CLanguage::Text(30965);
        labels.lost = CLanguage::Text(39063);
        // The device count's own label; the text numbered for it elsewhere is a unit letter.
        labels.devices = CLanguage::Text(39064);
        labels.total = CLanguage::Text(30966);
        labels.onlineRate = CLanguage::Text(39062);
        labels.lostRate = CLanguage::Text(30964);
        const bool rateVariant = g_VersionsMgr.IsClientBit5() != 0 || g_VersionsMgr.IsClientBit9() != 0;
        texts.alarmCount = shell::FormatAlarmCount(labels, m_counter.Counts());
        texts.counts = shell::FormatCounts(labels, m_counter.Counts(), fleet.nDevices, rateVariant);
    }
    if (g_VersionsMgr.IsClientBit12()) texts.clock = ClockText();
    return texts;
}

void CDlgRealBottom::PaintBackground(QPainter& painter) {
    {
        // The inner block ends the DC before the same painter is used for the text.
        platform::ui::CPaintDC dc(&painter);
        g_UIManager.DrawDlgBottom(dc.GetSafeHdc(), RECT{0, 0, width(), height()});
    }
    if (g_VersionsMgr.IsClientBit0()) return;

    m_painted = MakeTexts();
    const Texts& texts = m_painted;
    painter.setFont(g_globalFont.GetNormalFont());
    const QFontMetrics metrics(painter.font());
    const int runningW = metrics.horizontalAdvance(texts.runningTime);
    const int alarmW = metrics.horizontalAdvance(texts.alarmCount);
    const int countsW = metrics.horizontalAdvance(texts.counts);

    QColor colour = Qt::black;
    if (g_VersionsMgr.IsClientBit15() || g_VersionsMgr.IsClientBit18()) colour = Qt::white;
    if (g_VersionsMgr.IsClientBit12()) {
        colour = Qt::white;
        painter.setPen(Qt::white);
        painter.drawText(QRect(27, 0, width() - 27, height()), Qt::AlignLeft | Qt::AlignVCenter, texts.clock);
    }

    // The 15 pixels are two gaps of 5 between the texts and 5 at the right edge. With width 800
    // and texts of 100, 60 and 240, drawing starts at 385 and the last text ends at 795.
    int x = width() - (runningW + alarmW + countsW) - 15;
    auto draw = [&](const QString& text, int textWidth, const QColor& textColour) {
        painter.setPen(textColour);
        painter.drawText(QRect(x, 0, textWidth, height()), Qt::AlignCenter, text);
        // Moves x on for the next call, so the order of the three calls below is the order on
        // screen.
        x += textWidth + 5;
    };
    draw(texts.runningTime, runningW, colour);
    draw(texts.alarmCount, alarmW, QColor(255, 0, 0));
    draw(texts.counts, countsW, colour);
}
