/*
 * Turns a device's talk-back request into a modeless countdown window, at most one open per device
 * id. Show asks the talk test first, then looks for an open tip, and only then builds one. The map
 * holds guarded pointers, so tips that deleted themselves read as null.
 */
#include "tips/TalkbackRequestTips.h"

#include "model/GpsText.h"
#include "video/voice/VoiceTalkback.h"

namespace {

constexpr int kTalkbackRequestMode = 2;

}  // namespace

CTalkbackRequestTips::CTalkbackRequestTips()
    : m_isTalking([](const QString& idno) {
          const CVoiceTalkback* talkback = CVoiceTalkback::GetInstance();
          return talkback->IsRunning() && talkback->IsDevice(idno);
      }) {}

CTalkbackRequestTips::~CTalkbackRequestTips() {
    for (auto& [id, tip] : m_tips) delete tip.data();
}

QString CTalkbackRequestTips::AlarmTimeText(uint32_t packed) {
    SYSTEMTIME time{};
    model::PackedTimeToSystemTime(packed, time);
    return QString::asprintf("%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
}

CDlgCountdownTip* CTalkbackRequestTips::TipOf(int deviceId) const {
    // A tip that ended may wait for its deletion a while, hidden.
    const auto it = m_tips.find(deviceId);
    return it != m_tips.end() && it->second && it->second->isVisible() ? it->second.data() : nullptr;
}

CDlgCountdownTip* CTalkbackRequestTips::Show(int deviceId, const QString& deviceIdno, const QString& displayName,
                                             uint32_t packedAlarmTime) {
    // An unset test counts as not talking, so the request is shown.
    if (m_isTalking && m_isTalking(deviceIdno)) return nullptr;
    if (CDlgCountdownTip* open = TipOf(deviceId)) {
        // The device asks again: the open tip comes forward, its count-down goes on.
        open->raise();
        // Null tells the caller that no new tip was made, although one is open.
        return nullptr;
    }
    auto* tip = new CDlgCountdownTip(nullptr);
    tip->setObjectName(QStringLiteral("IDD_DLG_COUNTDOWN_TIP"));
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setModal(false);
    tip->SetMode(kTalkbackRequestMode);
    tip->SetContext(deviceId);
    tip->SetText1(displayName);
    tip->SetText2(AlarmTimeText(packedAlarmTime));
    tip->show();
    // Replaces the entry of an earlier tip, which by now is null or hidden.
    m_tips[deviceId] = tip;
    return tip;
}
