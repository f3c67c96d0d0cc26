#pragma once

// The main window's alarm picture (type 130, or the alarm list's double-click): the picture is downloaded from
// the device under the download dialog and then shown in the snapshot viewer with the alarm's vehicle and
// channel as its source. Both windows are modeless, so the alarm handling goes on meanwhile; one picture at a
// time (a request while one downloads is ignored, a new picture replaces the shown one). UI thread.

#include <QPointer>
#include <QString>

#include "alarm/picture/AlarmPictureTarget.h"

class CDlgDownload;
class CDlgSnapshot;
class QWidget;

class CAlarmPictureShow {
public:
    explicit CAlarmPictureShow(QWidget* parent);
    // The windows still open close; the download stops.
    ~CAlarmPictureShow();
    CAlarmPictureShow(const CAlarmPictureShow&) = delete;
    CAlarmPictureShow& operator=(const CAlarmPictureShow&) = delete;

    // False when nothing started: no picture in the record, no safe local file, or a download runs.
    bool Show(const model::VehiAlarmRecord& record, const QString& downloadFolder);

    CDlgDownload* Download() const;
    CDlgSnapshot* Viewer() const;

private:
    void OnDownloadEnded(int result);

    QWidget* m_parent;
    QPointer<CDlgDownload> m_download;  // while it downloads
    QPointer<CDlgSnapshot> m_viewer;
    AlarmPictureTarget m_target;
    int m_nVehicleId = -1;
    int m_nChannel = 0;
};
