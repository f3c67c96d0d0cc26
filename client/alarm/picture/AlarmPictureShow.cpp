#include "alarm/picture/AlarmPictureShow.h"

#include <memory>

#include "alarm/picture/AlarmPictureJob.h"
#include "controls/DlgDownload.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/snapshot/DlgSnapshot.h"

CAlarmPictureShow::CAlarmPictureShow(QWidget* parent) : m_parent(parent) {}

CAlarmPictureShow::~CAlarmPictureShow() {
    delete m_viewer.data();
    delete m_download.data();
}

CDlgDownload* CAlarmPictureShow::Download() const {
    return m_download.data();
}

CDlgSnapshot* CAlarmPictureShow::Viewer() const {
    return m_viewer.data();
}

bool CAlarmPictureShow::Show(const model::VehiAlarmRecord& record, const QString& downloadFolder) {
    if (m_download) return false;
    auto target = MakeAlarmPictureTarget(record, downloadFolder);
    if (!target) return false;
    m_target = std::move(*target);
    // The viewer looks its source up as a vehicle: the vehicle that owns the alarm's device.
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(record.DevIdno());
    m_nVehicleId = vehicle ? vehicle->GetId() : -1;
    m_nChannel = record.Param1();
    auto* download = new CDlgDownload(m_parent);
    download->setAttribute(Qt::WA_DeleteOnClose);
    download->setModal(false);
    // The dialog stops the job when it goes: the job goes after it.
    auto job = std::make_shared<CAlarmPictureJob>();
    QObject::connect(download, &QObject::destroyed, [job] {});
    download->SetFileDownload(job.get(), &m_target.record, m_target.localPath);
    m_download = download;
    QObject::connect(download, &QDialog::finished, download, [this](int result) {
        m_download = nullptr;
        OnDownloadEnded(result);
    });
    download->show();
    return true;
}

void CAlarmPictureShow::OnDownloadEnded(int result) {
    if (result != IDOK) return;
    MakeAlarmPicturePlain(m_target.localPath);
    // One viewer for picture after picture: they may come several a second, and a new window for each kept
    // the UI thread busy building windows.
    if (!m_viewer) {
        m_viewer = new CDlgSnapshot(m_parent);
        m_viewer->setAttribute(Qt::WA_DeleteOnClose);
        m_viewer->setModal(false);
    }
    if (m_nVehicleId >= 0) m_viewer->SetSource(m_nVehicleId, m_nChannel);
    m_viewer->SetPictureFile(m_target.localPath);
    m_viewer->show();
    m_viewer->raise();
}
