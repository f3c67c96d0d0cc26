/*
 * Keeps the settings that the controls share: skin folder and style, pop-up colours, text sources,
 * the message box hook and the main window. Each has a default that applies until a setter
 * replaces it. The pop-up colours are read on first use and cached; changing the folder, style or
 * colour reader empties that cache. Text and message hooks are copied under g_lock and called
 * after it is released, but the colour reader runs while the lock is held.
 */
#include "controls/ControlsEnv.h"

#include <QStringList>

#include <map>
#include <mutex>
#include <optional>

#include "controls/DlgMsgTip.h"
#include "foundation/Language.h"
#include "foundation/PathManager.h"
#include "foundation/VersionsMgr.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

namespace controls {

namespace {

// All of this is read and set on the UI thread; the lock only keeps a stray worker from tearing it.
std::mutex g_lock;
QString g_skinFolder;  // guarded by g_lock; empty: the path manager's
// Empty means the path manager's style number is used.
std::optional<int> g_style;
// The cache behind GetPopupColors; empty means the colours must be read again.
std::optional<PopupColors> g_colors;
PopupColorReader g_colorReader;
std::function<QString(int)> g_langSource;
// Empty means that LangText asks CLanguage::Text.
std::optional<int> g_builtinLanguage;
std::function<int(int, const QString&)> g_msgTipHook;
std::function<QString(int)> g_resultTextSource;
HWND g_mainWindow = nullptr;

// The caller must already hold g_lock. The mutex is not recursive, so calling SkinStyle from
// locked code instead would block.
int ReadStyleLocked() {
    return g_style ? *g_style : g_PathManager.GetStyleNumber();
}

QString SkinFolderLocked() {
    return g_skinFolder.isEmpty() ? GetSkinFolder() : g_skinFolder;
}

COLORREF ReadColor(const QString& file, const char* key, COLORREF fallback) {
    // The fallback is written in the file's own "r,g,b" form, so a missing key goes through the
    // same parser as a real value.
    const std::string defaultText = std::to_string(GetRValue(fallback)) + "," + std::to_string(GetGValue(fallback)) +
                                    "," + std::to_string(GetBValue(fallback));
    const std::string text = platform::ProfileGetString(file.toStdString(), "COLOR", key, defaultText).substr(0, 259);
    return ParseColorText(QString::fromStdString(text));
}

// The language file shipped beside the program (0 English, 1 Simplified Chinese), read once.
QString ShippedText(int language, int id) {
    static CLanguage english;
    static CLanguage chinese;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString folder = QString::fromStdString(platform::ModuleFolder()) + "Language/";
        english.SetLangFile(folder + "english");
        chinese.SetLangFile(folder + "chinese");
    });
    // Language 1 is Chinese; any other number gives English.
    return (language == 1 ? chinese : english).GetString(static_cast<uint32_t>(id));
}

}  // namespace

QString SkinFolder() {
    std::lock_guard<std::mutex> guard(g_lock);
    return SkinFolderLocked();
}

QString SkinFile(const QString& name) {
    return SkinFolder() + name;
}

void SetSkinFolder(const QString& folder) {
    std::lock_guard<std::mutex> guard(g_lock);
    // A trailing slash is added because file names are appended directly. An empty folder stays
    // empty and brings back the path manager's.
    g_skinFolder = folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
    // The cached colours belong to the old folder.
    g_colors.reset();
}

int SkinStyle() {
    std::lock_guard<std::mutex> guard(g_lock);
    return ReadStyleLocked();
}

void SetSkinStyle(int style) {
    std::lock_guard<std::mutex> guard(g_lock);
    // A negative style removes the override.
    if (style < 0) {
        g_style.reset();
    } else {
        g_style = style;
    }
    g_colors.reset();
}

// Reads up to three comma-separated numbers; missing pieces count as 0. Only the low byte of each
// is kept, so "300,-1,12.5" becomes 44, 255 and 12.
COLORREF ParseColorText(const QString& text) {
    int parts[3] = {0, 0, 0};
    const QStringList pieces = text.split(',');
    for (int i = 0; i < 3 && i < pieces.size(); ++i) {
        // Leading decimal number of the piece; a fraction and anything after it are dropped.
        const QString piece = pieces[i].trimmed();
        int value = 0;
        int at = 0;
        bool negative = false;
        if (at < piece.size() && (piece[at] == '-' || piece[at] == '+')) negative = piece[at++] == '-';
        // Stopping once the value reaches 100000 keeps long digit strings from overflowing the
        // int: "1234567" ends as 123456.
        while (at < piece.size() && piece[at].isDigit() && value < 100000)
            value = value * 10 + piece[at++].digitValue();
        parts[i] = negative ? -value : value;
    }
    return RGB(static_cast<BYTE>(parts[0] & 0xFF), static_cast<BYTE>(parts[1] & 0xFF),
               static_cast<BYTE>(parts[2] & 0xFF));
}

// Tries the reader first, then the path manager, then color_config.ini. The result refers to the
// cache itself, so copy what must outlast the next change of folder, style or reader.
const PopupColors& GetPopupColors() {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_colors && g_colorReader)
        g_colors = g_colorReader(SkinFolderLocked() + "color_config.ini", ReadStyleLocked());
    // The path manager's colours fit only its own skin, so any override of folder or style goes to
    // the file instead.
    if (!g_colors && g_skinFolder.isEmpty() && !g_style) {
        // The program's own skin: the path manager read its colours at start-up.
        PopupColors c;
        c.title[0] = g_PathManager.GetPopupTitleTop(false);
        c.title[1] = g_PathManager.GetPopupTitleBottom(false);
        c.title[2] = g_PathManager.GetPopupTitleTextColor();
        c.bottom[0] = g_PathManager.GetPopupTitleTop(true);
        c.bottom[1] = g_PathManager.GetPopupTitleBottom(true);
        c.base = g_PathManager.GetPopupBaseColor();
        c.flatDesign = static_cast<int>(g_PathManager.GetFlatDesign());
        g_colors = c;
    }
    if (!g_colors) {
        const QString file = SkinFolderLocked() + "color_config.ini";
        // Style 2 changes the fallbacks for the title's first colour and the base, not the values
        // found in the file.
        const bool blue = ReadStyleLocked() == 2;
        PopupColors c;
        c.title[0] = ReadColor(file, "m_dwRGBWndPopoTitle[0]", blue ? RGB(133, 181, 227) : RGB(180, 180, 180));
        c.title[1] = ReadColor(file, "m_dwRGBWndPopoTitle[1]", RGB(255, 255, 255));
        c.title[2] = ReadColor(file, "m_dwRGBWndPopoTitle[2]", RGB(60, 60, 60));
        c.bottom[0] = ReadColor(file, "m_dwRGBWndPopoBottom[0]", RGB(255, 255, 255));
        c.bottom[1] = ReadColor(file, "m_dwRGBWndPopoBottom[1]", RGB(180, 180, 180));
        // A plain number parses as the red part, which is the lowest byte of a COLORREF, so "1"
        // reads back as 1.
        c.flatDesign = static_cast<int>(ReadColor(file, "m_nFlatDesign", 0));
        c.base = ReadColor(file, "m_dwRGBDlgPopupBase", blue ? RGB(15, 76, 139) : RGB(127, 127, 127));
        g_colors = c;
    }
    return *g_colors;
}

void SetPopupColorReader(PopupColorReader reader) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_colorReader = std::move(reader);
    g_colors.reset();
}

COLORREF ReadSkinColor(const QString& colorFile, const char* key, COLORREF fallback) {
    return ReadColor(colorFile, key, fallback);
}

// A source that has been set wins, then the built-in language if one is chosen, otherwise
// CLanguage::Text.
QString LangText(int id) {
    std::function<QString(int)> source;
    std::optional<int> language;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        source = g_langSource;
        language = g_builtinLanguage;
    }
    // Called without the lock, so the source may itself use functions of this module.
    if (source) return source(id);
    if (!language) return CLanguage::Text(static_cast<uint32_t>(id));
    return ShippedText(*language, id);
}

void SetLangSource(std::function<QString(int)> source) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_langSource = std::move(source);
}

void SetBuiltinLanguage(int language) {
    std::lock_guard<std::mutex> guard(g_lock);
    // A negative number turns the built-in choice off again.
    if (language < 0) {
        g_builtinLanguage.reset();
    } else {
        g_builtinLanguage = language;
    }
}

bool IsClientBit18() {
    return g_VersionsMgr.IsClientBit18() != 0;
}

bool IsSubClientBit0() {
    return g_VersionsMgr.IsSubClientBit0() != 0;
}

int ShowMsgTip(int type, const QString& text) {
    std::function<int(int, const QString&)> hook;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        hook = g_msgTipHook;
    }
    // A hook replaces the dialog completely, and its result is returned as the user's answer.
    // Without one, this waits until the modal dialog closes.
    if (hook) return hook(type, text);
    CDlgMsgTip tip(static_cast<MsgTipType>(type), nullptr);
    tip.SetMessage(text, QString());
    return tip.DoModal();
}

int ShowMsgTipById(int type, int textId) {
    return ShowMsgTip(type, LangText(textId));
}

void SetMsgTipHook(std::function<int(int, const QString&)> hook) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_msgTipHook = std::move(hook);
}

HWND MainWindow() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_mainWindow;
}

void SetMainWindow(HWND window) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_mainWindow = window;
}

QString FormatResultMessage(int code) {
    std::function<QString(int)> source;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        source = g_resultTextSource;
    }
    // Without a source, the message is text 10525 followed by the code in decimal.
    return source ? source(code) : LangText(LangId(10525)) + QString::number(code);
}

void SetResultTextSource(std::function<QString(int)> source) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_resultTextSource = std::move(source);
}

}  // namespace controls
