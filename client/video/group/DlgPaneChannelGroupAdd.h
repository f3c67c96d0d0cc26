#pragma once

// The group editor (dialog 247): the fleet's device tree on the left, the polling groups on the right. ">>"
// adds the chosen vehicle's channels (or one channel, then walks down the list) to the chosen group, "<<"
// removes a channel or a group, and a new group comes from the name entry. Every change is saved at once and
// reaches the polling cells of the group at once; the changed flag tells the group pane to refill afterwards.

#include <memory>

#include "controls/CommCtrl.h"
#include "controls/DlgPopupBase.h"

class CCxTextButton;
class CDGTreeCtrl;
class CImageList;
class CTreeCtrl;
class QLabel;
class QMenu;

class CDlgPaneChannelGroupAdd : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 247;
    static constexpr int kIdDevTree = 1002;
    static constexpr int kIdGroupTree = 1268;
    static constexpr int kIdAdd = 1004;
    static constexpr int kIdRemove = 1005;
    static constexpr int kIdAddGroup = 1006;
    static constexpr int kCmdAddGroup = 32944;
    static constexpr int kCmdDeleteGroup = 32945;
    static constexpr int kCmdRemoveChannel = 32946;

    explicit CDlgPaneChannelGroupAdd(QWidget* parent);
    ~CDlgPaneChannelGroupAdd() override;

    bool IsChanged() const { return m_bChanged; }
    CDGTreeCtrl* DevTree() const { return m_pDevTree; }
    CTreeCtrl* GroupTree() const { return m_pGroupTree; }

    void OnAdd();
    void OnRemove();
    void OnAddGroup();
    // The right tree's menu for the item under the cursor (or the selection in tests).
    void BuildGroupMenu(QMenu* menu);
    void OnCommand(int nCommand);
    // Ends the editor; the left tree leaves the device-tree registry first.
    void done(int result) override;

protected:
    bool OnInitDialog() override;
    void OnSizePopup(int width, int height) override;

private:
    HTREEITEM InsertChannel(HTREEITEM groupItem, const QString& groupName, int nVehicleId, int nChannel);

    CDGTreeCtrl* m_pDevTree = nullptr;
    CTreeCtrl* m_pGroupTree = nullptr;
    CCxTextButton* m_pAdd = nullptr;
    CCxTextButton* m_pRemove = nullptr;
    CCxTextButton* m_pAddGroup = nullptr;
    QLabel* m_pDevLabel = nullptr;
    QLabel* m_pGroupLabel = nullptr;
    QLabel* m_pHint = nullptr;
    std::unique_ptr<CImageList> m_pDevImages;
    std::unique_ptr<CImageList> m_pGroupImages;
    bool m_bChanged = false;
    bool m_bRegistered = false;
};
