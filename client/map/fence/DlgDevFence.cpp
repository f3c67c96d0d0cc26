/*
 * Shows the server's device fences in a list and lets the user add, edit and delete them. Refresh
 * starts a download whose callback collects records under m_recordsLock and posts a message at the
 * end, upon which OnDownDone builds the rows. Each row keeps its record's index as item id, and
 * SelectedRecord turns that back into a place in m_records for edit and delete. A delete is
 * answered through a posted WM_FENCE_REQUEST_RESULT.
 */
#include "map/fence/DlgDevFence.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>

#include <span>

#include "common/ShellHelpers.h"
#include "controls/CommCtrl.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "linkara/linkara.h"
#include "map/fence/DlgDevFenceInfo.h"
#include "map/fence/FenceListRows.h"
#include "map/fence/FenceMessages.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/MenuManager.h"

using namespace fence;

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 460;

// One list column. The title is the language text of heading followed by suffix, so 31112 gives
// that text with "(km/h)" behind it; with heading 0 the suffix alone is the title.
struct Column {
    int heading;  // 0: the literal text
    const char* suffix;
    int width;
};
// The order has to match the cells of a FenceRow, as OnDownDone writes cell c into column c. The
// last two entries are declared with width 0 and sit at kIdColumn and kStatusColumn.
constexpr Column kColumns[kFenceColumnCount] = {
    {LangId(39649), "", 100},      {LangId(20034), "", 130}, {LangId(70200), "", 130},
    {LangId(70201), "", 110},      {LangId(30035), "", 90},  {LangId(31112), "(km/h)", 90},
    {LangId(31111), "(km/h)", 90}, {LangId(70210), "", 90},  {LangId(70211), "(s)", 90},
    {LangId(70213), "", 130},      {0, "Relation", 0},       {0, "Status", 0},
};

}  // namespace

// pUser is the window handle itself, not the dialog, so the callback touches no dialog member and
// leaves the work to the posted message. Other kinds than 2 and 3 are dropped.
void fence::FenceRequestCallback(int nKind, const void*, void* pUser) {
    if (nKind == 2 || nKind == 3) PostMessage(static_cast<HWND>(pUser), WM_FENCE_REQUEST_RESULT, nKind, 0);
}

CDlgDevFence::CDlgDevFence(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_FENCE"));
    resize(kWidth, kHeight);
    m_pHint = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_pHint, kIdHint);
    m_pStatus = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_pStatus, kIdStatus);
    m_pList = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pList, kIdList);

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr == nullptr || wParam != static_cast<WPARAM>(kIdList)) return 0;
        if (hdr->code == NM_DBLCLK) OnEdit();
        if (hdr->code == NM_RCLICK) OnListRClick();
        return 0;
    });
    target->SetHandler(WM_FENCE_DOWN_FAILED, [this](WPARAM, LPARAM) -> LRESULT {
        OnDownFailed();
        return 0;
    });
    target->SetHandler(WM_FENCE_DOWN_DONE, [this](WPARAM, LPARAM) -> LRESULT {
        OnDownDone();
        return 0;
    });
    target->SetHandler(WM_FENCE_REQUEST_RESULT, [this](WPARAM kind, LPARAM) -> LRESULT {
        OnRequestResult(static_cast<int>(kind));
        return 0;
    });
}

// The download has to end before the members go, because DownCallback writes to m_records and
// takes its lock through a pointer to this dialog.
CDlgDevFence::~CDlgDevFence() {
    CloseDownload();
    ReleaseDeleteRequest();
}

bool CDlgDevFence::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    m_pList->SetExtendedStyle(0x63);  // grid lines, sub-item images, full-row selection, one-click activation
    m_pList->ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    m_pList->EnableSort(FALSE);
    InitColumns();
    m_pHint->setText(CLanguage::Text(LangId(70216)));
    setWindowTitle(CLanguage::Text(LangId(70217)));
    // Run after InitColumns, since it also fits column 9, which has to exist by then.
    OnSizePopup(width(), height());
    Refresh();
    return true;
}

void CDlgDevFence::InitColumns() {
    for (int c = 0; c < kFenceColumnCount; ++c) {
        const Column& column = kColumns[c];
        const QString heading = column.heading != 0
                                    ? CLanguage::Text(column.heading) + QString::fromLatin1(column.suffix)
                                    : QString::fromLatin1(column.suffix);
        m_pList->InsertColumn(c, heading, LVCFMT_LEFT, ColumnWidthFor(m_pList, heading, column.width));
    }
    m_pList->SetKeyColumns(kIdColumn, kStatusColumn);
    // Column 9 is the last one with a declared width; the two behind it are the key columns.
    FitLastColumn(m_pList, 9);
}

// At 1000 by 460 the list is 976 wide and 460 - 60 - 44 = 356 high, so it ends at 416 and the
// status line starts at 420. The lower bound of 0 keeps a very small window from giving negative
// sizes.
void CDlgDevFence::OnSizePopup(int width, int height) {
    m_pHint->setGeometry(12, 36, std::max(0, width - 24), 22);
    m_pList->setGeometry(12, 60, std::max(0, width - 24), std::max(0, height - 60 - 44));
    m_pStatus->setGeometry(12, height - 40, std::max(0, width - 24), 22);
    FitLastColumn(m_pList, 9);
}

// ---- download

void CDlgDevFence::DownCallback(int nKind, const void* pRecord, void* pUser) {
    auto* self = static_cast<CDlgDevFence*>(pUser);
    switch (nKind) {
        case 1:
            if (pRecord != nullptr) {
                // pRecord must point to at least kFenceRecordSize bytes, as the span takes that
                // length for granted. A record that does not parse is left out.
                auto record = model::ParseRecord<FenceRecord>(
                    std::span<const uint8_t>(static_cast<const uint8_t*>(pRecord), kFenceRecordSize));
                std::lock_guard<std::mutex> lock(self->m_recordsLock);
                if (record) self->m_records.push_back(*record);
            }
            return;
        case 2:
            PostMessage(platform::ui::HwndOf(self), WM_FENCE_DOWN_FAILED, 0, 0);
            return;
        case 3:
            PostMessage(platform::ui::HwndOf(self), WM_FENCE_DOWN_DONE, 0, 0);
            return;
        default:
            return;
    }
}

// Clears the handle after stop and close, so a repeated call does nothing; Refresh and the
// destructor both rely on that.
void CDlgDevFence::CloseDownload() {
    if (m_hDown == nullptr) return;
    LINKARA_USRStopDevFence(m_hDown);
    LINKARA_USRCloseDevFence(m_hDown);
    m_hDown = nullptr;
}

void CDlgDevFence::Refresh() {
    // Were the old download still running, its thread could add records after the clear below and
    // mix them with the new ones.
    CloseDownload();
    m_pList->DeleteAllItems();
    {
        std::lock_guard<std::mutex> lock(m_recordsLock);
        m_records.clear();
    }
    m_pStatus->setText(CLanguage::Text(LangId(39803)));
    LINKARA_USROpenDevFence(&m_hDown);
    if (m_hDown == nullptr) return;
    // The callback is set before the start, so no early record is missed.
    LINKARA_USRSetDevFence(m_hDown, this, &CDlgDevFence::DownCallback);
    LINKARA_USRStartDevFence(m_hDown);
}

void CDlgDevFence::OnDownFailed() {
    m_pStatus->setText(CLanguage::Text(LangId(60002)));
}

// Also runs after an edit, when OnEdit posts the same message; the rows then come from the changed
// m_records without a new download. Records() hands over a copy, so the lock is not held while the
// list is filled.
void CDlgDevFence::OnDownDone() {
    m_pStatus->setText(CLanguage::Text(LangId(60003)));
    m_pList->DeleteAllItems();
    for (const FenceRow& row : BuildFenceRows(Records())) {
        const int item = m_pList->InsertItem(m_pList->GetItemCount(), row.cells.value(0));
        for (int c = 1; c < row.cells.size(); ++c) m_pList->SetItemText(item, c, row.cells[c]);
        // This is the index into m_records, not the fence's own id, which OnDelete reads from the
        // record.
        m_pList->SetItemId(item, row.nRecord);
    }
}

std::vector<FenceRecord> CDlgDevFence::Records() const {
    std::lock_guard<std::mutex> lock(m_recordsLock);
    return m_records;
}

QString CDlgDevFence::StatusText() const {
    return m_pStatus->text();
}

int CDlgDevFence::SelectedRecord() const {
    const int row = m_pList->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return -1;
    const int index = m_pList->GetItemId(row);
    std::lock_guard<std::mutex> lock(m_recordsLock);
    // m_records can be emptied or refilled after a row was made, so the stored index is checked on
    // each use: with 3 records, index 3 gives -1.
    return index >= 0 && static_cast<size_t>(index) < m_records.size() ? index : -1;
}

// ---- commands

void CDlgDevFence::OnCommand(int nId) {
    switch (nId) {
        case kCmdRefresh:
        case kCmdRefreshButton:
            Refresh();
            return;
        case kCmdAdd:
            OnAdd();
            return;
        case kCmdEdit:
            OnEdit();
            return;
        case kCmdDelete:
            OnDelete();
            return;
        default:
            return;
    }
}

void CDlgDevFence::OnAdd() {
    CDlgDevFenceInfo dialog(this);
    if (m_picker) dialog.SetVehiclePicker(m_picker);
    // A new fence has no entry in m_records to update, so the whole list is downloaded again,
    // unlike after an edit.
    if (dialog.DoModal() == IDOK) Refresh();
}

void CDlgDevFence::OnEdit() {
    const int index = SelectedRecord();
    if (index < 0) return;
    CDlgDevFenceInfo dialog(this);
    dialog.SetRecord(Records()[index]);
    if (dialog.DoModal() != IDOK) return;
    {
        std::lock_guard<std::mutex> lock(m_recordsLock);
        // m_records can change while the dialog is open, so the index is checked again under the
        // lock before the write.
        if (static_cast<size_t>(index) < m_records.size()) m_records[index] = dialog.Record();
    }
    // Rebuilt from memory: the server already holds the change.
    m_pList->DeleteAllItems();
    PostMessage(platform::ui::HwndOf(this), WM_FENCE_DOWN_DONE, 0, 0);
}

void CDlgDevFence::ReleaseDeleteRequest() {
    if (m_hDelete == nullptr) return;
    LINKARA_CMDReleaseHandle(m_hDelete);
    m_hDelete = nullptr;
}

void CDlgDevFence::OnDelete() {
    const int index = SelectedRecord();
    if (index < 0) return;
    const int32_t id = Records()[index].Id();
    // The list stays disabled until OnRequestResult gets kind 2 or 3, so the user cannot pick
    // another row while the request runs.
    m_pList->setEnabled(false);
    // The handle of an earlier delete is released first, because the call below is given m_hDelete
    // to fill.
    ReleaseDeleteRequest();
    // A non-zero result takes the same path as a reported failure, which shows the message and
    // enables the list again.
    if (LINKARA_MCDelDevFence(&id, 1, platform::ui::HwndOf(this), &FenceRequestCallback, &m_hDelete) != 0)
        OnRequestResult(2);
}

// Kind 2 is the failure and leaves rows and records as they are. Kind 3 is the success and
// downloads the list again, which is how the deleted fence leaves it.
void CDlgDevFence::OnRequestResult(int nKind) {
    if (nKind == 2) {
        ShowMsgTipById(LangId(69515), MsgTipOk);
        m_pList->setEnabled(true);
    } else if (nKind == 3) {
        ShowMsgTipById(LangId(39012), MsgTipOk);
        m_pList->setEnabled(true);
        Refresh();
    }
}

// InsertItem moves pos on, so the result is 2 without a selection and 4 with one; edit and delete
// need a selected row.
int CDlgDevFence::BuildContextMenu(QMenu* menu) const {
    menu->clear();
    int pos = 0;
    CMenuManager::InsertItem(menu, pos, kCmdRefresh, CLanguage::Text(LangId(39818)));
    CMenuManager::InsertItem(menu, pos, kCmdAdd, CLanguage::Text(LangId(10034)));
    if (m_pList->GetNextItem(-1, LVNI_SELECTED) >= 0) {
        CMenuManager::InsertItem(menu, pos, kCmdEdit, CLanguage::Text(LangId(10035)));
        CMenuManager::InsertItem(menu, pos, kCmdDelete, CLanguage::Text(LangId(10036)));
    }
    return pos;
}

void CDlgDevFence::OnListRClick() {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("fenceMenu"));
    BuildContextMenu(&menu);
    // exec returns once the menu has closed, and the chosen entry then runs through OnCommand like
    // any other command; id 0 runs nothing.
    if (const int id = CMenuManager::CommandOf(menu.exec(QCursor::pos())); id != 0) OnCommand(id);
}
