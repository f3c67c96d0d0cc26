#pragma once

// What CDlgDownload needs of a download job object (a device snapshot, CDownObject of the live-video
// module). The job posts its notify message when it ends: wParam 1 failed (lParam = result code),
// 3 finished.

#include "platform/WinTypes.h"

class CDownJob {
public:
    virtual ~CDownJob() = default;
    virtual void SetNotify(HWND window, UINT message) = 0;
    // The result is not looked at.
    virtual int Start() = 0;
    virtual void Stop() = 0;
};
