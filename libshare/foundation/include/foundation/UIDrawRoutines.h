#pragma once

#include <QString>

#include "platform/WinTypes.h"

// The drawing routines of the custom controls that the foundation's colour code paints with. The controls
// library installs them at start-up (the foundation links no widget code); until then painting does
// nothing. Every routine draws on the device context the caller passes; coordinates are the context's.
struct UIDrawRoutines {
    // Vertical two-colour gradient, the top edge in the first colour; nothing for a null context or an empty
    // rectangle.
    void (*gradientFillRect)(HDC hDC, const RECT& rect, COLORREF crTop, COLORREF crBottom) = nullptr;
    void (*fillSolidRect)(HDC hDC, const RECT& rect, COLORREF cr) = nullptr;
    // Solid fill of the window's client rectangle; nothing for no window.
    void (*fillWindowRect)(HDC hDC, HWND hWnd, COLORREF cr) = nullptr;
    // One-pixel frame along the window's client rectangle.
    void (*frameWindowRect)(HWND hWnd, HDC hDC, COLORREF cr) = nullptr;
    // One-pixel line from the first point towards the second; the end point itself is not drawn.
    void (*drawLine)(HDC hDC, POINT from, POINT to, COLORREF cr) = nullptr;
    // The window's client rectangle (top-left 0, 0); false when there is no such window.
    bool (*getClientRect)(HWND hWnd, RECT* pRect) = nullptr;
    // One line of text in the shared normal UI font, transparent background, centred in the rectangle; in
    // white when bWhite, else in the context's current text colour.
    void (*drawCentredText)(HDC hDC, const RECT& rect, const QString& text, bool bWhite) = nullptr;
};

void SetUIDrawRoutines(const UIDrawRoutines& routines);
const UIDrawRoutines& GetUIDrawRoutines();
