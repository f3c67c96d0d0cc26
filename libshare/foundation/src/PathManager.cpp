/*
 * Resolves the theme folders from the style number in UIStyle.ini and supplies the colors and
 * drawing of popup windows. Init turns the number into a skin folder, and LoadPopupColors then
 * reads that skin's color_config.ini with defaults that depend on the style. The drawing methods
 * go through the table of GetUIDrawRoutines and draw nothing when the routine they need is not
 * set.
 */
#include "foundation/PathManager.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdlib>

#include "foundation/FileUtil.h"
#include "foundation/LogWriter.h"
#include "foundation/UIDrawRoutines.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

QString GetSkinFolder() {
    return g_PathManager.GetSkinFolder();
}

CPathManager::CPathManager() {
    // Init goes first: the colors are read from the skin folder and depend on the style it sets. A
    // later call to Init alone leaves the old colors in place.
    Init(GetAppDir());
    LoadPopupColors();
}

void CPathManager::Init(const QString& appDir) {
    // File and folder names are appended directly, so appDir has to end with a separator. It is
    // stored first because GetStyle reads it.
    m_appDir = appDir;
    m_nStyle = GetStyle();
    const std::string ini = (m_appDir + QStringLiteral("UIStyle.ini")).toStdString();
    // Style 2 takes FOLDER from section STYLE2; a missing section or key gives "Default".
    std::string folder = platform::ProfileGetString(ini, "STYLE" + std::to_string(m_nStyle), "FOLDER", "Default");
    if (folder.size() > 258) folder.resize(258);
    // One folder under "Theme": a name with separators or ".." cannot point elsewhere.
    folder = platform::SafeNameComponent(folder);
    m_skinFolder = m_appDir + QStringLiteral("Theme/") + QString::fromUtf8(folder.c_str()) + u'/';
    // A skin that is not there would leave every window without its pictures: the default skin stands in.
    if (!QFileInfo(m_skinFolder).isDir()) {
        const QString fallback = m_appDir + QStringLiteral("Theme/Default/");
        if (CLogWriter* log = CLogWriter::GetInstance())
            log->Print(2, "skin folder %s (style %d) does not exist: the default skin is shown",
                       qPrintable(m_skinFolder.left(300)), m_nStyle);
        m_skinFolder = fallback;
    }
    m_commonFolder = m_appDir + QStringLiteral("Theme/Common/");
    m_logoFolder = m_appDir + QStringLiteral("Theme/Logo/");
}

int CPathManager::GetStyle() const {
    return platform::ProfileGetInt((m_appDir + QStringLiteral("UIStyle.ini")).toStdString(), "CONFIG", "UI_STYLE", 0);
}

COLORREF CPathManager::ReadColor(const char* key, COLORREF crDefault) const {
    char defaultText[48];
    // The default is written as text so that it passes through the same parsing as a configured
    // value.
    std::snprintf(defaultText, sizeof(defaultText), "%d,%d,%d", GetRValue(crDefault), GetGValue(crDefault),
                  GetBValue(crDefault));
    std::string text = platform::ProfileGetString((m_skinFolder + QStringLiteral("color_config.ini")).toStdString(),
                                                  "COLOR", key, defaultText);
    if (text.size() > 259) text.resize(259);
    unsigned rgb[3] = {0, 0, 0};
    size_t nStart = 0;
    // Parts that are missing stay 0: for "10,20" the second part ends at 5, nStart becomes 6,
    // beyond the text, and blue remains 0.
    for (int i = 0; i < 3 && nStart <= text.size(); ++i) {
        size_t nEnd = text.find(',', nStart);
        if (nEnd == std::string::npos) nEnd = text.size();
        const std::string piece = text.substr(nStart, nEnd - nStart);
        // Only the low byte is kept, so 300 becomes 44 and -1 becomes 255. Text that is not a
        // number gives 0.
        rgb[i] = static_cast<unsigned>(std::strtoll(piece.c_str(), nullptr, 10)) & 0xFFu;
        nStart = nEnd + 1;
    }
    return RGB(static_cast<BYTE>(rgb[0]), static_cast<BYTE>(rgb[1]), static_cast<BYTE>(rgb[2]));
}

void CPathManager::LoadPopupColors() {
    // Style 2 differs only in the defaults of the first title color and the dialog base; a value
    // in the skin's file takes precedence over either.
    const bool b2 = m_nStyle == 2;
    m_dwRGBWndPopoTitle[0] = ReadColor("m_dwRGBWndPopoTitle[0]", b2 ? RGB(133, 181, 227) : RGB(180, 180, 180));
    m_dwRGBWndPopoTitle[1] = ReadColor("m_dwRGBWndPopoTitle[1]", RGB(255, 255, 255));
    m_dwRGBWndPopoTitle[2] = ReadColor("m_dwRGBWndPopoTitle[2]", RGB(60, 60, 60));
    m_dwRGBWndPopoBottom[0] = ReadColor("m_dwRGBWndPopoBottom[0]", RGB(255, 255, 255));
    m_dwRGBWndPopoBottom[1] = ReadColor("m_dwRGBWndPopoBottom[1]", RGB(180, 180, 180));
    // Read in the same three-part form as a color. Red is the low byte, so "1,0,0" yields the
    // number 1.
    m_nFlatDesign = ReadColor("m_nFlatDesign", RGB(0, 0, 0));
    m_dwRGBDlgPopupBase = ReadColor("m_dwRGBDlgPopupBase", b2 ? RGB(15, 76, 139) : RGB(127, 127, 127));
}

void CPathManager::DrawPopupTitle(HDC hDC, const RECT& rect, BOOL bBottomStrip) const {
    // An empty or inverted rectangle is dropped before the gradient routine sees it.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    const UIDrawRoutines& draw = GetUIDrawRoutines();
    if (draw.gradientFillRect != nullptr)
        draw.gradientFillRect(hDC, rect, GetPopupTitleTop(bBottomStrip != 0), GetPopupTitleBottom(bBottomStrip != 0));
}

void CPathManager::FillPopupBase(HDC hDC, const RECT& rect) const {
    const UIDrawRoutines& draw = GetUIDrawRoutines();
    if (draw.fillSolidRect != nullptr) draw.fillSolidRect(hDC, rect, m_dwRGBDlgPopupBase);
}
