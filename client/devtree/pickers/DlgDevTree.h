#pragma once

// A fleet tree embedded in another window (template 358): no channel items, registered with the adapter
// manager so it follows live state and order. It tells its notify window of the selected vehicle, lets it
// refuse leaving the current one, and in check mode hands out the checked vehicles. A large fleet's vehicles
// come into it over slices of the event loop after Create; what the host does with the checked ones waits for
// the last (HoldWhileFilling, WhenFilled).

#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "devtree/SlicedTreeFill.h"
#include "devtree/pickers/PickerTreeLook.h"
#include "model/VMgrDevice.h"

class CDGTreeCtrl;

// What a window hosting the tree answers.
class IDevTreeNotify {
public:
    virtual ~IDevTreeNotify() = default;
    // The new selection: a vehicle id, or -1 when the selected item is not a vehicle.
    virtual void OnTreeVehicleSelected(int vehicleId) = 0;
    // false keeps the selection on the vehicle.
    virtual bool CanLeaveTreeVehicle(int vehicleId) = 0;
};

class CDlgDevTree : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 358;
    static constexpr int kIdTree = 1025;

    explicit CDlgDevTree(QWidget* parent);
    ~CDlgDevTree() override;

    // Before Create: check boxes, and every item checked at start (check mode only).
    int m_nCheckMode = 0;
    int m_nCheckAllAtStart = 1;

    // Fills and registers the tree.
    void Create();
    // The host's controls that act on the checked vehicles: off while the tree fills. Before Create.
    void HoldWhileFilling(const std::vector<QWidget*>& controls) { m_fill.HoldWhileFilling(controls); }
    // Runs the action once the tree is whole (at once when it is); one still waiting is replaced.
    void WhenFilled(std::function<void()> action) { m_fill.WhenFilled(std::move(action)); }
    void SetNotifyWnd(IDevTreeNotify* notify) { m_pNotify = notify; }
    // Appends the id of every checked vehicle item (tree order).
    void GetCheckedVehicles(std::vector<int>& ids) const;
    int GetSelectedVehicle() const { return m_nSelectedVehicle; }
    // The device registry for the host: the live one, as a copy of a large fleet's devices at every opening
    // would cost the host more than the tree itself.
    const CVMgrDevice& Devices() const { return g_VMgrDevice; }
    // The tree's vehicles are still coming in.
    bool IsFilling() const { return m_fill.IsRunning(); }
    CDGTreeCtrl* Tree() const { return m_pTree; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnSelChanged();
    void Unregister();

    CDGTreeCtrl* m_pTree = nullptr;
    IDevTreeNotify* m_pNotify = nullptr;
    int m_nSelectedVehicle = -1;
    bool m_bRegistered = false;
    devtree::CPickerTreeLook m_look;
    CSlicedTreeFill m_fill;
};
