/*
 * Runs the window that sends typed text to a list of devices, as speech or as port data depending
 * on SetSendType. The Send button, the Enter key and the preset menu all end in OnSend, which
 * checks the text and targets, hands them to m_sender and writes the text to the record. Results
 * return as WM_SEND_RESULT and are added to the same record. The rows live in m_targets and the
 * table only mirrors them, so each change to them is followed by RefreshList.
 */
#include "command/messaging/DlgCmdSend.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>

#include "command/messaging/CommandRecord.h"
#include "command/messaging/DlgSetTTXText.h"
#include "command/messaging/MessagingCalls.h"
#include "command/messaging/MessagingMessages.h"
#include "command/messaging/MessagingUi.h"
#include "command/messaging/TextRequest.h"
#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/OleDropTargetEx.h"
#include "controls/RowsModel.h"
#include "foundation/ConfigLumivoINI.h"
#include "platform/Time.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/MenuManager.h"

using namespace messagingui;

namespace {
constexpr int kLongTextLimit = 1024;
}

CDlgCmdSend::CDlgCmdSend(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_CMD_SEND"));
    resize(540, 420);
    m_pRecordLabel = MakeLabel(this, kIdRecordLabel, QRect(12, 36, 330, 20));
    m_pRecord = MakeTextEdit(this, kIdRecord, QRect(12, 58, 330, 180), true);
    // The model keeps no rows of its own: both callbacks read m_targets at the moment of the call.
    m_pRows = new CRowsModel([this] { return static_cast<int>(m_targets.Rows().size()); },
                             [this](int r, int, int role) { return Cell(r, role); }, this);
    m_pList = MakeTable(this, kIdList, QRect(352, 58, 176, 310), m_pRows);
    m_pInputLabel = MakeLabel(this, kIdInputLabel, QRect(12, 244, 330, 20));
    m_pInput = MakeTextEdit(this, kIdInput, QRect(12, 266, 330, 102), false);
    m_pInput->installEventFilter(this);
    m_pSend = MakeButton(this, IDOK, QRect(0, 0, 76, 24));
    m_pClose = MakeButton(this, IDCANCEL, QRect(0, 0, 76, 24));
    m_pPreset = MakeButton(this, kIdPreset, QRect(0, 0, 18, 24));
    m_pPreset->hide();
    connect(m_pSend, &QAbstractButton::clicked, this, [this] { OnSend(); });
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    connect(m_pPreset, &QAbstractButton::clicked, this, [this] { ShowPresetMenu(); });
    connect(m_pList, &QWidget::customContextMenuRequested, this,
            [this] { RunListMenu(m_pList, [this](int command) { OnListCommand(command); }); });

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_SEND_RESULT, [this](WPARAM w, LPARAM l) { return OnSendResult(w, l); });
    // A result that is discarded instead of handled still carries a library message, here in
    // lParam, which has to be released.
    target->SetDiscard(WM_SEND_RESULT,
                       [](WPARAM, LPARAM l) { GetMessagingCalls().releaseMsg(reinterpret_cast<CmdResultMsg*>(l)); });
    target->SetHandler(WM_SEND_BY_ENTER, [this](WPARAM, LPARAM) -> LRESULT {
        OnSend();
        return 0;
    });
    m_pDropTarget = std::make_unique<COleDropTargetEx>();
}

// Runs for both kinds, although only the speech window registers for drops.
CDlgCmdSend::~CDlgCmdSend() {
    m_pDropTarget->Revoke();
}

void CDlgCmdSend::SetSendType(int kind) {
    m_sender = CreateSendMsg(kind);
    // With no sender for this kind, the window keeps its previous kind, title and limit.
    if (!m_sender) return;
    // The value is narrowed to a signed byte before the test: 1 raises the limit, while 128
    // becomes -128 and does not.
    if (kind == SEND_KIND_TTS && static_cast<int8_t>(CurrentLongText()) > 0) m_nTextLimit = kLongTextLimit;
    m_nKind = kind;
    m_sender->SetNotify(platform::ui::HwndOf(this), WM_SEND_RESULT);
    if (kind == SEND_KIND_TTS) {
        const QString folder = controls::SkinFolder();
        m_pSend->SetImages(folder + "btn_split_bk.jpg", folder + "btn_split_bk_unable.jpg",
                           folder + "btn_split_bk_over.jpg", folder + "btn_split_bk.jpg");
        m_pPreset->SetImages(folder + "btn_drop_bk.jpg", folder + "btn_drop_bk_unable.jpg",
                             folder + "btn_drop_bk_over.jpg", folder + "btn_drop_bk.jpg");
        // QRect::topRight is the last pixel inside the button, so one more places the arrow flush
        // against it: a Send button at x 0 and 76 wide ends at 75, and the arrow starts at 76.
        m_pPreset->move(m_pSend->geometry().topRight() + QPoint(1, 0));
        m_pPreset->show();
        setWindowTitle(T(16076));
        // Choice 2, the main device, takes effect only when a single vehicle is dropped; for
        // groups the target list picks the device per vehicle.
        AcceptNodeDrops(this, *m_pDropTarget, [this](int k, int value) { AddTargets(k, value, 2); });
    } else {
        m_pSend->SetImages();
        setWindowTitle(T(16124));
    }
}

bool CDlgCmdSend::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    if (m_nKind != SEND_KIND_TTS) m_pSend->SetImages();
    SetUpRecordWindow(this, {m_pSend, m_pClose, m_pRecordLabel, m_pInputLabel, m_pInput, m_pList}, 39712, 39713);
    m_pRows->SetHeadings({T(39718)});
    m_pList->horizontalHeader()->setStretchLastSection(true);
    // The preset button is not among the controls passed to SetUpRecordWindow, so it is placed
    // again from the Send button's current position.
    if (m_nKind == SEND_KIND_TTS) m_pPreset->move(m_pSend->geometry().topRight() + QPoint(1, 0));
    return true;
}

void CDlgCmdSend::AddTargets(int kind, int value, int choice) {
    // Collecting a large group can take a while on the UI thread. The override cursor is a stack,
    // so each set needs its restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_targets.AddTargets(kind, value, choice);
    QApplication::restoreOverrideCursor();
    RefreshList();
}

// A rejected text stays in the input for correction; only one that passes all three checks is
// cleared and recorded. The focus returns to the input in either case, ready for the next text.
void CDlgCmdSend::OnSend() {
    const QString text = m_pInput->toPlainText();
    if (text.isEmpty()) {
        controls::ShowMsgTipById(0, 39714);
    } else if (text.size() > m_nTextLimit) {
        controls::ShowMsgTip(0, FillPlaces(T(39716), {QString::number(m_nTextLimit)}));
    } else if (m_targets.Rows().empty()) {
        controls::ShowMsgTipById(0, 39715);
    } else {
        if (m_sender) {
            // The text has to be set before Send, which receives only the device ids.
            m_sender->SetText(text);
            m_sender->Send(m_targets.DeviceIds());
        }
        m_pInput->clear();
        AppendRecord(text);
        // Port data holds one command at a time: wait for its result.
        if (m_nKind == SEND_KIND_TRANCEDATA && m_sender && m_sender->HoldsCommand()) EnableButtons(false);
    }
    m_pInput->setFocus();
}

LRESULT CDlgCmdSend::OnSendResult(WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<CmdResultMsg*>(lParam);
    if (m_sender)
        AppendRecord(m_sender->FormatResult(wParam, msg));
    else if (msg != nullptr)
        GetMessagingCalls().releaseMsg(msg);
    // Undoes the lock OnSend sets for port data. It runs for every result, also when there is no
    // sender, so the buttons cannot stay disabled after a result has arrived.
    EnableButtons(true);
    return 0;
}

void CDlgCmdSend::OnEnterKey(uint32_t tick) {
    // m_enter judges the press from its time and from whether Send is enabled. Posting lets the
    // key event finish before OnSend clears the input or shows a tip.
    if (m_enter.OnEnter(tick, m_pSend->isEnabled())) PostMessage(platform::ui::HwndOf(this), WM_SEND_BY_ENTER, 0, 0);
}

bool CDlgCmdSend::eventFilter(QObject* watched, QEvent* event) {
    // Press and release are both swallowed, so Enter never adds a line break to the input, but
    // only the press can send. Modifiers are not looked at, so Shift+Enter acts the same.
    if (watched == m_pInput && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (event->type() == QEvent::KeyPress) OnEnterKey(GetTickCount());
            return true;
        }
    }
    return CDlgPopupBase::eventFilter(watched, event);
}

void CDlgCmdSend::ShowPresetMenu() {
    if (m_nKind != SEND_KIND_TTS) return;
    QMenu menu(this);
    g_MenuManager.AddTtsTextItems(&menu);
    // exec returns null when the menu is dismissed, and then nothing happens.
    if (QAction* chosen = menu.exec(m_pPreset->mapToGlobal(QPoint(0, m_pPreset->height()))))
        OnPresetCommand(chosen->data().toInt());
}

void CDlgCmdSend::OnPresetCommand(int command) {
    // The five commands from kCmdTtsTextFirst map to preset indexes 0 to 4.
    if (command >= kCmdTtsTextFirst && command < kCmdTtsTextFirst + 5) {
        // Replaces whatever was typed and sends at once, through the same checks as typed text, so
        // an empty preset brings up the empty-text tip.
        m_pInput->setPlainText(g_ConfigLumivoINI.GetTtsText(command - kCmdTtsTextFirst));
        OnSend();
    } else if (command == kCmdTtsSettings) {
        CDlgSetTTXText presets(this);
        presets.DoModal();
    }
}

void CDlgCmdSend::OnListCommand(int command) {
    if (command == kCmdDeleteAll)
        m_targets.Clear();
    else if (command == kCmdDeleteSelected)
        m_targets.DeleteRows(SelectedRows(m_pList));
    RefreshList();
}

// Hides the window without ending it, so the sender and its notification stay in place. A result
// that arrives later is written to the cleared record and shows when the window opens again.
void CDlgCmdSend::OnCancel() {
    m_pRecord->clear();
    m_pInput->clear();
    m_targets.Clear();
    RefreshList();
    hide();
}

void CDlgCmdSend::AppendRecord(const QString& text) {
    if (text.isEmpty()) return;
    // The edit's own text is the stored record, so clearing the widget in OnCancel is all it takes
    // to start anew.
    ShowRecord(m_pRecord, commandrecord::AppendRecord(m_pRecord->toPlainText(), text));
}

QVariant CDlgCmdSend::Cell(int row, int role) const {
    // There is no range check: the row must come from the model while it is in step with
    // m_targets, which is why rows may not change without RefreshList.
    const auto& target = m_targets.Rows()[static_cast<size_t>(row)];
    if (role == Qt::UserRole) return target.deviceId;
    return role == Qt::DisplayRole ? QVariant(target.name) : QVariant();
}

void CDlgCmdSend::RefreshList() {
    m_pRows->Sync();
}

// Close is switched together with Send, so neither button can be clicked while a port data command
// waits for its result.
void CDlgCmdSend::EnableButtons(bool enable) {
    m_pSend->setEnabled(enable);
    m_pClose->setEnabled(enable);
}
