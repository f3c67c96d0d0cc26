/*
 * Lists a vehicle's download tasks page by page and adds or deletes single tasks. RunQuery asks
 * the library for one page; its callbacks post count, records and end message to the window, where
 * the handlers fill the list and the page buttons. Each list row owns a heap record through its
 * item data, so rows must be removed together with their records. Queries, adds and deletes have
 * separate ticket books, and a message whose ticket no longer matches is ignored. Inputs go off
 * when an operation starts and come back when it ends.
 */
#include "playback/tasks/DlgTaskQuery.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstring>
#include <memory>

#include "common/ShellHelpers.h"
#include "controls/CommCtrl.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/XListCtrl.h"
#include "model/ModelText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "playback/tasks/DlgAddTask.h"
#include "playback/tasks/TaskMessages.h"
#include "playback/tasks/TaskWidgets.h"

using namespace rectasks;

namespace {

constexpr int kTextQueryFailed = 31091;
constexpr int kTextNoSelection = 82516;

// Fields are padded to at least two digits, so the year keeps all four: 2024, 3, 5 gives
// 2024-03-05. A zeroed time prints as 00-00-00 00:00:00.
QString ListTime(const SYSTEMTIME& t) {
    return QString::asprintf("%02d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

std::optional<DloadTaskRecord> RunAddTaskForm(int vehicleId) {
    CDlgAddTask form(nullptr);
    form.SetVehicleId(vehicleId);
    if (form.DoModal() != IDOK) return std::nullopt;
    return form.Task();
}

}  // namespace

// Creates the controls and connects the message handlers; columns, texts and the state choices
// follow in OnInitDialog. No query runs until the user asks for one.
CDlgTaskQuery::CDlgTaskQuery(int vehicleId, QWidget* parent)
    : CDlgPopupBase(kTemplateId, parent), m_nVehicleId(vehicleId), m_addForm(&RunAddTaskForm) {
    setObjectName(QStringLiteral("IDD_DLG_TASK_QUERY"));
    resize(850, 500);
    auto* filter = Place(new QGroupBox(this), 1572, QRect(12, 36, 826, 64));
    MakeLabel(this, 1228, 35005, QRect(24, 60, 70, 24));
    m_pBegin = Place(new QDateEdit(this), kIdBegin, QRect(94, 60, 110, 24));
    MakeLabel(this, 1229, 35006, QRect(214, 60, 70, 24));
    m_pEnd = Place(new QDateEdit(this), kIdEnd, QRect(284, 60, 110, 24));
    MakeLabel(this, 1569, 82505, QRect(404, 60, 70, 24));
    m_pState = Place(new QComboBox(this), kIdState, QRect(474, 60, 110, 24));
    MakeLabel(this, 1570, 82501, QRect(594, 60, 60, 24));
    m_pLabel = Place(new QLineEdit(this), kIdLabel, QRect(654, 60, 170, 24));
    auto* tasks = Place(new QGroupBox(this), 1573, QRect(12, 106, 826, 340));
    m_pList = Place(new CXListCtrl(this), kIdList, QRect(20, 126, 810, 312));
    // The group boxes are siblings of the controls they frame, not their parents, so they are sent
    // to the back to keep from covering them.
    filter->lower();
    tasks->lower();
    const auto button = [this](int id) { return Place(new CCxTextButton(this), id, QRect(0, 0, 80, 26)); };
    m_pPrevious = button(kIdPrevious);
    m_pNext = button(kIdNext);
    m_pQuery = button(kIdQuery);
    m_pAdd = button(kIdAdd);
    m_pDelete = button(kIdDelete);
    for (QDateEdit* edit : {m_pBegin, m_pEnd}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
    }
    // The first range covers eight calendar days, both ends included: opened on the 15th, it runs
    // from the 8th to the 15th.
    const QDate today = QDate::currentDate();
    m_pBegin->setDate(today.addDays(-7));
    m_pEnd->setDate(today);
    connect(m_pPrevious, &QAbstractButton::clicked, this, [this] { OnPrevious(); });
    connect(m_pNext, &QAbstractButton::clicked, this, [this] { OnNext(); });
    connect(m_pQuery, &QAbstractButton::clicked, this, [this] { OnQuery(); });
    connect(m_pAdd, &QAbstractButton::clicked, this, [this] { OnAdd(); });
    connect(m_pDelete, &QAbstractButton::clicked, this, [this] { OnDelete(); });

    const HWND hwnd = platform::ui::HwndOf(this);
    // All three books post to this window. Separate books let a new query outdate the old query's
    // messages without touching a pending add or delete.
    for (CTicketBook* book : {&m_queryTickets, &m_addTickets, &m_deleteTickets}) book->SetWindow(hwnd);
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_TASKQUERY_RECORD, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnRecord(w, reinterpret_cast<DloadTaskRecord*>(l));
        return 0;
    });
    // Only record messages carry a heap pointer, so only they need a discard function to free it.
    // Count and end messages hold plain numbers in the LPARAM.
    target->SetDiscard(WM_TASKQUERY_RECORD, [](WPARAM, LPARAM l) { delete reinterpret_cast<DloadTaskRecord*>(l); });
    target->SetHandler(WM_TASKQUERY_COUNT, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnCount(w, static_cast<int>(l));
        return 0;
    });
    target->SetHandler(WM_TASKQUERY_MESSAGE, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnQueryEnd(w, static_cast<int>(l));
        return 0;
    });
    target->SetHandler(WM_TASKQUERY_ADDED, [this](WPARAM w, LPARAM) -> LRESULT {
        OnAdded(w);
        return 0;
    });
    target->SetHandler(WM_TASKQUERY_DELETED, [this](WPARAM w, LPARAM) -> LRESULT {
        OnDeleted(w);
        return 0;
    });
}

// The query is closed and the commands released before the rows go. ClearRows still can use
// m_pList here, because child widgets are destroyed later, by the base class.
CDlgTaskQuery::~CDlgTaskQuery() {
    CloseQuery();
    ReleaseCommand(m_hAdd);
    ReleaseCommand(m_hDelete);
    ClearRows();
}

bool CDlgTaskQuery::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    m_pList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_pList->ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    // Sorting stays off because m_nInsertAt and m_nDeleteRow are plain row indexes, which a
    // reordered list would make point at other tasks.
    m_pList->EnableSort(FALSE);
    // The record type column is wide enough for "normal and alarm recordings" in either language.
    InsertColumns(
        m_pList,
        {{82500, 50}, {1001, 80}, {82501, 80}, {82518, 170}, {35005, 120}, {35006, 120}, {82502, 120}, {82503, 160}},
        LVCFMT_CENTER);
    // The item data is what RunQuery passes as the state filter: -1 for this first entry, then 0
    // to 2 for the single states.
    m_pState->addItem(Text(82507), -1);
    for (int state = 0; state <= 2; ++state) m_pState->addItem(StateText(state), state);
    m_pState->setCurrentIndex(0);
    for (QGroupBox* group : findChildren<QGroupBox*>())
        group->setTitle(Text(platform::ui::GetDlgCtrlID(group) == 1572 ? 82504 : 82506));
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId))
        setWindowTitle(vehicle->GetDisplayName() + QStringLiteral(" - ") + Text(16126));
    else
        setWindowTitle(Text(16126));
    const struct {
        CCxTextButton* button;
        int text;
    } buttons[] = {{m_pPrevious, 37012}, {m_pNext, 37011}, {m_pQuery, 35007}, {m_pAdd, 10034}, {m_pDelete, 10036}};
    for (const auto& b : buttons) {
        b.button->SetImages();
        b.button->SetButtonText(Text(b.text));
    }
    CenterButtonRow(this, {m_pPrevious, m_pNext, m_pQuery, m_pAdd, m_pDelete});
    // No count has arrived yet, so there is no page to turn to; OnCount decides about these two
    // later.
    m_pPrevious->setEnabled(false);
    m_pNext->setEnabled(false);
    return true;
}

void CDlgTaskQuery::keyPressEvent(QKeyEvent* event) {
    if (!TakeDialogKey(event)) CDlgPopupBase::keyPressEvent(event);  // never OK or Cancel by key
}

CCxTextButton* CDlgTaskQuery::Button(int id) const {
    for (CCxTextButton* b : {m_pPrevious, m_pNext, m_pQuery, m_pAdd, m_pDelete})
        if (platform::ui::GetDlgCtrlID(b) == id) return b;
    return nullptr;
}

QString CDlgTaskQuery::RecordTypeText(int recordType) {
    // Types 1 to 5 map to the texts 82511 to 82515; other values give an empty cell.
    return recordType >= 1 && recordType <= 5 ? Text(82510 + recordType) : QString();
}

QString CDlgTaskQuery::StateText(int state) {
    // -1 gives the column's own heading text, while 0 to 2 map to 82508 to 82510. Other values
    // give an empty string.
    if (state == -1) return Text(82502);
    return state >= 0 && state <= 2 ? Text(82508 + state) : QString();
}

// Returns the record the row owns, or null for an index outside the list, which covers the -1 of
// an empty selection. The pointer is good only until the row is cleared or deleted.
const DloadTaskRecord* CDlgTaskQuery::RowTask(int row) const {
    if (row < 0 || row >= m_pList->GetItemCount()) return nullptr;
    return reinterpret_cast<const DloadTaskRecord*>(m_pList->GetItemData(row));
}

// ---- the query

void CDlgTaskQuery::CloseQuery() {
    if (!m_hQuery) return;
    LINKARA_StopDloadTaskQuery(m_hQuery);
    LINKARA_CloseDloadTaskQuery(m_hQuery);
    m_hQuery = nullptr;
}

void CDlgTaskQuery::ClearRows() {
    // The records are freed while the rows still exist, since the item data holds the only pointer
    // to them.
    for (int row = 0; row < m_pList->GetItemCount(); ++row) delete RowTask(row);
    m_pList->DeleteAllItems();
}

// A new search starts at page 0, because the filters may have changed and the old page may not
// exist in the new result.
void CDlgTaskQuery::OnQuery() {
    m_nPage = 0;
    ClearRows();
    RunQuery();
}

void CDlgTaskQuery::OnPrevious() {
    if (m_nPage <= 0) return;
    --m_nPage;
    ClearRows();
    RunQuery();
}

void CDlgTaskQuery::OnNext() {
    // m_nLastPage comes from the latest count, and 0 until one arrives would stop the step here.
    if (m_nPage >= m_nLastPage) return;
    ++m_nPage;
    ClearRows();
    RunQuery();
}

// Fetches page m_nPage with the current filters. Callers set the page and clear the rows first, as
// new rows are inserted from index 0.
void CDlgTaskQuery::RunQuery() {
    EnableInputs(false);
    m_bBusy = true;
    // Numbers run on across pages: OnRecord adds one before use, so the first row of page 2 is
    // numbered 2 * kPageSize + 1.
    m_nRowNumber = m_nPage * kPageSize;
    m_nInsertAt = 0;
    // The page buttons are not switched off during a query, so one may still be running here. It
    // is closed before the open call overwrites m_hQuery, and the new ticket makes its late
    // messages fail to match.
    CloseQuery();
    LINKARA_OpenDloadTaskQuery(&m_hQuery, m_nPage * kPageSize, kPageSize);
    // One ticket serves the three callbacks, as they belong to the same query and must go out of
    // date together. They are set before the start so no result is missed.
    RequestTicket* ticket = m_queryTickets.Next();
    LINKARA_SetDloadTaskQueryMsgCB(m_hQuery, ticket, &OnQueryMessage);
    LINKARA_SetDloadTaskQueryCountCB(m_hQuery, ticket, &OnQueryCount);
    LINKARA_SetDloadTaskQueryDataCB(m_hQuery, ticket, &OnQueryData);
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    if (!vehicle) return;  // the inputs stay off: there is nothing this window can ask for any more
    char ids[1][32] = {};
    std::strncpy(ids[0], vehicle->GetIdno().c_str(), 31);
    const std::string label = model::ToAnsi(m_pLabel->text()).substr(0, 259);
    // The end date is taken to 23:59:59, so tasks of the last day are included; the same date in
    // both edits asks for that whole day.
    const time16 begin = ToTime16(m_pBegin->date(), QTime(0, 0, 0));
    const time16 end = ToTime16(m_pEnd->date(), QTime(23, 59, 59));
    // When the start fails no end message is awaited, so the inputs and the busy flag are restored
    // here before the tip is shown.
    if (LINKARA_StartDloadTaskQuery(m_hQuery, ids, 1, m_pState->currentData().toInt(), label.c_str(), &begin, &end) !=
        0) {
        EnableInputs(true);
        m_bBusy = false;
        ShowMsgTipById(kTextQueryFailed, MsgTipOk);
    }
}

void CDlgTaskQuery::OnQueryMessage(int nMsg, int, void* pUser) {
    PostTicket(pUser, WM_TASKQUERY_MESSAGE, 0, nMsg);
}

void CDlgTaskQuery::OnQueryCount(intptr_t nCount, void* pUser) {
    PostTicket(pUser, WM_TASKQUERY_COUNT, 0, static_cast<LPARAM>(nCount));
}

// Runs as a library callback and leaves the list alone. The parsed record is copied to the heap,
// and the copy belongs to the message once posted; if posting fails it is deleted here.
void CDlgTaskQuery::OnQueryData(const void* pRecord, void* pUser) {
    if (pRecord == nullptr) return;
    const auto parsed =
        DloadTaskRecord::Parse(std::span<const uint8_t>(static_cast<const uint8_t*>(pRecord), DloadTaskRecord::kSize));
    if (!parsed) return;
    auto* copy = new DloadTaskRecord(*parsed);
    if (!PostTicket(pUser, WM_TASKQUERY_RECORD, 0, reinterpret_cast<LPARAM>(copy))) delete copy;
}

void CDlgTaskQuery::OnCount(WPARAM word, int count) {
    if (!m_queryTickets.Matches(word)) return;
    m_nTotal = count;
    // The last page is counted from 0. kPageSize tasks still fit on page 0, one more makes the
    // last page 1, and a count of 0 or less gives 0.
    m_nLastPage = count >= 1 ? (count - 1) / kPageSize : 0;
    UpdatePageButtons();
}

void CDlgTaskQuery::OnRecord(WPARAM word, DloadTaskRecord* task) {
    // Owning the record first means that one from an outdated query is freed on the early return.
    std::unique_ptr<DloadTaskRecord> owned(task);
    if (!m_queryTickets.Matches(word) || !owned) return;
    ++m_nRowNumber;
    // release hands the record over to the row, which keeps its address; ClearRows or OnDeleted
    // frees it later.
    AddRow(m_nInsertAt, *owned.release(), m_nRowNumber);
    ++m_nInsertAt;
}

void CDlgTaskQuery::OnQueryEnd(WPARAM word, int message) {
    if (!m_queryTickets.Matches(word)) return;
    // Only message 1 shows the failure tip, but every matching message ends the busy state and
    // turns the inputs on.
    if (message == 1) ShowMsgTipById(kTextQueryFailed, MsgTipOk);
    m_bBusy = false;
    EnableInputs(true);
}

// The row stores the address of task, so the caller must pass a heap record and give up its
// ownership. InsertItem's return value replaces row, so the texts and the data go to the index
// really used.
void CDlgTaskQuery::AddRow(int row, const DloadTaskRecord& task, int number) {
    row = m_pList->InsertItem(row, QString::number(number));
    m_pList->SetItemText(row, 1, model::AnsiText(task.vehicleIdno));
    m_pList->SetItemText(row, 2, model::AnsiText(task.label));
    m_pList->SetItemText(row, 3, RecordTypeText(task.recordType));
    m_pList->SetItemText(row, 4, ListTime(task.begin));
    m_pList->SetItemText(row, 5, ListTime(task.end));
    m_pList->SetItemText(row, 6, StateText(task.state));
    m_pList->SetItemText(row, 7, model::AnsiText(task.remark));
    m_pList->SetItemData(row, reinterpret_cast<DWORD_PTR>(&task));
}

// The page buttons follow the page numbers instead of enable, so they are recomputed here and not
// simply switched.
void CDlgTaskQuery::EnableInputs(bool enable) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_pBegin, m_pEnd, m_pState, m_pLabel, m_pAdd, m_pQuery, m_pDelete})
        w->setEnabled(enable);
    UpdatePageButtons();
}

void CDlgTaskQuery::UpdatePageButtons() {
    m_pPrevious->setEnabled(m_nLastPage > 0 && m_nPage > 0);
    m_pNext->setEnabled(m_nLastPage > 0 && m_nPage < m_nLastPage);
}

// ---- add and delete

void CDlgTaskQuery::ReleaseCommand(void*& handle) {
    if (!handle) return;
    LINKARA_CMDReleaseHandle(handle);
    handle = nullptr;
}

void CDlgTaskQuery::OnAddResult(int nKind, const void*, void* pUser) {
    if (nKind == kTaskKindFailed || nKind == kTaskKindDone) PostTicket(pUser, WM_TASKQUERY_ADDED, nKind, 0);
}

void CDlgTaskQuery::OnDeleteResult(int nKind, const void*, void* pUser) {
    if (nKind == kTaskKindFailed || nKind == kTaskKindDone) PostTicket(pUser, WM_TASKQUERY_DELETED, nKind, 0);
}

void CDlgTaskQuery::OnAdd() {
    const std::optional<DloadTaskRecord> task = m_addForm ? m_addForm(m_nVehicleId) : std::nullopt;
    if (!task) return;
    EnableInputs(false);
    m_bBusy = true;
    // The result message carries only the outcome, so the task is kept here for OnAdded to build
    // its row from.
    m_pendingTask = *task;
    ReleaseCommand(m_hAdd);
    const auto bytes = m_pendingTask.Write();
    LINKARA_MCAddDevDloadTask(bytes.data(), 1, m_addTickets.Next(), &OnAddResult, &m_hAdd);
}

void CDlgTaskQuery::OnDelete() {
    POSITION position = m_pList->GetFirstSelectedItemPosition();
    // With no selection row is -1, RowTask gives null, and the user gets a tip instead of a
    // command.
    const int row = position ? m_pList->GetNextSelectedItem(position) : -1;
    const DloadTaskRecord* task = RowTask(row);
    if (!task) {
        ShowMsgTipById(kTextNoSelection, MsgTipOk);
        return;
    }
    EnableInputs(false);
    m_bBusy = true;
    // The row is remembered because the selection may change before the result arrives.
    m_nDeleteRow = row;
    ReleaseCommand(m_hDelete);
    const int ids[1] = {task->taskId};
    LINKARA_MCDelDevDloadTask(ids, 1, m_deleteTickets.Next(), &OnDeleteResult, &m_hDelete);
}

void CDlgTaskQuery::OnAdded(WPARAM word) {
    if (!m_hAdd || !m_addTickets.Matches(word)) return;
    const int kind = TicketKind(word);
    ShowMsgTipById(kind == kTaskKindDone ? kTextTaskDone : kTextTaskFailed, MsgTipOk);
    m_bBusy = false;
    EnableInputs(true);
    ReleaseCommand(m_hAdd);
    if (kind != kTaskKindDone) return;
    m_nRowNumber = m_pList->GetItemCount() + 1;
    // The list gets its own heap copy, since m_pendingTask is overwritten by the next add and rows
    // free what they hold.
    AddRow(m_pList->GetItemCount(), *new DloadTaskRecord(m_pendingTask), m_nRowNumber);
}

void CDlgTaskQuery::OnDeleted(WPARAM word) {
    if (!m_hDelete || !m_deleteTickets.Matches(word)) return;
    const int kind = TicketKind(word);
    ShowMsgTipById(kind == kTaskKindDone ? kTextTaskDone : kTextTaskFailed, MsgTipOk);
    m_bBusy = false;
    EnableInputs(true);
    ReleaseCommand(m_hDelete);
    // The list may have been cleared or shortened meanwhile, so the row is looked up again before
    // anything is removed.
    if (kind != kTaskKindDone || !RowTask(m_nDeleteRow)) return;
    --m_nRowNumber;
    // The record goes first, because its pointer is read from the row. After DeleteItem the same
    // index means the following task: with row 3 removed, the former row 4 becomes row 3.
    delete RowTask(m_nDeleteRow);
    m_pList->DeleteItem(m_nDeleteRow);
    m_nDeleteRow = -1;
}
