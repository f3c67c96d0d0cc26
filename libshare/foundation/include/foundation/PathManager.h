#pragma once

#include <QString>

#include "foundation/StaticObject.h"
#include "platform/WinTypes.h"

// Settles, before anything else is built, which skin the client shows and where its files lie, and holds
// the colours of the skinned popup windows. "UIStyle.ini" beside the program: [CONFIG] UI_STYLE (default 0
// here) selects section STYLE<n>, whose FOLDER (default "Default") names the skin folder under "Theme/".
// Colours come from [COLOR] of the skin's "color_config.ini" as "r,g,b". Built once; a changed style takes
// effect at the next start. Read without a lock.
class CPathManager : public CStaticObject<CPathManager> {
public:
    // Init and LoadPopupColors over the program folder.
    CPathManager();

    // Settles the folders from appDir (with trailing '/'); the constructor uses GetAppDir.
    void Init(const QString& appDir);
    void LoadPopupColors();
    // [CONFIG] UI_STYLE of "UIStyle.ini" in the program folder, default 0, read at each call.
    int GetStyle() const;
    // [COLOR] key of the skin's "color_config.ini": up to three comma-separated decimal numbers (fractions
    // dropped, blanks allowed, missing ones 0, each cut to its low 8 bits); the default when key or file is
    // missing.
    COLORREF ReadColor(const char* key, COLORREF crDefault) const;

    QString GetSkinFolder() const { return m_skinFolder; }
    QString GetCommonFolder() const { return m_commonFolder; }
    QString GetLogoFolder() const { return m_logoFolder; }
    int GetStyleNumber() const { return m_nStyle; }

    // Fills the rectangle with the vertical gradient of the popup title bar (bBottomStrip 0) or of the bottom
    // strip, top colour first, through the drawing routines of the controls; an empty rectangle draws nothing.
    void DrawPopupTitle(HDC hDC, const RECT& rect, BOOL bBottomStrip) const;
    // Fills the rectangle with the popup base colour.
    void FillPopupBase(HDC hDC, const RECT& rect) const;

    // Popup colours; the controls draw the title gradient (top, bottom) and the base fill with them.
    COLORREF GetPopupTitleTop(bool bBottomStrip) const {
        return bBottomStrip ? m_dwRGBWndPopoBottom[0] : m_dwRGBWndPopoTitle[0];
    }
    COLORREF GetPopupTitleBottom(bool bBottomStrip) const {
        return bBottomStrip ? m_dwRGBWndPopoBottom[1] : m_dwRGBWndPopoTitle[1];
    }
    COLORREF GetPopupBaseColor() const { return m_dwRGBDlgPopupBase; }
    COLORREF GetPopupTitleTextColor() const { return m_dwRGBWndPopoTitle[2]; }
    // 0: popup windows get rounded corners; anything else: square corners.
    COLORREF GetFlatDesign() const { return m_nFlatDesign; }

private:
    QString m_appDir;
    QString m_skinFolder;
    QString m_commonFolder;
    QString m_logoFolder;
    int m_nStyle = 0;
    COLORREF m_dwRGBWndPopoTitle[3] = {};
    COLORREF m_dwRGBWndPopoBottom[2] = {};
    COLORREF m_dwRGBDlgPopupBase = 0;
    COLORREF m_nFlatDesign = 0;
};

extern CPathManager g_PathManager;

// The current skin folder with a trailing '/': windows build skin image paths on it.
QString GetSkinFolder();
