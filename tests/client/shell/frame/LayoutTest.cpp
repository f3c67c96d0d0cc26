// The frame's layouts as pure functions: the main window's bars and pages, the central pane's panes per
// page, screens and full screen, and the restore rectangle.

#include <gtest/gtest.h>

#include "frame/FrameLayout.h"
#include "frame/MainLayout.h"

namespace {

using shell::ComputeFrameLayout;
using shell::ComputeMainLayout;
using shell::FrameVariant;
using shell::MainLayoutInput;
using shell::PaneHost;

// Right and bottom are exclusive, as usual for a Win32 RECT, so two areas that touch share a
// number. The checks are non-fatal, so one call reports every edge that is off.
void ExpectRect(const RECT& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(FrameLayout, VariantsPlaceBarsAndPages) {
    struct Case {
        FrameVariant variant;
        // Halves the tall top bar from 96 to 48 pixels. The table sets it for TallTopBar alone.
        bool subBit0;
        RECT top, pages, bottom;
        bool info;
    };
    const RECT client{0, 0, 1024, 768};
    // A border of one pixel stays free around the client, so the areas span 1 to 1023 across and 1
    // to 767 down. The pages get what the bars leave: for Standard, 1 + 68 = 69 down to 767 - 22 =
    // 745.
    const Case cases[] = {
        {FrameVariant::Standard, false, {1, 1, 1023, 69}, {1, 69, 1023, 745}, {1, 745, 1023, 767}, false},
        {FrameVariant::InfoStrip, false, {1, 1, 1023, 81}, {1, 105, 1023, 738}, {1, 738, 1023, 767}, true},
        {FrameVariant::TallTopBar, false, {1, 1, 1023, 97}, {1, 97, 1023, 745}, {1, 745, 1023, 767}, false},
        {FrameVariant::TallTopBar, true, {1, 1, 1023, 49}, {1, 49, 1023, 745}, {1, 745, 1023, 767}, false},
    };
    for (const Case& c : cases) {
        const shell::FrameRects r = ComputeFrameLayout(client, c.variant, c.subBit0, false);
        ExpectRect(r.top, c.top.left, c.top.top, c.top.right, c.top.bottom);
        ExpectRect(r.pages, c.pages.left, c.pages.top, c.pages.right, c.pages.bottom);
        ExpectRect(r.bottom, c.bottom.left, c.bottom.top, c.bottom.right, c.bottom.bottom);
        EXPECT_EQ(r.bInfoShown, c.info);
        EXPECT_TRUE(r.bBarsShown);
    }
    // The strip takes the 24 pixels between the top bar's end at 81 and the pages' start at 105,
    // so the areas meet without gap or overlap.
    const shell::FrameRects info = ComputeFrameLayout(client, FrameVariant::InfoStrip, false, false);
    ExpectRect(info.info, 1, 81, 1023, 105);

    // Full screen gives up the one-pixel border as well as the bars and the strip, so the pages
    // start at 0, 0.
    const shell::FrameRects full = ComputeFrameLayout(client, FrameVariant::InfoStrip, false, true);
    ExpectRect(full.pages, 0, 0, 1024, 768);
    EXPECT_FALSE(full.bBarsShown);
    EXPECT_FALSE(full.bInfoShown);
}

TEST(FrameLayout, VariantChoiceRestoreRectAndToastPadding) {
    // The first flag wins when both are set; the second counts once the first is clear.
    EXPECT_EQ(shell::ChooseFrameVariant(true, true), FrameVariant::InfoStrip);
    EXPECT_EQ(shell::ChooseFrameVariant(false, true), FrameVariant::TallTopBar);
    EXPECT_EQ(shell::ChooseFrameVariant(false, false), FrameVariant::Standard);

    // The result is 1440 by 720 and centred: (1920 - 1440) / 2 = 240 and (1080 - 720) / 2 = 180.
    ExpectRect(shell::ComputeRestoreRect(1920, 1080), 240, 180, 1680, 900);

    // An excess of 11 over the second number gives 3 and an excess of 1 still gives 1. Without an
    // excess the padding is 0, not negative.
    EXPECT_EQ(shell::ToastTabPadding(21, 10), 3);
    EXPECT_EQ(shell::ToastTabPadding(11, 10), 1);
    EXPECT_EQ(shell::ToastTabPadding(10, 10), 0);
    EXPECT_EQ(shell::ToastTabPadding(5, 10), 0);
}

// The shared starting point; tests change single fields of the returned copy. With a left width of
// 245 the panes to its right begin at 246, one pixel further on.
MainLayoutInput Standard1280(int page) {
    MainLayoutInput in;
    in.client = RECT{0, 0, 1280, 800};
    in.nLeftWidth = 245;
    in.nPage = page;
    in.bEventPaneShown = true;
    return in;
}

TEST(MainLayout, OneScreenPagesAndEventPane) {
    // The event pane is (800 - 96) / 4 + 11 = 187 high, so the main pane ends at 800 - 187 = 613.
    // A quarter of the width right of 246 would be 258, below the minimum, so the side pane is 284
    // wide and starts at 1280 - 284 = 996. It keeps the full height, as the event pane lies under
    // the main pane alone.
    const shell::MainLayoutResult page3 = ComputeMainLayout(Standard1280(3));
    EXPECT_EQ(page3.nEventHeight, 187);
    EXPECT_EQ(page3.nSideWidth, 284);
    EXPECT_EQ(page3.nRightX, 246);
    ExpectRect(page3.control.rect, 0, 0, 245, 800);
    ExpectRect(page3.map.rect, 246, 0, 996, 613);
    ExpectRect(page3.preview.rect, 996, 0, 1280, 800);
    ExpectRect(page3.event.rect, 246, 613, 996, 800);
    EXPECT_EQ(page3.nPreviewLimit, 1);
    EXPECT_TRUE(page3.map.bVisible && page3.preview.bVisible && page3.event.bVisible);
    EXPECT_FALSE(page3.settings.bVisible);

    // Page 2 is page 3 with the map and the preview exchanged. The preview limit goes from 1 in
    // the side pane to 0 in the main pane.
    const shell::MainLayoutResult page2 = ComputeMainLayout(Standard1280(2));
    ExpectRect(page2.preview.rect, 246, 0, 996, 613);
    ExpectRect(page2.map.rect, 996, 0, 1280, 800);
    EXPECT_EQ(page2.nPreviewLimit, 0);

    // Pages 0 and 1 have no side pane, so the main pane and the event pane both reach the right
    // edge at 1280.
    const shell::MainLayoutResult page0 = ComputeMainLayout(Standard1280(0));
    ExpectRect(page0.preview.rect, 246, 0, 1280, 613);
    ExpectRect(page0.event.rect, 246, 613, 1280, 800);
    EXPECT_FALSE(page0.map.bVisible);

    const shell::MainLayoutResult page1 = ComputeMainLayout(Standard1280(1));
    ExpectRect(page1.map.rect, 246, 0, 1280, 613);
    EXPECT_FALSE(page1.preview.bVisible);

    MainLayoutInput noEvents = Standard1280(1);
    noEvents.bEventPaneShown = false;
    const shell::MainLayoutResult quiet = ComputeMainLayout(noEvents);
    ExpectRect(quiet.map.rect, 246, 0, 1280, 800);
    EXPECT_FALSE(quiet.event.bVisible);

    // The operator dragged the event pane's top edge: the panes above take what it leaves.
    MainLayoutInput dragged = Standard1280(3);
    // A dragged height replaces the computed 187: the event pane starts at 800 - 400 = 400, and
    // the map ends there.
    dragged.nDraggedEventHeight = 400;
    const shell::MainLayoutResult tall = ComputeMainLayout(dragged);
    ExpectRect(tall.event.rect, 246, 400, 996, 800);
    ExpectRect(tall.map.rect, 246, 0, 996, 400);
}

TEST(MainLayout, VariantWidthsAndLowClientArea) {
    MainLayoutInput tall = Standard1280(3);
    // This bit overrides the left width of 245 given in the input and raises the side pane's
    // minimum from 284 to 310.
    tall.bClientBit18 = true;
    const shell::MainLayoutResult skin = ComputeMainLayout(tall);
    EXPECT_EQ(skin.nLeftWidth, 285);
    EXPECT_EQ(skin.nSideWidth, 310);
    EXPECT_EQ(skin.navPages, shell::NavPages::All);

    MainLayoutInput strip = Standard1280(3);
    strip.bClientBit12 = true;
    EXPECT_EQ(ComputeMainLayout(strip).nRightX, 305);

    // Wide enough for a quarter to exceed the minimum.
    MainLayoutInput wide = Standard1280(3);
    wide.client = RECT{0, 0, 2560, 1440};
    // 2314 * 0.25 is 578.5, and the cast cuts it to 578.
    EXPECT_EQ(ComputeMainLayout(wide).nSideWidth, static_cast<int>((2560 - 246) * 0.25));

    // Below 96 pixels the quotient turns negative and is applied as written.
    EXPECT_EQ(shell::EventPaneHeight(80), 7);
    EXPECT_EQ(shell::EventPaneHeight(800), 187);

    // The same bit gives NavPages::All on page 3, so the single navigation page here comes from
    // page 6.
    MainLayoutInput settings = Standard1280(6);
    settings.bClientBit18 = true;
    const shell::MainLayoutResult page6 = ComputeMainLayout(settings);
    EXPECT_TRUE(page6.settings.bVisible);
    EXPECT_FALSE(page6.preview.bVisible || page6.map.bVisible);
    EXPECT_EQ(page6.navPages, shell::NavPages::Single);
}

TEST(MainLayout, TwoScreensSwapPreviewAndMap) {
    // QRect takes x, y, width and height, while RECT holds edges: the second screen lies left of
    // the first, and x -1920 with width 1920 becomes left -1920, right 0.
    const std::vector<shell::ScreenInfo> screens = {{QRect(0, 0, 1280, 800), true},
                                                    {QRect(-1920, 0, 1920, 1080), false}};
    MainLayoutInput in = Standard1280(1);
    in.screens = screens;
    // On one screen page 1 hides the preview. Here it moves to the second screen, and the map
    // keeps the place it has with one screen, event pane included.
    const shell::MainLayoutResult page1 = ComputeMainLayout(in);
    EXPECT_EQ(page1.previewHost, PaneHost::SecondScreen);
    EXPECT_EQ(page1.mapHost, PaneHost::Child);
    ExpectRect(page1.preview.rect, -1920, 0, 0, 1080);
    ExpectRect(page1.map.rect, 246, 0, 1280, 613);
    EXPECT_TRUE(page1.preview.bVisible && page1.map.bVisible);

    in.nPage = 0;
    const shell::MainLayoutResult page0 = ComputeMainLayout(in);
    EXPECT_EQ(page0.previewHost, PaneHost::Child);
    EXPECT_EQ(page0.mapHost, PaneHost::SecondScreen);
    ExpectRect(page0.preview.rect, 246, 0, 1280, 613);
    ExpectRect(page0.map.rect, -1920, 0, 0, 1080);

    // With one screen a caller looking for another ends with that one.
    EXPECT_EQ(shell::SecondScreenRect({{QRect(0, 0, 800, 600), true}}), QRect(0, 0, 800, 600));
}

TEST(MainLayout, FullScreenShowsOnlyTheMainPane) {
    MainLayoutInput in = Standard1280(3);
    in.bFullScreen = true;
    // On page 3 the map is the main pane, so it gets the whole client, and the side preview is
    // hidden along with the control and event panes.
    const shell::MainLayoutResult out = ComputeMainLayout(in);
    ExpectRect(out.map.rect, 0, 0, 1280, 800);
    EXPECT_TRUE(out.map.bVisible);
    EXPECT_FALSE(out.preview.bVisible || out.control.bVisible || out.event.bVisible);

    in.nPage = 6;  // not a page of the full-screen rule
    const shell::MainLayoutResult page6 = ComputeMainLayout(in);
    // For such a page the flag does not hide the control pane, unlike on page 3 above.
    EXPECT_TRUE(page6.control.bVisible);
}

}  // namespace
