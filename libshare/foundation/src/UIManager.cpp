/*
 * Loads the colours and the video spacing of a skin and paints the application's panes with them.
 * InitWithStyle reads color_config.ini from the skin folder into m_colours, with built-in defaults
 * that depend on the style, so it has to run before the drawing methods. Those methods pick
 * colours by index and hand them to small helpers, which call the routines registered in
 * UIDrawRoutines and draw nothing where a routine is not set.
 */
#include "foundation/UIManager.h"

#include "foundation/ConfigLumivoINI.h"
#include "foundation/FileUtil.h"
#include "foundation/LangMgr.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIDrawRoutines.h"
#include "foundation/VersionsMgr.h"
#include "platform/Profile.h"

CUIManager g_UIManager;

// Each row holds an ini key and two defaults, one for style 2 and one for all other styles. Row i
// fills m_colours[i], so the rows must stay in the order of the indices that the drawing methods
// use; moving a row would silently swap colours. The brackets, as in "m_dwListHead[0]", are part
// of the key text. A missing row would leave an entry without a key.
const CUIManager::ColourEntry CUIManager::kColourTable[kColourKeyCount] = {
    {"m_dwRGBTreeCtrlBK", RGB(198, 225, 252), RGB(242, 245, 249)},
    {"m_dwRGBORVDlg", RGB(15, 76, 139), RGB(127, 127, 127)},
    {"m_dwRGBDlgTopTag[0]", RGB(133, 181, 227), RGB(230, 230, 230)},
    {"m_dwRGBDlgTopTag[1]", RGB(133, 181, 227), RGB(177, 177, 177)},
    {"m_dwRGBDlgTopTag[2]", RGB(15, 76, 139), RGB(112, 112, 112)},
    {"m_dwRGBDlgTopTag[3]", RGB(109, 169, 226), RGB(206, 206, 206)},
    {"m_dwRGBDlgPaneNav", RGB(133, 181, 227), RGB(222, 227, 233)},
    {"m_dwRGBDlgPaneDev[0]", RGB(180, 180, 180), RGB(180, 180, 180)},
    {"m_dwRGBDlgPaneDev[1]", RGB(133, 181, 227), RGB(222, 227, 233)},
    {"m_dwRGBPaneChannelGroup", RGB(133, 181, 227), RGB(222, 227, 233)},
    {"m_dwRGBDlgPaneMyMapInfo[0]", RGB(133, 181, 227), RGB(222, 227, 233)},
    {"m_dwRGBDlgPaneMyMapInfo[1]", RGB(133, 181, 227), RGB(255, 255, 255)},
    {"m_dwRGBDlgPaneMyMapInfo[2]", RGB(133, 181, 227), RGB(186, 186, 186)},
    {"m_dwRGBDlgPaneCam[0]", RGB(133, 181, 227), RGB(222, 227, 233)},
    {"m_dwRGBDlgPaneCam[1]", RGB(168, 168, 168), RGB(168, 168, 168)},
    {"m_dwRGBDlgBottom[0]", RGB(111, 177, 235), RGB(227, 227, 227)},
    {"m_dwRGBDlgBottom[1]", RGB(111, 177, 235), RGB(177, 177, 177)},
    {"m_dwRGBDlgBottom[2]", RGB(15, 76, 139), RGB(160, 156, 156)},
    {"m_dwRGBDlgPaneEvent", RGB(212, 242, 241), RGB(242, 245, 249)},
    {"m_dwRGBDlgPaneView[0]", RGB(109, 169, 226), RGB(242, 242, 242)},
    {"m_dwRGBDlgPaneView[1]", RGB(218, 230, 246), RGB(220, 220, 220)},
    {"m_dwRGBDlgPaneView[2]", RGB(206, 222, 237), RGB(254, 254, 254)},
    {"m_dwRGBDlgPaneView[3]", RGB(166, 166, 166), RGB(166, 166, 166)},
    {"m_dwRGBPVFramWnd", RGB(194, 194, 194), RGB(194, 194, 194)},
    {"m_dwRGBPVTitleWnd[0]", RGB(254, 255, 252), RGB(228, 228, 228)},
    {"m_dwRGBPVTitleWnd[1]", RGB(198, 225, 252), RGB(244, 244, 244)},
    {"m_dwRGBPVTitleWnd[2]", RGB(200, 0, 0), RGB(200, 0, 0)},
    {"m_dwRGBPVTitleWnd[3]", RGB(255, 0, 0), RGB(255, 0, 0)},
    {"m_dwRGBPVViewWnd[0]", RGB(254, 255, 252), RGB(228, 228, 228)},
    {"m_dwRGBPVViewWnd[1]", RGB(198, 225, 252), RGB(244, 244, 244)},
    {"m_dwRGBPVViewWnd[2]", RGB(200, 0, 0), RGB(200, 0, 0)},
    {"m_dwRGBPVViewWnd[3]", RGB(255, 0, 0), RGB(255, 0, 0)},
    {"m_dwRGBRecSearch", RGB(222, 227, 233), RGB(222, 227, 233)},
    {"m_dwRGBRecInfoBK", RGB(255, 255, 255), RGB(255, 255, 255)},
    {"m_dwRGBResSearch[0]", RGB(109, 169, 226), RGB(242, 242, 242)},
    {"m_dwRGBResSearch[1]", RGB(218, 230, 246), RGB(220, 220, 220)},
    {"m_dwRGBResSearch[2]", RGB(206, 222, 237), RGB(254, 254, 254)},
    {"m_dwRGBResSearch[3]", RGB(166, 166, 166), RGB(166, 166, 166)},
    {"m_dwRGBPlaybackSilderCtrl[0]", RGB(230, 230, 229), RGB(230, 230, 229)},
    {"m_dwRGBPlaybackSilderCtrl[1]", RGB(48, 48, 49), RGB(48, 48, 49)},
    {"m_dwRGBPlaybackSilderCtrl[2]", RGB(24, 116, 205), RGB(24, 116, 205)},
    {"m_dwRGBPlaybackBK", RGB(230, 230, 229), RGB(230, 230, 229)},
    {"m_dwRGBTopTagText", RGB(22, 111, 167), RGB(22, 111, 167)},
    {"m_dwListHead[0]", RGB(171, 173, 178), RGB(255, 255, 255)},
    {"m_dwListHead[1]", RGB(230, 233, 239), RGB(255, 255, 255)},
};

namespace {

// Used by DrawRecInfo; unlike the table's colours it has no ini key, so a skin cannot change it.
constexpr COLORREF kRecInfoFrame = RGB(210, 210, 210);
// Counted in UTF-16 units, after the name has been converted from UTF-8.
constexpr int kMaxNameChars = 258;

// The leading decimal number of a piece (blanks and a sign allowed before it, as atoi reads it); its low
// 8 bits.
BYTE ComponentOf(const QString& piece) {
    int i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
    bool bNegative = false;
    // The sign is consumed whether it is '+' or '-', but only '-' sets the flag.
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) bNegative = piece[i++] == '-';
    uint32_t value = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        value = value * 10u + static_cast<uint32_t>(piece[i].unicode() - '0');  // wraps; only 8 bits count
    }
    // Negation is modulo 2^32, so "-1" ends as 255. Likewise "300" ends as 44, and a piece without
    // digits as 0.
    if (bNegative) value = 0u - value;
    return static_cast<BYTE>(value & 0xFFu);
}

RECT ClientRect(HWND hWnd) {
    RECT rect;
    const UIDrawRoutines& draw = GetUIDrawRoutines();
    // A failed call may leave rect unset, so it is replaced with an empty one, which Gradient then
    // skips.
    if (draw.getClientRect == nullptr || !draw.getClientRect(hWnd, &rect)) rect = RECT{};
    return rect;
}

void Gradient(HDC hDC, const RECT& rect, COLORREF crTop, COLORREF crBottom) {
    // Empty or inverted rectangles are dropped here, so callers may pass bands computed from a
    // window of no size.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    if (auto pfn = GetUIDrawRoutines().gradientFillRect) pfn(hDC, rect, crTop, crBottom);
}

void Fill(HDC hDC, const RECT& rect, COLORREF cr) {
    if (auto pfn = GetUIDrawRoutines().fillSolidRect) pfn(hDC, rect, cr);
}

void FillWindow(HDC hDC, HWND hWnd, COLORREF cr) {
    // Only the window fill checks for a null handle; Frame passes its handle on as it is.
    if (hWnd == nullptr) return;
    if (auto pfn = GetUIDrawRoutines().fillWindowRect) pfn(hDC, hWnd, cr);
}

void Frame(HWND hWnd, HDC hDC, COLORREF cr) {
    // This routine takes the window first and the device context second, the reverse of
    // fillWindowRect.
    if (auto pfn = GetUIDrawRoutines().frameWindowRect) pfn(hWnd, hDC, cr);
}

void Line(HDC hDC, LONG x1, LONG y1, LONG x2, LONG y2, COLORREF cr) {
    if (auto pfn = GetUIDrawRoutines().drawLine) pfn(hDC, POINT{x1, y1}, POINT{x2, y2}, cr);
}

}  // namespace

void CUIManager::Init(const QString& skinFolder) {
    InitWithStyle(skinFolder, g_ConfigLumivoINI.GetUIStyle());
}

// Can be called again to switch skins, since every colour and the size are read anew.
void CUIManager::InitWithStyle(const QString& skinFolder, int nStyle) {
    m_skinFolder = skinFolder;
    // File names are appended directly to the folder, so it must end in a separator. An empty
    // folder is left alone, because adding '/' would turn it into the root; the ini name is then
    // relative.
    if (!m_skinFolder.isEmpty() && !m_skinFolder.endsWith('/') && !m_skinFolder.endsWith('\\')) m_skinFolder += '/';
    // Needs m_skinFolder to be set already, as do the colour loaders, because the ini path is
    // built from it.
    LoadSizes();
    // Only the value 2 selects the style 2 defaults; any other number, known or not, gets the
    // other set.
    if (nStyle == 2) {
        LoadColorsStyle2();
    } else {
        LoadColorsStyle1();
    }
}

void CUIManager::LoadSizes() {
    m_nVideoInterval = ReadSize("m_nSizeVideoInterval");
}

// The style affects only the defaults: a colour present in the skin's ini wins under either style.
void CUIManager::LoadColorsStyle2() {
    for (int i = 0; i < kColourKeyCount; ++i) m_colours[i] = ReadColor(kColourTable[i].key, kColourTable[i].crStyle2);
}

void CUIManager::LoadColorsStyle1() {
    for (int i = 0; i < kColourKeyCount; ++i) m_colours[i] = ReadColor(kColourTable[i].key, kColourTable[i].crOther);
}

// "15,76,139" gives red 15, green 76 and blue 139. Missing components stay 0, so "15,76" has no
// blue, and pieces after the third are ignored.
COLORREF CUIManager::ParseColour(const QString& text) {
    const QStringList pieces = text.split(',');
    BYTE rgb[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < pieces.size(); ++i) rgb[i] = ComponentOf(pieces[i]);
    return RGB(rgb[0], rgb[1], rgb[2]);
}

// The default is turned into text and goes through the same parser as a configured value. It
// applies when the lookup falls back to it, not when the text is malformed: a value such as "abc"
// is parsed as 0 and gives black.
COLORREF CUIManager::ReadColor(const char* key, COLORREF crDefault) const {
    const std::string defaultText = QStringLiteral("%1,%2,%3")
                                        .arg(GetRValue(crDefault))
                                        .arg(GetGValue(crDefault))
                                        .arg(GetBValue(crDefault))
                                        .toStdString();
    const std::string file = (m_skinFolder + QStringLiteral("color_config.ini")).toStdString();
    const std::string text = platform::ProfileGetString(file, "COLOR", key, defaultText);
    // At most 259 bytes of the value are parsed.
    return ParseColour(QString::fromUtf8(text.data(), static_cast<int>(std::min<size_t>(text.size(), 259))));
}

int CUIManager::ReadSize(const char* key) const {
    const std::string file = (m_skinFolder + QStringLiteral("color_config.ini")).toStdString();
    // The fallback is the video interval whatever key is asked for, so a second size would need a
    // default of its own.
    return platform::ProfileGetInt(file, "SIZE", key, kDefaultVideoInterval);
}

// Appends to items without clearing it, so the caller should pass an empty list if positions
// matter.
void CUIManager::FillStyleCombo(QStringList& items) const {
    const std::string file = (GetAppDir() + QStringLiteral("UIStyle.ini")).toStdString();
    // Without a configured count, one style is assumed.
    const int nCount = platform::ProfileGetInt(file, "CONFIG", "UI_COUNT", 1);
    // Languages count from 0 but the keys from 1, so language 0 reads "NAME1".
    const std::string nameKey = "NAME" + std::to_string(g_LangMgr.GetCurLang() + 1);
    for (int i = 1; i <= nCount; ++i) {
        const std::string name = platform::ProfileGetString(file, "STYLE" + std::to_string(i), nameKey, "");
        // One item is added for every i, even when no name is found, so in a list that began empty
        // item 0 belongs to section STYLE1, item 1 to STYLE2 and so on.
        items.append(QString::fromUtf8(name.data(), static_cast<int>(name.size())).left(kMaxNameChars));
    }
}

// Maps the two flags to an offset from 0 to 3: bSecond selects the upper pair, and within a pair
// bFirst selects the lower entry. For example, bFirst false with bSecond true gives 3.
int CUIManager::CellColourIndex(bool bFirst, bool bSecond) {
    if (!bSecond) return bFirst ? 0 : 1;
    return bFirst ? 2 : 3;
}

void CUIManager::FillMainBk(HDC hDC, const RECT& rect) const {
    // Equal end colours make the gradient a flat fill.
    Gradient(hDC, rect, m_colours[kORVDlg], m_colours[kORVDlg]);
}

void CUIManager::DrawTopTag(HWND hWnd, HDC hDC) const {
    const RECT rc = ClientRect(hWnd);
    Gradient(hDC, rc, m_colours[kDlgTopTag0], m_colours[kDlgTopTag1]);
    // The bottom edge of a client rectangle is exclusive, so bottom - 1 is its last row. The line
    // follows the gradient, which would otherwise cover it.
    Line(hDC, rc.left, rc.bottom - 1, rc.right, rc.bottom - 1, m_colours[kDlgTopTag2]);
    Line(hDC, rc.left, rc.bottom, rc.right, rc.bottom, m_colours[kDlgTopTag3]);
}

void CUIManager::FillPaneNav(HWND hWnd, HDC hDC) const {
    FillWindow(hDC, hWnd, m_colours[kDlgPaneNav]);
}

void CUIManager::DrawPaneDev(HWND hWnd, HDC hDC) const {
    FillWindow(hDC, hWnd, m_colours[kDlgPaneDev1]);
    // Drawn after the fill, which covers the whole window and would hide the frame.
    Frame(hWnd, hDC, m_colours[kDlgPaneDev0]);
}

void CUIManager::FillPaneChannelGroup(HWND hWnd, HDC hDC) const {
    FillWindow(hDC, hWnd, m_colours[kPaneChannelGroup]);
}

void CUIManager::DrawPaneMyMapInfo(HDC hDC, const RECT& rect) const {
    Line(hDC, rect.left, rect.top, rect.right, rect.top, m_colours[kDlgPaneMyMapInfo0]);
    // The band starts one row below the line and is always 31 rows high, whatever the height of
    // rect.
    Gradient(hDC, RECT{rect.left, rect.top + 1, rect.right, rect.top + 32}, m_colours[kDlgPaneMyMapInfo1],
             m_colours[kDlgPaneMyMapInfo2]);
}

void CUIManager::DrawPaneCam(HDC hDC, const RECT& rect) const {
    Fill(hDC, rect, m_colours[kDlgPaneCam0]);
    Line(hDC, rect.left, 21, rect.right, 21, m_colours[kDlgPaneCam1]);
}

void CUIManager::DrawDlgBottom(HDC hDC, const RECT& rect) const {
    Gradient(hDC, rect, m_colours[kDlgBottom0], m_colours[kDlgBottom1]);
    // Comes after the gradient, which also covers the top row.
    Line(hDC, rect.left, rect.top, rect.right, rect.top, m_colours[kDlgBottom2]);
}

void CUIManager::FillPaneEvent(HWND hWnd, HDC hDC) const {
    FillWindow(hDC, hWnd, m_colours[kDlgPaneEvent]);
}

// The background is filled in every case; the title band, its text and the line below are left out
// when the title is hidden or the layout is full screen.
void CUIManager::DrawPaneView(HDC hDC, const RECT& rect, bool bHideTitle, const QString& title) const {
    Fill(hDC, rect, m_colours[kDlgPaneView0]);
    if (bHideTitle || g_LayoutMgr.IsFullScreen()) return;
    // The bottom is exclusive: with rect.top at 100 the band covers rows 100 to 124, and the
    // closing line at 124 is drawn over its last row.
    const RECT band{rect.left, rect.top, rect.right, rect.top + 25};
    Gradient(hDC, band, m_colours[kDlgPaneView1], m_colours[kDlgPaneView2]);
    if (!title.isEmpty()) {
        // Both version checks must hold for the flag to be set; it is passed to the text routine
        // along with the title.
        const bool bWhite = g_VersionsMgr.IsClientBit18() != 0 && g_VersionsMgr.IsSubClientBit0() != 0;
        if (auto pfn = GetUIDrawRoutines().drawCentredText) pfn(hDC, band, title, bWhite);
    }
    Line(hDC, rect.left, rect.top + 24, rect.right, rect.top + 24, m_colours[kDlgPaneView3]);
}

void CUIManager::FillPVFrameWnd(HWND hWnd, HDC hDC) const {
    FillWindow(hDC, hWnd, m_colours[kPVFramWnd]);
}

void CUIManager::FillPVTitleWnd(HWND hWnd, HDC hDC, bool bFirst, bool bSecond) const {
    // Adding the offset relies on the four title colours standing next to each other, in the order
    // that CellColourIndex returns.
    FillWindow(hDC, hWnd, m_colours[kPVTitleWnd0 + CellColourIndex(bFirst, bSecond)]);
}

void CUIManager::FillPVViewWnd(HWND hWnd, HDC hDC, bool bFirst, bool bSecond) const {
    FillWindow(hDC, hWnd, GetPVViewWndColor(bFirst, bSecond));
}

void CUIManager::FillRecSearchBk(HWND hWnd, HDC hDC) const {
    FillWindow(hDC, hWnd, m_colours[kRecSearch]);
}

void CUIManager::DrawResSearch(HDC hDC, const RECT& rect) const {
    Fill(hDC, rect, m_colours[kResSearch0]);
    Gradient(hDC, RECT{rect.left, rect.top, rect.right, rect.top + 25}, m_colours[kResSearch1], m_colours[kResSearch2]);
    // Here the line lies just below the 25 rows of the band, not on its last row as in
    // DrawPaneView.
    Line(hDC, rect.left, rect.top + 25, rect.right, rect.top + 25, m_colours[kResSearch3]);
    // Must follow the gradient, which starts on this same row.
    Line(hDC, rect.left, rect.top, rect.right, rect.top, m_colours[kResSearch3]);
    Line(hDC, rect.left + 1, rect.top, rect.left + 1, rect.bottom, m_colours[kResSearch3]);
}

void CUIManager::FillPlaybackBk(HWND hWnd, HDC hDC) const {
    FillWindow(hDC, hWnd, m_colours[kPlaybackBK]);
}

void CUIManager::DrawRecInfo(HWND hWnd, HDC hDC) const {
    // Same background as FillRecInfoBk; the frame has to be painted after it to stay visible.
    FillWindow(hDC, hWnd, m_colours[kRecInfoBK]);
    Frame(hWnd, hDC, kRecInfoFrame);
}

void CUIManager::FillRecInfoBk(HWND hWnd, HDC hDC) const {
    FillWindow(hDC, hWnd, m_colours[kRecInfoBK]);
}
