/*
 * Runs the window that sends one text to the ticked vehicles and shows what became of it for each.
 * The rows live in m_run: the table model reads them through Cell and writes ticks back, and code
 * here that adds or removes rows calls RefreshList afterwards. OnSend checks the text, dispatches
 * it and locks the controls. Results come back later as WM_SEND_RESULT messages to OnSendResult,
 * which passes them to the run, unlocks the controls and redraws the list.
 */
#include "command/messaging/DlgSendCMD.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>

#include "command/messaging/CommandRecord.h"
#include "command/messaging/MessagingCalls.h"
#include "command/messaging/MessagingMessages.h"
#include "command/messaging/MessagingUi.h"
#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/OleDropTargetEx.h"
#include "controls/RowsModel.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

using namespace messagingui;

CDlgSendCMD::CDlgSendCMD(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_SEND_CMD"));
    resize(560, 420);
    m_pRecordLabel = MakeLabel(this, kIdRecordLabel, QRect(12, 36, 300, 20));
    m_pRecord = MakeTextEdit(this, kIdRecord, QRect(12, 58, 300, 180), true);
    m_pRows = new CRowsModel([this] { return static_cast<int>(m_run.Rows().size()); },
                             [this](int r, int c, int role) { return Cell(r, c, role); }, this);
    // A tick reaches the run as it changes, however it changes (a click, the space key).
    m_pRows->SetTick([this](int row, bool ticked) { m_run.Rows()[static_cast<size_t>(row)].checked = ticked; });
    m_pList = MakeTable(this, kIdList, QRect(322, 58, 226, 310), m_pRows);
    m_pInputLabel = MakeLabel(this, kIdInputLabel, QRect(12, 244, 300, 20));
    m_pInput = MakeTextEdit(this, kIdInput, QRect(12, 266, 300, 102), false);
    m_pSend = MakeButton(this, IDOK, QRect(0, 0, 76, 24));
    m_pClose = MakeButton(this, IDCANCEL, QRect(0, 0, 76, 24));
    connect(m_pSend, &QAbstractButton::clicked, this, [this] { OnSend(); });
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    connect(m_pList, &QWidget::customContextMenuRequested, this,
            [this] { RunListMenu(m_pList, [this](int command) { OnListCommand(command); }); });
    // A click on the first column turns the row's tick over from what it was at the press (eventFilter): a click
    // on the box itself has turned it already.
    m_pList->viewport()->installEventFilter(this);
    connect(m_pList, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // Sets the opposite of the tick at the press instead of flipping the present one, so doing
        // it twice is harmless: a row pressed while ticked is turned off by its box, and this sets
        // it off again.
        if (index.column() == 0)
            m_pRows->setData(index, m_bPressedChecked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    });

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    m_run.SetNotify(platform::ui::HwndOf(this), WM_SEND_RESULT);
    target->SetHandler(WM_SEND_RESULT, [this](WPARAM w, LPARAM l) { return OnSendResult(w, l); });
    // wParam carries a result block that OnSendResult would hand to the run; a message discarded
    // without reaching the handler has its block released here, or it would leak.
    target->SetDiscard(WM_SEND_RESULT,
                       [](WPARAM w, LPARAM) { GetMessagingCalls().releaseMsg(reinterpret_cast<CmdResultMsg*>(w)); });
    m_pDropTarget = std::make_unique<COleDropTargetEx>();
    AcceptNodeDrops(this, *m_pDropTarget, [this](int kind, int value) { AddTargets(kind, value); });
}

CDlgSendCMD::~CDlgSendCMD() {
    // The drop callback captures this window, so the target is revoked before the members it uses
    // are destroyed.
    m_pDropTarget->Revoke();
}

bool CDlgSendCMD::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(T(69507));
    m_pSend->SetImages();
    SetUpRecordWindow(this, {m_pSend, m_pClose, m_pRecordLabel, m_pInputLabel, m_pInput, m_pList}, 39712, 39713);
    m_pRows->SetHeadings({T(69101), T(69516), QString(), QString()});
    m_pList->setColumnWidth(0, 100);
    m_pList->horizontalHeader()->setStretchLastSection(false);
    // With stretching off, the status column is given what the name column leaves: a viewport 220
    // pixels wide gives it 120.
    m_pList->setColumnWidth(1, m_pList->viewport()->width() - 100);
    m_pList->setColumnHidden(2, true);
    m_pList->setColumnHidden(3, true);
    RefreshList();
    return true;
}

void CDlgSendCMD::SetPosition(const int32_t* longitude, const int32_t* latitude) {
    // Either pointer may be null; that coordinate is then 0.
    m_run.SetPosition(longitude ? *longitude : 0, latitude ? *latitude : 0);
}

void CDlgSendCMD::SetCommandId(const char* id) {
    // A null id becomes an empty one, since a std::string must not be built from a null pointer.
    m_run.SetCommandId(id ? std::string(id) : std::string());
}

void CDlgSendCMD::SetTargets(const std::vector<CDispatchRun::Target>& targets) {
    m_run.SetTargets(targets);
    RefreshList();
}

void CDlgSendCMD::AddTargets(int kind, int value) {
    // Qt stacks override cursors, so this needs its matching restore; a return added between the
    // two would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_run.AddTargets(kind, value);
    QApplication::restoreOverrideCursor();
    RefreshList();
}

void CDlgSendCMD::OnSend() {
    const QString text = m_pInput->toPlainText();
    // 0 means the text may be sent; another value is the id of the tip to show. Tip 39716 has a
    // place for the character limit, so it is filled in here. After either tip the input stays as
    // typed.
    const int tip = m_run.CheckSend(text);
    if (tip == 39716) {
        controls::ShowMsgTip(0, FillPlaces(T(39716), {QString::number(CDispatchRun::kMaxChars)}));
        return;
    }
    if (tip != 0) {
        controls::ShowMsgTipById(0, tip);
        return;
    }
    // Locks only when the dispatch returns more than 0. In this class only OnSendResult unlocks,
    // so locking with no result to come would leave Send and Close disabled.
    if (m_run.Dispatch(text) > 0) EnableInput(false);
    m_pInput->clear();
    // The record takes the copy read at the top, so the input can already be empty here.
    ShowRecord(m_pRecord, commandrecord::AppendRecord(m_pRecord->toPlainText(), text));
    RefreshList();
}

LRESULT CDlgSendCMD::OnSendResult(WPARAM wParam, LPARAM lParam) {
    m_run.OnResult(reinterpret_cast<CmdResultMsg*>(wParam), static_cast<uintptr_t>(lParam));
    EnableInput(true);
    RefreshList();
    return 0;
}

void CDlgSendCMD::OnListCommand(int command) {
    if (command == kCmdDeleteAll)
        m_run.Rows().clear();
    else if (command == kCmdDeleteSelected)
        m_run.DeleteRows(SelectedRows(m_pList));
    RefreshList();
}

// Hides the window without ending it, so the object can be shown again; the record is left as it
// is.
void CDlgSendCMD::OnCancel() {
    m_pInput->clear();
    m_run.Rows().clear();
    RefreshList();
    hide();
}

bool CDlgSendCMD::eventFilter(QObject* watched, QEvent* event) {
    // The press on a tick box never reaches the list's press signal, so the tick is read here, before the list.
    if (watched == m_pList->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The filter sits on the viewport, so the event position is already in the coordinates
        // indexAt expects. A press below the last row gives an invalid index and counts as not
        // ticked.
        const QModelIndex at = m_pList->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const auto& rows = m_run.Rows();
        m_bPressedChecked =
            at.isValid() && at.row() < static_cast<int>(rows.size()) && rows[static_cast<size_t>(at.row())].checked;
    }
    return CDlgPopupBase::eventFilter(watched, event);
}

// The row is not range-checked: it relies on the model asking only for rows that exist, hence the
// RefreshList after each change in their number.
QVariant CDlgSendCMD::Cell(int row, int column, int role) const {
    const auto& target = m_run.Rows()[static_cast<size_t>(row)];
    if (role == Qt::CheckStateRole) return target.checked ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole) return {};
    switch (column) {
        case 0:
            return target.name;
        case 1:
            return target.status;
        case 2:
            return QString::number(target.vehicleId);
        default:
            return QString();
    }
}

void CDlgSendCMD::RefreshList() {
    m_pRows->Sync();
}

// The text box is left out, so the next text can be typed while results are awaited.
void CDlgSendCMD::EnableInput(bool enable) {
    m_pSend->setEnabled(enable);
    m_pClose->setEnabled(enable);
    m_pList->setEnabled(enable);
}
