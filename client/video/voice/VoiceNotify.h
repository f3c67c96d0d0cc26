#pragma once

// Where a voice session posts its channel's state messages. Set on the UI thread, read on the media
// library's threads by the message callback.

#include <atomic>
#include <string>

#include "platform/WinTypes.h"

class CVoiceNotify {
public:
    void Set(HWND hWnd, UINT nMessage) {
        m_nMessage.store(nMessage);
        m_hWnd.store(hWnd);
    }
    HWND Window() const { return m_hWnd.load(); }
    // Posts (message, code, 0); nothing when no window is set. A window that is gone drops it silently.
    void Post(int nCode) const;
    // The media library's MediaMsgCallback for a session whose user pointer is this object.
    static void OnMessage(int nCode, void* pUser);

private:
    std::atomic<HWND> m_hWnd{nullptr};
    std::atomic<UINT> m_nMessage{0};
};

// The 8-bit IDNO of the main device of a registered vehicle; empty when the registry does not hold the
// vehicle or it has no device.
std::string MainDeviceIdnoOfVehicle(int nVehicleId);
