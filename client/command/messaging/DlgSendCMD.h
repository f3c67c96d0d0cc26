#pragma once

// The dispatch command window (template 311): a text with the map position and a command id to the ticked
// vehicles, with each vehicle's status. The map and event panes fill it (position, given id, vehicles) before
// showing it; device-tree nodes can be dropped on it. Close empties the input and the list and hides it.

#include <QVariant>

#include <memory>

#include "command/messaging/DispatchRun.h"
#include "controls/DlgPopupBase.h"

class CCxTextButton;
class COleDropTargetEx;
class QLabel;
class QPlainTextEdit;
class CRowsModel;
class QTableView;

class CDlgSendCMD : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 311;
    static constexpr int kIdInput = 1000;
    static constexpr int kIdRecord = 1001;
    static constexpr int kIdList = 1104;
    static constexpr int kIdRecordLabel = 1106;
    static constexpr int kIdInputLabel = 1105;

    explicit CDlgSendCMD(QWidget* parent = nullptr);
    ~CDlgSendCMD() override;

    void SetPosition(const int32_t* longitude, const int32_t* latitude);
    void SetCommandId(const char* id);
    void SetUseGivenId(bool use) { m_run.SetUseGivenId(use); }
    void SetTargets(const std::vector<CDispatchRun::Target>& targets);
    void AddTargets(int kind, int value);

    void OnSend();
    // The posted result (also called by tests).
    LRESULT OnSendResult(WPARAM wParam, LPARAM lParam);
    void OnListCommand(int command);

    CDispatchRun& Run() { return m_run; }
    QPlainTextEdit* Input() const { return m_pInput; }
    QPlainTextEdit* Record() const { return m_pRecord; }
    QTableView* List() const { return m_pList; }
    CCxTextButton* SendButton() const { return m_pSend; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshList();
    // What the list shows of a row: its tick, the vehicle's name and status, the vehicle id in a hidden column.
    QVariant Cell(int row, int column, int role) const;
    void EnableInput(bool enable);

    CDispatchRun m_run;
    QPlainTextEdit* m_pInput = nullptr;
    QPlainTextEdit* m_pRecord = nullptr;
    CRowsModel* m_pRows = nullptr;
    QTableView* m_pList = nullptr;
    QLabel* m_pRecordLabel = nullptr;
    QLabel* m_pInputLabel = nullptr;
    CCxTextButton* m_pSend = nullptr;
    CCxTextButton* m_pClose = nullptr;
    std::unique_ptr<COleDropTargetEx> m_pDropTarget;
    bool m_bPressedChecked = false;  // the tick of the row under the last press on the list
};
