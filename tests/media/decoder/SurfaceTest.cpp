// The Qt-free surface calls: without hooks or with bad arguments they fail before reaching a surface.

#include <gtest/gtest.h>

#include <vector>

#include "platform/Surface.h"

namespace {

// Counts the begin calls of both kinds that reach a hook. A refused call must leave it unchanged,
// which is how the test tells a refusal ahead of the surface from a failure inside it.
int g_begins = 0;
// Room for 4 x 2 pixels of 4 bytes, the one picture size that gets through to Begin.
std::vector<BYTE> g_buffer(4 * 2 * 4);

BOOL Size(HWND, SIZE* size) {
    size->cx = 4;
    size->cy = 2;
    return TRUE;
}
HDC Begin(HWND, int width, int height, platform::SurfaceImage* image) {
    ++g_begins;
    *image = platform::SurfaceImage{g_buffer.data(), width, height, width * 4};
    // Its address is a non-null context; nothing is drawn through it.
    static int context;
    return reinterpret_cast<HDC>(&context);
}
HDC BeginPlanes(HWND, const platform::SurfacePlanes&) {
    ++g_begins;
    static int context;
    return reinterpret_cast<HDC>(&context);
}

TEST(Surface, CallsFailWithoutHooksOrWithBadPictures) {
    // Any non-null value will do, as the hooks here ignore the window.
    const HWND window = reinterpret_cast<HWND>(0x10);
    platform::SurfaceImage image;
    SIZE size{};
    // A 4 x 2 picture has 8 luma samples and 2 x 1 chroma samples; u and v can share one buffer
    // because their contents are not looked at.
    const std::vector<BYTE> y(4 * 2), chroma(2);
    platform::SurfacePlanes planes;
    planes.y = y.data();
    planes.u = planes.v = chroma.data();
    planes.yStride = 4;
    planes.uStride = planes.vStride = 2;
    planes.width = planes.drawWidth = 4;
    planes.height = planes.drawHeight = 2;

    platform::InstallSurfaceHooks(platform::SurfaceHooks{});
    EXPECT_FALSE(SurfaceGetSize(window, &size));
    EXPECT_EQ(SurfaceBeginFrame(window, 4, 2, &image), nullptr);
    EXPECT_EQ(SurfaceBeginPlanes(window, planes), nullptr);
    EXPECT_FALSE(SurfaceRepaint(window));

    // beginPlanes stays unset, so planes must be refused although the surface takes converted
    // pictures.
    platform::SurfaceHooks hooks;
    hooks.getSize = &Size;
    hooks.beginFrame = &Begin;
    platform::InstallSurfaceHooks(hooks);
    EXPECT_TRUE(SurfaceGetSize(window, &size));
    EXPECT_EQ(size.cx, 4);
    EXPECT_FALSE(SurfaceGetSize(nullptr, &size));
    EXPECT_FALSE(SurfaceGetSize(window, nullptr));
    EXPECT_NE(SurfaceBeginFrame(window, 4, 2, &image), nullptr);
    EXPECT_EQ(image.pixels, g_buffer.data());
    EXPECT_EQ(SurfaceBeginFrame(window, 0, 2, &image), nullptr);
    EXPECT_EQ(SurfaceBeginFrame(window, 4, 2, nullptr), nullptr);
    EXPECT_EQ(SurfaceBeginFrame(nullptr, 4, 2, &image), nullptr);
    EXPECT_EQ(SurfaceBeginPlanes(window, planes), nullptr);  // a surface that takes converted pictures only
    // Of the four frame calls since these hooks were installed, only the valid one reached Begin.
    EXPECT_EQ(g_begins, 1);

    hooks.beginPlanes = &BeginPlanes;
    platform::InstallSurfaceHooks(hooks);
    EXPECT_NE(SurfaceBeginPlanes(window, planes), nullptr);
    EXPECT_EQ(g_begins, 2);
    // Planes that cannot be read as they say, or no overlay size: refused before the surface.
    const auto refused = [&](auto change) {
        // Works on a copy, so each case breaks one field of otherwise valid planes.
        platform::SurfacePlanes bad = planes;
        change(bad);
        return SurfaceBeginPlanes(window, bad) == nullptr;
    };
    EXPECT_TRUE(refused([](platform::SurfacePlanes& p) { p.u = nullptr; }));
    // A row of 4 luma samples does not fit in a stride of 3, nor do 2 chroma samples in the stride
    // of 1 below.
    EXPECT_TRUE(refused([](platform::SurfacePlanes& p) { p.yStride = 3; }));
    EXPECT_TRUE(refused([](platform::SurfacePlanes& p) { p.vStride = 1; }));
    EXPECT_TRUE(refused([](platform::SurfacePlanes& p) { p.height = 0; }));
    EXPECT_TRUE(refused([](platform::SurfacePlanes& p) { p.drawWidth = 0; }));
    EXPECT_EQ(g_begins, 2);

    // Hooks the table does not have fail the same way.
    EXPECT_FALSE(SurfaceDrawText(reinterpret_cast<HDC>(&g_begins), 0, 0, "x", 0, 0));
    EXPECT_FALSE(SurfaceRepaint(window));
    SurfaceEndFrame(window, reinterpret_cast<HDC>(&g_begins));  // no end hook: nothing happens
    // The hook table outlives the test, so it is emptied for whatever runs next in the process.
    platform::InstallSurfaceHooks(platform::SurfaceHooks{});
}

}  // namespace
