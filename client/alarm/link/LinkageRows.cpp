/*
 * Translates a linkage item into the values of a table row and back, and works out the shield set
 * of a save. RowFromItem and StoreRow must agree on the encoding: play count entries start at 0
 * for a count of 1, and a close time of 0 means no automatic close. StoreRow changes an existing
 * item, so what the row does not show survives.
 */
#include "alarm/link/LinkageRows.h"

#include <algorithm>

#include "model/ModelText.h"

namespace alarmlink {

namespace {

constexpr int kDefaultCountEntry = 2;  // the entry of 3
// With 4 channels this is 15, bits 0-3.
constexpr uint32_t kRowChannelBits = (1u << kRowChannels) - 1;

}  // namespace

QStringList SoundEntries(const QStringList& wavNames) {
    QStringList entries{QStringLiteral(" ")};
    entries += wavNames;
    return entries;
}

QStringList PlayCountEntries() {
    QStringList entries;
    for (int n = 1; n <= 10; ++n) entries << QString::number(n);
    return entries;
}

LinkageRow RowFromItem(const model::AlarmActionItem& item, const QStringList& soundEntries) {
    LinkageRow row;
    row.bPreview = item.nPreview != 0;
    row.bMapLock = item.nMapLock != 0;
    row.bSound = item.nSound != 0;
    row.bRecord = item.nRecord != 0;
    const int sound = soundEntries.indexOf(model::AnsiText(item.soundFile));
    row.nSoundEntry = sound > 0 ? sound : 0;
    // A count of 7 becomes entry 6; 0 or 12 falls back to entry 2, shown as 3.
    row.nPlayCountEntry = item.nPlayCount >= 1 && item.nPlayCount <= 10 ? item.nPlayCount - 1 : kDefaultCountEntry;
    row.recordTimeText = QString::number(item.nRecordSeconds);
    row.closeTimeText = item.nCloseVideo != 0 ? QString::number(item.nCloseSeconds) : QStringLiteral("0");
    for (int j = 0; j < kRowChannels; ++j) row.bChannels[j] = (item.nChannelMask >> j) & 1u;
    return row;
}

void StoreRow(const LinkageRow& row, const QStringList& soundEntries, model::AlarmActionItem& item) {
    item.nPreview = row.bPreview ? 1 : 0;
    item.nSound = row.bSound ? 1 : 0;
    item.nMapLock = row.bMapLock ? 1 : 0;
    item.nRecord = row.bRecord ? 1 : 0;
    // Only the row's own bits are rebuilt: a mask of 0x35 with just channel 2 ticked becomes 0x30,
    // then 0x32.
    uint32_t mask = item.nChannelMask & ~kRowChannelBits;
    for (int j = 0; j < kRowChannels; ++j)
        if (row.bChannels[j]) mask |= 1u << j;
    item.nChannelMask = mask;
    item.nStream = 0;
    item.nPlayCount = row.nPlayCountEntry + 1;
    // Text that is not a number counts as 0; the clamp keeps the value within 16 bits.
    item.nRecordSeconds = static_cast<uint16_t>(std::clamp(row.recordTimeText.toInt(), 0, 0xFFFF));
    const bool listed = row.nSoundEntry > 0 && row.nSoundEntry < soundEntries.size();
    item.soundFile =
        listed ? model::ToAnsi(soundEntries[row.nSoundEntry]).substr(0, model::arm::kSoundFileSize - 1) : std::string();
    const int close = std::clamp(row.closeTimeText.toInt(), 0, kMaxCloseSeconds);
    item.nCloseVideo = close != 0 ? 1 : 0;
    // With 0 the old seconds stay in the item, but RowFromItem shows "0" because nCloseVideo is
    // off.
    if (close != 0) item.nCloseSeconds = static_cast<uint16_t>(close);
}

std::vector<int> PageShieldSet(const std::set<int>& userSet, const std::vector<std::pair<int, bool>>& rowTypesEnabled) {
    std::vector<int> types;
    std::set<int> shown;
    for (const auto& [type, enabled] : rowTypesEnabled) {
        shown.insert(type);
        if (!enabled && std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    }
    // With user set {3, 50} and rows 2 cleared and 3 ticked, the result is 2, 50.
    for (int type : userSet)
        if (shown.count(type) == 0) types.push_back(type);
    return types;
}

}  // namespace alarmlink
