#pragma once

// The upgrade-by-message window (template 392): target vehicles, the files put on the server's file area,
// Browse (choose and upload a file) and Send (tell the vehicles, one after another, where to fetch the
// selected file). The run itself is CDevUpgradeRun; the window shows it and forwards the operator's actions.
// A device-tree node dropped on it adds its targets. The main window makes it once and keeps it; Close hides it.

#include <QVariant>

#include <memory>

#include "command/transfer/DevUpgradeRun.h"
#include "controls/DlgPopupBase.h"

class CCxTextButton;
class COleDropTargetEx;
class QComboBox;
class QLabel;
class QLineEdit;
class CRowsModel;
class QTableView;

class CDlgDevUpgrade : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 392;
    static constexpr int kIdTargets = 1041;
    static constexpr int kIdFiles = 1414;
    static constexpr int kIdPath = 1000;
    static constexpr int kIdBrowse = 1004;
    static constexpr int kIdFileType = 1478;
    static constexpr int kIdFileTypeLabel = 1477;
    static constexpr int kIdSizeNote = 1506;
    static constexpr int kIdUploadStatus = 1163;
    static constexpr int kCmdDeleteSelected = 32951;
    static constexpr int kCmdDeleteAll = 32952;

    explicit CDlgDevUpgrade(QWidget* parent = nullptr);
    ~CDlgDevUpgrade() override;

    void AddTargets(int kind, int value) { m_run->AddTargets(kind, value); }
    // Emptied for a fresh use (the run's Reset).
    void Reset() { m_run->Reset(); }
    void OnBrowse();
    void OnSend() { m_run->PressSend(); }
    void OnListCommand(int command);
    CDevUpgradeRun& Run() { return *m_run; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void Refresh();
    // What the lists show of the run's targets (with the vehicle id as column 0's user data) and files.
    QVariant TargetCell(int row, int column, int role) const;
    QVariant FileCell(int row, int column, int role) const;

    std::unique_ptr<CDevUpgradeRun> m_run;
    std::unique_ptr<COleDropTargetEx> m_pDropTarget;
    CRowsModel* m_pTargetRows = nullptr;
    CRowsModel* m_pFileRows = nullptr;
    QTableView* m_pTargets = nullptr;
    QTableView* m_pFiles = nullptr;
    QLineEdit* m_pPath = nullptr;
    QComboBox* m_pFileType = nullptr;
    QLabel* m_pFileTypeLabel = nullptr;
    QLabel* m_pSizeNote = nullptr;
    QLabel* m_pUploadStatus = nullptr;
    CCxTextButton* m_pBrowse = nullptr;
    CCxTextButton* m_pSend = nullptr;
    CCxTextButton* m_pClose = nullptr;
};
