/*
 * Lists the registry's vehicles in a table. The constructor makes the list control; OnInitDialog
 * adds the columns, gathers the matching vehicles in m_vehicles and gives the model a callback
 * that gets each cell from CellText. The set of rows is fixed at that point, so vehicles
 * registered later do not appear in it.
 */
#include "devtree/info/DlgAllDevInfo.h"

#include <algorithm>

#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"

namespace {

constexpr int kTextTitle = LangId(39781);
// Headings and the cases of CellText are paired by column index, so both must change together. The
// ids are not in numeric order: 39785 is the seventh heading and belongs to case 6, the SIM.
constexpr int kHeadings[CDlgAllDevInfo::kColumnCount] = {LangId(39782), LangId(39783), LangId(39786),
                                                         LangId(39788), LangId(39790), LangId(39792),
                                                         LangId(39785), LangId(39789), LangId(39791)};
constexpr int kColumnWidth = 90;
constexpr uint32_t kOnlineAndOffline = 0x11;
constexpr uint32_t kTypes1To4 = 0x1111;

}  // namespace

CDlgAllDevInfo::CDlgAllDevInfo(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_ALLDEVINFO"));
    // The list is 20 narrower than the dialog, so the extra 28 leaves it 8 wider than its columns
    // together.
    resize(kColumnCount * kColumnWidth + 28, 460);
    m_pList = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pList, kIdList);
}

CDlgAllDevInfo::~CDlgAllDevInfo() = default;

QString CDlgAllDevInfo::CellText(const CVehicleBase& vehicle, int column) {
    switch (column) {
        case 0:
            return vehicle.GetDisplayName();
        case 1:
            return vehicle.GetVehicleNumber();
        case 2:
            return vehicle.GetPlateBrand();
        case 3:
            return vehicle.GetPlateType();
        case 4:
            return vehicle.GetDriverName();
        case 5:
            return vehicle.GetVehicleNature();
        case 6:
            return vehicle.GetSim();
        case 7:
            return vehicle.GetCompany();
        case 8:
            return vehicle.GetDriverPhone();
        default:
            return {};
    }
}

bool CDlgAllDevInfo::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(kTextTitle));
    // Places the list for the current size without depending on a resize event.
    OnSizePopup(width(), height());
    for (int c = 0; c < kColumnCount; ++c)
        m_pList->InsertColumn(c, CLanguage::Text(kHeadings[c]), LVCFMT_LEFT, kColumnWidth);
    // The registry's list is in IDNO order already.
    for (auto& vehicle : g_VehicleBaseMgr.CopyVehicleList())
        if (CVehicleBaseMgr::MatchesFilter(*vehicle, kOnlineAndOffline, kTypes1To4)) m_vehicles.push_back(vehicle);
    // The callback indexes m_vehicles without a check, so the vector must not shrink while the
    // model holds this row count.
    m_pList->Model()->SetOwnerData(static_cast<int>(m_vehicles.size()), [this](int row, int column) {
        return CellText(*m_vehicles[static_cast<size_t>(row)], column);
    });
    return true;
}

// A height of 460 gives the list 408, after 36 above and 16 below; the max keeps a very small
// window from producing a negative size.
void CDlgAllDevInfo::OnSizePopup(int width, int height) {
    // The list fills the body between the title and bottom bars.
    m_pList->setGeometry(10, 36, std::max(0, width - 20), std::max(0, height - 36 - 16));
}
