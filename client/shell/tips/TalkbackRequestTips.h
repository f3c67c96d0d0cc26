#pragma once

// The talk-back requests devices send (alarm type 127): one countdown tip per device, shown modeless so the
// alarm handling goes on while the operator decides. OK opens talk-back with the device (the tip posts
// WM_OPEN_TALKBACK); Cancel and the count-down only close it. A device whose talk-back already runs, or whose
// tip is still open, gets no second tip. UI thread.

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

#include "tips/DlgCountdownTip.h"

class CTalkbackRequestTips {
public:
    // Whether talk-back with the device (by IDNO) runs; by default the voice panel's talk-back session.
    using TalkbackTest = std::function<bool(const QString& deviceIdno)>;

    CTalkbackRequestTips();
    // The tips still open go with their owner.
    ~CTalkbackRequestTips();
    CTalkbackRequestTips(const CTalkbackRequestTips&) = delete;
    CTalkbackRequestTips& operator=(const CTalkbackRequestTips&) = delete;

    void SetTalkbackTest(TalkbackTest test) { m_isTalking = std::move(test); }
    // The tip for the device (its id, IDNO and display name) with the alarm's time; null when none was shown.
    CDlgCountdownTip* Show(int deviceId, const QString& deviceIdno, const QString& displayName,
                           uint32_t packedAlarmTime);
    // The device's open tip, or null.
    CDlgCountdownTip* TipOf(int deviceId) const;

    // "hh:mm:ss" of a packed record time.
    static QString AlarmTimeText(uint32_t packed);

private:
    std::map<int, QPointer<CDlgCountdownTip>> m_tips;
    TalkbackTest m_isTalking;
};
