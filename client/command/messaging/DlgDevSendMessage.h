#pragma once

// The SMS device-command window (template 217): reboot, set the centre address or switch mobile data, sent as
// an SMS to the SIM card of each listed vehicle's main device, with the device login of each row in front. The
// main window makes it once and keeps it; Send and Cancel reset and hide it.
//
// Each row keeps its device login in item data, never in a list column; the list shows the vehicle alone.

#include <QString>
#include <QVariant>

#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "command/messaging/SmsCommandText.h"
#include "controls/DlgPopupBase.h"

class CCxTextButton;
class IDevLoginKeeper;
class COleDropTargetEx;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class CRowsModel;
class QTableView;

class CDlgDevSendMessage : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 217;
    static constexpr int kIdMobileData = 1222;
    static constexpr int kIdCommand = 1216;
    static constexpr int kIdList = 1104;
    static constexpr int kIdCloseDelay = 1000;
    static constexpr int kIdRestartDelay = 1001;
    static constexpr int kIdAddress = 1002;
    static constexpr int kIdPort = 1003;
    static constexpr int kIdReceiptPhone = 1005;
    static constexpr int kIdReceipt = 1212;
    static constexpr int kIdHelp = 3;
    static constexpr int kCmdDeleteSelected = 32951;
    static constexpr int kCmdDeleteAll = 32952;
    static constexpr int kMaxReceiptPhone = 11;
    // Item data roles of a row.
    static constexpr int kRoleDevId = Qt::UserRole;
    static constexpr int kRoleVehicleId = Qt::UserRole + 1;
    static constexpr int kRoleUser = Qt::UserRole + 2;
    static constexpr int kRolePassword = Qt::UserRole + 3;

    explicit CDlgDevSendMessage(QWidget* parent = nullptr);
    ~CDlgDevSendMessage() override;

    void SelectCommandKind(int kind);
    int GetCommandKind() const { return m_nKind; }
    void SetDevice(int vehicleId, const QString& user, const QString& password);
    // 3: one vehicle with the current login; 2: the vehicles of a group and its sub-groups; 1: every vehicle.
    void AddTargets(int kind, int value);
    // A vehicle already listed is not added again.
    bool AddVehicle(int vehicleId);
    // The vehicles, each with its device login, listed at once (one refresh however many); how many were added.
    int AddVehicles(const std::vector<std::pair<int, sms::DevLogin>>& targets);
    bool HasVehicle(int vehicleId) const { return m_listed.count(vehicleId) != 0; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // The device tree pane that hands over targets; told to forget its entered login when the window closes.
    void SetPaneDev(IDevLoginKeeper* pane) { m_pPaneDev = pane; }
    void SetCaptionSuffix(const QString& suffix) { m_strCaptionSuffix = suffix; }

    // The buttons and menu commands, as the controls call them.
    void OnSend();
    void OnHelp();
    void OnListCommand(int command);
    // A device-tree node dropped on the window.
    void OnDropNode(int kind, int value);

    QTableView* List() const { return m_pList; }
    QLineEdit* Field(int controlId) const;
    QCheckBox* ReceiptBox() const { return m_pReceipt; }
    QComboBox* MobileData() const { return m_pMobile; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    // Sizes the command box and the hints to their texts.
    void FitTexts();
    void ShowKindControls();
    void ResetAndClose();
    sms::DevCommandFields ReadFields() const;
    // What the list shows of a row: the vehicle's name, with its ids and login as the roles above give them.
    QVariant Cell(int row, int role) const;
    void ClearRows();

    struct Row {
        int vehicleId = 0;
        int devId = 0;
        QString name;
        sms::DevLogin login;
    };
    std::vector<Row> m_rows;
    std::unordered_set<int> m_listed;  // the rows' vehicles

    int m_nKind = 0;
    int m_nVehicleId = -1;
    sms::DevLogin m_login;
    QString m_strCaptionSuffix;
    IDevLoginKeeper* m_pPaneDev = nullptr;
    QComboBox* m_pMobile = nullptr;
    QComboBox* m_pCommand = nullptr;
    CRowsModel* m_pRows = nullptr;
    QTableView* m_pList = nullptr;
    QLineEdit* m_pCloseDelay = nullptr;
    QLineEdit* m_pRestartDelay = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLineEdit* m_pPort = nullptr;
    QLineEdit* m_pReceiptPhone = nullptr;
    QCheckBox* m_pReceipt = nullptr;
    std::vector<QLabel*> m_labels;
    CCxTextButton* m_pHelp = nullptr;
    CCxTextButton* m_pSend = nullptr;
    CCxTextButton* m_pCancel = nullptr;
    std::unique_ptr<COleDropTargetEx> m_pDropTarget;
};
