#pragma once

// The fence search window (dialog 370): for an area picked on the map it lists the vehicles inside it now,
// and, for the vehicles checked in its embedded tree and a time range, the stays the server reports (entry
// and leaving time and position). The main window makes it once, hidden, and keeps it for the run. The vehicles in
// an area come from a walk of the fleet a slice of the event loop at a time, listed at once when it is through; a
// search, or another area, ends a walk under way. A search waits until the tree holds the whole fleet.

#include <QDateTime>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "controls/DlgPopupBase.h"
#include "devtree/VehicleWalk.h"
#include "map/fence/FenceSearchRows.h"
#include "model/VMgrMyMapInfomation.h"

class CCxButton;
class CDevTrackInFenceSearch;
class CDlgDevTree;
class CXListCtrl;
class QDateEdit;
class QGroupBox;
class QLabel;
class QTimeEdit;

class CDlgDevSearchFence : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 370;
    static constexpr int kIdList = 1104;
    static constexpr int kIdSearch = 1;
    static constexpr int kIdEndTime = 1324;
    static constexpr int kIdBeginTime = 1325;
    static constexpr int kIdBeginDate = 1326;
    static constexpr int kIdEndDate = 1327;
    static constexpr int kIdGroup = 1250;
    static constexpr int kColumnCount = 8;

    explicit CDlgDevSearchFence(QWidget* parent);
    ~CDlgDevSearchFence() override;

    bool IsSearching() const;
    // Whether the vehicles in the area are still being looked for.
    bool IsListingArea() const { return m_areaWalkDue.isActive() || m_areaWalk.IsRunning(); }
    void SetArea(const model::UserMapObject& area) { m_area = area; }
    const model::UserMapObject& Area() const { return m_area; }
    void LoadAreaShape();
    void StartSearchIfIdle();
    void OnSearch();
    void StopSearch();
    // The begin and end of the search as the controls give them.
    void SetRange(const QDateTime& begin, const QDateTime& end);

    CXListCtrl* List() const { return m_pList; }
    CCxButton* SearchButton() const { return m_pSearch; }
    CDlgDevTree* Tree() const { return m_pTree; }

protected:
    bool OnInitDialog() override;
    void OnSizePopup(int width, int height) override;

private:
    void AppendRow(const QStringList& cells);
    // Empties the list and ends a walk of the fleet under way.
    void ClearRows();
    void StartAreaWalk();
    // Whether a search message of that generation belongs to the search running now.
    bool IsRunningSearch(uint32_t generation) const;
    void OnSearchMsg(int nKind, int nCode);
    void OnSearchData(const fence::FenceStayRecord& stay);

    CXListCtrl* m_pList = nullptr;
    CCxButton* m_pSearch = nullptr;
    QTimeEdit* m_pEndTime = nullptr;
    QTimeEdit* m_pBeginTime = nullptr;
    QDateEdit* m_pBeginDate = nullptr;
    QDateEdit* m_pEndDate = nullptr;
    QGroupBox* m_pGroup = nullptr;
    std::vector<std::pair<int, QLabel*>> m_labels;  // text id, label
    model::UserMapObject m_area{};
    CDlgDevTree* m_pTree = nullptr;
    std::unique_ptr<CDevTrackInFenceSearch> m_pSearchObject;
    QTimer m_areaWalkDue;  // the walk starts on the event loop's next turn
    CVehicleWalk m_areaWalk;
    std::optional<fence::AreaTest> m_areaTest;        // while the walk runs
    std::vector<fence::VehicleInArea> m_inAreaSoFar;  // what the walk found so far
    std::vector<fence::VehicleInArea> m_inArea;       // the rows of the vehicles in the area
};
