/*
 * Maps a device's plug-in type to a library path and keeps one entity per path, so types that fall
 * back to the same library share it. GetEntity chooses, loads and registers; PreTranslateMessage
 * passes messages to whichever entity was made active. The registry owns the entities, and callers
 * only borrow them.
 */
#include "services/PluginDeviceConfigMgr.h"

#include <QFileInfo>
#include <QKeyEvent>

#include "controls/CommCtrl.h"
#include "foundation/FileUtil.h"
#include "foundation/LangMgr.h"
#include "foundation/StringUtil.h"
#include "platform/DynLib.h"

namespace {

// Instance and Release share this one pointer; calling Instance after Release creates a new, empty
// registry.
std::unique_ptr<CPluginDeviceConfigMgr>& TheInstance() {
    static std::unique_ptr<CPluginDeviceConfigMgr> instance;
    return instance;
}

// Tests the mapped file name, since the Windows form of the path is not the name loaded.
bool LibraryExists(const QString& windowsPath) {
    return QFileInfo::exists(QString::fromStdString(platform::MapLibraryName(windowsPath.toStdString())));
}

}  // namespace

CPluginDeviceConfigMgr* CPluginDeviceConfigMgr::Instance() {
    auto& instance = TheInstance();
    if (!instance) instance = std::make_unique<CPluginDeviceConfigMgr>();
    return instance.get();
}

void CPluginDeviceConfigMgr::Release() {
    TheInstance().reset();
}

CPluginDeviceConfigMgr::~CPluginDeviceConfigMgr() {
    UnloadAll();
}

// The type's own library wins if it exists: type 9 gives tunora_9.dll with key "9", otherwise
// tunora_common.dll with "common". Type 6 falls back to tunora_default.dll. Type 0 goes straight
// to the common one. The fallback files are not checked for existence.
CPluginDeviceConfigMgr::Choice CPluginDeviceConfigMgr::ChooseLibrary(int type) {
    const QString folder = GetAppDir();
    if (type != 0) {
        const QString own = QString::asprintf("%stunora_%d.dll", qUtf8Printable(folder), type);
        if (LibraryExists(own)) return {own, QString::number(type)};
    }
    if (type == 6 || type == 7) return {folder + QStringLiteral("tunora_default.dll"), QStringLiteral("default")};
    return {folder + QStringLiteral("tunora_common.dll"), QStringLiteral("common")};
}

CPluginDeviceConfigEntity* CPluginDeviceConfigMgr::GetEntity(int type) {
    const Choice choice = ChooseLibrary(type);
    const std::string key = QStringToAnsi(choice.path);
    auto found = m_registry.find(key);
    if (found != m_registry.end()) return found->second.get();

    auto entity = std::make_unique<CPluginDeviceConfigEntity>();
    // Load must come before SetLangPath, which does nothing while its function is unbound. The
    // result of Load is not looked at, so a failed library is registered too.
    entity->Load(choice.path);
    entity->SetLangPath(g_LangMgr.GetPluginLangPath(choice.langKey));
    return m_registry.emplace(key, std::move(entity)).first->second.get();
}

int CPluginDeviceConfigMgr::PreTranslateMessage(MSG* message) {
    return m_active != nullptr ? m_active->DllPreTranslateMessage(message) : 0;
}

// m_active points to an entity the registry owns, so it is dropped before the entities are
// destroyed. Pointers handed out by GetEntity are invalid afterwards.
void CPluginDeviceConfigMgr::UnloadAll() {
    m_active = nullptr;
    for (auto& [path, entity] : m_registry) entity->Unload();
    m_registry.clear();
}

MSG CPluginDeviceConfigMgr::KeyMessageOf(const QKeyEvent& event) {
    const bool release = event.type() == QEvent::KeyRelease;
    const bool alt = event.modifiers() & Qt::AltModifier;
    MSG message;
    message.message = release ? (alt ? 0x105u : WM_KEYUP) : (alt ? WM_SYSKEYDOWN : WM_KEYDOWN);
    message.wParam = controls::VirtualKeyOf(event.key());
    // Repeat count 1; a key-up also has the previous-state and transition bits.
    message.lParam = release ? static_cast<LPARAM>(0xC0000001u) : 1;
    // The narrowing keeps the low 32 bits, so a timestamp of 4294967296 becomes 0.
    message.time = static_cast<DWORD>(event.timestamp());
    return message;
}
