// The Qt-free surface calls: without hooks or with bad arguments they fail before reaching a surface.

#include <gtest/gtest.h>

#include <vector>

#include "platform/Surface.h"

namespace {

int g_begins = 0;

BOOL Size(HWND, SIZE* size) {
    size->cx = 4;
    size->cy = 2;
    return TRUE;
}
HDC Begin(HWND, const platform::SurfacePicture&) {
    ++g_begins;
    static int context;
    return reinterpret_cast<HDC>(&context);
}

TEST(Surface, CallsFailWithoutHooksOrWithBadPictures) {
    const HWND window = reinterpret_cast<HWND>(0x10);
    std::vector<BYTE> pixels(4 * 2 * 4, 0);
    const platform::SurfacePicture good{pixels.data(), 4, 2, 16};
    SIZE size{};

    platform::InstallSurfaceHooks(platform::SurfaceHooks{});
    EXPECT_FALSE(SurfaceGetSize(window, &size));
    EXPECT_EQ(SurfaceBeginFrame(window, good), nullptr);
    EXPECT_FALSE(SurfaceRepaint(window));

    platform::SurfaceHooks hooks;
    hooks.getSize = &Size;
    hooks.beginFrame = &Begin;
    platform::InstallSurfaceHooks(hooks);
    EXPECT_TRUE(SurfaceGetSize(window, &size));
    EXPECT_EQ(size.cx, 4);
    EXPECT_FALSE(SurfaceGetSize(nullptr, &size));
    EXPECT_FALSE(SurfaceGetSize(window, nullptr));
    EXPECT_NE(SurfaceBeginFrame(window, good), nullptr);
    EXPECT_EQ(SurfaceBeginFrame(window, platform::SurfacePicture{pixels.data(), 4, 2, 15}), nullptr);  // short rows
    EXPECT_EQ(SurfaceBeginFrame(window, platform::SurfacePicture{nullptr, 4, 2, 16}), nullptr);
    EXPECT_EQ(SurfaceBeginFrame(window, platform::SurfacePicture{pixels.data(), 0, 2, 16}), nullptr);
    EXPECT_EQ(SurfaceBeginFrame(nullptr, good), nullptr);
    EXPECT_EQ(g_begins, 1);
    // Hooks the table does not have fail the same way.
    EXPECT_FALSE(SurfaceDrawText(reinterpret_cast<HDC>(&g_begins), 0, 0, "x", 0, 0));
    EXPECT_FALSE(SurfaceRepaint(window));
    SurfaceEndFrame(window, reinterpret_cast<HDC>(&g_begins));  // no end hook: nothing happens
    platform::InstallSurfaceHooks(platform::SurfaceHooks{});
}

}  // namespace
