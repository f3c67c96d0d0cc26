/*
 * Files a captured picture in the capture folder and shows it fitted to the window. The source and
 * the BMP, job or picture path are set first; OnInitDialog then moves the file, unless a picture
 * path was given, and ShowPicture loads it and sets the caption. The path left in m_strPictureFile
 * links the steps: it is what gets displayed and what Browse points the file manager at.
 */
#include "video/snapshot/DlgSnapshot.h"

#include <QFile>

#include "controls/CxTextButton.h"
#include "controls/StPicture.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "services/VersionForUndefine.h"
#include "video/snapshot/DownObject.h"
#include "video/snapshot/FileManager.h"
#include "video/snapshot/SnapshotFiling.h"

namespace {

// Where the picture may lie before it is fitted.
QRect PictureArea(const QWidget& viewer) {
    // At the initial 660 x 560 this is 640 x 460 at (10, 40). It ends at y = 500, which leaves the
    // bottom 60 pixels for the buttons that start at y = 514.
    return QRect(10, 40, viewer.width() - 20, viewer.height() - 100);
}

}  // namespace

CDlgSnapshot::CDlgSnapshot(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    resize(660, 560);
    m_pPicture = new CStPicture(this);
    m_pPicture->setGeometry(PictureArea(*this));
    platform::ui::SetDlgCtrlID(m_pPicture, kIdPicture);
    m_pBrowse = new CCxTextButton(this);
    m_pBrowse->setGeometry(width() - 110, height() - 46, 96, 26);
    platform::ui::SetDlgCtrlID(m_pBrowse, kIdBrowse);
    m_pSave = new CCxTextButton(this);
    m_pSave->setGeometry(width() - 220, height() - 46, 96, 26);
    // Stays hidden, but its rectangle is still needed: ShowPicture hands it to PlacePicture.
    m_pSave->hide();
    platform::ui::SetDlgCtrlID(m_pSave, kIdSave);
    connect(m_pBrowse, &QAbstractButton::clicked, this, [this] { OnBrowse(); });
}

CDlgSnapshot::~CDlgSnapshot() = default;

void CDlgSnapshot::SetSource(int nVehicleId, int nChannel) {
    m_nVehicleId = nVehicleId;
    m_nChannel = nChannel;
}

void CDlgSnapshot::SetBmpFile(const QString& path, const QDateTime& captureTime) {
    m_strBmpFile = path;
    m_captureTime = captureTime;
}

bool CDlgSnapshot::OnInitDialog() {
    m_pBrowse->SetButtonText(CLanguage::Text(39010));
    // A path given through SetPictureFile stays where it lies; only a capture or a job's picture
    // is moved.
    if (m_strPictureFile.isEmpty()) SaveToCaptureFolder();
    m_pBrowse->SetImages();
    ShowPicture();
    // Until this is set, SetPictureFile only stores the path, because the call above will show it.
    m_bInitialised = true;
    return true;
}

void CDlgSnapshot::SetPictureFile(const QString& path) {
    m_strPictureFile = path;
    if (m_bInitialised) ShowPicture();
}

void CDlgSnapshot::ShowPicture() {
    if (!m_strPictureFile.isEmpty()) m_pPicture->LoadImage(m_strPictureFile);
    // The area is worked out from the viewer, not from the picture control, whose geometry is
    // changed below; otherwise each picture would be limited by the size of the one before.
    const QSize fitted = video::FitPicture(
        PictureArea(*this).size(),
        QSize(static_cast<int>(m_pPicture->GetImageWidth()), static_cast<int>(m_pPicture->GetImageHeight())));
    // Without a usable fitted size the control gets the whole area back instead of keeping the
    // previous picture's rectangle.
    m_pPicture->setGeometry(fitted.isValid() && !fitted.isEmpty()
                                ? video::PlacePicture(rect(), m_pSave->geometry(), fitted)
                                : PictureArea(*this));

    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    if (vehicle && m_nChannel >= 0)
        setWindowTitle(vehicle->GetDisplayName() + u'-' + vehicle->GetChannelName(m_nChannel));
}

void CDlgSnapshot::SaveToCaptureFolder() {
    video::CaptureSource source;
    source.nVehicleId = m_nVehicleId;
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId)) {
        source.bFound = true;
        source.displayName = vehicle->GetDisplayName();
        source.channelName = vehicle->GetChannelName(m_nChannel);
        source.deviceText = vehicle->GetDeviceText();
    }
    // A job takes precedence over a BMP path and also decides the kind of file the target is named
    // for.
    const bool jpeg = m_pSnapJob != nullptr;
    const QString target = video::FreeCaptureTarget(
        video::MakeCaptureTarget(g_ConfigLumivoINI.GetCapturePath(), source, QDateTime::currentDateTime(),
                                 g_VersionForUndefine.IsEnabled() != 0, jpeg));
    // The job must have finished by now: FinishPicture replaces its output path with that of the
    // converted picture.
    const QString from = jpeg ? m_pSnapJob->GetOutputPath() : m_strBmpFile;
    // If the move fails, m_strPictureFile stays empty, so no picture is loaded and Browse opens
    // the capture folder. A job's file is then left where it is.
    if (video::MovePictureFile(from, target)) {
        m_strPictureFile = target;
    } else if (!jpeg && !from.isEmpty()) {
        QFile::remove(from);  // a capture that found no place is not left in the temporary folder
    }
}

void CDlgSnapshot::OnBrowse() {
    if (!m_strPictureFile.isEmpty())
        video::ShowFileInFileManager(m_strPictureFile);
    else
        video::OpenFolderInFileManager(g_ConfigLumivoINI.GetCapturePath());
}

// The setters must come before DoModal, as OnInitDialog reads their values. The BMP is moved or
// removed on the way, so the caller should not count on bmpPath afterwards.
void CDlgSnapshot::ShowCapture(QWidget* parent, const QString& bmpPath, int nVehicleId, int nChannel) {
    CDlgSnapshot dialog(parent);
    dialog.SetBmpFile(bmpPath, QDateTime::currentDateTime());
    dialog.SetSource(nVehicleId, nChannel);
    dialog.DoModal();
}
