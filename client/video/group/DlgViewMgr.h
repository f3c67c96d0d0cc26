#pragma once

// The polling settings of a preview cell (dialog 153), opened from the cell's menu: it edits the polling group
// of the chosen window of the cell's grid. The list shows the group's members in polling order; "<<" (or a
// double-click in the device tree) adds the chosen channel, ">>" removes the chosen row, up and down reorder.
// Every change is saved by the group manager at once and reaches the group's polling cells as the group panes'
// changes do. While the chosen window polls, a change first asks to stop that polling; the window polls its
// group again when another window is chosen or the dialog closes. OK stores the polling time (POLLING, 20 to
// 300 seconds, shared by every polling cell).

#include <memory>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class CDGTreeCtrl;
class CDlgPaneView;
class CImageList;
class CListCtrl;
class CPVFrameWnd;
class QComboBox;
class QLabel;
class QLineEdit;

class CDlgViewMgr : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 153;
    static constexpr int kIdTree = 1025;
    static constexpr int kIdWindow = 1026;
    static constexpr int kIdType = 1027;
    static constexpr int kIdList = 1029;
    static constexpr int kIdTime = 1432;
    static constexpr int kIdAdd = 1004;
    static constexpr int kIdRemove = 1005;
    static constexpr int kIdUp = 1082;
    static constexpr int kIdDown = 1014;
    static constexpr int kMinPollingSeconds = 20;
    static constexpr int kMaxPollingSeconds = 300;

    // The grid whose windows are offered (null: none has a group) and the window chosen first.
    CDlgViewMgr(CDlgPaneView* grid, int nWindow, QWidget* parent);
    ~CDlgViewMgr() override;

    // Windows offered: 100 with the 64-window layout set, 36 with the 36-window one, else 16.
    static int WindowCount();

    // Binds the dialog to the window chosen in the combo (-1: none).
    void OnWindowChanged();
    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void done(int result) override;

    QString GetGroupName() const { return m_group; }
    QComboBox* WindowCombo() const { return m_pWindow; }
    CListCtrl* PollingList() const { return m_pList; }
    CDGTreeCtrl* DevTree() const { return m_pTree; }
    QLineEdit* TimeEdit() const { return m_pTime; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSizePopup(int width, int height) override;

private:
    CPVFrameWnd* BoundCell() const;
    // True when the bound window does not poll its group, or the user agreed to stop that polling.
    bool ConfirmChange();
    // The window whose polling a change stopped polls its group again.
    void ResumeStoppedPolling();
    void FillList();
    void SelectRow(int row);
    void Move(int step);

    CDlgPaneView* m_pGrid = nullptr;
    int m_nWindow = -1;
    QString m_group;
    int m_nStoppedWindow = -1;
    QString m_stoppedGroup;
    bool m_bRegistered = false;

    QLabel* m_pWindowLabel = nullptr;
    QComboBox* m_pWindow = nullptr;
    QLabel* m_pListLabel = nullptr;
    CListCtrl* m_pList = nullptr;
    QLabel* m_pHint = nullptr;
    QLabel* m_pTypeLabel = nullptr;
    QComboBox* m_pType = nullptr;
    QLabel* m_pTimeLabel = nullptr;
    QLineEdit* m_pTime = nullptr;
    QLabel* m_pRange = nullptr;
    CDGTreeCtrl* m_pTree = nullptr;
    std::unique_ptr<CImageList> m_pImages;
    CCxTextButton* m_pAdd = nullptr;
    CCxTextButton* m_pRemove = nullptr;
    CCxTextButton* m_pUp = nullptr;
    CCxTextButton* m_pDown = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};
