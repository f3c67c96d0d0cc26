#pragma once

// The settings page host (template 402) of the popup settings dialog and the settings pane: the page strip on
// its left and exactly one page to the right of it. Pages are registered (key = registration order) before
// Create; their owners keep them. WM_SYSPAGE_SELECT from the strip shows a page; selecting key 5 (the
// fuel-sensor page) and a WM_SYSPAGE_OIL_SHOWN from a child are passed on to the parent as
// WM_SYSPAGE_OIL_SHOWN. UI thread.

#include <map>

#include "common/ShellPane.h"

class CDlgSysCtrlMax;
class CSysPageBase;

// The host's places for a client rectangle and the strip's button width.
struct SysHostLayout {
    QRect strip;
    QRect page;
};
SysHostLayout ComputeSysHostLayout(const QRect& client, int nButtonWidth);

class CDlgSystemSetMax : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 402;
    static constexpr int kOilPageKey = 5;

    explicit CDlgSystemSetMax(QWidget* parent);
    ~CDlgSystemSetMax() override;

    // Registers a page under the next key and returns the key.
    int AddPage(CSysPageBase* page, int nDialogId, int nCaptionId);
    // Makes the page windows and the strip (which selects page 0); once.
    void Create();
    // Shows the key's page and hides the others; a key without a page hides them all.
    void ShowPage(int nKey);
    int GetCurrentPage() const { return m_nCurrentPage; }
    // Fills the parent and places the strip and every page (hidden ones too).
    void RecalcLayout();
    // The same within place (parent coordinates) instead of the whole parent.
    void PlaceIn(const QRect& place);

    CDlgSysCtrlMax* Strip() const { return m_pStrip; }

protected:
    void PaintBackground(QPainter& painter) override;

private:
    struct SysPageEntry {
        CSysPageBase* page = nullptr;  // not owned
        int nDialogId = 0;
        int nCaptionId = 0;
    };

    CDlgSysCtrlMax* m_pStrip = nullptr;
    std::map<int, SysPageEntry> m_pages;
    int m_nCurrentPage = 0;
};
