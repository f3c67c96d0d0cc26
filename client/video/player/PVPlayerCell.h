#pragma once

// What a player needs of the cell that owns it (CPVFrameWnd implements it). Every call comes on the UI
// thread: a player on a stream or polling thread posts its text changes to the cell window instead
// (WM_PV_CELL_TEXT), which the cell hands to ApplyPostedCellText.

#include <QString>

#include "platform/WinTypes.h"

class IPVPlayerCell {
public:
    virtual ~IPVPlayerCell() = default;

    // The cell's window: target of WM_PV_PLAYER_MSG and WM_PV_CELL_TEXT.
    virtual HWND GetCellWindow() const = 0;
    // The video surface the decoder presents on.
    virtual HWND GetVideoWindow() const = 0;
    virtual void SetCellTitle(const QString& title) = 0;
    virtual void SetSurfaceText(const QString& text) = 0;
    virtual QString GetSurfaceText() const = 0;
    // The cell's index in its grid (0-based), the grid's view number (1 to 4) and pane mode (0 = preview grid).
    virtual int GetCellIndex() const = 0;
    virtual int GetViewNumber() const = 0;
    virtual int GetPaneMode() const = 0;
};

// What a posted cell text changes.
enum class PVCellTextKind { None, Title, Surface, ClearSurface };

struct PVCellText {
    PVCellTextKind kind = PVCellTextKind::None;
    QString text;
};

// Applies a change to the cell now: Title sets the title, Surface the surface text, ClearSurface empties the
// surface text when it is not empty already.
void ApplyCellText(IPVPlayerCell& cell, PVCellTextKind kind, const QString& text);
// Handles WM_PV_CELL_TEXT: takes ownership of the PVCellText in lParam and applies it.
void ApplyPostedCellText(IPVPlayerCell& cell, WPARAM wParam, LPARAM lParam);
// Frees the payload of a WM_PV_CELL_TEXT that never reached its cell (the cell registers it as the discard).
void DiscardPostedCellText(WPARAM wParam, LPARAM lParam);
