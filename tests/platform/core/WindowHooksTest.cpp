/*
 * Checks that window messages go through an installable table of functions, and that a plug-in
 * loaded at run time reaches the same table. The fake functions record posts in g_posted or give
 * recognisable answers, so the test can tell which calls arrived. The table outlives a single
 * test, so each test installs the state it needs.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/DynLib.h"
#include "platform/Paths.h"
#include "platform/WindowHooks.h"

namespace {

struct Posted {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Posted> g_posted;
// An arbitrary value that the fakes only compare, never dereference.
HWND const kWindow = reinterpret_cast<HWND>(0x1234);

BOOL RecordPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before the window is judged, so a post to an unknown window still leaves an entry
    // although it returns FALSE.
    g_posted.push_back({window, message, wParam, lParam});
    return window == kWindow ? TRUE : FALSE;
}
LRESULT AnswerSend(HWND, UINT message, WPARAM, LPARAM) {
    // The answer depends on the message and differs from the 0 expected when no layer is
    // installed.
    return static_cast<LRESULT>(message) + 1;
}
BOOL KnowsWindow(HWND window) {
    return window == kWindow ? TRUE : FALSE;
}

}  // namespace

TEST(WindowHooks, WithoutTheWindowLayerNothingIsDelivered) {
    platform::InstallWindowHooks({});
    EXPECT_FALSE(PostMessage(kWindow, WM_USER + 1, 0, 0));
    EXPECT_EQ(SendMessage(kWindow, WM_USER + 1, 0, 0), 0);
    EXPECT_FALSE(IsWindow(kWindow));
}

TEST(WindowHooks, CallsReachTheInstalledLayerFromEveryCopy) {
    g_posted.clear();
    platform::WindowHooks hooks;
    hooks.post = &RecordPost;
    hooks.send = &AnswerSend;
    hooks.isWindow = &KnowsWindow;
    platform::InstallWindowHooks(hooks);

    EXPECT_TRUE(PostMessage(kWindow, WM_USER + 5, 1, 2));
    EXPECT_FALSE(PostMessage(nullptr, WM_USER + 5, 1, 2));  // never reaches the layer
    EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(0x99), WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(kWindow, WM_USER, 0, 0), static_cast<LRESULT>(WM_USER + 1));
    EXPECT_TRUE(IsWindow(kWindow));

    // A plug-in with its own copy of the platform layer posts through the same table.
    HMODULE plugin = LoadLibrary((platform::ModuleFolder() + "testplugins/hook_probe.dll").c_str());
    ASSERT_NE(plugin, nullptr) << platform::LastLibraryError();
    auto post = reinterpret_cast<int (*)(HWND, UINT)>(GetProcAddress(plugin, "HookProbe_Post"));
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post(kWindow, WM_USER + 9), TRUE);
    FreeLibrary(plugin);

    // The three entries are the first post, the refused one to 0x99 and the plug-in's; the post to
    // a null window left none.
    ASSERT_EQ(g_posted.size(), 3u);
    EXPECT_EQ(g_posted[0].message, WM_USER + 5);
    EXPECT_EQ(g_posted[0].wParam, 1u);
    EXPECT_EQ(g_posted[0].lParam, 2);
    EXPECT_EQ(g_posted[2].window, kWindow);
    EXPECT_EQ(g_posted[2].message, WM_USER + 9);
    // The test passes no parameters to the plug-in's function, so 7 and 8 show that the entry came
    // from there.
    EXPECT_EQ(g_posted[2].wParam, 7u);
    EXPECT_EQ(g_posted[2].lParam, 8);
    platform::InstallWindowHooks({});
}
