#pragma once

// The column of page buttons on the left of the settings page host (template 407): one skinned text button
// per registered page (command id 61000 + key), stacked from the top without gaps; the current page's button
// looks pressed. Selecting a page sends WM_SYSPAGE_SELECT (key) to the parent; at creation page 0 is selected.
// Pages are registered before Create. UI thread.

#include <map>

#include "common/ShellPane.h"

class CCxTextButton;

class CDlgSysCtrlMax : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 407;
    static constexpr int kIdFirstPage = 61000;
    static constexpr int kIdLastPage = 61020;  // at most 21 pages can be selected

    explicit CDlgSysCtrlMax(QWidget* parent);
    ~CDlgSysCtrlMax() override;

    // Registers a page's caption (language text id); a key already present keeps its first text.
    void AddPage(int nKey, int nTextId);
    // Makes the buttons, lays them out and selects page 0; once.
    void Create();
    // Client width of the first button; 0 without buttons.
    int GetButtonWidth() const;
    // Marks the key's button pressed (every other one not) and sends WM_SYSPAGE_SELECT with the key to the
    // parent, also for a key without a button.
    void SelectPage(int nKey);

    CCxTextButton* Button(int nKey) const;

protected:
    void PaintBackground(QPainter& painter) override;

private:
    void LayoutButtons();
    void MarkCurrent(int nKey);

    std::map<int, int> m_pages;               // key -> caption text id
    std::map<int, CCxTextButton*> m_buttons;  // key -> button (children of the strip)
    bool m_bCreated = false;
};
