// The configuration plug-in host: library choice by plug-in key, one load per library, unusable libraries,
// and the keys handed to the active plug-in first. Stand-in plug-ins (tests/plugins/MdvrProbe.cpp) and the
// real type-16 plug-in are copied into a program folder of the test's own.

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "ShellTestSupport.h"
#include "TempDir.h"
#include "foundation/FileUtil.h"
#include "foundation/LangMgr.h"
#include "foundation/StringUtil.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"
#include "services/PluginDeviceConfigMgr.h"

namespace {

namespace fs = std::filesystem;

// Fills a temporary program folder with copies of probe plug-ins under the names the manager looks
// for, then asks the manager for entities by type. The manager picks a library for the type, loads
// it once and hands out the same entity again. The tests read counters inside the loaded probes to
// see what really reached them, and call the entity's wrappers for values, texts and messages. A
// last test checks the translation of Qt key events without any library.
class PluginDeviceConfigMgrTest : public testing::Test {
protected:
    void SetUp() override {
        const fs::path built = platform::ModuleFolder();
        const fs::path probes = built / "testplugins";
        // Type 0 is sent to the common library, so this copy must stay unused; without it the
        // preference for the common library could not be told from a missing file.
        Place(probes / "mdvr_probe_full.so", "tunora_0.so");
        Place(probes / "mdvr_probe_full.so", "tunora_common.so");
        Place(probes / "mdvr_probe_full.so", "tunora_default.so");
        Place(probes / "mdvr_probe_full.so", "tunora_7.so");
        Place(probes / "mdvr_probe_noconfig.so", "tunora_20.so");
        Place(probes / "mdvr_probe_decorated.so", "tunora_21.so");
        Place(built / "tunora_16_qz.so", "tunora_16.so");
        m_appDir.emplace(m_dir.Folder());
    }
    void TearDown() override {
        // The libraries are unloaded before the redirection ends and before m_dir removes their
        // files.
        m_mgr.UnloadAll();
        m_appDir.reset();
    }
    void Place(const fs::path& from, const std::string& name) { fs::copy_file(from, m_dir / name); }
    std::string Folder() const { return m_dir.Folder(); }

    // A counter of the copy loaded from the program folder under name.
    int LangCalls(const std::string& name) {
        // Loading a library that is already in memory gives the same copy with one more reference,
        // so the counter read here is the one the manager changed. FreeLibrary returns that
        // reference and leaves the manager's load in place.
        HMODULE module = LoadLibrary((Folder() + name).c_str());
        auto calls = reinterpret_cast<int (*)()>(GetProcAddress(module, "MdvrProbe_LangCalls"));
        // An absent export gives -1, which cannot be mistaken for a count of 0.
        const int result = calls != nullptr ? calls() : -1;
        FreeLibrary(module);
        return result;
    }

    testsupport::TempDir m_dir;
    std::optional<shelltest::ScopedAppDir> m_appDir;
    CPluginDeviceConfigMgr m_mgr;
};

TEST_F(PluginDeviceConfigMgrTest, ChoosesOwnDefaultOrCommonLibrary) {
    const QString folder = QString::fromStdString(Folder());
    struct Case {
        int type;
        const char* file;
        const char* langKey;
    };
    // No tunora_6 or tunora_8 is placed, yet type 6 goes to the default library and type 8 to the
    // common one. Type 7 has a file of its own and gets it. Types 106 and -1 end at the common
    // library too.
    for (const Case& c : {Case{0, "tunora_common.dll", "common"},  // even with tunora_0 present
                          Case{16, "tunora_16.dll", "16"}, Case{6, "tunora_default.dll", "default"},
                          Case{7, "tunora_7.dll", "7"}, Case{8, "tunora_common.dll", "common"},
                          Case{106, "tunora_common.dll", "common"}, Case{-1, "tunora_common.dll", "common"}}) {
        // The choice names a .dll even though the folder holds .so files; turning the name into
        // the platform's is left to loading.
        const auto choice = CPluginDeviceConfigMgr::ChooseLibrary(c.type);
        EXPECT_EQ(choice.path, folder + c.file) << c.type;
        EXPECT_EQ(choice.langKey, c.langKey) << c.type;
    }
}

TEST_F(PluginDeviceConfigMgrTest, LoadsEachLibraryOnceAndSharesFallbacks) {
    CPluginDeviceConfigEntity* common = m_mgr.GetEntity(0);
    EXPECT_EQ(m_mgr.GetEntity(5), common);
    EXPECT_EQ(m_mgr.GetEntity(0), common);
    EXPECT_TRUE(common->IsLoaded());
    EXPECT_EQ(common->GetDisplayWidth(), 321);
    // Three requests, for types 0, 5 and 0, have set the language path only once, which shows that
    // the fallback is shared by library and not loaded per type.
    EXPECT_EQ(LangCalls("tunora_common.so"), 1);
    EXPECT_EQ(LangCalls("tunora_0.so"), 0);

    EXPECT_NE(m_mgr.GetEntity(6), common);
    EXPECT_EQ(m_mgr.GetEntity(6), m_mgr.GetEntity(6));
    EXPECT_EQ(LangCalls("tunora_default.so"), 1);

    // The language path of the key went over as 8-bit text.
    HMODULE module = LoadLibrary((Folder() + "tunora_common.so").c_str());
    auto lastPath = reinterpret_cast<const char* (*)()>(GetProcAddress(module, "MdvrProbe_LastLangPath"));
    ASSERT_NE(lastPath, nullptr);
    // The pointer belongs to the probe, so the text is copied into a std::string before the module
    // reference is given back.
    EXPECT_EQ(std::string(lastPath()), QStringToAnsi(g_LangMgr.GetPluginLangPath(QStringLiteral("common"))));
    FreeLibrary(module);
}

TEST_F(PluginDeviceConfigMgrTest, WrappersPassValuesAndTexts) {
    CPluginDeviceConfigEntity* entity = m_mgr.GetEntity(7);
    EXPECT_EQ(entity->GetDisplayHeight(), 123);
    EXPECT_EQ(entity->IsLoadConfigFile(), 7);
    EXPECT_EQ(entity->ActivePage(), 1);
    EXPECT_EQ(entity->SetDevChannelNum(9), 9);
    EXPECT_EQ(entity->SaveLocalCfgFile(QStringLiteral("x"), 2), 12);
    // The probe answers the byte length of the text, -1 for a null pointer.
    EXPECT_EQ(entity->DisplayConfig(nullptr, QStringLiteral("车")), 2);
    // A null QString must arrive as a null pointer and an empty one as a text of length 0; the
    // probe tells them apart as -1 and 0. The single Chinese character above counts 2 bytes, where
    // UTF-8 would give 3.
    EXPECT_EQ(entity->DisplayConfig(nullptr, QString()), -1);
    EXPECT_EQ(entity->DisplayConfig(nullptr, QStringLiteral("")), 0);
}

TEST_F(PluginDeviceConfigMgrTest, UnusableLibrariesStayRegisteredWithEmptyWrappers) {
    // The library file exists but is refused at binding. The manager still returns an entity, so
    // callers need no null check, and each wrapper called below answers 0 or does nothing.
    CPluginDeviceConfigEntity* noConfig = m_mgr.GetEntity(20);
    EXPECT_FALSE(noConfig->IsLoaded());
    EXPECT_FALSE(noConfig->IsBound());
    EXPECT_EQ(noConfig->GetDisplayWidth(), 0);
    EXPECT_EQ(noConfig->GetDisplayHeight(), 0);
    EXPECT_EQ(noConfig->IsLoadConfigFile(), 0);
    EXPECT_EQ(noConfig->SetDevChannelNum(4), 0);
    EXPECT_EQ(noConfig->DisplayConfig(nullptr, QStringLiteral("x")), 0);
    noConfig->SetConfigFunction(nullptr, nullptr, nullptr);
    // A second request returns the same refused entity, so the pointer a caller holds stays the
    // registered one.
    EXPECT_EQ(m_mgr.GetEntity(20), noConfig);

    // Without any file at all (no tunora_common in another folder): still an entity, every answer 0.
    fs::remove(m_dir / "tunora_common.so");
    // A manager of its own starts with nothing registered. Type 3 has no library, and its fallback
    // has just been removed, so no file is left to load.
    CPluginDeviceConfigMgr empty;
    CPluginDeviceConfigEntity* missing = empty.GetEntity(3);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetDisplayWidth(), 0);

    // Only the plain channel setter counts.
    CPluginDeviceConfigEntity* decorated = m_mgr.GetEntity(21);
    // Binding does not depend on the channel setter: this probe is bound and reports its width,
    // but the setter wrapper finds no plain export and answers 0.
    EXPECT_TRUE(decorated->IsBound());
    EXPECT_EQ(decorated->GetDisplayWidth(), 321);
    EXPECT_EQ(decorated->SetDevChannelNum(5), 0);
}

TEST_F(PluginDeviceConfigMgrTest, ActivePluginSeesMessagesFirst) {
    MSG tab;
    tab.message = WM_KEYDOWN;
    tab.wParam = 9;
    // With no active plug-in the message is left to the caller, which the answer 0 says. Fetching
    // an entity is a separate step from making it active.
    EXPECT_EQ(m_mgr.PreTranslateMessage(&tab), 0);
    CPluginDeviceConfigEntity* entity = m_mgr.GetEntity(7);
    m_mgr.SetActiveEntity(entity);
    EXPECT_EQ(m_mgr.PreTranslateMessage(&tab), 1);
    MSG letter = tab;
    letter.wParam = 'A';
    // The active plug-in decides per message: it takes Tab and lets the letter through, so
    // ordinary typing still reaches the window.
    EXPECT_EQ(m_mgr.PreTranslateMessage(&letter), 0);
    // The manager must not keep pointing at an entity that is about to be unloaded, so the active
    // one is cleared first.
    m_mgr.SetActiveEntity(nullptr);
    EXPECT_EQ(m_mgr.PreTranslateMessage(&tab), 0);
}

TEST_F(PluginDeviceConfigMgrTest, TheTypeSixteenPluginLoadsAndBinds) {
    CPluginDeviceConfigEntity* entity = m_mgr.GetEntity(16);
    ASSERT_TRUE(entity->IsBound());
    EXPECT_EQ(entity->GetDisplayWidth(), 735);
    EXPECT_EQ(entity->GetDisplayHeight(), 500);
    EXPECT_EQ(entity->IsLoadConfigFile(), 0);
    // The real plug-in answers 0 for 16 channels and 1 for 15, so the pair pins both sides of that
    // boundary.
    EXPECT_EQ(entity->SetDevChannelNum(16), 0);
    EXPECT_EQ(entity->SetDevChannelNum(15), 1);
    MSG typing;
    typing.message = WM_CHAR;
    typing.wParam = 'a';
    EXPECT_EQ(entity->DllPreTranslateMessage(&typing), 0);
}

TEST(PluginKeyMessageTest, KeyEventsBecomeWindowMessages) {
    struct Case {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        UINT message;
        WPARAM wParam;
    };
    // Qt's own codes for Tab and Return differ from the Windows key values, so they must become 9
    // and 13, while letters keep their capital code. Alt changes the message and not the key: F is
    // 'F' in both forms.
    for (const Case& c : {Case{QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, WM_KEYDOWN, 9},
                          Case{QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, WM_KEYUP, 9},
                          Case{QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, WM_KEYDOWN, 'A'},
                          Case{QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, WM_KEYDOWN, 13},
                          Case{QEvent::KeyPress, Qt::Key_F, Qt::AltModifier, WM_SYSKEYDOWN, 'F'},
                          Case{QEvent::KeyRelease, Qt::Key_F, Qt::AltModifier, 0x105, 'F'}}) {
        const QKeyEvent event(c.type, c.key, c.modifiers);
        const MSG message = CPluginDeviceConfigMgr::KeyMessageOf(event);
        EXPECT_EQ(message.message, c.message) << c.key;
        EXPECT_EQ(message.wParam, c.wParam) << c.key;
        EXPECT_EQ(message.hwnd, nullptr);
    }
}

}  // namespace
