/*
 * Shows the pictures of one alarm record one at a time, downloading each when it is first shown.
 * SetAlarmEvent fills the text lines, renews the folder, builds the list and ends in OnRefresh,
 * where the previous, next and reload buttons also lead; ShowCurrent then shows a finished file or
 * starts its download. News of the download is posted to the window by DownloadCallback and
 * handled in OnDownloadMessage. m_bBusy is set while a download runs and blocks navigation, so the
 * current picture is still the one being downloaded when its answer arrives.
 */
#include "alarm/picture/DlgAlarmPic.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>

#include "alarm/list/AlarmList.h"
#include "controls/CxTextButton.h"
#include "controls/PicZoomCtrl.h"
#include "foundation/Language.h"
#include "foundation/StringUtil.h"
#include "model/AlarmText.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/LoginSvrInfo.h"
#include "model/VMgrDevice.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 560;
constexpr int kPictureHeight = 340;

// OnSizePopup only moves the buttons, so its row arithmetic relies on the width of 80 set here.
CCxTextButton* MakeButton(QWidget* parent, int id, uint32_t captionId) {
    auto* button = new CCxTextButton(parent);
    platform::ui::SetDlgCtrlID(button, id);
    button->SetImages();
    button->SetButtonText(CLanguage::Text(captionId));
    button->resize(80, 26);
    return button;
}

QLabel* MakeLabel(QWidget* parent, int id, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    if (id != 0) platform::ui::SetDlgCtrlID(label, id);
    label->setWordWrap(true);
    return label;
}

}  // namespace

CDlgAlarmPic::CDlgAlarmPic(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_ALARM_PIC"));
    setModal(false);
    resize(kWidth, kHeight);
    m_pPicture = new CPicZoomCtrl(this);
    platform::ui::SetDlgCtrlID(m_pPicture, kIdPicture);
    m_pPage = MakeLabel(this, kIdPage, QStringLiteral("0/0"));
    m_pPage->setAlignment(Qt::AlignCenter);
    m_pPrevious = MakeButton(this, kIdPrevious, 39762);
    m_pNext = MakeButton(this, kIdNext, 39763);
    m_pReload = MakeButton(this, kIdReload, 39818);
    m_pClose = MakeButton(this, kIdClose, 39713);
    m_pVehicleLabel = MakeLabel(this, 1501, CLanguage::Text(69518));
    m_pVehicle = MakeLabel(this, kIdVehicle);
    m_pPlaceLabel = MakeLabel(this, 1502, CLanguage::Text(27020));
    m_pPlace = MakeLabel(this, kIdPlace);
    m_pType = MakeLabel(this, kIdType);
    m_pType->hide();
    m_pDetailLabel = MakeLabel(this, 1506, CLanguage::Text(20042));
    m_pDetail = MakeLabel(this, kIdDetail);
    m_pHint = MakeLabel(this, 1252, CLanguage::Text(70223));
    connect(m_pNext, &CCxButton::clicked, this, [this] { OnNext(); });
    connect(m_pPrevious, &CCxButton::clicked, this, [this] { OnPrevious(); });
    connect(m_pReload, &CCxButton::clicked, this, [this] { OnRefresh(); });
    connect(m_pClose, &CCxButton::clicked, this, [this] { OnCancel(); });
    // The handle is stored before the callback is registered, because DownloadCallback posts to
    // it.
    m_hSelf = platform::ui::HwndOf(this);
    m_down.SetCallback(this, &CDlgAlarmPic::DownloadCallback);

    platform::ui::MessageTargetOf(this)->SetHandler(WM_ALARMPIC_DOWNLOAD, [this](WPARAM code, LPARAM value) -> LRESULT {
        OnDownloadMessage(static_cast<int>(code), static_cast<int>(value));
        return 0;
    });
    // The list is still empty, so this leaves just the close button enabled.
    EnableNavigation(true);
}

CDlgAlarmPic::~CDlgAlarmPic() {
    // The download holds a pointer to this dialog as its callback data, so it is stopped before
    // the members go.
    m_down.Stop();
}

bool CDlgAlarmPic::OnInitDialog() {
    setWindowTitle(CLanguage::Text(69519));
    OnSizePopup(width(), height());
    return true;
}

// Lays the controls out from top to bottom with a margin of 12 on each side; y carries the next
// free line down.
void CDlgAlarmPic::OnSizePopup(int width, int height) {
    const int inner = std::max(0, width - 24);
    m_pPicture->setGeometry(12, 36, inner, kPictureHeight);
    int y = 36 + kPictureHeight + 6;
    m_pPage->setGeometry(12, y, inner, 20);
    y += 24;
    // Four buttons of 80 with three gaps of 10 take 350. At a width of 640 inner is 616, so the
    // row starts at 12 + 133 = 145, and each step of 90 is one button and one gap.
    const int buttonsWidth = 4 * 80 + 3 * 10;
    int x = 12 + (inner - buttonsWidth) / 2;
    for (CCxTextButton* button : {m_pPrevious, m_pNext, m_pReload, m_pClose}) {
        button->move(x, y);
        x += 90;
    }
    y += 34;
    const int labelWidth = 90;
    for (auto [label, value] : {std::pair{m_pVehicleLabel, m_pVehicle}, std::pair{m_pPlaceLabel, m_pPlace},
                                std::pair{m_pDetailLabel, m_pDetail}}) {
        label->setGeometry(12, y, labelWidth, 20);
        value->setGeometry(12 + labelWidth, y, inner - labelWidth, 20);
        y += 24;
    }
    // The hint follows the text rows but moves up in a low window: at the height of 560 y is 512,
    // below the limit of 526, so it stays at 512.
    m_pHint->setGeometry(12, std::min(y, height - 34), inner, 20);
}

QString CDlgAlarmPic::LoadingPicture() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("picture/loading.jpg"));
}

// Only the marks go; the list and the files stay. A picture shown again after this is downloaded
// anew.
void CDlgAlarmPic::ClearPictures() {
    m_pictures.ClearMarks();
}

// Opens the window for a record. A window that is already visible keeps the record it shows, and
// just its downloaded marks are cleared.
void CDlgAlarmPic::OpenFor(const model::VehiAlarmRecord& record) {
    ClearPictures();
    if (isVisible()) return;
    if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
    show();
    SetAlarmEvent(record);
}

void CDlgAlarmPic::SetAlarmEvent(const model::VehiAlarmRecord& record) {
    // The dialog keeps its own copy, so the caller's record need not outlive the call.
    m_record = std::make_unique<model::VehiAlarmRecord>(record);
    // A device that is not in the registry: the record's IDNO names it.
    auto device = g_VMgrDevice.FindDeviceByIdno(record.DevIdno());
    m_pVehicle->setText(device ? device->GetVehicleName() : AnsiToQString(record.DevIdno()));
    // The place from the geocoder's recent answers; without one the coordinates (never a wait).
    const QString address = CAlarmList::CachedAddress(record.Gps());
    m_pPlace->setText(address.isEmpty() ? model::GetPositionText(record.Gps()) : address);
    model::AlarmTextResult texts;
    QString detail;
    model::FormatGpsAlarmText(record, texts, detail);
    m_pType->setText(texts.text);
    // The type line stays hidden, so the alarm line tells the alarm's text where the formatting gives no detail.
    m_pDetail->setText(detail.isEmpty() ? texts.text : detail);

    const QStringList pieces = CAlarmPictureList::SplitPictureText(AnsiToQString(record.Text2()));
    // A web base set on the dialog takes precedence over the login server's address.
    const QString base = m_bWebBaseSet ? m_webBase : g_LoginSvrInfo.GetWebUrl();
    // The last record's pictures go with its folder, once nothing writes into it any more.
    StopDownload();
    const QString folder = m_pictureFolder.Renew();
    // Remembered so that ShowCurrent can tell a record whose pictures have nowhere to go from one
    // without pictures.
    m_bNoFolder = folder.isEmpty() && !pieces.isEmpty();
    // Without a folder no file is named, so nothing is downloaded into the current folder.
    m_pictures.Build(folder.isEmpty() ? QStringList() : pieces, base, folder);
    OnRefresh();
}

QString CDlgAlarmPic::PageText() const {
    return m_pPage->text();
}
QString CDlgAlarmPic::VehicleText() const {
    return m_pVehicle->text();
}
QString CDlgAlarmPic::PlaceText() const {
    return m_pPlace->text();
}
QString CDlgAlarmPic::DetailText() const {
    return m_pDetail->text();
}

// True only with both buttons on, so a record with a single picture gives false even when no
// download runs.
bool CDlgAlarmPic::IsNavigationEnabled() const {
    return m_pNext->isEnabled() && m_pPrevious->isEnabled();
}

// Sets the four buttons from the wish to enable and the number of pictures, so it has to be called
// again after the list changes. With one picture, reload and close can be on; previous and next
// need at least two.
void CDlgAlarmPic::EnableNavigation(bool enable) {
    const bool several = m_pictures.Count() > 1;
    m_pPrevious->setEnabled(enable && several);
    m_pNext->setEnabled(enable && several);
    m_pClose->setEnabled(enable);
    m_pReload->setEnabled(enable && m_pictures.Count() > 0);
}

// Brings page number and picture up to date with the list. Reloading a picture already marked as
// downloaded shows its local file again and fetches nothing.
void CDlgAlarmPic::OnRefresh() {
    m_pPage->setText(m_pictures.PageText());
    ShowCurrent();
    m_pPicture->setFocus();
}

void CDlgAlarmPic::ShowFile(const QString& file) {
    // m_shownFile changes only when the file loads; a file that cannot be loaded leaves the last
    // name in place.
    if (m_pPicture->LoadPicture(file)) m_shownFile = file;
}

// Puts the loading picture up first, then decides by the current entry: none, already downloaded,
// or still to be fetched. While a download runs it does nothing, so the running one keeps its
// target.
void CDlgAlarmPic::ShowCurrent() {
    if (m_bBusy) return;
    m_shownFile.clear();
    ShowFile(LoadingPicture());
    const CAlarmPictureList::Picture* picture = m_pictures.CurrentPicture();
    if (picture == nullptr) {
        if (m_bNoFolder) TellNotWritten();
        EnableNavigation(true);  // nothing to show: previous and next stay off
        return;
    }
    if (picture->downloaded) {
        ShowFile(picture->localFile);
        EnableNavigation(true);
        return;
    }
    // The answer comes as a posted message, which is handled after this method returns. So m_bBusy
    // is set in time even if the download ends at once.
    if (m_down.Start(picture->url, picture->localFile) != 0) {
        m_bBusy = true;
        EnableNavigation(false);
    }
}

void CDlgAlarmPic::OnNext() {
    if (m_bBusy) return;
    m_pictures.Next();
    OnRefresh();
}

void CDlgAlarmPic::OnPrevious() {
    if (m_bBusy) return;
    m_pictures.Previous();
    OnRefresh();
}

// The download is stopped first, since it writes into the folder released at the end, and its
// pending messages still refer to the list emptied in between.
void CDlgAlarmPic::OnCancel() {
    hide();
    StopDownload();
    // The record's pictures go with the window; opened again, it lists and downloads them anew.
    m_pictures.Build({}, QString(), QString());
    m_bNoFolder = false;
    m_pictureFolder.Release();
}

void CDlgAlarmPic::StopDownload() {
    if (!m_bBusy) return;
    m_down.Stop();
    // What the stopped download posted is handled now, against the pictures it was for: left queued, it would
    // keep the viewer busy past the next record's start and then be taken for that record's answer.
    QCoreApplication::sendPostedEvents(platform::ui::MessageTargetOf(this));
    // The messages just handled clear the flag only if the end of the download was among them, so
    // it is cleared here in any case.
    m_bBusy = false;
}

void CDlgAlarmPic::TellNotWritten() {
    // The notice takes the picture's place, so no file counts as shown.
    m_shownFile.clear();
    m_pPicture->ShowNotice(CLanguage::Text(kTextNotWritten));
}

// pUser is the dialog given to SetCallback. The news is posted and no widget is touched here, so
// the work happens in the window's own message handling.
void CDlgAlarmPic::DownloadCallback(int nCode, int nValue, void* pUser) {
    auto* self = static_cast<CDlgAlarmPic*>(pUser);
    PostMessage(self->m_hSelf, WM_ALARMPIC_DOWNLOAD, static_cast<WPARAM>(nCode), nValue);
}

void CDlgAlarmPic::OnDownloadMessage(int code, int value) {
    // An answer that arrives when no download is under way belongs to nothing on show and is
    // dropped.
    if (!m_bBusy) return;
    if (code != CHttpDown::kCodeFinished) return;  // started or progress: the loading picture stays
    if (value == CHttpDown::kFinishedOk) {
        // Navigation is blocked while busy, so the current entry is the one this file was fetched
        // for; the mark spares a second download when the user steps back to it.
        m_pictures.MarkCurrentDownloaded();
        if (const CAlarmPictureList::Picture* picture = m_pictures.CurrentPicture()) ShowFile(picture->localFile);
    }
    m_bBusy = false;
    m_down.Stop();
    // A file that could not be written gets its own notice; after any other failure the loading
    // picture stays up.
    if (value != CHttpDown::kFinishedOk && m_down.NotWritten()) TellNotWritten();
    // Comes last, after a success or a failure alike, so that a failed picture does not keep the
    // user from moving on or closing.
    EnableNavigation(true);
}
