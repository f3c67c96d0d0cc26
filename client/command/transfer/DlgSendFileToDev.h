#pragma once

// The picture window (template 373): one JPEG, PNG or BMP of at most 352 x 288 pixels sent to the main
// devices of the listed vehicles. Targets come from the device tree's command or a dropped tree node
// ("V_DEV_NODE_DRAG"). The run itself is CSendFileRun; the window shows it and forwards the operator's
// actions. The main window makes it once and keeps it; Cancel hides it.

#include <QVariant>

#include <memory>

#include "command/transfer/SendFileRun.h"
#include "command/transfer/VehicleIcons.h"
#include "controls/DlgPopupBase.h"
#include "platform/WinTypes.h"

class CCxTextButton;
class COleDropTargetEx;
class QComboBox;
class QLabel;
class QLineEdit;
class CRowsModel;
class QTableView;

class CDlgSendFileToDev : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 373;
    static constexpr int kIdPath = 1000;
    static constexpr int kIdBrowse = 1004;
    static constexpr int kIdList = 1041;
    static constexpr int kIdProgressText = 1163;
    static constexpr int kIdFileTypeLabel = 1477;
    static constexpr int kIdFileType = 1478;
    static constexpr int kIdNote = 1506;

    explicit CDlgSendFileToDev(QWidget* parent = nullptr);
    ~CDlgSendFileToDev() override;

    void AddTargets(int kind, int value) { m_run->AddTargets(kind, value); }
    // CDlgPaneDev::ResetSendFileToDev: path, progress text and rows emptied, browse enabled.
    void Reset() { m_run->Reset(); }
    void OnBrowse();
    void OnStart();
    CSendFileRun& Run() { return *m_run; }
    QTableView* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void Refresh();
    // What the list shows of the run's row: its texts, the vehicle's picture and its id as column 0's user data.
    QVariant Cell(int row, int column, int role) const;

    CVehicleIcons m_icons;
    std::unique_ptr<CSendFileRun> m_run;
    std::unique_ptr<COleDropTargetEx> m_pDropTarget;
    CRowsModel* m_pRows = nullptr;
    QTableView* m_pList = nullptr;
    QLineEdit* m_pPath = nullptr;
    QLabel* m_pProgressText = nullptr;
    QLabel* m_pFileTypeLabel = nullptr;
    QLabel* m_pNote = nullptr;
    QComboBox* m_pFileType = nullptr;
    CCxTextButton* m_pBrowse = nullptr;
    CCxTextButton* m_pStart = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};
