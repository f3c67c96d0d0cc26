/*
 * Decides what a button press, a direct request, a timer tick or a state message does to the
 * panel's voice session, and tells the host what to show. Starting a session follows one path:
 * settle the mode and target, rebuild the target line, call StartSession, and set m_bRunning only
 * if that succeeds. StopSession chooses what to close by m_nMode, so a running session must be
 * stopped before the mode changes.
 */
#include "video/voice/VoicePanelCore.h"

#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/voice/VoiceBroadcast.h"
#include "video/voice/VoiceMessages.h"
#include "video/voice/VoiceMonitor.h"
#include "video/voice/VoiceTalkback.h"

namespace {

constexpr int kSoundVolume = 100;  // the main window's fixed sound volume

// Talk-back and monitoring reach a device through the chosen vehicle: its main device.
std::shared_ptr<CDevBase> DeviceOfVehicle(int nVehicleId) {
    return nVehicleId < 0 ? nullptr : g_VehicleBaseMgr.GetMainDevice(nVehicleId);
}

}  // namespace

// The monitor's GetInstance creates an object when there is none, so Stop has something to act on
// even if monitoring was never used. The broadcast object is static and is only stopped. The host
// gets no Refresh here.
void CVoicePanelCore::Destroy() {
    CVoiceTalkback::GetInstance()->Stop();
    CVoiceTalkback::DestroyInstance();
    CVoiceMonitor::GetInstance()->Stop();
    CVoiceMonitor::DestroyInstance();
    g_VoiceBroadcast.Stop();
    m_bRunning = false;
}

// Talk-back wins when allowed; otherwise broadcast overrides monitoring because it is tested last.
// With monitoring and broadcast allowed the mode becomes 2 and two radios show. With monitoring
// alone the mode becomes 1 and the count of 1 hides all radios. With nothing allowed the mode
// stays as it was.
CVoicePanelCore::RadioVisibility CVoicePanelCore::ApplyKindAvailability(bool bTalkback, bool bMonitor,
                                                                        bool bBroadcast) {
    RadioVisibility radios;
    radios.show[kTalkback] = bTalkback;
    radios.show[kMonitor] = bMonitor;
    radios.show[kBroadcast] = bBroadcast;
    if (bTalkback) {
        m_nMode = kTalkback;
    } else {
        if (bMonitor) m_nMode = kMonitor;
        if (bBroadcast) m_nMode = kBroadcast;
    }
    if (int(bTalkback) + int(bMonitor) + int(bBroadcast) < 2) radios = RadioVisibility{{false, false, false}};
    return radios;
}

void CVoicePanelCore::OnStartStop() {
    if (m_bRunning) {
        StopAndReset();
        return;
    }
    // With client bit 5 the call service takes over: no session is started here and m_bRunning
    // stays false, so the next press opens the picker again.
    if (m_nMode == kTalkback && g_VersionsMgr.IsClientBit5()) {
        if (!ChooseTarget(false)) return;
        const auto device = DeviceOfVehicle(m_nVehicleId);
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
        // The service connects a vehicle's telephone; a device without a registered vehicle has none.
        if (!device || !vehicle) {
            m_pHost->ShowTip(25034);
            return;
        }
        m_pHost->CallService(device->GetIdnoText(), vehicle->GetDriverPhone());
        return;
    }
    if (m_nMode == kBroadcast) {
        if (ChooseTarget(true)) {
            if (m_broadcast.empty()) {
                ShowTarget();
                return;
            }
            if (StartSession()) SetRunning();
        } else if (!m_broadcast.empty()) {
            // Cancelling the picker also drops the list of an earlier broadcast.
            m_broadcast.clear();
            ShowTarget();
        }
        return;
    }
    if (!ChooseTarget(false)) {
        // ChooseTarget can fail after it has stored the new vehicle, so the target is cleared here
        // both for a cancelled pick and for a vehicle without a device.
        if (m_nVehicleId >= 0) {
            m_nVehicleId = -1;
            ShowTarget();
        }
        return;
    }
    if (StartSession()) SetRunning();
}

void CVoicePanelCore::Start(int nVehicleId, int nKind, int nChannel) {
    // Must come before the mode is set below, or StopSession would act on the new kind and leave
    // the old session open.
    if (m_bRunning) StopAndReset();
    if (nKind == kKindTalkback) {
        m_nMode = kTalkback;
    } else if (nKind == kKindMonitor) {
        m_nChannel = nChannel;
        m_nMode = kMonitor;
    }
    m_nVehicleId = nVehicleId;
    ShowTarget();
    if (StartSession()) SetRunning();
    m_pHost->Refresh();
}

void CVoicePanelCore::StartBroadcast(const std::vector<int>& vehicleIds) {
    if (m_bRunning) StopAndReset();
    m_nMode = kBroadcast;
    m_broadcast = vehicleIds;
    ShowTarget();
    if (StartSession()) SetRunning();
    m_pHost->Refresh();
}

bool CVoicePanelCore::ConfirmStop() {
    if (!m_bRunning) return true;
    if (!m_pHost->Ask(25027)) return false;
    StopAndReset();
    return true;
}

// Stores the pick and rebuilds the target line; false means cancelled or unusable, with a tip in
// the second case. A multi pick is accepted even when its list is empty, so the caller has to
// check that.
bool CVoicePanelCore::ChooseTarget(bool bMulti) {
    const std::optional<VoicePick> pick = m_pHost->Pick(bMulti, m_nMode == kMonitor);
    if (!pick) return false;
    if (bMulti) {
        m_broadcast = pick->vehicleIds;
    } else {
        m_nVehicleId = pick->nVehicleId;
        m_nChannel = pick->nChannel;
        const auto device = DeviceOfVehicle(m_nVehicleId);
        if (!device) {
            m_pHost->ShowTip(25034);
            return false;
        }
        // Monitoring a device with the video protocol needs a definite channel. In the other cases
        // a missing channel (-1) becomes kAnyChannel (98).
        if (m_nChannel < 0) {
            if (m_nMode == kMonitor && device->IsVideoProtocol()) {
                m_pHost->ShowTip(25033);
                return false;
            }
            m_nChannel = kAnyChannel;
        }
    }
    ShowTarget();
    return true;
}

bool CVoicePanelCore::StartSession() {
    bool bStarted = false;
    switch (m_nMode) {
        case kTalkback:
        case kMonitor:
            if (m_pHost->IsPreviewSoundOn()) m_pHost->SwitchOffPreviewSound();
            bStarted = m_nMode == kTalkback ? StartTalkback() : StartMonitoring();
            break;
        case kBroadcast:
            bStarted = StartBroadcast();
            break;
        default:
            break;
    }
    // The clock and timer start even when the session did not; OnTimer then finds nothing to stop
    // and only ends the timer once the limit has passed.
    m_nStartTick = m_pHost->Tick();
    m_pHost->StartTimer();
    return bStarted;
}

bool CVoicePanelCore::StartTalkback() {
    const auto device = DeviceOfVehicle(m_nVehicleId);
    if (!device) {
        if (m_nVehicleId >= 0) m_pHost->ShowTip(25034);
        return false;
    }
    // These devices get the settings window instead of a session. Returning false keeps the panel
    // idle.
    if (device->HasFeatureBit4()) {
        m_pHost->ShowTalkbackSetup();
        return false;
    }
    CVoiceTalkback* talkback = CVoiceTalkback::GetInstance();
    if (talkback->Start(device->GetIdnoText(), 0) != 0) {
        m_pHost->ShowTip(21002);
        return false;
    }
    talkback->PlaySound();
    talkback->SetVolume(kSoundVolume);
    return true;
}

bool CVoicePanelCore::StartMonitoring() {
    CVoiceMonitor* monitor = CVoiceMonitor::GetInstance();
    // A channel that is already running is kept as it is and only has its sound and volume set
    // again.
    if (!monitor->IsRunning()) {
        monitor->SetNotify(m_pHost->NotifyWindow(), WM_VOICE_MONITOR_STATE);
        const int nResult = monitor->Start(m_nVehicleId, m_nChannel < 0 ? kAnyChannel : m_nChannel);
        if (nResult == kVoiceStartRefused) {
            m_pHost->ShowTip(25034);
            return false;
        }
        if (nResult != 0) {
            m_pHost->ShowTip(25049);
            return false;
        }
    }
    // A start reported as failed must not leave the channel open behind an idle panel.
    if (!DeviceOfVehicle(m_nVehicleId)) {
        monitor->Stop();
        return false;
    }
    m_pHost->StopAllPreviewSound();
    monitor->PlaySound(1);
    monitor->SetVolume(kSoundVolume);
    return true;
}

bool CVoicePanelCore::StartBroadcast() {
    if (m_broadcast.empty()) return false;
    g_VoiceBroadcast.SetNotify(m_pHost->NotifyWindow(), WM_VOICE_BROADCAST_STATE);
    if (g_VoiceBroadcast.Start(m_broadcast) != 0) {
        m_pHost->ShowTip(26002);
        return false;
    }
    return true;
}

// Relies on m_nMode still being the kind that was started.
void CVoicePanelCore::StopSession() {
    switch (m_nMode) {
        case kTalkback:
            CVoiceTalkback::GetInstance()->Stop();
            break;
        case kMonitor:
            CVoiceMonitor::GetInstance()->Stop();
            break;
        case kBroadcast:
            g_VoiceBroadcast.Stop();
            break;
        default:
            break;
    }
}

void CVoicePanelCore::SetRunning() {
    m_bRunning = true;
    m_pHost->Refresh();
}

void CVoicePanelCore::StopAndReset() {
    if (!m_bRunning) return;
    StopSession();
    m_bRunning = false;
    m_statusText.clear();
    m_pHost->Refresh();
}

QString CVoicePanelCore::BuildTargetText() const {
    if (m_nMode == kBroadcast) {
        QString text;
        for (int nVehicleId : m_broadcast) {
            const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
            if (!vehicle) continue;
            if (!text.isEmpty()) text += u',';
            text += vehicle->GetDisplayName();
            // Tested after a whole name is added, so names are not cut. Two names of 7 characters
            // and the comma make 15, and another name is still added; names of 8 and 7 make 16,
            // which ends the line with " ...".
            if (text.size() > kTargetChars) {
                text += QStringLiteral(" ...");
                break;
            }
        }
        return text;
    }
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    if (!vehicle) return {};
    if (m_nChannel < 0 || m_nMode != kMonitor) return vehicle->GetDisplayName();
    const QString channel = m_nChannel == kAnyChannel ? CLanguage::Text(25051) : vehicle->GetChannelName(m_nChannel);
    // The two-argument arg fills both places in one pass, so a "%2" inside a vehicle name is left
    // alone.
    return QStringLiteral("%1(%2)").arg(vehicle->GetDisplayName(), channel);
}

void CVoicePanelCore::ShowTarget() {
    m_targetText = BuildTargetText();
    m_pHost->Refresh();
}

void CVoicePanelCore::SetStatusText(const QString& text) {
    if (text == m_statusText) return;
    m_statusText = text;
    m_pHost->Refresh();
}

void CVoicePanelCore::OnMonitorMessage(int nCode) {
    SetStatusText(CLanguage::Text(nCode == 0 ? 25041 : nCode == -15 ? 10544 : 25050));
}

void CVoicePanelCore::OnTalkbackMessage(int nCode) {
    // Messages are posted, so one can arrive after the session was stopped; it must not put a
    // status text on an idle panel.
    if (!CVoiceTalkback::GetInstance()->IsRunning()) return;
    if (nCode == 0) {
        SetStatusText(CLanguage::Text(21008));
    } else if (nCode == -13 || nCode == -14) {
        const auto device = DeviceOfVehicle(m_nVehicleId);
        QString name;
        if (device) name = device->GetVehicleName().isEmpty() ? device->GetIdnoText() : device->GetVehicleName();
        const QString text = QStringLiteral("%1:%2").arg(name, CLanguage::Text(25029));
        m_pHost->ShowToast(text, CLanguage::Text(25023));
        m_pHost->AddSystemEvent(kEventTalkbackEnded, text, 1);
        StopAndReset();
    } else {
        SetStatusText(CLanguage::Text(25050));
    }
}

void CVoicePanelCore::OnBroadcastMessage(int nCode) {
    if (!g_VoiceBroadcast.IsRunning()) return;
    SetStatusText(CLanguage::Text(nCode == 0 ? 26005 : 25050));
}

// A limit of 0 or below turns the automatic stop off; 30 gives 30000 ms. With a start tick of
// 0xFFFFFF00 and a current tick of 0x100, the difference is 0x200, or 512 ms.
void CVoicePanelCore::OnTimer() {
    const DWORD nLimitMs = static_cast<DWORD>(std::max(0, g_ConfigLumivoINI.GetVoiceClose())) * 1000u;
    if (nLimitMs == 0) return;
    // Unsigned difference: right across the wrap of the tick count.
    if (static_cast<DWORD>(m_pHost->Tick() - m_nStartTick) < nLimitMs) return;
    StopAndReset();
    m_pHost->KillTimer();
}
