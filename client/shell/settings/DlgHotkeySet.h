#pragma once

// The hot-key settings dialog (template 405), opened by the top bar's command 33041: a key choice for five
// settings windows. The client has no hot-key function: the dialog only shows its controls, stores nothing
// and registers no key; OK leaves it open, Cancel closes it. UI thread.

#include <array>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLabel;

class CDlgHotkeySet : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 405;
    static constexpr int kIdFirstCheck = 1410;   // 1410-1414
    static constexpr int kIdFirstCombo = 1052;   // 1052-1056
    static constexpr int kIdFirstHotkey = 1542;  // 1542, 1543
    static constexpr int kRows = 5;

    explicit CDlgHotkeySet(QWidget* parent);
    ~CDlgHotkeySet() override;

protected:
    bool OnInitDialog() override;
    // OK keeps the dialog open: there is nothing to store.
    void OnOK() override {}

private:
    std::array<QCheckBox*, kRows> m_checks{};
    std::array<QLabel*, kRows> m_ctrlLabels{};
    std::array<QComboBox*, kRows> m_combos{};
    QLabel* m_hotkeysLabel = nullptr;
    std::array<QKeySequenceEdit*, 2> m_hotkeys{};
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
};
