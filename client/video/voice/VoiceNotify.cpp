/*
 * Carries state codes from the library's callback to a window by posting, so the calling thread
 * does not wait for the window.
 */
#include "video/voice/VoiceNotify.h"

#include "model/DevBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"

// The code is widened with its sign, so -13 reads as -13 again when wParam is cast back to int.
void CVoiceNotify::Post(int nCode) const {
    const HWND hWnd = m_hWnd.load();
    if (hWnd == nullptr) return;
    ::PostMessage(hWnd, m_nMessage.load(), static_cast<WPARAM>(static_cast<intptr_t>(nCode)), 0);
}

void CVoiceNotify::OnMessage(int nCode, void* pUser) {
    if (pUser != nullptr) static_cast<const CVoiceNotify*>(pUser)->Post(nCode);
}

std::string MainDeviceIdnoOfVehicle(int nVehicleId) {
    const auto device = g_VehicleBaseMgr.GetMainDevice(nVehicleId);
    return device ? device->GetIdno() : std::string();
}
