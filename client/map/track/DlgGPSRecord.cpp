/*
 * Lists the saved track files and lets the user pick or delete one. The constructor makes and
 * connects the controls, and OnInitDialog gives them columns, texts and rows. OK takes the
 * selected row and a double click the row under the mouse; both store its file name in
 * m_strFileName and close the dialog with IDOK. Delete goes through g_FileGPS and leaves the
 * dialog open.
 */
#include "map/track/DlgGPSRecord.h"

#include "common/ShellHelpers.h"
#include "controls/CommCtrl.h"
#include "controls/CxButton.h"
#include "controls/Drawing.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "map/track/FileGPS.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

constexpr QSize kSize(580, 380);
constexpr DWORD kListStyle = 0x63;  // grid lines, sub-item images, full-row selection, one-click activation

}  // namespace

CDlgGPSRecord::CDlgGPSRecord(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_GPS_RECORD"));
    resize(kSize);
    m_pList = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pList, kIdList);
    m_pCancel = new CCxButton(this);
    m_pOk = new CCxButton(this);
    m_pDelete = new CCxButton(this);
    platform::ui::SetDlgCtrlID(m_pCancel, IDCANCEL);
    platform::ui::SetDlgCtrlID(m_pOk, IDOK);
    platform::ui::SetDlgCtrlID(m_pDelete, kIdDelete);
    connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    connect(m_pDelete, &QAbstractButton::clicked, this, [this] { OnDelete(); });
    SetEnterButton(m_pOk);
    platform::ui::MessageTargetOf(this)->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (wParam == kIdList && hdr != nullptr && hdr->code == NM_DBLCLK) {
            OnListDblClk(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
        }
        return 0;
    });
}

CDlgGPSRecord::~CDlgGPSRecord() = default;

bool CDlgGPSRecord::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    ApplyLanguage();
    for (CCxButton* button : {m_pOk, m_pCancel, m_pDelete}) button->SetImages();
    m_pList->SetExtendedStyle(kListStyle);
    m_pList->InsertColumn(0, CLanguage::Text(39772), LVCFMT_LEFT, 350);
    m_pList->InsertColumn(1, CLanguage::Text(39551), LVCFMT_LEFT, 200);
    FillList();
    OnSizePopup(width(), height());
    if (parentWidget() != nullptr) {
        // The popup is moved in screen coordinates, hence mapToGlobal. At 580 by 380 the dialog's
        // own centre is (289, 189), so a parent centred at (960, 540) puts its corner at (671,
        // 351).
        const QPoint centre = parentWidget()->mapToGlobal(parentWidget()->rect().center());
        move(centre - rect().center());
    }
    return true;
}

void CDlgGPSRecord::ApplyLanguage() {
    setWindowTitle(CLanguage::Text(39550));
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    m_pDelete->SetButtonText(CLanguage::Text(26007));
}

void CDlgGPSRecord::OnSizePopup(int width, int height) {
    const auto layout = controls::ComputePopupLayout(QRect(0, 0, width, height));
    // The 48 pixels taken off the bottom leave room for the button row.
    const QRect body = layout.body.adjusted(8, 8, -8, -48);
    m_pList->setGeometry(body);
    AlignButtonRow(this, 3, 2, 18, 10, 12, {m_pDelete, m_pOk, m_pCancel});
}

void CDlgGPSRecord::FillList() {
    m_pList->DeleteAllItems();
    for (const CFileGPS::FileRow& row : g_FileGPS.ListTrackFiles()) {
        // The time goes to the index InsertItem returned, so it lands in the row just made.
        const int item = m_pList->InsertItem(m_pList->GetItemCount(), row.fileName);
        m_pList->SetItemText(item, 1, row.timeText);
    }
}

// With several rows selected the first one counts; -1 means none, which OnOK and OnDelete take as
// nothing to do.
int CDlgGPSRecord::SelectedRow() const {
    POSITION position = m_pList->GetFirstSelectedItemPosition();
    return position ? m_pList->GetNextSelectedItem(position) : -1;
}

// OK, double click and Delete all read the name here, so each works with the same cut of at most
// kMaxNameChars characters.
QString CDlgGPSRecord::GetRowFileName(int row) const {
    return m_pList->GetItemText(row, 0).left(kMaxNameChars);
}

void CDlgGPSRecord::OnOK() {
    const int row = SelectedRow();
    if (row < 0) return;
    m_strFileName = GetRowFileName(row);
    done(IDOK);
}

void CDlgGPSRecord::OnListDblClk(int row) {
    // A double click on the empty part of the list reports row -1.
    if (row < 0 || row >= m_pList->GetItemCount()) return;
    m_strFileName = GetRowFileName(row);
    done(IDOK);
}

void CDlgGPSRecord::OnDelete() {
    const int row = SelectedRow();
    if (row < 0) return;
    QString error;
    if (!g_FileGPS.DeleteTrackFile(GetRowFileName(row), &error)) {
        // The row stays: the file is still there.
        m_strLastError = error;
        ShowMsgTip(error, MsgTipOk);
        return;
    }
    // Only after the file is gone, so the list does not lose a file that is still on disk.
    m_pList->DeleteItem(row);
}
