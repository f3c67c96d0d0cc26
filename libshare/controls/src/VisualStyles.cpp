/*
 * Answers every theme call as a system without visual styles would: the handle is null, the yes/no
 * questions give 0, and the rest return E_FAIL with their output parameters left unwritten.
 */
#include "controls/VisualStyles.h"

CVisualStyles g_VisualStyles;

HTHEME CVisualStyles::OpenThemeData(HWND, const QString&) {
    return nullptr;
}

HRESULT CVisualStyles::CloseThemeData(HTHEME) {
    return E_FAIL;
}

HRESULT CVisualStyles::DrawThemeBackground(HTHEME, HDC, int, int, const RECT*, const RECT*) {
    return E_FAIL;
}

HRESULT CVisualStyles::GetThemeColor(HTHEME, int, int, int, COLORREF*) {
    return E_FAIL;
}

BOOL CVisualStyles::IsAppThemed() {
    return 0;
}

HRESULT CVisualStyles::GetCurrentThemeName(QString*, QString*, QString*) {
    return E_FAIL;
}

BOOL CVisualStyles::UseVisualStyles() {
    return 0;
}
