/*
 * Runs one live-audio channel at a time for a vehicle's main device. Start stores the handle,
 * vehicle and channel only once the library has started, so the other methods can take a non-null
 * m_hAudio as running.
 */
#include "video/voice/VoiceMonitor.h"

#include "video/voice/VoiceMessages.h"
#include "video/voice/VoiceServices.h"

namespace {
CVoiceMonitor* g_pMonitor = nullptr;
}

CVoiceMonitor* CVoiceMonitor::GetInstance() {
    if (g_pMonitor == nullptr) g_pMonitor = new CVoiceMonitor();
    return g_pMonitor;
}

void CVoiceMonitor::DestroyInstance() {
    delete g_pMonitor;
    g_pMonitor = nullptr;
}

// Closes the channel while m_notify, which the callback points to, still exists; members are
// destroyed after this body.
CVoiceMonitor::~CVoiceMonitor() {
    Stop();
}

int CVoiceMonitor::Start(int nVehicleId, int nChannel) {
    if (m_hAudio != nullptr) return 1;
    m_nVehicleId = 0;
    const std::string idno = MainDeviceIdnoOfVehicle(nVehicleId);
    if (idno.empty()) return kVoiceStartRefused;
    const VoiceServices& calls = GetVoiceServices();
    STREAMORA_HANDLE handle = nullptr;
    calls.raOpen(idno.c_str(), nChannel, 0, 0, 1, &handle);
    if (handle == nullptr) return 1;
    // Set before raStart, so that state messages sent during the start already have a receiver.
    calls.raSetMsgCallBack(handle, &m_notify, &CVoiceNotify::OnMessage);
    const int nResult = calls.raStart(handle);
    if (nResult != 0) {
        calls.raStop(handle);
        calls.raClose(handle);
        return nResult;
    }
    m_hAudio = handle;
    m_nVehicleId = nVehicleId;
    m_nChannel = nChannel;
    return 0;
}

int CVoiceMonitor::Stop() {
    if (m_hAudio == nullptr) return 1;
    const VoiceServices& calls = GetVoiceServices();
    calls.raStop(m_hAudio);
    calls.raClose(m_hAudio);
    m_hAudio = nullptr;
    // Back to the idle pair (0, -1), so IsMonitoring no longer matches the vehicle that was heard.
    m_nVehicleId = 0;
    m_nChannel = -1;
    return 0;
}

int CVoiceMonitor::PlaySound(int nOn) {
    if (m_hAudio == nullptr) return 1;
    GetVoiceServices().raPlaySound(m_hAudio, nOn);
    return 0;
}

void CVoiceMonitor::SetVolume(int nVolume) {
    if (m_hAudio != nullptr) GetVoiceServices().raSetVolume(m_hAudio, nVolume);
}
