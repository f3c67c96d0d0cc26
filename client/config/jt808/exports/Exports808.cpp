// The MDVR_ exports of the JT/T 808 plug-in: nine under their plain names, and the channel-count setter only
// under "_MDVR_SetDevChannelNum_4", the stand-in for its decorated name, so a host that looks it up by the plain
// name does not find it.

#include "Dlg808Main.h"
#include "config/Mdvr.h"
#include "config/PluginLifetime.h"
#include "config/PluginState.h"
#include "foundation/Language.h"
#include "foundation/StringUtil.h"
#include "platform/WindowHooks.h"

namespace {

constexpr UINT kFirstKeyMessage = 0x100;  // WM_KEYDOWN
constexpr UINT kLastKeyMessage = 0x108;   // WM_SYSDEADCHAR: WM_UNICHAR goes to the plug-in's windows
constexpr WPARAM kTab = 9;

}  // namespace

MDVR_EXPORT int MDVR_SetLangPath(const char* file) {
    if (file != nullptr) CLanguage::GetInstance()->SetLangFile(AnsiToQString(file));
    return 1;
}

MDVR_EXPORT int MDVR_IsLoadConfigFile() {
    return 0;
}

MDVR_EXPORT int MDVR_GetDisplayWidth() {
    return 1000;
}

MDVR_EXPORT int MDVR_GetDisplayHeight() {
    return 600;
}

MDVR_EXPORT void MDVR_SetConfigFunction(ParamCallback param, CfgFileCallback file, void* user) {
    config::PluginState& state = config::State();
    state.param = param;
    state.file = file;
    state.user = user;
}

// Every call makes another main window; each belongs to the host's window and goes with it.
MDVR_EXPORT int MDVR_DisplayConfig(HWND parent, const char* /*text*/) {
    auto* host = static_cast<QWidget*>(platform::WidgetOfWindow(parent));
    if (host == nullptr) return 0;
    auto* root = new CDlg808Main(host);
    config::MarkRoot(root);
    root->setGeometry(host->rect());
    root->show();
    return 0;
}

MDVR_EXPORT int MDVR_DllPreTranslateMessage(MSG* message) {
    if (message == nullptr) return 0;
    const bool key = message->message >= kFirstKeyMessage && message->message <= kLastKeyMessage;
    if (key && message->wParam != kTab) return 0;
    return config::TranslateTabInPlugin(*message);
}

MDVR_EXPORT int MDVR_ActivePage() {
    return 1;
}

MDVR_EXPORT int MDVR_SaveLocalCfgFile(const char* /*path*/, int /*flag*/) {
    return 1;
}

MDVR_EXPORT int _MDVR_SetDevChannelNum_4(int count) {
    if (!config::IsValidChannelCount(count)) return 0;
    config::State().channelCount = count;
    return 1;
}
