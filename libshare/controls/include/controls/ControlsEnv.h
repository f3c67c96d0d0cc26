#pragma once

// What the controls take from the rest of the program, each behind one function: the skin folder and
// popup colours of the path manager, language texts, the customer-build bits, the program's main window,
// the message tip of the shell helpers and the text of a result code. The skin, texts and bits come from
// the foundation's managers; tests and the gallery can point them elsewhere.

#include <QString>

#include <functional>

#include "platform/WinTypes.h"

namespace controls {

// Installs what the controls provide to the foundation (its drawing routines over HDC and HWND). Call once
// after the QApplication exists, with platform::ui::InstallWindowLayer.
void InstallControls();

// The current skin folder with a trailing '/' (GetSkinFolder of the path manager unless replaced).
QString SkinFolder();
// Skin folder + file name.
QString SkinFile(const QString& name);
// Replaces the skin folder; the popup colours are then read from its color_config.ini. An empty text
// returns to the path manager's folder and colours.
void SetSkinFolder(const QString& folder);
// The style number the popup colour defaults depend on (2 = the blue style); -1 returns to the path
// manager's.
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
// A module with popup colours of its own (a configuration plug-in's copy of the controls) reads them with its
// reader from the skin's color_config.ini for the skin style; a null reader returns to the program's.
using PopupColorReader = std::function<PopupColors(const QString& colorFile, int style)>;
void SetPopupColorReader(PopupColorReader reader);
// One "r,g,b" key of section COLOR of a colour file, fallback when missing.
COLORREF ReadSkinColor(const QString& colorFile, const char* key, COLORREF fallback);
// Parses "r,g,b" as the path manager does: pieces read as decimal numbers (fraction dropped), missing ones
// 0, each kept to its low 8 bits.
COLORREF ParseColorText(const QString& text);

// The display text of a language id (CLanguage); empty when unknown.
QString LangText(int id);
// Replaces the language table; a null function returns to CLanguage.
void SetLangSource(std::function<QString(int)> source);
// Uses the language file shipped beside the program (0 English, 1 Simplified Chinese) instead of the
// current one of CLanguage, for the gallery and tests; -1 returns to CLanguage.
void SetBuiltinLanguage(int language);

// Customer-build bits read by the controls (Client bit 18, sub-client bit 0) from CVersionsMgr.
bool IsClientBit18();
bool IsSubClientBit0();

// Shows a message tip with no parent and an empty caption and returns its result. Tests replace it.
int ShowMsgTip(int type, const QString& text);
int ShowMsgTipById(int type, int textId);
void SetMsgTipHook(std::function<int(int type, const QString& text)> hook);

// The application's main window (CTarnvikApp's main-window pointer), which hears of finished snapshot jobs.
HWND MainWindow();
void SetMainWindow(HWND window);

// The operator's text for a network result code: the installed source's (the program installs the model's
// FormatResultMessage); without one, text 10525 followed by the code.
QString FormatResultMessage(int code);
void SetResultTextSource(std::function<QString(int code)> source);

}  // namespace controls
