#pragma once

// Speaking to many vehicles at once through one broadcast channel of the media library. A static
// singleton (g_VoiceBroadcast); UI thread only; state messages are posted to the notify window.

#include <vector>

#include "foundation/StaticObject.h"
#include "platform/WinTypes.h"
#include "streamora/streamora.h"
#include "video/voice/VoiceNotify.h"

class CVoiceBroadcast : public CStaticObject<CVoiceBroadcast> {
public:
    CVoiceBroadcast() = default;
    ~CVoiceBroadcast() override;

    void SetNotify(HWND hWnd, UINT nMessage) { m_notify.Set(hWnd, nMessage); }
    // Adds the main device of each listed vehicle in list order; vehicles the registry does not hold and
    // vehicles without a device are skipped. 0 started; 1 already running; else the failing start result.
    int Start(const std::vector<int>& vehicleIds);
    int Stop();
    bool IsRunning() const { return m_hBroadcast != nullptr; }

private:
    STREAMORA_HANDLE m_hBroadcast = nullptr;
    CVoiceNotify m_notify;
};

extern CVoiceBroadcast g_VoiceBroadcast;
