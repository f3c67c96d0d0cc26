#pragma once

// What CDlgDownload needs of a record-file download (CDownFile of the playback module). It posts its
// notify message when it ends: wParam 1 failed (lParam = result code), 3 finished.

#include <QString>

#include "platform/WinTypes.h"

class CFileDownJob {
public:
    virtual ~CFileDownJob() = default;
    virtual void SetNotify(HWND window, UINT message) = 0;
    // record: the found-file record the search handed out (not owned, read during the call).
    // Returns 0 when the download could not start.
    virtual int Start(const void* record, const QString& localPath) = 0;
    virtual void Stop() = 0;
};
