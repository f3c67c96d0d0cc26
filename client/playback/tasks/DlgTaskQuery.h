#pragma once

// The download tasks of one vehicle on the server (template 424), 20 to a page: a period, a task state and a
// label filter choose them; tasks are added through the add form (CDlgAddTask) and deleted one at a time.
// Constructed with the vehicle id and run modally. The query's records, count and end, and the add and
// delete results, arrive on the library's threads and are posted here under a request ticket; the query and
// both commands are stopped and closed before the window goes. Enter and Escape reach the focused control.

#include <functional>
#include <optional>

#include "controls/DlgPopupBase.h"
#include "linkara/linkara.h"
#include "playback/records/TaskRecords.h"
#include "playback/tasks/RequestTicket.h"

class CCxTextButton;
class CXListCtrl;
class QComboBox;
class QDateEdit;
class QLineEdit;

class CDlgTaskQuery : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 424;
    static constexpr int kIdLabel = 1000;
    static constexpr int kIdAdd = 1004;
    static constexpr int kIdDelete = 1005;
    static constexpr int kIdPrevious = 1014;
    static constexpr int kIdNext = 1217;
    static constexpr int kIdBegin = 1222;
    static constexpr int kIdEnd = 1223;
    static constexpr int kIdQuery = 1226;
    static constexpr int kIdList = 1257;
    static constexpr int kIdState = 1571;
    static constexpr int kPageSize = 20;

    // The add form's run: the new task, or none when cancelled (default: CDlgAddTask, modal).
    using AddForm = std::function<std::optional<DloadTaskRecord>(int vehicleId)>;

    CDlgTaskQuery(int vehicleId, QWidget* parent = nullptr);
    ~CDlgTaskQuery() override;

    void SetAddForm(AddForm form) { m_addForm = std::move(form); }

    void OnQuery();
    void OnPrevious();
    void OnNext();
    void OnAdd();
    void OnDelete();

    // Busy from a query, add or delete until its end message.
    bool IsBusy() const { return m_bBusy; }
    int CurrentPage() const { return m_nPage; }
    CXListCtrl* List() const { return m_pList; }
    // The record of a row (owned by the row); null for no such row.
    const DloadTaskRecord* RowTask(int row) const;
    QDateEdit* BeginEdit() const { return m_pBegin; }
    QDateEdit* EndEdit() const { return m_pEnd; }
    QComboBox* StateCombo() const { return m_pState; }
    QLineEdit* LabelEdit() const { return m_pLabel; }
    CCxTextButton* Button(int id) const;

    // Texts of a list row's cells.
    static QString RecordTypeText(int recordType);
    static QString StateText(int state);

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void OnQueryMessage(int nMsg, int nParam, void* pUser);
    static void OnQueryData(const void* pRecord, void* pUser);
    static void OnQueryCount(intptr_t nCount, void* pUser);
    static void OnAddResult(int nKind, const void* pRecord, void* pUser);
    static void OnDeleteResult(int nKind, const void* pRecord, void* pUser);

    void RunQuery();
    void CloseQuery();
    void ClearRows();
    void EnableInputs(bool enable);
    void UpdatePageButtons();
    void AddRow(int row, const DloadTaskRecord& task, int number);
    void OnRecord(WPARAM word, DloadTaskRecord* task);
    void OnCount(WPARAM word, int count);
    void OnQueryEnd(WPARAM word, int message);
    void OnAdded(WPARAM word);
    void OnDeleted(WPARAM word);
    void ReleaseCommand(void*& handle);

    QDateEdit* m_pBegin = nullptr;
    QDateEdit* m_pEnd = nullptr;
    QComboBox* m_pState = nullptr;
    CCxTextButton* m_pPrevious = nullptr;
    CCxTextButton* m_pNext = nullptr;
    CCxTextButton* m_pQuery = nullptr;
    CCxTextButton* m_pAdd = nullptr;
    CCxTextButton* m_pDelete = nullptr;
    CXListCtrl* m_pList = nullptr;
    QLineEdit* m_pLabel = nullptr;
    void* m_hQuery = nullptr;
    void* m_hAdd = nullptr;
    DloadTaskRecord m_pendingTask;
    void* m_hDelete = nullptr;
    int m_nDeleteRow = -1;
    int m_nVehicleId;
    int m_nTotal = 0;
    int m_nPage = 0;
    int m_nLastPage = 0;
    int m_nInsertAt = 0;
    int m_nRowNumber = 0;
    bool m_bBusy = false;
    AddForm m_addForm;
    rectasks::CTicketBook m_queryTickets;
    rectasks::CTicketBook m_addTickets;
    rectasks::CTicketBook m_deleteTickets;
};
