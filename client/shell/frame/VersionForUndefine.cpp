/*
 * Adds the behaviour of one client variant: a picture cell in the video grid, online and offline
 * lines in the event list, alarm list commands and a replay step. Nearly every method first asks
 * IsEnabled and returns 0 or null when the variant is off, so callers can tell whether it took the
 * job. One picture loader is shared by the cells and belongs to one of them at a time;
 * StartCellTask claims it, the queue methods serve its owner alone, and StopPicture or
 * DestroyPictureCell gives it up.
 */
#include "services/VersionForUndefine.h"

#include <QWidget>

#include "alarm/EventStore.h"
#include "alarm/list/AlarmList.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/StringUtil.h"
#include "foundation/VersionsMgr.h"
#include "model/AlarmText.h"
#include "model/GpsText.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/picture/CellPictureLoader.h"

CVersionForUndefine::CVersionForUndefine() = default;

CVersionForUndefine::~CVersionForUndefine() {
    DeleteLoader();
}

int CVersionForUndefine::IsEnabled() const {
    return g_VersionsMgr.IsClientBit16();
}

int CVersionForUndefine::ShowPictureCell(QWidget* cell, bool bShow) const {
    if (!IsEnabled()) return 0;
    // The cell shows on layout page 3 alone, whatever bShow asks. A null cell still returns 1,
    // since the result tells that the variant is on, not that something changed.
    if (cell) cell->setVisible(bShow && g_LayoutMgr.GetPage() == 3);
    return 1;
}

int CVersionForUndefine::PlacePictureCell(QWidget* cell, const QRect& rect) const {
    if (!IsEnabled()) return 0;
    if (cell) cell->setGeometry(rect);
    return 1;
}

// Turns an online or offline alarm into one line of the system events; other alarm types return 0
// and add nothing.
int CVersionForUndefine::AddOnlineEventText(const model::VehiAlarmRecord& record, CEventStore& events) const {
    const int type = record.AlarmType();
    if (!IsEnabled() || (type != model::alarmtype::kOnline && type != model::alarmtype::kOffline)) return 0;
    model::AlarmTextResult result;
    QString detail;
    const auto device = g_VMgrDevice.FindDeviceByIdno(record.DevIdno());
    if (device)
        model::FormatAlarmText(record, result, detail, *device);
    else
        model::FormatGpsAlarmText(record, result, detail);
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(record.DevIdno());
    // A device without a known vehicle is named by its device number, so the line is added all the
    // same.
    const QString name = vehicle ? vehicle->GetDisplayName() : AnsiToQString(record.DevIdno());
    _tagEventInfo* line = MakeSystemEvent(kEventVehicle, name + u' ' + result.text, 0);
    // The line gets the time of the alarm itself, and has to get it before it is handed to the
    // store.
    model::PackedTimeToSystemTime(record.AlarmTime(), line->time);
    events.AddSystemEvent(line);
    return 1;
}

int CVersionForUndefine::OnAlarmListCommand(int command, CAlarmList& list, int selected) const {
    // The selection is checked against the current rows, so -1 for no selection and a row that is
    // already gone both end here.
    if (!IsEnabled() || selected < 0 || selected >= list.Rows().Count()) return 0;
    switch (command) {
        case kCmdDeleteRow:
            list.DeleteRow(selected);
            return 1;
        case kCmdMarkRow:
            list.Rows().SetText(selected, 4, CLanguage::Text(19981));
            return 1;
        default:
            return 0;
    }
}

int CVersionForUndefine::GetReplayStep(int* pStepMs, int nPosition) const {
    // Positions start at 1, which also keeps the division from dividing by 0. Position 4 gives 500
    // ms; the integer division drops the rest, so position 3 gives 666.
    if (!IsEnabled() || !pStepMs || nPosition < 1) return 0;
    *pStepMs = 2000 / nPosition;
    return 1;
}

int CVersionForUndefine::IsPictureModeMenuHandled() const {
    return IsEnabled() ? 1 : 0;
}

int CVersionForUndefine::StartCellTask(CPVFrameWnd* cell) {
    if (!IsEnabled() || cell == nullptr) return 0;
    // The loader is made at the first start and kept for later ones. After StopPicture it has no
    // owner, and the next cell to start takes it over; while another cell owns it, the start is
    // refused with 0.
    if (!m_pLoader) m_pLoader = std::make_unique<CCellPictureLoader>(cell);
    if (m_pLoader->GetOwner() == nullptr) m_pLoader->SetOwner(cell);
    if (m_pLoader->GetOwner() != cell) return 0;
    return m_pLoader->Start();
}

// The test the loader methods rely on: a 1 means that m_pLoader exists, so they use it without a
// check of their own.
int CVersionForUndefine::IsLoaderCell(const CPVFrameWnd* cell) const {
    return IsEnabled() && m_pLoader && cell != nullptr && m_pLoader->GetOwner() == cell ? 1 : 0;
}

int CVersionForUndefine::GetLoaderState(const CPVFrameWnd* cell) const {
    return IsLoaderCell(cell) ? m_pLoader->GetState() : 0;
}

int CVersionForUndefine::QueueAlarmFile(const SearchFileRecord& record, const CPVFrameWnd* cell) {
    if (!IsLoaderCell(cell)) return 0;
    m_pLoader->QueueFileRecord(record);
    return 1;
}

int CVersionForUndefine::QueueVehicle(int nVehicleId, const CPVFrameWnd* cell) {
    if (!IsLoaderCell(cell)) return 0;
    m_pLoader->QueueId(nVehicleId);
    return 1;
}

int CVersionForUndefine::UpdatePicture(QPainter* painter, const QRect& rect) {
    if (!IsEnabled() || !m_pLoader) return 0;
    m_pLoader->UpdatePicture(painter, rect);
    return 1;
}

int CVersionForUndefine::StopPicture() {
    // There is no IsEnabled test here, so a running loader can be stopped whatever the variant bit
    // says. The loader object stays; only its owner and queue are cleared.
    if (!m_pLoader) return 0;
    const int result = m_pLoader->Stop();
    m_pLoader->SetOwner(nullptr);
    m_pLoader->ClearQueue();
    return result;
}

int CVersionForUndefine::ApplyLoaderPicture(const CPVFrameWnd* cell) {
    if (!IsLoaderCell(cell)) return 0;
    m_pLoader->ApplyShownTitle();
    return 1;
}

void CVersionForUndefine::DeleteLoader() {
    m_pLoader.reset();
}

CPVFrameWnd* CVersionForUndefine::CreatePictureCell(CDlgPaneView* grid) {
    if (!IsEnabled() || grid == nullptr) return nullptr;
    auto* cell = new CPVFrameWnd(grid, -1, grid);
    cell->SetKind(CPVFrameWnd::kKindPictureCell);
    platform::ui::SetDlgCtrlID(cell, 201);
    // The cell starts hidden; ShowPictureCell brings it up on its page.
    cell->hide();
    cell->SetCentreText(CLanguage::Text(16125));
    cell->StartVariantPicture();
    return cell;
}

int CVersionForUndefine::DestroyPictureCell(CPVFrameWnd* cell) {
    if (!IsEnabled()) return 0;
    // The loader goes first because it may still hold this cell as its owner.
    DeleteLoader();
    delete cell;
    return 1;
}

int CVersionForUndefine::SetPictureCellAspect(CPVFrameWnd* cell, int aspect) const {
    if (!IsEnabled()) return 0;
    if (cell != nullptr) cell->SetAspect(aspect);
    return 1;
}

int CVersionForUndefine::RelayoutPictureCell(CPVFrameWnd* cell) const {
    if (!IsEnabled()) return 0;
    if (cell != nullptr) cell->Relayout();
    return 1;
}

int CVersionForUndefine::DispatchAlarmToPictureCell(const CDevBase& device, std::span<const uint8_t> alarmRecord,
                                                    CPVFrameWnd* cell) {
    if (!IsEnabled()) return 0;
    if (cell != nullptr) cell->OnAlarmRecord(device, alarmRecord);
    return 1;
}

int CVersionForUndefine::StartPictureForVehicle(CPVFrameWnd* cell, int nVehicleId) {
    if (!IsEnabled()) return 0;
    if (cell != nullptr) cell->StartVariantPictureFor(nVehicleId);
    return 1;
}

int CVersionForUndefine::IsPictureCell(const CPVFrameWnd* cell) const {
    if (!IsEnabled()) return 0;
    // No cell at all counts as a picture cell too.
    return cell == nullptr || cell->GetKind() == CPVFrameWnd::kKindPictureCell ? 1 : 0;
}

int CVersionForUndefine::CloseOtherVehicleCells(CDlgPaneView* grid, int nVehicleId) const {
    if (!IsEnabled() || grid == nullptr) return 0;
    // Rounds the focus down to its block of four: focus 6 gives the cells 4 to 7.
    const int first = grid->GetFocus() / 4 * 4;
    for (int i = first; i < first + 4; ++i) {
        CPVFrameWnd* cell = grid->GetCell(i);
        int vehicle = -1;
        // Left alone are missing cells, cells without a source or vehicle, and those that already
        // show the wanted vehicle.
        if (cell == nullptr || cell->GetSource(&vehicle, nullptr) == 0 || vehicle == -1 || vehicle == nVehicleId)
            continue;
        cell->CloseVideo();
        cell->ClearLiveSource();
    }
    return 1;
}
