#include "devtree/info/DlgAllDevInfo.h"

#include <set>
#include <string>

#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"

namespace {

constexpr int kTextTitle = LangId(39781);
constexpr int kHeadings[CDlgAllDevInfo::kColumnCount] = {LangId(39782), LangId(39783), LangId(39786),
                                                         LangId(39788), LangId(39790), LangId(39792),
                                                         LangId(39785), LangId(39789), LangId(39791)};
constexpr int kColumnWidth = 90;
constexpr uint32_t kOnlineAndOffline = 0x11;
constexpr uint32_t kTypes1To4 = 0x1111;

}  // namespace

CDlgAllDevInfo::CDlgAllDevInfo(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_ALLDEVINFO"));
    resize(kColumnCount * kColumnWidth + 28, 460);
    m_pList = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pList, kIdList);
}

CDlgAllDevInfo::~CDlgAllDevInfo() = default;

std::vector<QStringList> CDlgAllDevInfo::CollectRows() {
    std::set<std::string> idnos;  // ascending IDNO
    g_VehicleBaseMgr.CollectVehicles(idnos, kOnlineAndOffline, kTypes1To4);
    std::vector<QStringList> rows;
    for (const std::string& idno : idnos) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno);
        if (!vehicle) continue;  // gone since it was collected
        rows.push_back({vehicle->GetDisplayName(), vehicle->GetVehicleNumber(), vehicle->GetPlateBrand(),
                        vehicle->GetPlateType(), vehicle->GetDriverName(), vehicle->GetVehicleNature(),
                        vehicle->GetSim(), vehicle->GetCompany(), vehicle->GetDriverPhone()});
    }
    return rows;
}

bool CDlgAllDevInfo::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(kTextTitle));
    OnSizePopup(width(), height());
    for (int c = 0; c < kColumnCount; ++c)
        m_pList->InsertColumn(c, CLanguage::Text(kHeadings[c]), LVCFMT_LEFT, kColumnWidth);
    for (const QStringList& row : CollectRows()) {
        const int n = m_pList->InsertItem(m_pList->GetItemCount(), row[0]);
        for (int c = 1; c < kColumnCount; ++c) m_pList->SetItemText(n, c, row[c]);
    }
    return true;
}

void CDlgAllDevInfo::OnSizePopup(int width, int height) {
    // The list fills the body between the title and bottom bars.
    m_pList->setGeometry(10, 36, std::max(0, width - 20), std::max(0, height - 36 - 16));
}
