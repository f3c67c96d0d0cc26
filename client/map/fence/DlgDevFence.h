#pragma once

// The device fence list (dialog 375): the fences the server delivers for vehicles the client knows, with a
// context menu to refresh, add, edit and delete. The main window makes it once, hidden, and keeps it for the
// run. Download records arrive on the library's download thread; rows are built on the UI thread from the
// records once the download has ended, and a refresh stops the download before it empties them.

#include <QString>

#include <mutex>
#include <vector>

#include "controls/DlgPopupBase.h"
#include "map/fence/DlgDevFenceInfo.h"
#include "map/fence/FenceRecord.h"

class CXListCtrl;
class QLabel;
class QMenu;

class CDlgDevFence : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 375;
    static constexpr int kIdStatus = 1252;
    static constexpr int kIdHint = 1253;
    static constexpr int kIdList = 1480;
    static constexpr int kCmdRefresh = 33015;
    static constexpr int kCmdRefreshButton = 1089;
    static constexpr int kCmdAdd = 33021;
    static constexpr int kCmdEdit = 33020;
    static constexpr int kCmdDelete = 33019;
    static constexpr int kIdColumn = 10;
    static constexpr int kStatusColumn = 11;

    explicit CDlgDevFence(QWidget* parent);
    ~CDlgDevFence() override;

    void Refresh();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnCommand(int nId);
    // Who answers a new fence's vehicle choice (default: the device picker dialog).
    void SetVehiclePicker(CDlgDevFenceInfo::VehiclePicker picker) { m_picker = std::move(picker); }
    // The context menu's entries for the current selection (what a right click shows); their count.
    int BuildContextMenu(QMenu* menu) const;

    CXListCtrl* List() const { return m_pList; }
    QString StatusText() const;
    std::vector<fence::FenceRecord> Records() const;
    // The record index of the selected row; -1 when no row is selected or its index is out of range.
    int SelectedRecord() const;

protected:
    bool OnInitDialog() override;
    void OnSizePopup(int width, int height) override;

private:
    static void DownCallback(int nKind, const void* pRecord, void* pUser);
    void InitColumns();
    void CloseDownload();
    void ReleaseDeleteRequest();
    void OnDownFailed();
    void OnDownDone();
    void OnRequestResult(int nKind);
    void OnListRClick();

    QLabel* m_pStatus = nullptr;
    QLabel* m_pHint = nullptr;
    void* m_hDown = nullptr;
    mutable std::mutex m_recordsLock;  // guards m_records (appended on the download thread)
    std::vector<fence::FenceRecord> m_records;
    void* m_hDelete = nullptr;
    CXListCtrl* m_pList = nullptr;
    CDlgDevFenceInfo::VehiclePicker m_picker;
};
