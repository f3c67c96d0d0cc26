#pragma once

// The mobile-data usage and limits of a set of vehicles (template 253): one read (CDevGet3gInfo) per main
// device that is no DVS, one row per device that answers while online, in the order of the answers; the
// list exports to a workbook (its two hidden columns stay out). The reads go out in slices of the event loop,
// so a whole fleet's keep the window answering; Export is enabled once they are all out. A click on a heading
// while answers are still awaited is kept, and sorts the rows once the last answer is in.

#include <memory>
#include <unordered_set>
#include <vector>

#include "command/statistics/DevGet3gInfo.h"
#include "controls/DlgPopupBase.h"
#include "devtree/SlicedWork.h"
#include "model/VehicleBaseMgr.h"

class CCxTextButton;
class CXListCtrl;
class QLabel;

class CDlgDev3gFlowStatistic : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 253;
    static constexpr int kIdList = 1280;
    static constexpr int kIdExport = 1089;

    explicit CDlgDev3gFlowStatistic(QWidget* parent = nullptr);
    ~CDlgDev3gFlowStatistic() override;

    void SetVehicles(VehicleMap vehicles) { m_vehicles = std::move(vehicles); }
    void OnExport();

    CXListCtrl* List() const { return m_pList; }
    size_t ReaderCount() const { return m_readers.size(); }
    // Reads are still going out.
    bool IsSending() const { return m_sending.IsRunning(); }
    // Reads are still going out, or answers still awaited.
    bool IsFilling() const { return IsSending() || !m_known.empty(); }
    CCxTextButton* ExportButton() const { return m_pExport; }

protected:
    bool OnInitDialog() override;

private:
    void OnAnswer(CmdResultMsg* msg, CDevGet3gInfo* reader);
    // One slice of the reads still to go out; true once all are out.
    bool SendReads(const CSlicedWork::SliceUp& sliceUp);
    // The list is whole once every read is out and answered: a kept click on a heading sorts it.
    void SortOnceFilled();

    VehicleMap m_vehicles;
    VehicleMap::const_iterator m_nextVehicle;  // the next vehicle whose device is read
    CSlicedWork m_sending;
    std::vector<std::unique_ptr<CDevGet3gInfo>> m_readers;
    std::unordered_set<const CDevGet3gInfo*> m_known;  // the readers whose answer is awaited, looked up by it
    CXListCtrl* m_pList = nullptr;
    QLabel* m_pLabel = nullptr;
    CCxTextButton* m_pExport = nullptr;
    CCxTextButton* m_pClose = nullptr;
};
