#pragma once

// The multi-device application (template 215): the target vehicles with a state per row, the choice between
// the changed parameters only (mode 0) and all parameters (mode 1), and the run: the mode's file is uploaded
// to the server once, then the server has each vehicle's main device apply it, one row after another. A row
// marked "SUCCESS" (hidden column 4) is skipped by a later run in the same mode; an off-line vehicle, or one
// that left the fleet, is marked and skipped. The library's notices are posted here (WM_CFG_UPLOAD_MSG,
// WM_CFG_SETDEV_MSG) by the same callbacks the parameter window uses.

#include <QString>
#include <QVariant>

#include <string>
#include <vector>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class CPluginDeviceConfigEntity;
class QLabel;
class QRadioButton;
class CRowsModel;
class QTableView;

class CDlgParamerMutConf : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 215;
    static constexpr int kIdList = 1104;
    static constexpr int kIdConfigure = 1199;
    static constexpr int kIdDelete = 1161;
    static constexpr int kIdClear = 1090;
    static constexpr int kIdSelect = 1092;
    static constexpr int kIdModeChanged = 1202;
    static constexpr int kIdModeAll = 1203;
    static constexpr int kIdStatus = 1170;
    static constexpr int kColumnProgress = 2;
    static constexpr int kColumnState = 3;
    static constexpr int kColumnDone = 4;

    explicit CDlgParamerMutConf(QWidget* parent = nullptr);
    ~CDlgParamerMutConf() override;

    void SetVehicleList(std::vector<int>* vehicles) { m_pVehicles = vehicles; }
    void SetPlugin(CPluginDeviceConfigEntity* plugin) { m_pPlugin = plugin; }
    // The host's file of the changed parameters; the window makes its own file for all parameters.
    void SetUploadPath(const QString& path);

    // Buttons and radios, for the window and for tests.
    void OnConfigure();
    void OnModeChanged();
    void OnModeAll();
    void OnDeleteSelected();
    void OnClearList();
    void OnSelectVehicles();
    // Rows for the vehicles of the list that have none yet (WM_CFG_LIST_ADDED).
    void OnListAdded();
    bool CloseCheck();

    int Mode() const { return m_nMode; }
    bool IsUploading() const { return m_hUpload != nullptr; }
    bool IsApplying() const { return m_hSetCfg != nullptr; }
    int UploadCount() const { return m_nUploads; }
    int ServerFileNumber() const { return m_nServerFileNumber; }
    QTableView* List() const { return m_pList; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    QString CellText(int row, int column) const;
    const QString& FullCopyPath() const { return m_strFullCopyPath; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    // One target: the vehicle and the texts of its columns (name, kind, progress, state, done).
    struct Row {
        int vehicleId = 0;
        QString texts[5];
    };
    // Rows for the vehicles, all at once (one refresh however many).
    void AddRows(const std::vector<int>& vehicleIds, bool videoKindIsDavu);
    QVariant Cell(int row, int column, int role) const;
    // Every row waiting again; with keepDone the rows done stay so.
    void ResetRows(bool keepDone);
    void SetCell(int row, int column, const QString& text);
    void StartOrStop();
    void StartUpload();
    void StopUpload();
    void StopApply();
    void ApplyNext();
    void EnableControls(bool enable);
    void OnUploadMsg(int code, int param);
    void OnSetDevMsg(int code, int param);
    void SetStatus(const QString& text);
    bool& DoneFlag();

    std::vector<int>* m_pVehicles = nullptr;
    int m_nServerFileNumber = -1;
    void* m_hUpload = nullptr;
    void* m_hSetCfg = nullptr;
    std::string m_strServerFileName;
    bool m_bUploadStopped = false;
    bool m_bApplyStopped = false;
    bool m_bResumed = false;
    int m_nCurrentRow = -1;
    bool m_bFileOnServer = false;
    QString m_strFullCopyPath;
    QString m_strUploadPath;
    int m_nMode = -1;
    int m_nLastMode = -1;
    bool m_bNoChanges = false;
    bool m_bAllDone = false;
    bool m_bChangedDone = false;
    bool m_bRunning = false;  // 1199 reads "running"
    int m_nUploads = 0;
    CPluginDeviceConfigEntity* m_pPlugin = nullptr;

    std::vector<Row> m_rows;
    CRowsModel* m_pRows = nullptr;
    QTableView* m_pList = nullptr;
    CCxTextButton* m_pConfigure = nullptr;
    CCxTextButton* m_pClose = nullptr;
    CCxTextButton* m_pDelete = nullptr;
    CCxTextButton* m_pClear = nullptr;
    CCxTextButton* m_pSelect = nullptr;
    QRadioButton* m_pModeChanged = nullptr;
    QRadioButton* m_pModeAll = nullptr;
    QLabel* m_pStatus = nullptr;
};
