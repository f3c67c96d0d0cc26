#pragma once

// The running-vehicles window (dialog 269): a copy of some monitor rows' texts under a title naming the kind
// and how many rows it holds, in the monitor list's columns; as wide as they are, as far as the screen allows.
// Made on first use by the event pane, hidden, and filled anew each time it is shown; it keeps no ids or state
// words. It takes copies of the rows at once and makes their texts a slice of the event loop at a time, each
// slice's lines added in one step, so a fleet's rows keep the UI thread answering; what the monitor list does
// meanwhile does not reach them. UI thread.

#include <cstddef>
#include <vector>

#include <QString>

#include "alarm/MonitorList.h"
#include "controls/DlgPopupBase.h"
#include "devtree/SlicedWork.h"

class CXListCtrl;

class CDlgPaneEvenRun : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 269;
    static constexpr int kIdList = 1041;
    static constexpr int kIdHidden = 1339;

    explicit CDlgPaneEvenRun(QWidget* parent);

    // Empties the list, titles the window "%s:%d" of the kind's text and the rows' count and shows it; the lines of
    // the rows' texts (the monitor list's columns 0-7) follow, in the rows' order, and a heading clicked meanwhile
    // sorts them once they are in. A fill under way gives way to it.
    void ShowRows(const QString& kindText, std::vector<MonitorRow> rows);
    bool IsFilling() const { return m_fill.IsRunning(); }
    CXListCtrl* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The lines of the next rows until the slice is up; true when every row has its line.
    bool FillSlice(const CSlicedWork::SliceUp& sliceUp);

    CXListCtrl* m_pList = nullptr;
    std::vector<MonitorRow> m_rows;  // the copies the lines are made of, while the fill runs
    size_t m_next = 0;               // the first row without a line
    CSlicedWork m_fill;
};
