// The quadrant clip through framix onto a real Qt video surface under the offscreen platform: the
// display callback paints on the overlay context, the widget shows the picture and follows its size.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>
#include <atomic>

#include "VideoFixture.h"
#include "framix/framix.h"
#include "netcommon/FrameTypes.h"
#include "platform/ui/VideoSurface.h"
#include "platform/ui/Window.h"

namespace {

using testsupport::kQuadrantFrames;

std::atomic<int> g_painted{0};

void PaintFocusFrame(HDC dc, int, int, int drawWidth, int drawHeight, int, int, void* user) {
    QPainter* painter = platform::ui::PainterOf(dc);
    if (painter == nullptr || user == nullptr) return;
    painter->fillRect(0, 0, 8, 8, QColor(255, 0, 255));
    painter->setPen(QColor(255, 255, 0));
    painter->drawRect(0, 0, drawWidth - 1, drawHeight - 1);
    ++g_painted;
}

bool WaitFor(const std::function<bool()>& done, int limitMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

TEST(FramixQtSurface, PicturesAndOverlayReachTheWidget) {
    int argc = 1;
    char name[] = "framix_qt_surface_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    platform::ui::InstallVideoSurfaces();
    ASSERT_NE(FRAMIX_Initialize(0), nullptr);

    QWidget cell;
    cell.resize(176, 144);
    cell.show();
    auto* surface = platform::ui::CVideoSurface::Attach(&cell);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(platform::ui::CVideoSurface::Attach(&cell), surface);

    const auto units = testsupport::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h264"));
    ASSERT_EQ(static_cast<int>(units.size()), kQuadrantFrames);

    DecoderHandle* play = nullptr;
    ASSERT_EQ(FRAMIX_OpenPlayHandle(nullptr, &play), 0);
    ASSERT_EQ(FRAMIX_OpenStream(play, 0, 0, 1572864, 0), 0);
    ASSERT_EQ(FRAMIX_SetPlayWnd(play, surface->Window()), 0);
    int user = 1;
    ASSERT_EQ(FRAMIX_SetDisplayCallBack(play, &user, &PaintFocusFrame), 0);
    ASSERT_EQ(FRAMIX_ShowOSDText(play, 0, "\xB3\xB5\xC1\xBE 1", 10, 40, 0, static_cast<int>(RGB(255, 255, 255))),
              0);  // "vehicle 1" in GBK

    auto feed = [&](int firstStamp) {
        for (size_t i = 0; i < units.size(); ++i) {
            int type = 0;
            FRAMIX_GetFrmType(nullptr, units[i].key ? kFrameTypeKey : kFrameTypeOther, &type);
            ASSERT_EQ(FRAMIX_InputFrameData(play, units[i].bytes.data(), static_cast<int>(units[i].bytes.size()), type,
                                            firstStamp + static_cast<int>(i) * 40, 0),
                      0);
        }
    };
    feed(0);
    ASSERT_TRUE(WaitFor([&] { return surface->PresentedFrames() >= kQuadrantFrames; }));
    EXPECT_EQ(g_painted, kQuadrantFrames);

    QImage picture = surface->LastPicture();
    ASSERT_EQ(picture.size(), QSize(176, 144));
    auto near = [](QColor c, int r, int g, int b) {
        return std::abs(c.red() - r) < 40 && std::abs(c.green() - g) < 40 && std::abs(c.blue() - b) < 40;
    };
    EXPECT_TRUE(near(picture.pixelColor(3, 3), 255, 0, 255));  // the callback's overlay
    EXPECT_TRUE(near(picture.pixelColor(44, 90), 0, 0, 255));
    EXPECT_TRUE(near(picture.pixelColor(132, 36), 0, 255, 0));
    EXPECT_TRUE(near(picture.pixelColor(132, 108), 255, 255, 255));

    // The widget paints the picture.
    const QImage grabbed = cell.grab().toImage();
    EXPECT_TRUE(near(grabbed.pixelColor(132, 36), 0, 255, 0));

    // A resized cell gets pictures of its new size.
    cell.resize(352, 288);
    QCoreApplication::processEvents();
    feed(kQuadrantFrames * 40);
    ASSERT_TRUE(WaitFor([&] { return surface->PresentedFrames() >= 2 * kQuadrantFrames; }));
    EXPECT_EQ(surface->LastPicture().size(), QSize(352, 288));
    EXPECT_EQ(FRAMIX_FlashWnd(play), 0);

    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
    EXPECT_EQ(platform::ui::PainterOf(nullptr), nullptr);
}

}  // namespace
