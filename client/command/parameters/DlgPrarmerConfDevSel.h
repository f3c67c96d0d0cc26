#pragma once

// The vehicle selection of the multi-device application (template 216): a fleet tree with check boxes that
// follows the fleet while it is open. Opened from the parameter window, it has the plug-in save its whole
// configuration into a new temporary file and opens the application window on the checked vehicles; opened
// from the application window (a target list given), it adds the checked vehicles that list lacks and tells
// its parent (WM_CFG_LIST_ADDED). Enter presses OK while it is on; OK is off while the tree fills (by whoever
// fills it).

#include <QString>

#include <vector>

#include "controls/DlgPopupBase.h"
#include "devtree/SlicedTreeFill.h"
#include "devtree/pickers/PickerTreeLook.h"

class CCxTextButton;
class CDGTreeCtrl;
class CPluginDeviceConfigEntity;

class CDlgPrarmerConfDevSel : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 216;
    static constexpr int kIdTree = 1001;

    explicit CDlgPrarmerConfDevSel(QWidget* parent = nullptr);
    ~CDlgPrarmerConfDevSel() override;

    void SetDeviceId(int deviceId) { m_nDevId = deviceId; }
    void SetPlugin(CPluginDeviceConfigEntity* plugin) { m_pPlugin = plugin; }
    // The host's paths: makes the new, empty copy file and keeps the upload path.
    void SetPaths(const QString& downloadPath, const QString& uploadPath);
    // Opened from the application window: its vehicle list (not owned).
    void SetTargetList(std::vector<int>* targets) { m_pTargets = targets; }

    CDGTreeCtrl* Tree() const { return m_pTree; }
    // The tree's vehicles are still coming in (a large fleet's, over slices of the event loop); OK waits for them.
    bool IsFilling() const { return m_fill.IsRunning(); }
    const std::vector<int>& SelectedVehicles() const { return m_selected; }
    int CheckedCount() const { return m_nChecked; }
    const QString& CopyPath() const { return m_strCopyPath; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int m_nDevId = -1;
    std::vector<int> m_selected;
    std::vector<int>* m_pTargets = nullptr;
    int m_nChecked = 0;
    QString m_strCopyPath;
    QString m_strUploadPath;
    CPluginDeviceConfigEntity* m_pPlugin = nullptr;
    bool m_bRegistered = false;
    CSlicedTreeFill m_fill;  // the vehicles of a large fleet come in after the window shows

    CDGTreeCtrl* m_pTree = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
    devtree::CPickerTreeLook m_look;
};
