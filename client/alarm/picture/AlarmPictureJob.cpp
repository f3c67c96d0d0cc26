/*
 * Passes the download dialog's calls straight on to a CDownFile, which the job owns and stops
 * before destroying it.
 */
#include "alarm/picture/AlarmPictureJob.h"

#include "playback/core/DownFile.h"

CAlarmPictureJob::CAlarmPictureJob() : m_pDownload(std::make_unique<CDownFile>(0)) {}

CAlarmPictureJob::~CAlarmPictureJob() {
    m_pDownload->Stop();
}

void CAlarmPictureJob::SetNotify(HWND window, UINT message) {
    m_pDownload->SetNotify(window, message);
}

int CAlarmPictureJob::Start(const void* record, const QString& localPath) {
    // The cast is unchecked: the caller must pass a SearchFileRecord.
    return m_pDownload->Start(static_cast<const SearchFileRecord*>(record), localPath);
}

void CAlarmPictureJob::Stop() {
    m_pDownload->Stop();
}
