#pragma once

// The running-vehicles window (dialog 269): a copy of some monitor rows' texts under a title naming the kind
// and how many rows it holds, in the monitor list's columns; as wide as they are, as far as the screen allows.
// Made on first use by the event pane, hidden, and filled anew each time it is shown; it keeps no ids or state
// words. UI thread.

#include <array>
#include <vector>

#include <QString>

#include "controls/DlgPopupBase.h"

class CXListCtrl;

class CDlgPaneEvenRun : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 269;
    static constexpr int kIdList = 1041;
    static constexpr int kIdHidden = 1339;
    using Row = std::array<QString, 8>;

    explicit CDlgPaneEvenRun(QWidget* parent);

    // Empties the list, lists the rows, titles the window "%s:%d" of the kind's text and the count, shows it.
    void ShowRows(const QString& kindText, const std::vector<Row>& rows);
    CXListCtrl* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CXListCtrl* m_pList = nullptr;
};
