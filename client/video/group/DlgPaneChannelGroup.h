#pragma once

// The channel-group page of the navigation pane (dialog 248): the polling groups as a tree. Its context menu
// starts and stops polling a group, opens the group editor and deletes a group; a double-click opens a channel
// or shows a whole group in the active grid; a group or a channel is dragged onto a preview cell. Channel items
// carry their member (vehicle id, channel), so every action hits the member shown even after an earlier
// member's vehicle left the fleet.

#include <QString>
#include <QStringList>

#include <memory>

#include "common/ShellPane.h"
#include "controls/CommCtrl.h"
#include "video/group/ChannelGroup.h"

class CDGTreeCtrl;
class CImageList;
class QLabel;
class QMenu;
struct TreeDragData;

class CDlgPaneChannelGroup : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 248;
    static constexpr int kTreeId = 1001;
    static constexpr int kPreviewPrivilege = 621;
    static constexpr int kCmdPolling = 32823;
    static constexpr int kCmdEditor = 32943;
    static constexpr int kCmdDelete = 32945;

    explicit CDlgPaneChannelGroup(QWidget* parent);
    ~CDlgPaneChannelGroup() override;

    // Once after login: loads the groups and fills the tree.
    void ReloadGroups();
    void RefreshTree();
    // The group names in tree order, appended.
    void GetGroupNames(QStringList& names) const;
    // How many channel items come before the vehicle's channel under the named group; -1 when absent.
    int FindChannelIndex(const QString& groupName, int nVehicleId, int nChannel) const;
    // The member a channel item carries; (0, 0) for anything else.
    GroupChannel GetItemChannel(HTREEITEM item) const;
    bool IsGroupItem(HTREEITEM item) const;

    CDGTreeCtrl* Tree() const { return m_pTree; }
    // The context menu for the selected item: the editor, and on a group its deletion and polling.
    void BuildContextMenu(QMenu* menu);
    void OnCommand(int nCommand);
    void OnDoubleClick();
    // Fills the drag; -1 refuses it.
    LRESULT OnBeginDrag(HTREEITEM item, TreeDragData* drag);
    // Deletes the group of a group item after the question (texts 66014 when polled, else 66015); shared
    // with the editor. True when it was deleted.
    static bool DeleteGroupItem(CTreeCtrl* tree, HTREEITEM item);

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowContextMenu();

    CDGTreeCtrl* m_pTree = nullptr;
    QLabel* m_pTitle = nullptr;
    QLabel* m_pHint = nullptr;
    std::unique_ptr<CImageList> m_pImages;
};
