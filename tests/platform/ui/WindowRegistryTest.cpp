// One window registry for the process: a plug-in with its own static copy of the window layer registers its
// windows in the program's registry.

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/DynLib.h"
#include "platform/Paths.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

TEST(WindowRegistryTest, PluginWindowsShareTheProgramsRegistry) {
    QWidget mine;
    const HWND programWindow = platform::ui::HwndOf(&mine);

    HMODULE plugin = LoadLibrary((platform::ModuleFolder() + "testplugins/registry_probe.dll").c_str());
    ASSERT_NE(plugin, nullptr) << platform::LastLibraryError();
    auto make = reinterpret_cast<HWND (*)(void*)>(GetProcAddress(plugin, "RegistryProbe_MakeWindow"));
    auto received = reinterpret_cast<LPARAM (*)()>(GetProcAddress(plugin, "RegistryProbe_Received"));
    ASSERT_NE(make, nullptr);
    ASSERT_NE(received, nullptr);

    // The plug-in creates a child widget of mine and returns its handle. The checks below look
    // that handle up from the program's side, which works only if both copies use one registry.
    const HWND pluginWindow = make(&mine);
    EXPECT_NE(pluginWindow, programWindow);
    EXPECT_TRUE(IsWindow(pluginWindow));
    EXPECT_EQ(platform::WidgetOfWindow(pluginWindow), mine.findChild<QWidget*>());
    ASSERT_TRUE(PostMessage(pluginWindow, WM_USER + 3, 0, 42));
    // A posted message waits in the queue, so events must be processed before the plug-in has seen
    // 42. The sent one below arrives during the call and returns its answer directly.
    QApplication::processEvents();
    EXPECT_EQ(received(), 42);
    EXPECT_EQ(SendMessage(pluginWindow, WM_USER + 3, 0, 43), 1);
    EXPECT_EQ(received(), 43);

    // The widget is destroyed while the library that made it is still loaded, and its handle must
    // stop being valid at that point.
    delete mine.findChild<QWidget*>();
    EXPECT_FALSE(IsWindow(pluginWindow));
    FreeLibrary(plugin);
}
