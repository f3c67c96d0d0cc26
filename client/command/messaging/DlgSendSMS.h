#pragma once

// The text message (SMS) window (template 314): one text to the SIM number of each listed vehicle's main
// device, through the platform; each row shows whether the platform queued it. Targets come from device-tree
// drops and the map. Close hides it and keeps rows, record and input.

#include <QVariant>

#include <memory>

#include "command/messaging/SmsRun.h"
#include "controls/DlgPopupBase.h"

class CCxTextButton;
class COleDropTargetEx;
class QLabel;
class QPlainTextEdit;
class CRowsModel;
class QTableView;

class CDlgSendSMS : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 314;
    static constexpr int kIdInput = 1000;
    static constexpr int kIdRecord = 1001;
    static constexpr int kIdList = 1104;
    static constexpr int kIdRecordLabel = 1106;
    static constexpr int kIdInputLabel = 1105;

    explicit CDlgSendSMS(QWidget* parent = nullptr);
    ~CDlgSendSMS() override;

    void AddTargets(int kind, int value);
    void OnSend();
    void OnListCommand(int command);

    CSmsRun& Run() { return m_run; }
    QPlainTextEdit* Input() const { return m_pInput; }
    QPlainTextEdit* Record() const { return m_pRecord; }
    QTableView* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;
    void OnOK() override { OnSend(); }
    void OnCancel() override { hide(); }

private:
    void RefreshList();
    // What the list shows of a row: vehicle, SIM number, status, the vehicle id hidden (and as user data).
    QVariant Cell(int row, int column, int role) const;

    CSmsRun m_run;
    QPlainTextEdit* m_pInput = nullptr;
    QPlainTextEdit* m_pRecord = nullptr;
    CRowsModel* m_pRows = nullptr;
    QTableView* m_pList = nullptr;
    QLabel* m_pRecordLabel = nullptr;
    QLabel* m_pInputLabel = nullptr;
    CCxTextButton* m_pSend = nullptr;
    CCxTextButton* m_pClose = nullptr;
    std::unique_ptr<COleDropTargetEx> m_pDropTarget;
};
