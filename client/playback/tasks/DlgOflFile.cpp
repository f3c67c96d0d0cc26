/*
 * Runs one file query at a time and shows its results as rows. Query empties the list, closes the
 * former request and starts a new one; OnFileInfo turns each raw record into a heap copy and posts
 * it, and OnFileInfoMessage adds it as a row in the window's own thread. Each copy has one owner
 * at a time: the callback, then the message, then the row's item data, until ClearRows deletes it.
 * From a successful start to the ending message m_bBusy is set and the inputs are disabled.
 */
#include "playback/tasks/DlgOflFile.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <tuple>

#include "common/ShellHelpers.h"
#include "controls/CommCtrl.h"
#include "controls/CxTextButton.h"
#include "controls/XListCtrl.h"
#include "linkara/linkara.h"
#include "model/DevBase.h"
#include "model/ModelText.h"
#include "model/VMgrDevice.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "playback/tasks/DlgOflFileAdd.h"
#include "playback/tasks/TaskMessages.h"
#include "playback/tasks/TaskWidgets.h"

using namespace rectasks;

namespace {

constexpr int kTextCaption = 40115;
constexpr int kTextWorking = 39910;
constexpr int kTextQuerying = 40106;
constexpr int kTextListed = 40104;
constexpr int kTextFailed = 40105;
constexpr int kTextBeginAfterEnd = 27029;
// Counted in UTF-16 units, which take up to three bytes each as UTF-8. 32 of them can make 96
// bytes, and Query then chops the text to 21 units, 63 bytes, to stay within 64.
constexpr int kMaxLabelChars = 32;

// The form needs the device id before it opens. It ends with IDOK only once the upload has
// finished, so true means that the server's list may have changed.
bool RunUploadForm(const std::string& devIdno) {
    CDlgOflFileAdd form(nullptr);
    form.SetDeviceId(devIdno);
    return form.DoModal() == IDOK;
}

}  // namespace

CDlgOflFile::CDlgOflFile(QWidget* parent, const QDateTime& now)
    : CDlgPopupBase(kTemplateId, parent), m_uploadForm(&RunUploadForm) {
    setObjectName(QStringLiteral("IDD_DLG_OFL_FILE"));
    resize(640, 440);
    // For a now of 10 May 14:30 this gives 3 May 00:00:00 to 10 May 23:59:59. The date edits take
    // over only the dates; Query puts the times of day back.
    std::tie(m_begin, m_end) = OflDefaultPeriod(now);
    m_pBegin = Place(new QDateEdit(this), kIdBegin, QRect(15, 40, 110, 24));
    m_pEnd = Place(new QDateEdit(this), kIdEnd, QRect(135, 40, 110, 24));
    MakeLabel(this, 1570, 40108, QRect(260, 40, 90, 24));
    m_pLabel = Place(new QLineEdit(this), kIdLabel, QRect(350, 40, 130, 24));
    m_pLabel->setMaxLength(kMaxLabelChars);
    m_pRefresh = Place(new CCxTextButton(this), kIdRefresh, QRect(490, 39, 65, 26));
    m_pUpload = Place(new CCxTextButton(this), kIdUpload, QRect(560, 39, 65, 26));
    m_pList = Place(new CXListCtrl(this), kIdList, QRect(15, 72, 610, 300));
    m_pDelete = Place(new CCxTextButton(this), kIdDelete, QRect(545, 380, 80, 26));
    m_pDelete->hide();
    m_pHint = MakeLabel(this, kIdHint, 0, QRect(15, 380, 520, 40));
    m_pHint->setWordWrap(true);
    for (QDateEdit* edit : {m_pBegin, m_pEnd}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
    }
    m_pBegin->setDate(m_begin.date());
    m_pEnd->setDate(m_end.date());
    connect(m_pRefresh, &QAbstractButton::clicked, this, [this] { Query(); });
    connect(m_pUpload, &QAbstractButton::clicked, this, [this] { OnUpload(); });

    m_tickets.SetWindow(platform::ui::HwndOf(this));
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_OFLFILE_INFO, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnFileInfoMessage(w, reinterpret_cast<OflFileRecord*>(l));
        return 0;
    });
    // Frees the record of a message that is discarded instead of handled. Ending messages carry 0
    // here, and deleting a null pointer does nothing.
    target->SetDiscard(WM_OFLFILE_INFO, [](WPARAM, LPARAM l) { delete reinterpret_cast<OflFileRecord*>(l); });
    target->SetHandler(WM_NOTIFY, [this](WPARAM w, LPARAM l) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(l);
        if (hdr == nullptr || w != static_cast<WPARAM>(kIdList)) return 0;
        if (hdr->code == NM_DBLCLK) {
            POSITION position = m_pList->GetFirstSelectedItemPosition();
            // Without a selected row the position is null and -1 goes on, which OnRowDoubleClicked
            // ignores.
            OnRowDoubleClicked(position ? m_pList->GetNextSelectedItem(position) : -1);
        } else if (hdr->code == NM_CLICK) {
            m_pDelete->setEnabled(m_pList->GetSelectedCount() > 0);
        }
        return 0;
    });
}

// The request goes first, so that it no longer delivers while the rows are freed. The list is a
// child widget, destroyed only after this body, so its item data can still be read here.
CDlgOflFile::~CDlgOflFile() {
    CloseRequest();
    ClearRows();
}

bool CDlgOflFile::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(Text(kTextCaption));
    const struct {
        CCxTextButton* button;
        int text;
    } buttons[] = {{m_pRefresh, 40115}, {m_pUpload, 40120}, {m_pDelete, 40119}};
    for (const auto& b : buttons) {
        b.button->SetImages();
        b.button->SetButtonText(Text(b.text));
    }
    // The skin's button image sizes the buttons: the pair ends at the list's right edge, the version edit
    // gives way.
    const int right = m_pList->geometry().right() + 1;
    // With buttons 65 wide, right is 15 + 610 = 625, upload starts at 560, refresh at 489, and the
    // edit gets 489 - 10 - 350 = 129.
    m_pUpload->move(right - m_pUpload->width(), 40);
    m_pRefresh->move(m_pUpload->x() - 6 - m_pRefresh->width(), 40);
    m_pLabel->setGeometry(350, 40, m_pRefresh->x() - 10 - 350, 24);
    m_pHint->setText(Text(40127));
    m_pList->SetExtendedStyle(0x63);
    // Single selection makes the first selected row the one that was double-clicked, as the notify
    // handler assumes.
    m_pList->ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    // Rows stay in order of arrival, which keeps the running numbers in the first column
    // ascending.
    m_pList->EnableSort(FALSE);
    InsertColumns(m_pList, {{39649, 50}, {39772, 150}, {40107, 130}, {40108, 130}, {40101, 130}}, LVCFMT_LEFT);
    Query();
    return true;
}

void CDlgOflFile::SetState(int textId) {
    const QString caption = Text(kTextWorking) + QStringLiteral(" - ") + Text(textId);
    if (windowTitle() != caption) setWindowTitle(caption);
}

// The item data holds the only pointer to each record, so the records must be deleted before
// DeleteAllItems drops the rows.
void CDlgOflFile::ClearRows() {
    for (int row = 0; row < m_pList->GetItemCount(); ++row)
        delete reinterpret_cast<OflFileRecord*>(m_pList->GetItemData(row));
    m_pList->DeleteAllItems();
}

// Does nothing without a request, and clearing the handle makes a second call harmless; Query and
// the destructor can both call it in any state.
void CDlgOflFile::CloseRequest() {
    if (!m_hRequest) return;
    LINKARA_OFLStopGetFileInfo(m_hRequest);
    LINKARA_OFLCloseGetFileInfo(m_hRequest);
    m_hRequest = nullptr;
}

void CDlgOflFile::EnableControls(bool enable) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_pLabel, m_pBegin, m_pEnd, m_pRefresh, m_pUpload, m_pList})
        w->setEnabled(enable);
}

// The old rows go before any check, so a refused period or an unknown device leaves an empty list,
// not results that no longer fit the fields.
void CDlgOflFile::Query() {
    ClearRows();
    CloseRequest();
    m_begin = QDateTime(m_pBegin->date(), QTime(0, 0, 0));
    m_end = QDateTime(m_pEnd->date(), QTime(23, 59, 59));
    // Equal dates pass, since 00:00:00 lies before 23:59:59 of the same day; only a begin date
    // after the end date is refused.
    if (m_begin > m_end) {
        ShowMsgTipById(kTextBeginAfterEnd, MsgTipOk);
        return;
    }
    const auto device = g_VMgrDevice.FindDeviceByIdno(m_devIdno);
    if (!device) return;  // nothing of this device kind can be asked for
    LINKARA_OFLOpenGetFileInfo(&m_hRequest);
    SetState(kTextQuerying);
    LINKARA_OFLSetGetFileInfo(m_hRequest, 2, static_cast<int8_t>(device->GetKind()),
                              static_cast<int8_t>(device->GetSubType()), device->GetDevType(), device->GetAuxValue());
    // UTF-8 of at most 64 bytes, cut between characters.
    QString text = m_pLabel->text();
    while (text.toUtf8().size() > 64) text.chop(1);
    const std::string label = text.toUtf8().toStdString();
    const time16 begin = ToTime16(m_begin.date(), m_begin.time());
    const time16 end = ToTime16(m_end.date(), m_end.time());
    LINKARA_OFLSetQueryInfo(m_hRequest, label.c_str(), &begin, &end);
    // The new ticket makes messages still queued from an earlier query fail the match in
    // OnFileInfoMessage. The callback is set before the start so that no record is missed.
    LINKARA_OFLSetGetFileInfoCB(m_hRequest, m_tickets.Next(), &OnFileInfo);
    // On failure the inputs stay enabled for another try, and the open handle is closed by the
    // next Query or the destructor.
    if (LINKARA_OFLStartGetOflFileInfo(m_hRequest) != 0) {
        SetState(kTextFailed);
        return;
    }
    // Setting this after the start is early enough: the ending message is posted, so this window
    // handles it only after Query has returned.
    m_bBusy = true;
    EnableControls(false);
}

// Works only on its arguments and touches no widget, because it runs outside the window's thread.
// For kind 1, pRecord must point to at least 256 readable bytes; a record that does not parse is
// skipped and the listing goes on.
void CDlgOflFile::OnFileInfo(int nKind, const void* pRecord, void* pUser) {
    if (nKind == 1) {
        if (pRecord == nullptr) return;
        const auto parsed =
            OflFileRecord::Parse(std::span<const uint8_t>(static_cast<const uint8_t*>(pRecord), OflFileRecord::kSize));
        if (!parsed) return;
        auto* copy = new OflFileRecord(*parsed);
        // A successful post hands the copy to the message; after a failed one it still belongs
        // here and must be deleted.
        if (!PostTicket(pUser, WM_OFLFILE_INFO, 1, reinterpret_cast<LPARAM>(copy))) delete copy;
        return;
    }
    PostTicket(pUser, WM_OFLFILE_INFO, nKind, 0);
}

void CDlgOflFile::OnFileInfoMessage(WPARAM word, OflFileRecord* record) {
    // Ownership is taken before the ticket is checked, so the record of an outdated message is
    // freed on the early return.
    std::unique_ptr<OflFileRecord> owned(record);
    if (!m_tickets.Matches(word)) return;
    switch (TicketKind(word)) {
        case 1:
            if (owned) AddFileRow(owned.release());
            return;
        case 2:
        // Kinds 2 and 3 both end the query and unlock the inputs, 3 as listed and 2 as failed.
        // Rows that arrived before a failure stay.
        case 3:
            SetState(TicketKind(word) == 3 ? kTextListed : kTextFailed);
            m_bBusy = false;
            EnableControls(true);
            return;
        default:
            return;
    }
}

// Takes ownership of the record through the item data. The version text "1.2,Alpha" puts Alpha
// into column 2 and 1.2 into column 3; without a comma column 2 stays empty.
void CDlgOflFile::AddFileRow(OflFileRecord* record) {
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), QString::number(m_pList->GetItemCount() + 1));
    const auto [name, number] = SplitVersionText(model::AnsiText(record->info.version));
    m_pList->SetItemText(row, 1, model::AnsiText(record->info.name));
    m_pList->SetItemText(row, 2, name);
    m_pList->SetItemText(row, 3, number);
    m_pList->SetItemText(row, 4, TimeText(record->time));
    m_pList->SetItemData(row, reinterpret_cast<DWORD_PTR>(record));
}

void CDlgOflFile::OnRowDoubleClicked(int row) {
    if (row < 0 || row >= m_pList->GetItemCount()) return;
    // Copied by value, since the row's own record is deleted with the list while the caller still
    // reads ChosenRecord().
    m_chosen = *reinterpret_cast<const OflFileRecord*>(m_pList->GetItemData(row));
    done(IDOK);
}

void CDlgOflFile::OnUpload() {
    if (m_uploadForm && m_uploadForm(m_devIdno)) Query();
}
