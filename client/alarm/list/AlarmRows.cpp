/*
 * Holds the rows in a deque with the newest at index 0 and reports each change to one observer.
 * Indexes shift with every insertion at the top, so anything kept for later should be a row id,
 * which IndexOf turns back into a current index. The change is made before the observer is called,
 * so the observer sees the new state, and a removal reports the index the row used to have.
 */
#include "alarm/list/AlarmRows.h"

#include <limits>

int32_t CAlarmRows::NextRowId() {
    static int32_t s_last = 0;
    // Over two thousand million alarms before a wrap; a wrapped id starts again at 1.
    s_last = s_last == std::numeric_limits<int32_t>::max() ? 1 : s_last + 1;
    return s_last;
}

int32_t CAlarmRows::InsertTop(std::unique_ptr<model::VehiAlarmRecord> record, QStringList texts, bool warning) {
    AlarmRow row;
    row.id = NextRowId();
    row.record = std::move(record);
    row.texts = std::move(texts);
    row.warning = warning;
    const int32_t id = row.id;
    m_rows.push_front(std::move(row));
    Notify(Change::Inserted, 0);
    return id;
}

std::unique_ptr<model::VehiAlarmRecord> CAlarmRows::RemoveAt(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    // The record is moved out before the erase so that it survives the row; a caller that ignores
    // the result frees it.
    std::unique_ptr<model::VehiAlarmRecord> record = std::move(At(index).record);
    m_rows.erase(m_rows.begin() + index);
    Notify(Change::Removed, index);
    return record;
}

void CAlarmRows::Clear() {
    m_rows.clear();
    Notify(Change::Cleared, -1);
}

void CAlarmRows::SetText(int index, int column, const QString& text) {
    if (index < 0 || index >= Count() || column < 0) return;
    QStringList& texts = At(index).texts;
    if (column >= texts.size()) return;
    texts[column] = text;
    Notify(Change::Updated, index);
}

void CAlarmRows::NotifyUpdated(int index) {
    if (index >= 0 && index < Count()) Notify(Change::Updated, index);
}

int CAlarmRows::IndexOf(int32_t id) const {
    for (int i = 0; i < Count(); ++i)
        if (m_rows[static_cast<size_t>(i)].id == id) return i;
    return -1;
}
