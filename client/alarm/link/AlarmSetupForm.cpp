/*
 * Converts between an item of the linkage record and the values the dialog's controls hold, and
 * checks what the user typed. FormFromItem fills a form from an item, StoreForm writes it back and
 * reports the first refused entry as a FormError. The functions keep no state; the caller shows
 * the error and sets the focus.
 */
#include "alarm/link/AlarmSetupForm.h"

#include <algorithm>
#include <optional>

#include "common/ShellHelpers.h"
#include "foundation/Language.h"
#include "model/ModelText.h"

namespace alarmlink {

namespace {

constexpr int kSetupChannelBits = 12;
constexpr int kLastSecondOfDay = 86399;

std::optional<int> Number(const QString& text) {
    // An empty text, or a number too large for an int, gives no value; blanks around the digits
    // are ignored.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

AlarmSetupForm FormFromItem(const model::AlarmActionItem& item) {
    AlarmSetupForm form;
    form.bPreview = item.nPreview != 0;
    form.nChannel = 0;
    // Searched from bit 11 down, so the highest set bit wins: a mask of 0x5 (bits 0 and 2) shows
    // channel 2.
    for (int bit = kSetupChannelBits - 1; bit >= 0; --bit)
        if (item.nChannelMask & (1u << bit)) {
            form.nChannel = bit;
            break;
        }
    form.bSound = item.nSound != 0;
    form.soundName = model::AnsiText(item.soundFile);
    form.playCountText = QString::number(item.nPlayCount);
    form.bMapLock = item.nMapLock != 0;
    form.bRecord = item.nRecord != 0;
    form.recordTimeText = QString::number(item.nRecordSeconds);
    form.nCloseVideo = item.nCloseVideo;
    form.nCloseSeconds = item.nCloseSeconds;
    return form;
}

FormError StoreForm(const AlarmSetupForm& form, model::AlarmActionItem& item) {
    const std::optional<int> count = Number(form.playCountText);
    // With the sound off the range does not matter, but the text must still be a number. This
    // check stands before the first write, so a refusal leaves the item untouched.
    if (!count || (form.bSound && (*count < kMinPlayCount || *count > kMaxPlayCount))) return {30021, kIdPlayCount};
    item.nPreview = form.bPreview ? 1 : 0;
    // No channel: bit 31 alone, which opens no channel.
    item.nChannelMask = form.nChannel >= 0 && form.nChannel < 31 ? 1u << form.nChannel : 1u << 31;
    item.nStream = 0;
    item.nSound = form.bSound ? 1 : 0;
    item.nPlayCount = *count;
    item.soundFile = model::ToAnsi(form.soundName).substr(0, model::arm::kSoundFileSize - 1);
    item.nMapLock = form.bMapLock ? 1 : 0;
    item.nRecord = form.bRecord ? 1 : 0;
    const std::optional<int> seconds = Number(form.recordTimeText);
    if (!seconds || (form.bRecord && (*seconds < kMinRecordSeconds || *seconds > kMaxRecordSeconds)))
        return {30033, kIdRecordTime};
    item.nRecordSeconds = static_cast<uint16_t>(*seconds);
    item.nCloseVideo = form.nCloseVideo;
    item.nCloseSeconds = static_cast<uint16_t>(form.nCloseSeconds);
    return {};
}

QString RecordTimeErrorText() {
    return FillPlaces(CLanguage::Text(30033), {QString::number(kMinRecordSeconds), QString::number(kMaxRecordSeconds)});
}

FormError CheckArmedWindow(const model::AlarmActionHead& head) {
    // A window across midnight is refused: 22:00 to 06:00 is 79200 to 21600. Equal times pass.
    if (head.nArmed != 0 && head.nEndSecond < head.nStartSecond) return {30026, kIdEndTime};
    return {};
}

QTime TimeOfDay(int32_t seconds) {
    // QTime wraps at midnight, so 86400 would show as 00:00:00; the clamp makes it 23:59:59.
    return QTime(0, 0).addSecs(std::clamp(seconds, 0, kLastSecondOfDay));
}

int SecondsOfDay(const QTime& time) {
    return QTime(0, 0).secsTo(time);
}

}  // namespace alarmlink
