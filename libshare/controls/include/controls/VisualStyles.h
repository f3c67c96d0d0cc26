#pragma once

// The visual-styles wrapper. There is no theme library on this platform, so every operation gives the
// result it gives without the library (no theme handle, E_FAIL, 0), UseVisualStyles answers 0, and the
// controls draw their classic look with the Qt style.

#include <QString>

#include "platform/WinTypes.h"

using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
struct HTHEME__;
using HTHEME = HTHEME__*;

class CVisualStyles {
public:
    HTHEME OpenThemeData(HWND window, const QString& classList);
    HRESULT CloseThemeData(HTHEME theme);
    HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
    HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* colour);
    BOOL IsAppThemed();
    HRESULT GetCurrentThemeName(QString* themeFile, QString* colourName, QString* sizeName);
    // Whether the owner-drawn combo box and its drop window draw in the visual style: never here.
    static BOOL UseVisualStyles();
};

extern CVisualStyles g_VisualStyles;
