/*
 * Puts the track replay page together from a map, a playback control, an information pane, a
 * loading overlay and, where the host supplies one, a chooser, and passes data between them. The
 * control's points are handed to the information pane through a handler, and their messages to one
 * another are relayed by this page. The information pane in turn fetches single points from the
 * control through callbacks, which ties their lifetimes together. A task picked from the vehicle
 * task list is turned into a vehicle and a time span and starts a query in the control.
 * RecalcLayout places all the children.
 */
#include "map/panes/DlgPaneTrackNew.h"

#include <QPainter>

#include <cstring>
#include <memory>
#include <string_view>

#include "common/DlgLoading.h"
#include "common/ShellHelpers.h"
#include "controls/Drawing.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LayoutMgr.h"
#include "foundation/TimeUtil.h"
#include "foundation/VersionsMgr.h"
#include "map/DlgPaneMap.h"
#include "map/MapPaneHost.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "map/track/DlgPaneTrackInfo.h"
#include "map/track/TrackMessages.h"
#include "model/GpsText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "map/panes/TrackPaneLayout.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kTextNoVehicle = 39621;
// Byte offsets into a task record: a 32 byte text at 44 and three 4 byte times from 808 on, the
// last one ending at byte 819. StartTaskQuery checks the record's size before it reads them.
constexpr size_t kTaskIdno = 44;
constexpr size_t kTaskIdnoSize = 32;
constexpr size_t kTaskBegin = 808;
constexpr size_t kTaskEnd1 = 812;
constexpr size_t kTaskEnd2 = 816;

// Reads a little-endian value byte by byte, so alignment doesn't matter: 10 27 00 00 in hex gives
// 10000. The caller makes sure that at + 3 is inside the buffer.
uint32_t U32At(const uint8_t* p, size_t at) {
    return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
}

}  // namespace

CDlgPaneTrackNew::CDlgPaneTrackNew(QWidget* parent)
    : CShellPane(kDialogId, "IDD_DLG_PANE_TRACK_NEW", parent),
      m_pMap(new CDlgPaneMap(this, CDlgPaneMap::kPaneReplay)),
      m_pLoading(new CDlgLoading(this)) {
    m_pLoading->hide();
    // The information pane asks the control for point n; the control is made right after it.
    m_pInfo = new CDlgPaneTrackInfo(
        this, [this](int index) { return m_pControl != nullptr ? m_pControl->GetPoint(index) : nullptr; },
        [this] { return m_pControl != nullptr ? m_pControl->GetTrackFileName() : QString(); }, {},
        [this] { return m_pControl != nullptr ? m_pControl->GetTrackGeneration() : 0u; });
    // While m_pControl is null, the callbacks above answer with no point, an empty file name and
    // generation 0.
    m_pControl = new CDlgPaneTrackBackControl(this);
    m_pControl->SetMapPane(m_pMap);
    m_pControl->SetTrackPointsHandler([this](const VehicleTrackList& points) { SetTrackPoints(points); });
    if (const auto& make = GetMapPaneHost().makeTrackChooser) m_pChooser = make(this);
    if (m_pChooser != nullptr) m_pChooser->hide();
    // Handlers and layout come last, when all the children they reach have been made.
    RegisterHandlers();
    RecalcLayout();
}

CDlgPaneTrackNew::~CDlgPaneTrackNew() {
    // The task list's query stops before the page goes.
    delete m_pVehicleTask;
    m_pVehicleTask = nullptr;
    // The control lends its points to the information pane: it goes first.
    delete m_pControl;
    // The information pane is still alive here, and its callbacks as well as the relay test this
    // pointer, so it must not keep the old address.
    m_pControl = nullptr;
}

// Installs a handler that passes the message on unchanged. The target is looked up when the
// message arrives, not when the handler is installed, and a missing one drops the message. The
// sender gets 0 back in any case, not the target's answer.
void CDlgPaneTrackNew::Relay(UINT message, bool toControl) {
    platform::ui::MessageTargetOf(this)->SetHandler(message, [this, message, toControl](WPARAM w, LPARAM l) -> LRESULT {
        QWidget* target = toControl ? static_cast<QWidget*>(m_pControl) : m_pInfo;
        if (target == nullptr) return 0;
        // The control sends its clear and returns its points after it: the charts must have let go by then.
        if (message == WM_TRACK_CLEARED) {
            SendMessage(platform::ui::HwndOf(target), message, w, l);
        } else {
            PostMessage(platform::ui::HwndOf(target), message, w, l);
        }
        return 0;
    });
}

void CDlgPaneTrackNew::RegisterHandlers() {
    for (UINT message : {WM_TRACK_COUNT, WM_TRACK_POINT, WM_TRACK_PLAYPOS, WM_TRACK_PLAYSTART, WM_TRACK_VEHICLE,
                         WM_TRACK_EXPORT, WM_TRACK_PLAYSTATE, WM_TRACK_RECEIVED, WM_TRACK_STOPPED, WM_TRACK_CLEARED}) {
        Relay(message, false);
    }
    // The one relayed message that goes the other way, to the control.
    Relay(WM_TRACK_SELECTPOINT, true);
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_TRACK_LOADING, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (wParam != 0) {
            m_pLoading->ShowLoading(this);
        } else {
            m_pLoading->HideLoading();
        }
        return 0;
    });
    // The bus-line build's task query: the entry's tasks in the span, listed for the operator to pick one.
    const auto freeTask = [](WPARAM wParam, LPARAM) { delete reinterpret_cast<TaskQueryRecord*>(wParam); };
    target->SetHandler(WM_TRACK_TASKQUERY, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // Takes ownership of the record at once, so each return below frees it.
        const std::unique_ptr<TaskQueryRecord> task(reinterpret_cast<TaskQueryRecord*>(wParam));
        if (!task) return 0;
        const MapPaneHost& host = GetMapPaneHost();
        // The list is made at the first query and reused for later ones; without a factory in the
        // host the query ends here.
        if (m_pVehicleTask == nullptr && host.makeVehicleTaskList) m_pVehicleTask = host.makeVehicleTaskList(this);
        if (m_pVehicleTask == nullptr) return 0;
        if (host.startVehicleTaskList) host.startVehicleTaskList(m_pVehicleTask, *task);
        m_pVehicleTask->show();
        // Centres the list on the page in screen coordinates: the page's centre minus the list's
        // own.
        m_pVehicleTask->move(mapToGlobal(rect().center()) - m_pVehicleTask->rect().center());
        return 0;
    });
    // A record whose message is never handled is freed here instead.
    target->SetDiscard(WM_TRACK_TASKQUERY, freeTask);
}

void CDlgPaneTrackNew::StartMap() {
    m_pMap->StartMap();
}

void CDlgPaneTrackNew::SetVehicle(int nVehicleId) {
    m_pControl->SetVehicle(nVehicleId);
}

int CDlgPaneTrackNew::GetVehicle() const {
    return m_pControl->GetVehicleId();
}

void CDlgPaneTrackNew::SetDistanceUnit(int nUnit) {
    m_pControl->SetDistanceUnit(nUnit);
}

int CDlgPaneTrackNew::GetDistanceUnit() const {
    return m_pControl->GetDistanceUnit();
}

void CDlgPaneTrackNew::SetTrackPoints(const VehicleTrackList& points) {
    m_pInfo->SetTrackPoints(points);
}

// Returns true once the query has been handed to the control, which says nothing about its result.
// False means a null or short record or an unknown vehicle; only the latter shows a tip.
bool CDlgPaneTrackNew::StartTaskQuery(const uint8_t* pTask, size_t size) {
    if (pTask == nullptr || size < kTaskRecordSize) return false;
    const char* idno = reinterpret_cast<const char*>(pTask + kTaskIdno);
    // The length is capped at 32, because an id that fills the whole field has no terminating
    // zero.
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(std::string_view(idno, strnlen(idno, kTaskIdnoSize)));
    if (!vehicle) {
        ShowMsgTipById(kTextNoVehicle, MsgTipOk);
        return false;
    }
    SYSTEMTIME begin{};
    SYSTEMTIME end{};
    model::PackedTimeToSystemTime(U32At(pTask, kTaskBegin), begin);
    model::PackedTimeToSystemTime(shell::TaskEndTime(U32At(pTask, kTaskEnd1), U32At(pTask, kTaskEnd2)), end);
    m_pControl->StartQuery(vehicle->GetId(), begin, end);
    return true;
}

// Does nothing before a task list exists. The list is hidden before its choice is read, so it must
// stay alive while hidden.
void CDlgPaneTrackNew::ReplayChosenTask() {
    if (m_pVehicleTask == nullptr) return;
    m_pVehicleTask->hide();
    const auto& chosen = GetMapPaneHost().chosenVehicleTask;
    const model::QueryRecord task = chosen ? chosen(m_pVehicleTask) : model::QueryRecord{};
    StartTaskQuery(task.data(), task.size());
}

void CDlgPaneTrackNew::RecalcLayout() {
    // A resize can arrive before the control has been made.
    if (m_pControl == nullptr) return;
    shell::TrackPaneSkin skin = shell::TrackPaneSkin::Standard;
    // Bit 12 is tested first and wins when both bits are set.
    if (g_VersionsMgr.IsClientBit12()) {
        skin = shell::TrackPaneSkin::Bit12;
    } else if (g_VersionsMgr.IsClientBit18()) {
        skin = shell::TrackPaneSkin::Bit18;
    }
    const RECT client{0, 0, width(), height()};
    const shell::TrackPaneRects r =
        shell::ComputeTrackPaneLayout(client, g_ConfigLumivoINI.GetLeftWidth(), skin,
                                      g_LayoutMgr.GetMapModuleFlag() != 0, g_LayoutMgr.IsTrackEventPaneShown());
    m_pControl->setGeometry(ToQRect(r.control));
    // Comes after setGeometry, so the control already has its new size when it loads its layout.
    if (r.bControlPlacesChildren) m_pControl->LoadSavedLayout();
    if (m_pChooser != nullptr) {
        m_pChooser->setVisible(skin == shell::TrackPaneSkin::Bit18);
        if (skin == shell::TrackPaneSkin::Bit18) {
            // The chooser's buttons line up with the control's vehicle group below the strip.
            m_pChooser->setGeometry(ToQRect(r.chooser));
            const QWidget* group = platform::ui::GetDlgItem(m_pControl, CDlgPaneTrackBackControl::kIdVehicleGroup);
            // Without the group box the buttons get a margin of 10 on either side: a chooser 300
            // wide gives left 10 and width 280.
            const QRect box = group != nullptr ? group->geometry() : QRect(10, 0, m_pChooser->width() - 20, 0);
            if (const auto& place = GetMapPaneHost().placeChooserButtons) place(m_pChooser, box.left(), box.width());
        }
    }
    m_pMap->setGeometry(ToQRect(r.map));
    // The layout decides on visibility as well as position, so each pass sets both.
    m_pMap->setVisible(r.bMapShown);
    if (m_pInfo != nullptr) {
        m_pInfo->setGeometry(ToQRect(r.info));
        m_pInfo->setVisible(r.bInfoShown);
    }
    update();
}

void CDlgPaneTrackNew::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    RecalcLayout();
}

void CDlgPaneTrackNew::PaintBackground(QPainter& painter) {
    if (g_VersionsMgr.IsClientBit12()) {
        painter.fillRect(rect(), Qt::white);
        // The strip leaves one white row at top and bottom: at height 600 it covers rows 1 to 598.
        painter.fillRect(QRect(0, 1, 300, height() - 2), QColor(40, 21, 110));
        return;
    }
    painter.fillRect(rect(), QColor(210, 210, 210));
}
