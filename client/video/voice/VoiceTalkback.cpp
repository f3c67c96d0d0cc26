/*
 * Runs one talk-back session at a time over the media library's calls. Start() opens a channel,
 * registers the notify object, starts the channel and only then stores its handle. That handle
 * marks the session as running: Stop(), PlaySound() and SetVolume() test it first and make no
 * library call while it is null.
 */
#include "video/voice/VoiceTalkback.h"

#include "foundation/StringUtil.h"
#include "video/voice/VoiceMessages.h"
#include "video/voice/VoiceServices.h"

namespace {
CVoiceTalkback* g_pTalkback = nullptr;
}

CVoiceTalkback* CVoiceTalkback::GetInstance() {
    if (g_pTalkback == nullptr) g_pTalkback = new CVoiceTalkback();
    return g_pTalkback;
}

void CVoiceTalkback::DestroyInstance() {
    delete g_pTalkback;
    g_pTalkback = nullptr;
}

CVoiceTalkback::~CVoiceTalkback() {
    // Ends a running session while m_notify, whose address the library was given, still exists.
    Stop();
}

int CVoiceTalkback::Start(const QString& deviceIdno, int nChannel) {
    if (m_hTalkback != nullptr) return 1;
    // The field holds 31 characters; a longer IDNO would be stored cut and never match its device again.
    if (deviceIdno.size() > kDeviceIdChars) return kVoiceStartRefused;
    const VoiceServices& calls = GetVoiceServices();
    const std::string idno = QStringToAnsi(deviceIdno);
    STREAMORA_HANDLE handle = nullptr;
    calls.tbOpen(idno.c_str(), nChannel, 0, &handle);
    if (handle == nullptr) return 1;
    // Registered before tbStart, so messages sent during the start already have a receiver.
    calls.tbSetMsgCallBack(handle, &m_notify, &CVoiceNotify::OnMessage);
    const int nResult = calls.tbStart(handle);
    if (nResult != 0) {
        calls.tbClose(handle);
        return nResult;
    }
    // Set only after a successful start; a failed one leaves the object idle, with nothing to
    // stop.
    m_hTalkback = handle;
    m_deviceId = deviceIdno;
    return 0;
}

int CVoiceTalkback::Stop() {
    if (m_hTalkback == nullptr) return 1;
    const VoiceServices& calls = GetVoiceServices();
    calls.tbStop(m_hTalkback);
    calls.tbClose(m_hTalkback);
    m_hTalkback = nullptr;
    m_deviceId.clear();
    return 0;
}

int CVoiceTalkback::PlaySound() {
    if (m_hTalkback == nullptr) return 1;
    GetVoiceServices().tbPlaySound(m_hTalkback, 1);
    return 0;
}

void CVoiceTalkback::SetVolume(int nVolume) {
    if (m_hTalkback != nullptr) GetVoiceServices().tbSetVolume(m_hTalkback, nVolume);
}
