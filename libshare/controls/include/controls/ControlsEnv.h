#pragma once

// What the controls take from the rest of the program, each behind one function: the skin folder and
// popup colours of the path manager, language texts, the customer-build bits, the message tip of the
// shell helpers and the text of a result code. Until the providing modules exist these read the same
// files themselves or use built-in defaults; tests and the gallery set them directly.

#include <QString>

#include <functional>

#include "platform/WinTypes.h"

namespace controls {

// The current skin folder with a trailing '/': the program folder + "Theme/" + the folder named by
// UIStyle.ini ([CONFIG] UI_STYLE selects section "STYLE%d", key FOLDER, default "Default").
QString SkinFolder();
// Skin folder + file name.
QString SkinFile(const QString& name);
// Replaces the skin folder (and re-reads the popup colours); an empty text returns to the program's own.
void SetSkinFolder(const QString& folder);
// The style number the popup colour defaults depend on (2 = the blue style).
int SkinStyle();
void SetSkinStyle(int style);

// Popup-window colours of the skin (section COLOR of the skin's color_config.ini).
struct PopupColors {
    COLORREF title[3] = {RGB(180, 180, 180), RGB(255, 255, 255), RGB(60, 60, 60)};
    COLORREF bottom[2] = {RGB(255, 255, 255), RGB(180, 180, 180)};
    COLORREF base = RGB(127, 127, 127);
    int flatDesign = 0;
};
const PopupColors& GetPopupColors();
// Parses "r,g,b" as the path manager does: pieces read as decimal numbers (fraction dropped), missing ones
// 0, each kept to its low 8 bits.
COLORREF ParseColorText(const QString& text);

// The display text of a language id; empty when unknown.
QString LangText(int id);
// Installs the program's language table; a null function returns to the built-in texts.
void SetLangSource(std::function<QString(int)> source);
// Chooses the built-in texts: 0 English, 1 Simplified Chinese.
void SetBuiltinLanguage(int language);

// Customer-build bits read by the controls (Client bit 18, sub-client bit 0).
bool IsClientBit18();
bool IsSubClientBit0();
void SetClientBits(bool bit18, bool subBit0);

// Shows a message tip with no parent and an empty caption and returns its result. Tests replace it.
int ShowMsgTip(int type, const QString& text);
int ShowMsgTipById(int type, int textId);
void SetMsgTipHook(std::function<int(int type, const QString& text)> hook);

// The application's main window (CTarnvikApp's main-window pointer), which hears of finished snapshot jobs.
HWND MainWindow();
void SetMainWindow(HWND window);

// The operator's text for a network result code (FormatResultMessage of the model).
QString FormatResultMessage(int code);

}  // namespace controls
