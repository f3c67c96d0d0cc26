/*
 * Edits a short list of stored sentences and writes each change to the settings as it is made.
 * Rows exist for used slots only, so a row's index and its slot can differ: with slots 0 and 2
 * used, row 1 is slot 2.
 */
#include "command/messaging/TtsPresets.h"

#include "foundation/ConfigLumivoINI.h"

void CTtsPresets::Load() {
    m_rows.clear();
    for (int slot = 0; slot < kSlots; ++slot) {
        const QString text = g_ConfigLumivoINI.GetTtsText(slot);
        if (!text.isEmpty()) m_rows.push_back({slot, text});
    }
    m_nSelected = m_rows.empty() ? -1 : 0;
}

int CTtsPresets::FirstFreeSlot() {
    for (int slot = 0; slot < kSlots; ++slot)
        if (g_ConfigLumivoINI.GetTtsText(slot).isEmpty()) return slot;
    return -1;
}

bool CTtsPresets::Add(const QString& text) {
    // The free slot is sought in the settings themselves, not in the rows.
    const int slot = FirstFreeSlot();
    if (slot < 0 || text.isEmpty()) return false;
    const QString sentence = text.left(kMaxChars);
    g_ConfigLumivoINI.SetTtsText(slot, sentence);
    m_rows.push_back({slot, sentence});
    m_nSelected = static_cast<int>(m_rows.size()) - 1;
    return true;
}

bool CTtsPresets::ModifySelected(const QString& text) {
    if (m_nSelected < 0 || text.isEmpty()) return false;
    Row& row = m_rows[static_cast<size_t>(m_nSelected)];
    row.text = text.left(kMaxChars);
    g_ConfigLumivoINI.SetTtsText(row.slot, row.text);
    return true;
}

bool CTtsPresets::DeleteSelected() {
    if (m_nSelected < 0) return false;
    g_ConfigLumivoINI.SetTtsText(m_rows[static_cast<size_t>(m_nSelected)].slot, QString());
    m_rows.erase(m_rows.begin() + m_nSelected);
    // Of three rows, deleting row 1 leaves index 1 selected, now the former row 2; deleting row 2
    // selects row 1.
    if (m_rows.empty())
        m_nSelected = -1;
    else if (m_nSelected >= static_cast<int>(m_rows.size()))
        m_nSelected = static_cast<int>(m_rows.size()) - 1;
    return true;
}
