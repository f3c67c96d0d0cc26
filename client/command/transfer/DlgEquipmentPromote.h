#pragma once

// The firmware upgrade window (template 212): target devices, one upgrade file judged by the first row's
// device, and the Upgrade/Stop button that uploads the file once and then upgrades the devices one after
// another. The run itself is CEquipmentPromoteRun; the window shows it and forwards the operator's actions.
// A device-tree node dropped on it adds its targets. The main window makes it once and keeps it; Close hides it.

#include <QVariant>

#include <memory>

#include "command/transfer/EquipmentPromoteRun.h"
#include "controls/DlgPopupBase.h"

class CCxTextButton;
class COleDropTargetEx;
class QLabel;
class QLineEdit;
class CRowsModel;
class QTableView;

class CDlgEquipmentPromote : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 212;
    static constexpr int kIdList = 1157;
    static constexpr int kIdPath = 1000;
    static constexpr int kIdBrowse = 1004;
    static constexpr int kIdUpgrade = 1014;
    static constexpr int kIdHeading = 1049;
    static constexpr int kIdDescription1 = 1162;
    static constexpr int kIdDescription2 = 1539;
    static constexpr int kIdUploadStatus = 1163;
    static constexpr int kCmdDeleteSelected = 32951;
    static constexpr int kCmdDeleteAll = 32952;

    explicit CDlgEquipmentPromote(QWidget* parent = nullptr);
    ~CDlgEquipmentPromote() override;

    void AddTargets(int kind, int value) { m_run->AddTargets(kind, value); }
    // Emptied for a fresh use (the run's Reset).
    void Reset() { m_run->Reset(); }
    void OnBrowse();
    void OnUpgrade() { m_run->PressUpgrade(); }
    void OnListCommand(int command);
    CEquipmentPromoteRun& Run() { return *m_run; }
    QTableView* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void Refresh();
    // What the list shows of the run's row: its texts, and the device id as column 0's user data.
    QVariant Cell(int row, int column, int role) const;

    std::unique_ptr<CEquipmentPromoteRun> m_run;
    std::unique_ptr<COleDropTargetEx> m_pDropTarget;
    CRowsModel* m_pRows = nullptr;
    QTableView* m_pList = nullptr;
    QLineEdit* m_pPath = nullptr;
    QLabel* m_pHeading = nullptr;
    QLabel* m_pDescription1 = nullptr;
    QLabel* m_pDescription2 = nullptr;
    QLabel* m_pUploadStatus = nullptr;
    CCxTextButton* m_pBrowse = nullptr;
    CCxTextButton* m_pUpgrade = nullptr;
    CCxTextButton* m_pClose = nullptr;
};
