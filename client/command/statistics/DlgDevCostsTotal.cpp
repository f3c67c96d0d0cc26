#include "command/statistics/DlgDevCostsTotal.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>

#include "services/ExcelExport.h"
#include "common/ShellHelpers.h"
#include "controls/CommCtrl.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/SortedRuns.h"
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

// Rows sorted together while a page is filled.
constexpr size_t kSortRun = 4096;

// A row's cell as the page's list shows it: its status column the word of the row's status.
QString CellOf(const Row& row, int column, int statusColumn) {
    return column == statusColumn ? controls::StatusWord(row.status) : row.cells.value(column);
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
        if (list->GetItemCount() > 0) list->DeleteAllItems();
        list->setVisible(list == current);
        // The rows are taken apart and sorted by the column the list sorts by as the page fills: a click on a
        // heading meanwhile is kept, and sorts the rows once they are in.
        if (list == current) {
            list->HoldSort();
        } else {
            list->ReleaseSort();
        }
    }
    m_pExport->setEnabled(false);
    m_rows.clear();
    m_sortCells.Clear();
    m_order.clear();
    m_runs.Clear();
    std::vector<std::shared_ptr<CVehicleBase>> vehicles;
    vehicles.reserve(m_vehicles.size());
    for (const auto& [idno, vehicle] : m_vehicles) vehicles.push_back(vehicle);
    const auto page = static_cast<Page>(m_nPage);
    const int sortColumn = current->m_nSortColumn;
    const int statusColumn = current->m_nStatusColumn;
    m_walk.Start(
        std::move(vehicles),
        [this, page, sortColumn, statusColumn](const CVehicleBase& vehicle) {
            auto row = PageRow(page, vehicle, g_VehicleBaseMgr);
            if (!row) return;
            // The text the list sorts this row by, taken apart now, in the slice that made the row; a run of rows
            // sorted as soon as it is full.
            m_sortCells.Add(CellOf(*row, sortColumn, statusColumn).left(CXListCtrl::kMaxCellChars));
            m_order.push_back(static_cast<uint32_t>(m_rows.size()));
            m_rows.push_back(std::move(*row));
            if (m_order.size() % kSortRun == 0) EndSortRun(false);
        },
        [this](bool) { ShowRows(); });
}

int CDlgDevCostsTotal::CompareRows(uint32_t a, uint32_t b) const {
    const CXListCtrl* current = ListOfPage(m_nPage);
    return current->m_bSortAscending ? m_sortCells.Compare(a, b) : m_sortCells.Compare(b, a);
}

void CDlgDevCostsTotal::EndSortRun(bool last) {
    m_runs.EndRun(
        m_order, [this](uint32_t a, uint32_t b) { return CompareRows(a, b); }, last);
}

void CDlgDevCostsTotal::ShowRows() {
    // The rows in the list's order, as its sort by its column orders them: the last run is sorted, the runs merged
    // into one, and the rows handed over in that order.
    EndSortRun(true);
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (const uint32_t at : m_order) sorted.push_back(std::move(m_rows[at]));
    m_rows.swap(sorted);
    m_order.clear();
    m_sortCells.Clear();
    // The page's rows stay the window's: the list reads the cells of the rows it shows (a fleet's page costs no
    // second copy of its texts), its status column the word of the row's status.
    CXListCtrl* current = ListOfPage(m_nPage);
    const int statusColumn = current->m_nStatusColumn;
    current->Model()->SetOwnerData(static_cast<int>(m_rows.size()), [this, statusColumn](int row, int column) {
        return CellOf(m_rows[static_cast<size_t>(row)], column, statusColumn);
    });
    current->ShowSortedBy(current->m_nSortColumn, current->m_bSortAscending);
    current->ReleaseSort();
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
    g_VehicleBaseMgr.CollectVehicleMap(vehicles, 0x11, 0x1111);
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
    std::set<int32_t> groupIds{groupId};
    for (const auto& [id, record] : subTree) groupIds.insert(id);
    g_VehicleBaseMgr.CollectVehicleMap(vehicles, 0x11, 0x1111, &groupIds);
    return vehicles;
}

namespace {

void RunCostsTotal(VehicleMap vehicles) {
    QTimer::singleShot(0, QCoreApplication::instance(), [vehicles = std::move(vehicles)]() mutable {
        CDlgDevCostsTotal dialog;
        dialog.SetVehicles(std::move(vehicles));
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
