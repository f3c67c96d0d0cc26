#pragma once

// Listening to one audio channel of a vehicle through one live-audio channel of the media library. A heap
// singleton the voice panel owns; UI thread only; state messages are posted to the notify window.

#include "platform/WinTypes.h"
#include "streamora/streamora.h"
#include "video/voice/VoiceNotify.h"

class CVoiceMonitor {
public:
    static CVoiceMonitor* GetInstance();
    static void DestroyInstance();

    void SetNotify(HWND hWnd, UINT nMessage) { m_notify.Set(hWnd, nMessage); }
    // The vehicle's main device is the one listened to. 0 started; 1 already running; kVoiceStartRefused
    // when the registry does not hold the vehicle or it has no device (nothing opened); else the media
    // library's failing start result (the channel is closed again).
    int Start(int nVehicleId, int nChannel);
    int Stop();
    bool IsRunning() const { return m_hAudio != nullptr; }
    // True for the running pair; while idle for (0, -1).
    bool IsMonitoring(int nVehicleId, int nChannel) const {
        return m_nVehicleId == nVehicleId && m_nChannel == nChannel;
    }
    int PlaySound(int nOn);
    void SetVolume(int nVolume);

    virtual ~CVoiceMonitor();

private:
    CVoiceMonitor() = default;

    int m_nVehicleId = 0;
    int m_nChannel = -1;
    STREAMORA_HANDLE m_hAudio = nullptr;
    CVoiceNotify m_notify;
};
