#pragma once

// The device status list (template 364): a two-column table of one vehicle's properties and live state
// (kind, name, device numbers, company, group, state, time, address, speed, device state), refreshed from
// the fleet model every second; a cell is rewritten only when its text changed. It is the status tab of
// the camera pane, which hands it the vehicle.

#include <vector>

#include <QString>
#include <QWidget>

#include "platform/WinTypes.h"

class CVehicleBase;
class CXListCtrl;

class CDlgDevStatus : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 364;
    static constexpr int kIdList = 1257;
    static constexpr UINT_PTR kTimerRefresh = 1;
    static constexpr UINT kRefreshMs = 1000;

    explicit CDlgDevStatus(QWidget* parent);
    ~CDlgDevStatus() override;

    // Shows the vehicle at once and from then on every second.
    void SetVehicle(int nVehicleId);
    int GetVehicle() const { return m_nVehicleId; }
    // Rewrites the value cells that changed; nothing while the vehicle is not in the model.
    void Refresh();

    // The label texts of the rows, in order (without the kind row under client bit 7).
    static QStringList RowLabels();
    // The value of each row for the vehicle as the model has it now. The company shows only for vehicles
    // whose main device is of type 1 (empty for the others, never the company of the vehicle shown before).
    static std::vector<QString> RowValues(const CVehicleBase& vehicle);

    CXListCtrl* List() const { return m_pList; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_nVehicleId = -1;
    CXListCtrl* m_pList = nullptr;
};
