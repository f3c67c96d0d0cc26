// The ten MDVR_ exports, shared by the type-16 and type-14 plug-ins; each plug-in supplies its traits.

#include "config/Mdvr.h"
#include "config/PluginLifetime.h"
#include "config/PluginState.h"
#include "controls/CxTextButton.h"
#include "foundation/Language.h"
#include "foundation/LogWriter.h"
#include "foundation/StringUtil.h"
#include "platform/WindowHooks.h"

namespace {

constexpr UINT kFirstKeyMessage = 0x100;  // WM_KEYDOWN
constexpr UINT kLastKeyMessage = 0x109;   // WM_UNICHAR
constexpr WPARAM kTab = 9;

// This plug-in's copy of the controls centres every text button's caption vertically.
[[maybe_unused]] const bool g_textButtonsCentred = (controls::SetTextButtonsCentred(true), true);

}  // namespace

MDVR_EXPORT int MDVR_SetLangPath(const char* file) {
    config::State().logModule = QStringLiteral("tunora_14");
    if (CLogWriter* log = CLogWriter::GetInstance()) log->SetModuleName(config::State().logModule);
    if (file != nullptr) CLanguage::GetInstance()->SetLangFile(AnsiToQString(file));
    return 1;
}

MDVR_EXPORT int MDVR_GetDisplayWidth() {
    return config::Traits().displayWidth;
}

MDVR_EXPORT int MDVR_GetDisplayHeight() {
    return config::Traits().displayHeight;
}

MDVR_EXPORT void MDVR_SetConfigFunction(ParamCallback param, CfgFileCallback file, void* user) {
    config::PluginState& state = config::State();
    state.param = param;
    state.file = file;
    state.user = user;
}

MDVR_EXPORT int MDVR_DisplayConfig(HWND parent, const char* /*text*/) {
    auto* host = static_cast<QWidget*>(platform::WidgetOfWindow(parent));
    if (host == nullptr || config::Traits().createRoot == nullptr) return 0;
    QWidget* root = config::Traits().createRoot(host);
    config::MarkRoot(root);
    root->setGeometry(host->rect());
    root->show();
    return 0;
}

MDVR_EXPORT int MDVR_DllPreTranslateMessage(MSG* message) {
    if (message == nullptr) return 0;
    const bool key = message->message >= kFirstKeyMessage && message->message <= kLastKeyMessage;
    // Ordinary typing goes on to the focused control through the host's loop.
    if (key && message->wParam != kTab) return 0;
    return config::TranslateTabInPlugin(*message);
}

MDVR_EXPORT int MDVR_ActivePage() {
    return 1;
}

MDVR_EXPORT int MDVR_SaveLocalCfgFile(const char* /*path*/, int /*flag*/) {
    return 1;
}

MDVR_EXPORT int MDVR_SetDevChannelNum(int count) {
    if (!config::IsValidChannelCount(count)) return 0;
    config::State().channelCount = count;
    return 1;
}

MDVR_EXPORT int MDVR_IsLoadConfigFile() {
    return 0;
}
