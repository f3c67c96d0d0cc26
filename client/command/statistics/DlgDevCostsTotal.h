#pragma once

// The vehicle state statistics (dialog 365): the opener's vehicles sorted into four pages (storage media,
// offline status, lost, costs), each a status list rebuilt from the fleet model whenever its page is shown,
// and the current page exported to a spreadsheet. Sends no request; one modal run; opens on costs. UI thread.
// A page's rows are taken a slice of the event loop at a time (a small set's at once) and shown together, sorted,
// when the last slice is through; Export waits for them, and a click on a heading meanwhile sorts them once they are
// in.

#include <array>
#include <cstdint>
#include <vector>

#include "command/statistics/StateStatistics.h"
#include "controls/DlgPopupBase.h"
#include "controls/SortedRuns.h"
#include "controls/StatusListRules.h"
#include "devtree/VehicleWalk.h"
#include "model/VehicleBaseMgr.h"

class CCxButton;
class CCxTextButton;
class CXListCtrl;
class QLabel;

class CDlgDevCostsTotal : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 365;
    static constexpr int kIdListStorageCosts = 1257;
    static constexpr int kIdListOffline = 1258;
    static constexpr int kIdListLost = 1259;
    static constexpr int kIdExport = 1089;
    static constexpr int kIdStatic = 1252;
    // Page buttons in page order.
    static constexpr std::array<int, statestat::kPageCount> kPageButtonIds = {1005, 1014, 1006, 1004};

    explicit CDlgDevCostsTotal(QWidget* parent = nullptr);
    ~CDlgDevCostsTotal() override;

    // The opener's vehicle set (vehicle IDNO -> vehicle), before the run.
    void SetVehicles(VehicleMap vehicles) { m_vehicles = std::move(vehicles); }

    void SelectPage(int page, bool force);
    int CurrentPage() const { return m_nPage; }
    // The shown page's rows are still being taken.
    bool IsFilling() const { return m_walk.IsRunning(); }
    // The list of a page (pages 0 and 3 share one).
    CXListCtrl* ListOfPage(int page) const;
    CCxTextButton* ExportButton() const { return m_pExport; }
    CCxButton* PageButton(int page) const { return m_pPages[static_cast<size_t>(page)]; }
    void OnExport();

protected:
    bool OnInitDialog() override;
    void OnSizePopup(int width, int height) override;

private:
    void ShowCurrentPage();
    // The page's rows are all in: shown, sorted.
    void ShowRows();
    // Rows a and b as the list's sort compares them (by the texts of its sort column).
    int CompareRows(uint32_t a, uint32_t b) const;
    // Sorts the rows' order since the last run, and merges the runs (all of them when last).
    void EndSortRun(bool last);
    void FitShownList();
    void SetUpLists();

    VehicleMap m_vehicles;
    std::vector<statestat::Row> m_rows;      // the shown page's
    controls::CStatusSortCells m_sortCells;  // the rows' texts of the column the list sorts by
    std::vector<uint32_t> m_order;           // the rows as they sort, in sorted runs while the page fills
    controls::CSortedRuns<uint32_t> m_runs;  // m_order's runs
    CVehicleWalk m_walk;
    int m_nPage = statestat::kPageCosts;
    std::array<CCxButton*, statestat::kPageCount> m_pPages{};
    CXListCtrl* m_pStorageCosts = nullptr;
    CXListCtrl* m_pOffline = nullptr;
    CXListCtrl* m_pLost = nullptr;
    CCxTextButton* m_pExport = nullptr;
    QLabel* m_pStatic = nullptr;
};

// The vehicles of a device-tree node: the vehicle when one is given, else every vehicle of the group and its
// sub-groups (registry order); the root (no group) gives every vehicle.
VehicleMap VehiclesOfTreeNode(int vehicleId, int groupId);
// The window from the event loop: over a device-tree node's vehicles (text 68030 and false when it holds none),
// or, from the status strip, over every vehicle.
bool OpenCostsTotal(int vehicleId, int groupId);
void OpenCostsTotalOfEveryVehicle();
