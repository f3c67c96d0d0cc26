#pragma once

// The five text-to-speech preset slots (client settings, section "TTS", keys "tts0".."tts4") as the preset list
// edits them: rows in slot order, each change written at once, and which row is selected afterwards.

#include <QString>

#include <vector>

class CTtsPresets {
public:
    static constexpr int kSlots = 5;
    static constexpr int kMaxChars = 255;

    struct Row {
        int slot = 0;
        QString text;
    };

    // Reads the used slots; row 0 is selected when there is one.
    void Load();
    const std::vector<Row>& Rows() const { return m_rows; }
    int Selected() const { return m_nSelected; }
    void Select(int row) { m_nSelected = (row >= 0 && row < static_cast<int>(m_rows.size())) ? row : -1; }

    bool IsFull() const { return static_cast<int>(m_rows.size()) >= kSlots; }
    // The lowest slot whose stored text is empty, or -1.
    static int FirstFreeSlot();
    // Stores the sentence in the first free slot and selects its new row; false when none is free.
    bool Add(const QString& text);
    // Replaces the selected row's sentence; false when nothing is selected.
    bool ModifySelected(const QString& text);
    // Empties the selected row's slot; the row now at its place, or the new last row, is selected.
    bool DeleteSelected();

private:
    std::vector<Row> m_rows;
    int m_nSelected = -1;
};
