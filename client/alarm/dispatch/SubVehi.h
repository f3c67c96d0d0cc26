#pragma once

// The small base of the program's vehicle subscriptions: where records are posted (a window and a message
// value) and the library's handle. The operations a subscription overrides do nothing here.

#include "model/VMgrDevice.h"
#include "platform/WinTypes.h"

class CSubVehi {
public:
    CSubVehi() = default;
    virtual ~CSubVehi() = default;
    CSubVehi(const CSubVehi&) = delete;
    CSubVehi& operator=(const CSubVehi&) = delete;

    // Written once, before Start, on the UI thread.
    virtual void SetNotify(HWND window, UINT message);
    virtual void Start() {}
    virtual void Stop() {}
    // The devices followed; an empty or null list follows none.
    virtual void SetDevices(const DeviceIdnoArray&) {}
    // Posts to the notify window; 0 when the post failed (the caller still owns what lParam points to).
    virtual BOOL Post(WPARAM wParam, LPARAM lParam);

    HWND GetNotifyWindow() const { return m_hNotify; }
    bool IsOpen() const { return m_hHandle != nullptr; }

protected:
    HWND m_hNotify = nullptr;
    UINT m_nNotifyMessage = 0;
    void* m_hHandle = nullptr;
};
