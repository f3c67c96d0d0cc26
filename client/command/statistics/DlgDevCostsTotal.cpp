#include "command/statistics/DlgDevCostsTotal.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <set>

#include "services/ExcelExport.h"
#include "common/ShellHelpers.h"
#include "controls/CommCtrl.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/StatusListRules.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "model/VehicleBase.h"
#include "platform/ui/DlgItem.h"

using namespace statestat;

namespace {

constexpr int kWidth = 980;
constexpr int kHeight = 520;
constexpr int kTop = 28;
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kNearBlack = RGB(5, 5, 5);
constexpr int kPageCaptions[kPageCount] = {39068, 19994, 30967, 10084};

struct Column {
    QString heading;
    int width;
    int format = LVCFMT_LEFT;
};

void AddColumns(CXListCtrl* list, std::initializer_list<Column> columns) {
    int c = 0;
    for (const Column& column : columns) list->InsertColumn(c++, column.heading, column.format, column.width);
}

}  // namespace

CDlgDevCostsTotal::CDlgDevCostsTotal(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_COSTS_TOTAL"));
    resize(kWidth, kHeight);
    for (int page = 0; page < kPageCount; ++page) {
        auto* button = new CCxButton(this);
        platform::ui::SetDlgCtrlID(button, kPageButtonIds[static_cast<size_t>(page)]);
        connect(button, &QAbstractButton::clicked, this, [this, page] { SelectPage(page, false); });
        m_pPages[static_cast<size_t>(page)] = button;
    }
    m_pExport = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pExport, kIdExport);
    connect(m_pExport, &QAbstractButton::clicked, this, [this] { OnExport(); });
    m_pStorageCosts = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pStorageCosts, kIdListStorageCosts);
    m_pOffline = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pOffline, kIdListOffline);
    m_pLost = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pLost, kIdListLost);
    m_pStatic = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_pStatic, kIdStatic);
}

CDlgDevCostsTotal::~CDlgDevCostsTotal() = default;

bool CDlgDevCostsTotal::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    // The name of the menu entry that opens it, alone: with a column title in front it read as two titles.
    setWindowTitle(CLanguage::Text(10026));
    for (int page = 0; page < kPageCount; ++page) {
        CCxButton* button = m_pPages[static_cast<size_t>(page)];
        button->SetImages(controls::SkinFile(QStringLiteral("playback_tab.jpg")),
                          controls::SkinFile(QStringLiteral("playback_tab_over.jpg")));
        button->SetTextColor(kGrey);
        button->SetHoverTextColor(kNearBlack);
        button->SetButtonText(CLanguage::Text(kPageCaptions[page]));
    }
    m_pExport->SetImages(controls::SkinFile(QStringLiteral("playback_tab_over.jpg")),
                         controls::SkinFile(QStringLiteral("playback_tab.jpg")));
    m_pExport->SetTextColor(kNearBlack);
    m_pExport->SetHoverTextColor(kGrey);
    m_pExport->SetButtonText(CLanguage::Text(35016));
    SetUpLists();
    SelectPage(kPageCosts, true);
    OnSizePopup(width(), height());
    return true;
}

void CDlgDevCostsTotal::SetUpLists() {
    for (CXListCtrl* list : {m_pStorageCosts, m_pOffline, m_pLost}) {
        list->SetExtendedStyle(0x63);  // grid lines, sub-item images, full-row selection, one-click activation
        list->hide();
    }
    AddColumns(m_pStorageCosts, {{CLanguage::Text(20034), 100},
                                 {CLanguage::Text(10129), 150},
                                 {CLanguage::Text(20013), 180},
                                 {{}, 0},
                                 {{}, 0}});
    m_pStorageCosts->SetKeyColumns(2, 3);
    m_pStorageCosts->SortColumn(2, FALSE);
    AddColumns(m_pOffline, {{CLanguage::Text(20034), 100, LVCFMT_CENTER},
                            {CLanguage::Text(10129), 150, LVCFMT_CENTER},
                            {CLanguage::Text(20010), 130, LVCFMT_CENTER},
                            {CLanguage::Text(27109), 300, LVCFMT_CENTER},
                            {CLanguage::Text(20007), 110, LVCFMT_CENTER},
                            {CLanguage::Text(26018), 160, LVCFMT_CENTER},
                            {CLanguage::Text(20013), 360, LVCFMT_CENTER},
                            {CLanguage::Text(20000), 180, LVCFMT_CENTER},
                            {QStringLiteral("Relation"), 0},
                            {QStringLiteral("Status"), 0}});
    m_pOffline->SetKeyColumns(9, 8);
    AddColumns(m_pLost, {{CLanguage::Text(20034), 100},
                         {CLanguage::Text(10129), 150},
                         {CLanguage::Text(19994) + CLanguage::Text(20001), 130},
                         {CLanguage::Text(20037), 130},
                         {CLanguage::Text(20038), 120},
                         {{}, 0},
                         {{}, 0}});
    m_pLost->SetKeyColumns(5, 6);
    m_pLost->SortColumn(1, FALSE);
}

CXListCtrl* CDlgDevCostsTotal::ListOfPage(int page) const {
    switch (page) {
        case kPageOffline:
            return m_pOffline;
        case kPageLost:
            return m_pLost;
        default:
            return m_pStorageCosts;
    }
}

void CDlgDevCostsTotal::SelectPage(int page, bool force) {
    if (page < 0 || page >= kPageCount || (page == m_nPage && !force)) return;
    for (int i = 0; i < kPageCount; ++i) m_pPages[static_cast<size_t>(i)]->m_bPressedLook = i == page;
    for (CCxButton* button : m_pPages) button->update();
    m_nPage = page;
    ShowCurrentPage();
}

void CDlgDevCostsTotal::ShowCurrentPage() {
    CXListCtrl* current = ListOfPage(m_nPage);
    for (CXListCtrl* list : {m_pStorageCosts, m_pOffline, m_pLost}) {
        if (list != current) list->DeleteAllItems();
        list->setVisible(list == current);
    }
    // The page's rows stay the window's: the list reads the cells of the rows it shows (a fleet's page costs no
    // second copy of its texts), its status column the word of the row's status.
    m_rows = FillPage(static_cast<Page>(m_nPage), m_vehicles, g_VehicleBaseMgr);
    const int statusColumn = current->m_nStatusColumn;
    current->Model()->SetOwnerData(static_cast<int>(m_rows.size()), [this, statusColumn](int row, int column) {
        const Row& shown = m_rows[static_cast<size_t>(row)];
        return column == statusColumn ? controls::StatusWord(shown.status) : shown.cells.value(column);
    });
    current->Resort();
    m_pExport->setEnabled(current->GetItemCount() > 0);
    FitShownList();
}

void CDlgDevCostsTotal::FitShownList() {
    // A hidden list's view keeps its old width until it is shown: the shown one is fitted.
    FitLastColumn(ListOfPage(m_nPage), VisibleColumns(static_cast<Page>(m_nPage)) - 1);
}

void CDlgDevCostsTotal::OnExport() {
    CExcelExport exporter;
    exporter.ExportListCtrlToExcel(ListOfPage(m_nPage), CLanguage::Text(35017));
}

void CDlgDevCostsTotal::OnSizePopup(int width, int height) {
    int y = kTop;
    int buttonWidth = 0;
    for (CCxButton* button : m_pPages) {
        button->move(0, y);
        y += button->height();
        buttonWidth = std::max(buttonWidth, button->width());
    }
    m_pExport->move(0, height - 12 - m_pExport->height());
    const QRect area(buttonWidth, kTop, std::max(0, width - buttonWidth - 1), std::max(0, height - kTop - 10));
    for (CXListCtrl* list : {m_pStorageCosts, m_pOffline, m_pLost}) list->setGeometry(area);
    FitShownList();
}

namespace {

VehicleMap EveryVehicle() {
    VehicleMap vehicles;
    std::set<std::string> idnos;
    g_VehicleBaseMgr.CollectVehicles(idnos, 0x11, 0x1111);
    for (const std::string& idno : idnos)
        if (auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno)) vehicles.emplace(idno, std::move(vehicle));
    return vehicles;
}

}  // namespace

VehicleMap VehiclesOfTreeNode(int vehicleId, int groupId) {
    VehicleMap vehicles;
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId)) {
        vehicles.emplace(vehicle->GetIdno(), vehicle);
        return vehicles;
    }
    if (groupId <= 0) return EveryVehicle();  // the tree's root
    model::DevListGroup group;
    GroupRecordMap ancestors;
    GroupRecordMap subTree;
    if (!g_VehicleBaseMgr.GetGroupTree(groupId, group, ancestors, subTree)) return vehicles;
    std::set<int32_t> groupIds;
    for (const auto& [id, record] : subTree) groupIds.insert(id);
    std::set<std::string> idnos;
    g_VehicleBaseMgr.CollectVehiclesOfGroups(groupId, groupIds, idnos, 0x11, 0x1111);
    for (const std::string& idno : idnos)
        if (auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno)) vehicles.emplace(idno, std::move(vehicle));
    return vehicles;
}

namespace {

void RunCostsTotal(VehicleMap vehicles) {
    QTimer::singleShot(0, QCoreApplication::instance(), [vehicles = std::move(vehicles)] {
        CDlgDevCostsTotal dialog;
        dialog.SetVehicles(vehicles);
        dialog.DoModal();
    });
}

}  // namespace

bool OpenCostsTotal(int vehicleId, int groupId) {
    VehicleMap vehicles = VehiclesOfTreeNode(vehicleId, groupId);
    if (vehicles.empty()) {
        ShowMsgTipById(68030, MsgTipOk);
        return false;
    }
    RunCostsTotal(std::move(vehicles));
    return true;
}

void OpenCostsTotalOfEveryVehicle() {
    RunCostsTotal(EveryVehicle());
}
