#pragma once

#include <QString>
#include <QStringList>

#include "foundation/StaticObject.h"
#include "platform/WinTypes.h"

// Colours of the main window's own-drawn surfaces, read once at start-up from [COLOR] of the current skin's
// "color_config.ini" ("r,g,b"), each with a built-in default per skin style (style 2 of "UIStyle.ini", or any
// other), plus the video cell gap [SIZE] "m_nSizeVideoInterval" (default 8). Painting goes through the
// controls' drawing routines (UIDrawRoutines.h). UI thread only; Init runs before any window exists.
class CUIManager : public CStaticObject<CUIManager> {
public:
    // One entry per colour key, in the order of the key table.
    enum ColourKey {
        kTreeCtrlBK,
        kORVDlg,
        kDlgTopTag0,
        kDlgTopTag1,
        kDlgTopTag2,
        kDlgTopTag3,
        kDlgPaneNav,
        kDlgPaneDev0,
        kDlgPaneDev1,
        kPaneChannelGroup,
        kDlgPaneMyMapInfo0,
        kDlgPaneMyMapInfo1,
        kDlgPaneMyMapInfo2,
        kDlgPaneCam0,
        kDlgPaneCam1,
        kDlgBottom0,
        kDlgBottom1,
        kDlgBottom2,
        kDlgPaneEvent,
        kDlgPaneView0,
        kDlgPaneView1,
        kDlgPaneView2,
        kDlgPaneView3,
        kPVFramWnd,
        kPVTitleWnd0,
        kPVTitleWnd1,
        kPVTitleWnd2,
        kPVTitleWnd3,
        kPVViewWnd0,
        kPVViewWnd1,
        kPVViewWnd2,
        kPVViewWnd3,
        kRecSearch,
        kRecInfoBK,
        kResSearch0,
        kResSearch1,
        kResSearch2,
        kResSearch3,
        kPlaybackSilderCtrl0,
        kPlaybackSilderCtrl1,
        kPlaybackSilderCtrl2,
        kPlaybackBK,
        kTopTagText,
        kListHead0,
        kListHead1,
        kColourKeyCount
    };

    struct ColourEntry {
        const char* key;    // key in [COLOR]
        COLORREF crStyle2;  // default with style 2
        COLORREF crOther;   // default with any other style
    };
    // The key table with both default columns.
    static const ColourEntry kColourTable[kColourKeyCount];

    static constexpr int kDefaultVideoInterval = 8;

    CUIManager() = default;
    ~CUIManager() override = default;

    // Stores the skin folder (with trailing separator), reads the sizes, then every colour with the defaults
    // of the style that "UIStyle.ini" names (style 2, or any other).
    void Init(const QString& skinFolder);
    // The same with the style given (tests, and the start-up when it already knows it).
    void InitWithStyle(const QString& skinFolder, int nStyle);

    // [COLOR] key of "color_config.ini" in the skin folder: up to three comma-separated numbers read by their
    // leading decimal digits (so 12.9 reads 12), missing ones 0, further ones ignored, each kept to its low
    // 8 bits; the default when the key or the file is missing.
    COLORREF ReadColor(const char* key, COLORREF crDefault) const;
    // Parses a colour text as ReadColor does.
    static COLORREF ParseColour(const QString& text);
    // [SIZE] key as an integer, default 8.
    int ReadSize(const char* key) const;
    // The skin names offered by the settings dialog: for i = 1 .. [CONFIG] "UI_COUNT" (default 1) of
    // "UIStyle.ini" in the program folder, [STYLE<i>] "NAME<current language + 1>" (default empty).
    void FillStyleCombo(QStringList& items) const;

    COLORREF GetColour(ColourKey key) const { return m_colours[key]; }
    COLORREF GetTreeCtrlBkColor() const { return m_colours[kTreeCtrlBK]; }
    COLORREF GetPaneEventColor() const { return m_colours[kDlgPaneEvent]; }
    COLORREF GetRecSearchColor() const { return m_colours[kRecSearch]; }
    COLORREF GetPVViewWndColor(bool bFirst, bool bSecond) const {
        return m_colours[kPVViewWnd0 + CellColourIndex(bFirst, bSecond)];
    }
    COLORREF GetPlaybackSliderColor0() const { return m_colours[kPlaybackSilderCtrl0]; }
    COLORREF GetPlaybackSliderColor1() const { return m_colours[kPlaybackSilderCtrl1]; }
    COLORREF GetPlaybackSliderColor2() const { return m_colours[kPlaybackSilderCtrl2]; }
    COLORREF GetTopTagTextColor() const { return m_colours[kTopTagText]; }
    COLORREF GetListHeadColor0() const { return m_colours[kListHead0]; }
    COLORREF GetListHeadColor1() const { return m_colours[kListHead1]; }
    int GetVideoInterval() const { return m_nVideoInterval; }
    QString GetSkinFolder() const { return m_skinFolder; }

    // Index 0..3 of a preview cell's colour pair: second flag clear → 0 (first set) or 1; set → 2 or 3.
    static int CellColourIndex(bool bFirst, bool bSecond);

    // Painting: each draws one kind of surface over a rectangle or a window's client rectangle.
    void FillMainBk(HDC hDC, const RECT& rect) const;
    void DrawTopTag(HWND hWnd, HDC hDC) const;
    void FillPaneNav(HWND hWnd, HDC hDC) const;
    void DrawPaneDev(HWND hWnd, HDC hDC) const;
    void FillPaneChannelGroup(HWND hWnd, HDC hDC) const;
    void DrawPaneMyMapInfo(HDC hDC, const RECT& rect) const;
    // The line lies at row 21 of the device context, whatever the rectangle's top.
    void DrawPaneCam(HDC hDC, const RECT& rect) const;
    void DrawDlgBottom(HDC hDC, const RECT& rect) const;
    void FillPaneEvent(HWND hWnd, HDC hDC) const;
    // The title band is left out when bHideTitle is set or the main window is in full screen.
    void DrawPaneView(HDC hDC, const RECT& rect, bool bHideTitle, const QString& title) const;
    void FillPVFrameWnd(HWND hWnd, HDC hDC) const;
    void FillPVTitleWnd(HWND hWnd, HDC hDC, bool bFirst, bool bSecond) const;
    void FillPVViewWnd(HWND hWnd, HDC hDC, bool bFirst, bool bSecond) const;
    void FillRecSearchBk(HWND hWnd, HDC hDC) const;
    void DrawResSearch(HDC hDC, const RECT& rect) const;
    void FillPlaybackBk(HWND hWnd, HDC hDC) const;
    void DrawRecInfo(HWND hWnd, HDC hDC) const;
    void FillRecInfoBk(HWND hWnd, HDC hDC) const;

private:
    void LoadSizes();
    void LoadColorsStyle2();
    void LoadColorsStyle1();

    QString m_skinFolder;
    COLORREF m_colours[kColourKeyCount] = {};
    int m_nVideoInterval = kDefaultVideoInterval;
};

// The one colour manager of the program, built with the static start-up.
extern CUIManager g_UIManager;
