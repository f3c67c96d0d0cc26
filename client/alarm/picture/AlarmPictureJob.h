#pragma once

// The download dialog's job for an alarm picture: one plain record-file download (file type 0).

#include <QString>

#include <memory>

#include "controls/FileDownJob.h"

class CDownFile;

class CAlarmPictureJob : public CFileDownJob {
public:
    CAlarmPictureJob();
    ~CAlarmPictureJob() override;
    void SetNotify(HWND window, UINT message) override;
    // record: a SearchFileRecord.
    int Start(const void* record, const QString& localPath) override;
    void Stop() override;

private:
    std::unique_ptr<CDownFile> m_pDownload;
};
