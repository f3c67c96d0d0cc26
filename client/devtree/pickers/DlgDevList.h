#pragma once

// The modal vehicle picker (template 190): a fleet tree either with check boxes, from which the caller takes
// the checked vehicles, or of single choice, from which it takes one vehicle (and channel) or, in the
// groups-only build, one group. A device selector combo above the tree finds a vehicle by text. The tree is
// filled once and shows the state at opening (it is not registered with the adapter manager); a large fleet's
// vehicles come into it over slices of the event loop after the window shows, OK off until the last is in.
// Enter presses OK while it is on.
//
// The caller sets the three options before DoModal and reads the results after IDOK.

#include <memory>
#include <vector>

#include "controls/DlgPopupBase.h"
#include "devtree/SlicedTreeFill.h"
#include "devtree/pickers/PickerTreeLook.h"

class CCxButton;
class CDGTreeCtrl;
class CDlgDevCombobox;
class QGroupBox;

class CDlgDevList : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 190;
    static constexpr int kIdTree = 1001;
    static constexpr int kIdComboPlace = 1036;

    explicit CDlgDevList(QWidget* parent);
    ~CDlgDevList() override;

    // Options.
    int m_nCheckMode = 1;       // check boxes and a list of vehicles as the result
    int m_nShowChannels = 1;    // channel items under the vehicles
    int m_nInsertVehicles = 1;  // 0: groups only (the bit-15 build)

    // Results.
    std::vector<int> m_checkedVehicles;  // check mode, in tree order
    int m_nSelectedVehicle = 0;          // single choice; the group id in the groups-only build
    int m_nSelectedChannel = -1;

    CDGTreeCtrl* Tree() const { return m_pTree; }
    // The tree's vehicles are still coming in (OK waits for them).
    bool IsFilling() const { return m_fill.IsRunning(); }
    CDlgDevCombobox* Combo() const { return m_pCombo.get(); }

    // Appends the id of every checked vehicle item, depth first from the root's children, descending into
    // every item that is not a vehicle.
    static void CollectCheckedVehicles(const CDGTreeCtrl& tree, std::vector<int>& ids);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSizePopup(int width, int height) override;

private:
    void FillGroupsOnly();
    void SelectComboVehicle();
    void TakeCaretChoice();
    void OnDoubleClick();

    CDGTreeCtrl* m_pTree = nullptr;
    QWidget* m_pComboPlace = nullptr;
    QGroupBox* m_pFrame = nullptr;
    CCxButton* m_pOk = nullptr;
    CCxButton* m_pCancel = nullptr;
    std::unique_ptr<CDlgDevCombobox> m_pCombo;
    devtree::CPickerTreeLook m_look;
    CSlicedTreeFill m_fill;
};
