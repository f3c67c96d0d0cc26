/*
 * Runs one broadcast channel: Start opens it, sets the callback, adds the devices and starts it,
 * and Stop undoes that. m_hBroadcast is set only after a successful start, so a non-null handle
 * means running.
 */
#include "video/voice/VoiceBroadcast.h"

#include "video/voice/VoiceServices.h"

CVoiceBroadcast g_VoiceBroadcast;

CVoiceBroadcast::~CVoiceBroadcast() {
    Stop();
}

int CVoiceBroadcast::Start(const std::vector<int>& vehicleIds) {
    if (m_hBroadcast != nullptr) return 1;
    const VoiceServices& calls = GetVoiceServices();
    STREAMORA_HANDLE handle = nullptr;
    calls.bcOpen(&handle);
    if (handle == nullptr) return 1;
    calls.bcSetMsgCallBack(handle, &m_notify, &CVoiceNotify::OnMessage);
    for (int nVehicleId : vehicleIds) {
        // The list is not checked for duplicates: a vehicle listed twice has its device added
        // twice.
        const std::string idno = MainDeviceIdnoOfVehicle(nVehicleId);
        if (!idno.empty()) calls.bcAddDevice(handle, idno.c_str(), 0);
    }
    const int nResult = calls.bcStart(handle);
    if (nResult != 0) {
        calls.bcClose(handle);
        return nResult;
    }
    m_hBroadcast = handle;
    return 0;
}

int CVoiceBroadcast::Stop() {
    if (m_hBroadcast == nullptr) return 1;
    const VoiceServices& calls = GetVoiceServices();
    calls.bcStop(m_hBroadcast);
    calls.bcClose(m_hBroadcast);
    m_hBroadcast = nullptr;
    return 0;
}
