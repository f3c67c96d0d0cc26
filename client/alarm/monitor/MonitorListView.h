#pragma once

// The event pane's real-time monitor list (control 1042): one line per monitor row, newest where the rows put
// it, each coloured by its state word, the vehicle id in the hidden id column, its check box ticked while the
// vehicle is tracked on the map. Follows the monitor list; lines that come or go together do so in one step. A
// line's texts come from the model's status formatters when the line is first read (painted, exported, looked
// up), so a fleet of lines costs no texts until they are seen. UI thread.

#include <array>
#include <functional>
#include <vector>

#include <QColor>
#include <QRect>
#include <QString>

#include "alarm/MonitorList.h"
#include "controls/CommCtrl.h"

class CXListCtrl;

// One cell of the counter strip above the tabs (pane coordinates).
struct MonitorCounterCell {
    QRect rect;
    QString text;
    QColor colour;
};

class CMonitorListView : public IMonitorListObserver {
public:
    static constexpr int kTextColumns = 8;
    static constexpr int kIdColumn = 8;
    static constexpr int kStatusColumn = 9;

    // Commands of the list's context menu.
    static constexpr int kCmdRemove = 32785;
    static constexpr int kCmdClear = 32788;
    static constexpr int kCmdTrack = 32790;
    static constexpr int kCmdUntrack = 32792;
    static constexpr int kCmdCentre = 32796;

    CMonitorListView(CMonitorList& list, CXListCtrl& view);
    ~CMonitorListView() override;
    CMonitorListView(const CMonitorListView&) = delete;
    CMonitorListView& operator=(const CMonitorListView&) = delete;

    // Headings, widths and state colours; the rows already listed are shown. The last text column fills the list.
    void Start();
    // The width of a text column for its typical texts (the heading may need more).
    static int TextColumnWidth(int column);
    // Called after a row came (the pane brings its tab forward).
    void SetOnRowAdded(std::function<void()> fn) { m_onRowAdded = std::move(fn); }

    // The texts of columns 0..7 of a row; the vehicle's live texts (address) when it is still in the model.
    static std::array<QString, kTextColumns> RowTexts(const MonitorRow& row);
    // Called when a counter changed (the pane repaints its strip).
    void SetOnCountsChanged(std::function<void()> fn) { m_onCountsChanged = std::move(fn); }
    // The counter strip of these counts: total and six states "%s:%d", the IO state's text alone when
    // ioNameEnabled. Cells keep their places unless a text is wider than its cell (translations): then it
    // and the cells after it move right.
    static std::vector<MonitorCounterCell> CounterCells(const MonitorCounts& counts, bool ioNameEnabled,
                                                        const QString& ioNameText,
                                                        const std::function<int(const QString&)>& textWidth);

    // Whether a row of this state belongs in the running-vehicles window of a kind: 1 online (alarms included),
    // 2 offline, 3 alarm, 4 confirmed alarm (monitor rows have none).
    static bool RunningKindHolds(int kind, int state);

    // The vehicle of the first selected line; 0 when none is selected.
    int SelectedVehicleId() const;
    // What a change of a line (LVN_ITEMCHANGED) asks for: 1 the operator ticked its check box (track), 0 he
    // cleared it (untrack), -1 nothing (another change, or one the view made itself).
    int TrackRequest(const NMLISTVIEW& change) const;

    void OnRowsAdded(int first, int count) override;
    void OnRowsRemoved(const std::vector<RemovedMonitorRow>& rows) override;
    void OnRowUpdated(int index, const MonitorRow& row, bool stateChanged) override;
    void OnRowSelected(int index, const MonitorRow& row) override;
    void OnCountsChanged(const MonitorCounts& counts) override;
    void OnRowTracked(int index, const MonitorRow& row) override;

private:
    // Every text of a line, from its row (the line's index is its row's).
    void FillLine(int index, std::vector<QString>& texts) const;

    CMonitorList& m_list;
    CXListCtrl& m_view;
    std::function<void()> m_onRowAdded;
    std::function<void()> m_onCountsChanged;
    bool m_bWriting = false;  // the view changes a line itself: its notifications are not the operator's
};
