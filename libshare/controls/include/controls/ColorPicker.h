#pragma once

// A button showing a colour swatch with a small drop arrow; pressing it opens the palette (CColorPalette),
// dragging picks a cell or any pixel of the screen, and a small button in the palette opens the system
// colour dialog. The chosen colour reaches the parent as a posted button click (WM_COMMAND, BN_CLICKED) and
// a buddy window shows it as six hexadecimal digits. UI thread only.

#include <QAbstractButton>
#include <QPointer>

#include "platform/WinTypes.h"

class CColorPalette;

class CColorPicker : public QAbstractButton {
    Q_OBJECT
public:
    explicit CColorPicker(QWidget* parent = nullptr);
    ~CColorPicker() override;

    COLORREF GetColor() const { return m_crColor; }
    // Stores the colour, posts the click to the parent (also when it did not change), updates the buddy.
    void SetColor(COLORREF colour);
    QString GetColorText() const;
    bool IsPaletteOpen() const { return m_bPaletteOpen; }
    CColorPalette* Palette() const { return m_palette; }

    // Where the palette's choice arrives (posted as WM_LBUTTONUP with the colour); ignored while no palette
    // is open.
    void OnPaletteChoice(COLORREF colour);
    // The palette went away without a choice (a press elsewhere).
    void OnPaletteClosed();

    HWND m_hBuddy = nullptr;

protected:
    // Runs the colour dialog; the chosen colour, or nothing when cancelled.
    virtual bool RunColourDialog(COLORREF* colour);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;

private:
    bool OpenPalette();
    void ClosePalette();

    COLORREF m_crColor = 255;
    QPointer<CColorPalette> m_palette;
    bool m_bPaletteOpen = false;
};
