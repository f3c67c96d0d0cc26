#pragma once

// One read of a device's network-flow record (6/38) for the flow statistics list: the answer is posted to the
// owner as WM_NETFLOW_READ (wParam the result message, lParam this reader). The owner releases the handle
// (which detaches the answer) before it deletes the reader.

#include "linkara/linkara.h"
#include "model/DevBase.h"
#include "platform/WinTypes.h"

class CDevGet3gInfo {
public:
    virtual ~CDevGet3gInfo() = default;

    // Nothing for a null device.
    void Read(DevicePtr device, HWND owner);
    const DevicePtr& GetDevice() const { return m_pDevice; }
    void ReleaseHandle();
    bool IsSent() const { return m_hCommand != nullptr; }

    static void OnResult(CmdResultMsg* msg, void* user);

private:
    void* m_hCommand = nullptr;
    DevicePtr m_pDevice;
    HWND m_hOwner = nullptr;
};
