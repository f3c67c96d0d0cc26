#pragma once

// The text-to-speech and port-data send window (template 180): a record of what was sent and the results, the
// target list, the input and Send. The sender of SetSendType decides how a text is sent. The text-to-speech
// kind adds the preset drop-down and takes device-tree drops. The main window keeps one of each kind; Close
// empties and hides it.

#include <QVariant>

#include <memory>

#include "command/messaging/CmdSendTargets.h"
#include "command/messaging/EnterDebounce.h"
#include "command/messaging/SendMsg.h"
#include "controls/DlgPopupBase.h"

class CCxTextButton;
class COleDropTargetEx;
class QLabel;
class QPlainTextEdit;
class CRowsModel;
class QTableView;

class CDlgCmdSend : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 180;
    static constexpr int kIdInput = 1000;
    static constexpr int kIdRecord = 1001;
    static constexpr int kIdList = 1104;
    static constexpr int kIdPreset = 1004;
    static constexpr int kIdRecordLabel = 1106;
    static constexpr int kIdInputLabel = 1105;
    static constexpr int kCmdTtsTextFirst = 32988;  // to 32992: preset 0 to 4
    static constexpr int kCmdTtsSettings = 32993;

    explicit CDlgCmdSend(QWidget* parent = nullptr);
    ~CDlgCmdSend() override;

    void SetSendType(int kind);
    int GetSendType() const { return m_nKind; }
    int GetTextLimit() const { return m_nTextLimit; }
    void AddTargets(int kind, int value, int choice);

    void OnSend();
    // The posted result (also called by tests).
    LRESULT OnSendResult(WPARAM wParam, LPARAM lParam);
    // An Enter key message at the given tick (also called by tests).
    void OnEnterKey(uint32_t tick);
    void OnPresetCommand(int command);
    void OnListCommand(int command);
    void ShowPresetMenu();
    // A line at the end of the record of what was sent and received.
    void AppendRecord(const QString& text);

    QPlainTextEdit* Input() const { return m_pInput; }
    QPlainTextEdit* Record() const { return m_pRecord; }
    QTableView* List() const { return m_pList; }
    CCxTextButton* SendButton() const { return m_pSend; }
    CCmdSendTargets& Targets() { return m_targets; }
    CSendMsg* Sender() const { return m_sender.get(); }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshList();
    // What the list shows of a target: its vehicle's name, and the device id as user data.
    QVariant Cell(int row, int role) const;
    void EnableButtons(bool enable);

    std::unique_ptr<CSendMsg> m_sender;
    int m_nKind = 0;
    int m_nTextLimit = 255;
    CEnterDebounce m_enter;
    CCmdSendTargets m_targets;
    QPlainTextEdit* m_pInput = nullptr;
    QPlainTextEdit* m_pRecord = nullptr;
    CRowsModel* m_pRows = nullptr;
    QTableView* m_pList = nullptr;
    QLabel* m_pRecordLabel = nullptr;
    QLabel* m_pInputLabel = nullptr;
    CCxTextButton* m_pSend = nullptr;
    CCxTextButton* m_pClose = nullptr;
    CCxTextButton* m_pPreset = nullptr;
    std::unique_ptr<COleDropTargetEx> m_pDropTarget;
};
