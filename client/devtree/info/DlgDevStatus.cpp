/*
 * Shows one vehicle's properties and live state as a fixed table whose value column is rewritten
 * from the fleet model. The constructor creates one row for each text of RowLabels and starts the
 * timer; each tick calls Refresh, which looks the vehicle up by m_nVehicleId and writes the texts
 * of RowValues by row index. The two lists must therefore keep the same order and length,
 * including the first row that client bit 7 removes.
 */
#include "devtree/info/DlgDevStatus.h"

#include <QHeaderView>

#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "model/DevBase.h"
#include "model/DevGroup.h"
#include "model/GpsText.h"
#include "model/StatusText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

// Both flags are needed; with just one of them the list keeps its default look.
bool DarkSkin() {
    return g_VersionsMgr.IsClientBit18() && g_VersionsMgr.IsSubClientBit0();
}

}  // namespace

CDlgDevStatus::CDlgDevStatus(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEVSTATUS"));
    m_pList = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pList, kIdList);
    m_pList->horizontalHeader()->hide();
    m_pList->InsertColumn(0, CLanguage::Text(20034), LVCFMT_CENTER, 100);
    m_pList->InsertColumn(1, CLanguage::Text(20010), LVCFMT_CENTER, 100);
    // Columns 2 and 3 have width 0: they hold keys for the list control, not text for the
    // operator.
    m_pList->InsertColumn(2, QStringLiteral("Relation"), LVCFMT_LEFT, 0);
    m_pList->InsertColumn(3, QStringLiteral("Status"), LVCFMT_LEFT, 0);
    m_pList->SetKeyColumns(2, 3);
    m_pList->EnableToolTips(TRUE);
    // Refresh addresses rows by index, so a sorted list would put values beside the wrong labels.
    m_pList->EnableSort(FALSE);
    if (DarkSkin()) {
        m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        m_pList->SetRowColors(0x1E1E1E, 0x3C3C3C);
        m_pList->SetSelectedColor(0x808080);
        m_pList->SetHeaderTextColor(0xFFFFFF);
        m_pList->SetHeaderColors(0x282828, 0x383838);
        m_pList->SetHeaderSortColors(0x282828, 0x383838);
        m_pList->SetStatusColor(QStringLiteral("Normal"), 0xFFFFFF);
    }
    for (const QString& label : RowLabels()) {
        const int n = m_pList->InsertItem(m_pList->GetItemCount(), label);
        // The same word as in SetStatusColor above; the two must stay equal for the row to take
        // that colour.
        if (DarkSkin()) m_pList->SetItemText(n, 3, QStringLiteral("Normal"));
    }
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
        if (id == kTimerRefresh) Refresh();
        return 0;
    });
    // Already running before a vehicle is set; Refresh does nothing as long as m_nVehicleId finds
    // no vehicle.
    target->SetTimer(kTimerRefresh, kRefreshMs);
}

CDlgDevStatus::~CDlgDevStatus() = default;

// Gives 10 texts, or 9 under client bit 7. A row added here needs its value at the same place in
// RowValues.
QStringList CDlgDevStatus::RowLabels() {
    QStringList labels;
    const bool bit7 = g_VersionsMgr.IsClientBit7();
    if (!bit7) labels << CLanguage::Text(20034) + CLanguage::Text(20016);
    labels << CLanguage::Text(bit7 ? LangId(1001) : LangId(39782));
    for (int id : {LangId(39783), LangId(39789), LangId(21006), LangId(27035), LangId(20010), LangId(27020),
                   LangId(20007), LangId(10084)})
        labels << CLanguage::Text(id);
    return labels;
}

std::vector<QString> CDlgDevStatus::RowValues(const CVehicleBase& vehicle) {
    std::vector<QString> values;
    if (!g_VersionsMgr.IsClientBit7()) {
        // Terminals that are neither type 1 nor DVS are the mobile ones.
        values.emplace_back(vehicle.IsMainDevType1() ? QStringLiteral("DAVU")
                            : vehicle.IsMainDevDvs() ? QStringLiteral("DVR")
                                                     : QStringLiteral("Mobile"));
    }
    values.emplace_back(vehicle.GetDisplayName());
    QStringList numbers;
    for (const DevicePtr& device : vehicle.CopyDevices()) numbers << device->GetIdnoText();
    // Two devices "A1" and "A2" give "A1,A2".
    values.emplace_back(numbers.join(u','));
    // An empty value is added rather than left out, since leaving it out would move the later
    // values up a row.
    values.emplace_back(vehicle.IsMainDevType1() ? vehicle.GetCompany() : QString());
    const auto group = g_VehicleBaseMgr.FindGroup(vehicle.GetGroupId());
    values.emplace_back(group ? group->GetDisplayName() : CLanguage::Text(11003));
    // A user mark other than 0 wins over the online state, so a marked vehicle shows the mark's
    // text even while it is online.
    values.emplace_back(CLanguage::Text(vehicle.GetUserMark() != 0 ? LangId(19993)
                                        : vehicle.IsOnline()       ? LangId(20012)
                                                                   : LangId(19994)));
    const model::GpsRecord gps = vehicle.GetStatusRecord().Gps();
    values.emplace_back(model::FormatDateTimeText(model::GpsTimeToSystemTime(gps)));
    values.emplace_back(vehicle.GetAddressText());
    values.emplace_back(model::FormatSpeedAndDirection(gps));
    const DevicePtr main = vehicle.GetMainDevice();
    QString state = main ? model::FormatDeviceStateText(*main) : QString();
    // One fallback serves both a vehicle without a main device and a device with nothing to
    // report.
    values.emplace_back(state.isEmpty() ? CLanguage::Text(10087) : state);
    return values;
}

void CDlgDevStatus::SetVehicle(int nVehicleId) {
    m_nVehicleId = nVehicleId;
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // The timer is restarted so that the next tick comes a full interval after the refresh done
    // here.
    target->KillTimer(kTimerRefresh);
    Refresh();
    target->SetTimer(kTimerRefresh, kRefreshMs);
}

void CDlgDevStatus::Refresh() {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    if (!vehicle) return;
    const auto values = RowValues(*vehicle);
    // Bounded by both counts, so a difference between values and rows cannot run past either.
    // Comparing first spares the list needless updates every second.
    for (int row = 0; row < static_cast<int>(values.size()) && row < m_pList->GetItemCount(); ++row) {
        if (m_pList->GetItemText(row, 1) != values[row]) m_pList->SetItemText(row, 1, values[row]);
    }
}

void CDlgDevStatus::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int cx = width();
    m_pList->setGeometry(0, 0, cx, height());
    // The label column gives 8 pixels to the value column, and the second width is taken from the
    // remainder so that odd widths lose nothing: 301 gives 142 and 159.
    m_pList->SetColumnWidth(0, cx / 2 - 8);
    m_pList->SetColumnWidth(1, cx - cx / 2 + 8);
}
