#pragma once

// Talk-back with one device: the client's microphone to the device and the device's audio back, through
// one talk-back channel of the media library. A heap singleton the voice panel owns; it holds no policy
// (the panel runs one session at a time). UI thread only; state messages are posted to the notify window.

#include <QString>

#include "platform/WinTypes.h"
#include "streamora/streamora.h"
#include "video/voice/VoiceNotify.h"

class CVoiceTalkback {
public:
    // The device-id field: 32 UTF-16 units with the terminating zero.
    static constexpr int kDeviceIdChars = 31;

    static CVoiceTalkback* GetInstance();
    static void DestroyInstance();

    void SetNotify(HWND hWnd, UINT nMessage) { m_notify.Set(hWnd, nMessage); }
    // 0 started; 1 already running (the running session is kept); kVoiceStartRefused for an IDNO longer
    // than the device-id field (nothing opened); else the media library's failing start result.
    int Start(const QString& deviceIdno, int nChannel);
    // 0 stopped; 1 when idle.
    int Stop();
    bool IsRunning() const { return m_hTalkback != nullptr; }
    // Exact comparison with the running device's IDNO (empty while idle).
    bool IsDevice(const QString& deviceIdno) const { return m_deviceId == deviceIdno; }
    int PlaySound();
    void SetVolume(int nVolume);

    virtual ~CVoiceTalkback();

private:
    CVoiceTalkback() = default;

    QString m_deviceId;
    STREAMORA_HANDLE m_hTalkback = nullptr;
    CVoiceNotify m_notify;
};
