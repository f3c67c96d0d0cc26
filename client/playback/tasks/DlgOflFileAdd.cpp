/*
 * Sends one local file with its description to the server and shows the progress in the caption.
 * Choosing a file lets the upgrade-file parser fill in the version fields; OnOK requires both and
 * calls Upload, which describes the file and starts the transfer. The library's callback only
 * posts, and OnUploadState acts on the message in the window. A non-null m_hUpload marks the
 * upload whose messages still count. Success ends the dialog with IDOK, while failure closes the
 * upload and frees the inputs for another try.
 */
#include "playback/tasks/DlgOflFileAdd.h"

#include <QFile>
#include <QLineEdit>
#include <QToolButton>

#include "command/transfer/UpgradeFile.h"
#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/MyEditBrowseCtrl.h"
#include "linkara/linkara.h"
#include "model/DevBase.h"
#include "model/ModelText.h"
#include "model/VMgrDevice.h"
#include "platform/Time.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "playback/tasks/TaskMessages.h"
#include "playback/tasks/TaskWidgets.h"

using namespace rectasks;

namespace {

constexpr int kTextFileAddCaption = 40118;
constexpr int kTextUploading = 40109;
constexpr int kTextOfflineTaskFinished = 40102;
constexpr int kTextUploadFailed = 40103;
constexpr int kTextNoVersion = 40124;

}  // namespace

// An empty tick source falls back to GetTickCount. m_lastProgressTick is initialised by calling
// m_ticks, so the class must declare m_ticks first: members are initialised in order of
// declaration.
CDlgOflFileAdd::CDlgOflFileAdd(QWidget* parent, TickSource ticks)
    : CDlgPopupBase(kTemplateId, parent),
      m_ticks(ticks ? std::move(ticks) : TickSource([] { return GetTickCount(); })),
      m_lastProgressTick(m_ticks()) {
    setObjectName(QStringLiteral("IDD_DLG_OFL_FILE_ADD"));
    resize(440, 200);
    MakeLabel(this, 1549, 40107, QRect(20, 44, 110, 24));
    m_pVersionName = Place(new QLineEdit(this), kIdVersionName, QRect(135, 44, 285, 24));
    MakeLabel(this, 1550, 40108, QRect(20, 76, 110, 24));
    m_pVersionNumber = Place(new QLineEdit(this), kIdVersionNumber, QRect(135, 76, 285, 24));
    MakeLabel(this, 1553, 40117, QRect(20, 108, 110, 24));
    m_pPath = Place(new CMyEditBrowseCtrl(this), kIdPath, QRect(135, 108, 285, 24));
    m_pUpload = Place(new CCxTextButton(this), kIdUpload, QRect(0, 0, 80, 26));
    m_pCancel = Place(new CCxTextButton(this), kIdCancel, QRect(0, 0, 80, 26));
    connect(m_pUpload, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });

    m_tickets.SetWindow(platform::ui::HwndOf(this));
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_OFLFILE_UPLOAD, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (m_tickets.Matches(w)) OnUploadState(TicketKind(w), static_cast<int>(l));
        return 0;
    });
    target->SetHandler(WM_EDITBROWSE_CHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        OnFileChosen();
        return 0;
    });
}

CDlgOflFileAdd::~CDlgOflFileAdd() {
    CloseUpload();
}

void CDlgOflFileAdd::SetDeviceId(const std::string& devIdno) {
    m_devIdno = devIdno.substr(0, 63);
    // The file filter depends on the device's kind and subtype; for an unknown device the filter
    // is left as it was.
    if (const auto device = g_VMgrDevice.FindDeviceByIdno(m_devIdno))
        m_pPath->SetFilter(CUpgradeFile::GetFilter(device->GetKind(), device->GetSubType()));
}

bool CDlgOflFileAdd::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(Text(kTextFileAddCaption));
    m_pUpload->SetImages();
    m_pUpload->SetButtonText(Text(10001));
    m_pCancel->SetImages();
    m_pCancel->SetButtonText(Text(10003));
    m_pPath->BrowseButton()->setText(QStringLiteral("..."));
    CenterButtonRow(this, {m_pUpload, m_pCancel});
    return true;
}

// The current texts go into Parse and whatever they hold afterwards is written back, so a text
// that Parse leaves alone stays as the user typed it.
void CDlgOflFileAdd::OnFileChosen() {
    const auto device = g_VMgrDevice.FindDeviceByIdno(m_devIdno);
    if (!device) return;
    QString name = m_pVersionName->text();
    QString number = m_pVersionNumber->text();
    UpgradeFileInfo info{};
    CUpgradeFile::Instance().Parse(device->GetKind(), device->GetSubType(), m_pPath->text(), name, number, info);
    m_pVersionName->setText(name);
    m_pVersionNumber->setText(number);
}

// Does not end the dialog itself: IDOK comes only with the finished message. The path is not
// checked here; a file that cannot be opened shows up as a failed start in Upload.
void CDlgOflFileAdd::OnOK() {
    if (m_pVersionName->text().isEmpty() || m_pVersionNumber->text().isEmpty()) {
        ShowMsgTipById(kTextNoVersion, MsgTipOk);
        return;
    }
    Upload();
}

void CDlgOflFileAdd::SetCaption(const QString& suffix) {
    const QString caption = suffix.isEmpty() ? Text(kTextUploading) : Text(kTextUploading) + " - " + suffix;
    if (windowTitle() != caption) setWindowTitle(caption);
}

void CDlgOflFileAdd::EnableInputs(bool enable) {
    // Cancel is not in the list, so the user can leave while an upload runs.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pVersionName, m_pVersionNumber, m_pUpload, m_pPath})
        w->setEnabled(enable);
}

// Clearing the handle also makes OnUploadState ignore messages of the closed upload that are still
// queued.
void CDlgOflFileAdd::CloseUpload() {
    if (!m_hUpload) return;
    LINKARA_ULCloseUpload(m_hUpload);
    m_hUpload = nullptr;
    m_bUploading = false;
}

void CDlgOflFileAdd::Upload() {
    CloseUpload();
    // Restores the idle form first, so that the return for a missing device leaves it usable.
    EnableInputs(true);
    SetCaption(QString());
    // Without the device the description's device bytes cannot be filled: nothing goes up.
    const auto device = g_VMgrDevice.FindDeviceByIdno(m_devIdno);
    if (!device) {
        TellVehicleGone();
        return;
    }
    SetCaption(QStringLiteral("..."));
    EnableInputs(false);
    LINKARA_ULOpenFile2SvrMD5Ex(&m_hUpload);
    OflFileInfo info;
    info.fileClass = 2;
    info.devKind = static_cast<uint8_t>(device->GetKind());
    info.devSubType = static_cast<uint8_t>(device->GetSubType());
    // Only the low byte fits the description: a device type of 258 (0x102) goes up as 2.
    info.devType = static_cast<uint8_t>(device->GetDevType() & 0xFF);
    info.devNumber = static_cast<uint8_t>(device->GetAuxValue() & 0xFF);
    // The number comes first, as SplitVersionText expects: "1.2" and "Alpha" give "1.2,Alpha". The
    // cut at 116 bytes therefore shortens the end of the name before it reaches the number.
    info.version = model::ToAnsi(m_pVersionNumber->text() + u',' + m_pVersionName->text()).substr(0, 116);
    info.name = OflUploadName(m_pPath->text());
    m_info = info;
    const auto bytes = info.Write();
    const QByteArray path = QFile::encodeName(m_pPath->text());
    LINKARA_ULSetFileInfoMD5Ex(m_hUpload, path.constData(), bytes.data());
    // A new ticket per upload keeps late messages of an earlier one from matching. It is set
    // before the start, so the first message already finds the callback.
    LINKARA_ULSetUploadMsgCB(m_hUpload, m_tickets.Next(), &OnUploadMessage);
    // Must be set before the start: a failed start calls OnUploadState at once, and its
    // CloseUpload clears the flag, which would otherwise stay true with no upload running.
    m_bUploading = true;
    // A file that cannot be opened fails at once, as a failed upload does.
    if (LINKARA_ULStartUpload(m_hUpload) != 0) OnUploadState(kMsgFailed, 0);
}

// Changes no widget or member, since it may run outside the window's thread; the message code
// travels in the ticket word and the parameter in the LPARAM.
void CDlgOflFileAdd::OnUploadMessage(int nMsg, int nParam, void* pUser) {
    PostTicket(pUser, WM_OFLFILE_UPLOAD, nMsg, nParam);
}

void CDlgOflFileAdd::OnUploadState(int code, int value) {
    if (!m_hUpload) return;
    switch (code) {
        case kMsgFailed:
            CloseUpload();
            EnableInputs(true);
            SetCaption(Text(kTextUploadFailed));
            return;
        // The handle stays open here and is closed by the destructor.
        case kMsgFinished:
            SetCaption(Text(kTextOfflineTaskFinished));
            EnableInputs(true);
            m_bUploading = false;
            done(IDOK);
            return;
        case kMsgProgress: {
            const DWORD now = m_ticks();
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to
            // 0x10 is 32 ms. A percentage that comes too soon is dropped, not shown later. The
            // first interval counts from the dialog's construction.
            if (now - m_lastProgressTick < kProgressEveryMs) return;
            SetCaption(QString::asprintf("%d%%", value));
            m_lastProgressTick = now;
            return;
        }
        default:
            SetCaption(QString());
            return;
    }
}
