#pragma once

// The fuel-sensor calibration page (357): downloads every vehicle's calibration record once it opens (and
// again when the settings pane asks), shows the table of the vehicle picked in a device tree, lets the
// operator add and delete points and copy the table to other vehicles, and writes every record it holds back
// in one request. Hosted by the settings pane (page 5, vehicles picked through WM_OILCAL_VEHICLE) and by the
// device configuration popup (its tree asks through IDevTreeNotify).
//
// Threads: the download callback runs on the request thread and only queues the parsed record under
// m_pendingLock and posts; the record book is touched by the UI thread alone. The write callback only posts.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "command/statistics/OilCalibBook.h"
#include "command/statistics/OilCalibTable.h"
#include "common/SetupPageSlots.h"
#include "devtree/pickers/DlgDevTree.h"
#include "platform/WinTypes.h"

class CCxTextButton;
class CDlgAddResistance;
class CXListCtrl;
class QLabel;
class QLineEdit;

class CDlgOilResistance : public CSetupDevicePage, public IDevTreeNotify {
    Q_OBJECT
public:
    static constexpr int kDialogId = 357;
    static constexpr int kIdTable = 1257;
    static constexpr int kIdTime = 1196;
    static constexpr int kIdChange = 1001;
    static constexpr int kIdStatus = 1252;
    static constexpr int kIdAdd = 1451;
    static constexpr int kIdDelete = 1004;
    static constexpr int kIdCopy = 1014;

    CDlgOilResistance();
    ~CDlgOilResistance() override;

    // (Re)starts the download of every calibration record.
    void StartQuery();
    int QueryCount() const { return m_nQueries; }

    // The device tree's two questions: show a vehicle (-1: none), keep the shown table for a vehicle (false
    // when it is not valid; the tree then stays).
    void SetVehicle(int vehicleId);
    bool SaveCurrent(int vehicleId);
    void OnTreeVehicleSelected(int vehicleId) override { SetVehicle(vehicleId); }
    bool CanLeaveTreeVehicle(int vehicleId) override { return SaveCurrent(vehicleId); }

    // Inserts a point into the shown table; true when it went in.
    bool AddPoint(const QString& resistance, const QString& volume);
    void OnAdd();
    void OnDelete();
    void OnCopy();
    void OnOK();
    void OnCancel();

    // Picks the vehicles a table is copied to (the modal device picker); tests put their own.
    void SetVehiclePicker(std::function<std::vector<int>()> picker) { m_pickVehicles = std::move(picker); }

    int CurrentVehicle() const { return m_nVehicleId; }
    const COilCalibTable& Table() const { return m_table; }
    const COilCalibBook& Book();
    CXListCtrl* List() const { return m_pList; }
    QLineEdit* TimeEdit() const { return m_pTime; }
    QLineEdit* ChangeEdit() const { return m_pChange; }
    QString StatusText() const;
    CDlgAddResistance* AddDialog() const { return m_pAdd; }
    bool ButtonsEnabled() const;
    bool IsWriting() const { return m_hWrite != nullptr; }

    // The library's callbacks (request threads): kind 1 a record, 2 failed, 3 finished; they touch no widget.
    static void OnQueryData(int kind, const void* record, void* user);
    static void OnSetResult(int kind, const void* record, void* user);

protected:
    void OnInitDialog() override;
    void OnVehiclePicked(int vehicleId) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeDownloaded();
    void CloseQuery();
    void ReleaseWrite();
    void OnWriteResult(int kind);
    void ShowVehicle(int vehicleId);
    void ShowCalibration(const std::string& vehicleIdno);
    void StoreCalibration(const std::string& resistances, const std::string& volumes, int seconds, int change,
                          int vehicleId);
    void EnableButtons(bool enable);
    void Relayout();
    void CloseHost();

    COilCalibBook m_book;
    COilCalibTable m_table;
    int m_nVehicleId = -1;
    int m_nQueries = 0;
    void* m_hQuery = nullptr;
    void* m_hWrite = nullptr;
    std::function<std::vector<int>()> m_pickVehicles;

    HWND m_hWnd = nullptr;     // taken on the UI thread: the request threads post to it
    std::mutex m_pendingLock;  // guards m_pending
    std::vector<OilCalibRecord> m_pending;

    CXListCtrl* m_pList = nullptr;
    QLineEdit* m_pTime = nullptr;
    QLineEdit* m_pChange = nullptr;
    QLabel* m_pStatus = nullptr;
    std::vector<QLabel*> m_labels;
    std::vector<CCxTextButton*> m_buttons;  // add, delete, copy, OK, Cancel
    CDlgAddResistance* m_pAdd = nullptr;
};
