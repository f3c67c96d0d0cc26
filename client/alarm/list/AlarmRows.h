#pragma once

// The rows of one of the event pane's alarm lists, newest first. Each row owns its record and is known by a
// row id that counts up for the whole run (never reused, never an address), so a late answer for a removed
// row finds nothing. The observer hears every change by row index, in the order the changes happen, so a
// view can follow without rebuilding itself. UI thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "model/AlarmRecord.h"

struct AlarmRow {
    int32_t id = 0;
    std::unique_ptr<model::VehiAlarmRecord> record;
    QStringList texts;     // one per visible column
    bool warning = false;  // the row's status word is "Warning"
};

class CAlarmRows {
public:
    enum class Change { Inserted, Removed, Updated, Cleared };
    // (change, row index; -1 for Cleared)
    using Observer = std::function<void(Change, int)>;

    // Row ids count from 1 for the whole run, across every list.
    static int32_t NextRowId();

    void SetObserver(Observer observer) { m_observer = std::move(observer); }
    // Inserts at the top; the row takes a fresh id (returned).
    int32_t InsertTop(std::unique_ptr<model::VehiAlarmRecord> record, QStringList texts, bool warning);
    // The record of the removed row (null when there is no such row).
    std::unique_ptr<model::VehiAlarmRecord> RemoveAt(int index);
    void Clear();
    // Replaces one text (columns outside the row are ignored).
    void SetText(int index, int column, const QString& text);
    void NotifyUpdated(int index);

    int Count() const { return static_cast<int>(m_rows.size()); }
    const AlarmRow& At(int index) const { return m_rows[static_cast<size_t>(index)]; }
    AlarmRow& At(int index) { return m_rows[static_cast<size_t>(index)]; }
    // -1 when no row has the id.
    int IndexOf(int32_t id) const;
    const std::deque<AlarmRow>& Rows() const { return m_rows; }

private:
    void Notify(Change change, int index) {
        if (m_observer) m_observer(change, index);
    }

    std::deque<AlarmRow> m_rows;
    Observer m_observer;
};
