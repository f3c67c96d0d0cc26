#pragma once

// The rules of the alarm-linkage settings page (409), without its widgets: what a table row shows of a
// linkage item, how a row is stored back into it, and which shield set a save sends. UI thread.

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

#include "model/ArmAction.h"

namespace alarmlink {

// Table columns.
enum LinkageColumn {
    kColName = 0,
    kColPreview = 1,
    kColSoundFile = 2,
    kColMapLock = 3,
    kColSound = 4,
    kColPlayCount = 5,
    kColRecord = 6,
    kColRecordTime = 7,
    kColChannel1 = 8,  // 8-11: channels 1-4
    kColCloseTime = 12,
    kColEnabled = 13,
    kLinkageColumnCount = 14
};
constexpr int kRowChannels = 4;
constexpr int kMaxCloseSeconds = 1800;

// What one row holds, column by column.
struct LinkageRow {
    bool bPreview = false;
    int nSoundEntry = 0;  // entry of the sound list (0: the blank)
    bool bMapLock = false;
    bool bSound = false;
    int nPlayCountEntry = 2;  // entry of the play counts ("1".."10")
    bool bRecord = false;
    QString recordTimeText;
    bool bChannels[kRowChannels] = {};
    QString closeTimeText;
    bool bEnabled = true;  // not shielded
    bool operator==(const LinkageRow&) const = default;
};

// The sound list: a single blank first, then the ".wav" names of the folder.
QStringList SoundEntries(const QStringList& wavNames);
// "1" .. "10".
QStringList PlayCountEntries();

// The row of an item: the sound file's entry (the blank when it is not listed), the play count's entry (that
// of 3 when the count is not 1-10), channels 1-4 from bits 0-3, close time "0" without automatic close.
LinkageRow RowFromItem(const model::AlarmActionItem& item, const QStringList& soundEntries);
// Stores the row into the item. Channel bits 4-11 chosen in the modal dialog stay; the blank sound entry
// stores an empty name; a close time of 0 turns automatic close off.
void StoreRow(const LinkageRow& row, const QStringList& soundEntries, model::AlarmActionItem& item);

// The per-user shield set a save of the page sends: the current set without the types the table shows
// enabled, with the types of its cleared rows. Cleared rows first, in row order, then the rest ascending.
std::vector<int> PageShieldSet(const std::set<int>& userSet, const std::vector<std::pair<int, bool>>& rowTypesEnabled);

}  // namespace alarmlink
