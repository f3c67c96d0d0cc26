// The quadrant clip through framix onto the real Qt video surfaces: the software path (the offscreen platform,
// or chosen) and the GPU path (run again on Xvfb, where Mesa makes GL contexts). The display callback paints on
// the overlay context, the decoder writes its on-screen text, the widget shows the picture and follows its size.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <functional>

#include "VideoFixture.h"
#include "framix/framix.h"
#include "platform/ui/VideoSurface.h"
#include "platform/ui/Window.h"

namespace {

using platform::ui::CVideoSurface;
using platform::ui::VideoPath;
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

std::atomic<int> g_decoded{0};
void CountDecoded(const BYTE*, int, int, int, int, int, void*) {
    ++g_decoded;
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

bool Near(QColor c, int r, int g, int b, int tolerance = 40) {
    return std::abs(c.red() - r) < tolerance && std::abs(c.green() - g) < tolerance &&
           std::abs(c.blue() - b) < tolerance;
}

// Mesa unloads its GL driver at exit, before the leak check runs; what the driver's globals still hold would
// then look leaked (and cannot be named). The driver stays loaded instead.
void KeepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// A cell of the grid with a play handle drawing into it, as the program's players have them.
class Cell {
public:
    explicit Cell(VideoPath path, int width = 176, int height = 144) {
        m_widget.resize(width, height);
        m_widget.show();
        platform::ui::InstallVideoSurfaces(path);
        m_surface = CVideoSurface::Attach(&m_widget);
        EXPECT_EQ(CVideoSurface::Attach(&m_widget), m_surface);
        EXPECT_EQ(FRAMIX_OpenPlayHandle(nullptr, &m_play), 0);
        EXPECT_EQ(FRAMIX_OpenStream(m_play, 0, 0, 1572864, 0), 0);
        EXPECT_EQ(FRAMIX_SetPlayWnd(m_play, m_surface->Window()), 0);
        EXPECT_EQ(FRAMIX_SetDisplayCallBack(m_play, this, &PaintFocusFrame), 0);
        EXPECT_EQ(FRAMIX_SetDecCallBack(m_play, nullptr, &CountDecoded), 0);
        // "vehicle 1" in GBK, white on the red quadrant.
        EXPECT_EQ(FRAMIX_ShowOSDText(m_play, 0, "\xB3\xB5\xC1\xBE 1", 10, 40, 0, static_cast<int>(RGB(255, 255, 255))),
                  0);
    }
    ~Cell() { EXPECT_EQ(FRAMIX_ClosePlayHandle(m_play), 0); }

    // Feeds the whole clip and waits until all of it was presented.
    bool Play(int firstStamp = 0) {
        static const auto units = testsupport::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h264"));
        if (static_cast<int>(units.size()) != kQuadrantFrames) return false;
        const int before = m_surface->PresentedFrames();
        for (size_t i = 0; i < units.size(); ++i) {
            int type = 0;
            FRAMIX_GetFrmType(nullptr, units[i].key ? 0x63643000 : 0x63643100, &type);
            if (FRAMIX_InputFrameData(m_play, units[i].bytes.data(), static_cast<int>(units[i].bytes.size()), type,
                                      firstStamp + static_cast<int>(i) * 40, 0) != 0)
                return false;
        }
        return WaitFor([&] { return m_surface->PresentedFrames() >= before + kQuadrantFrames; });
    }

    QWidget m_widget;
    CVideoSurface* m_surface = nullptr;
    DecoderHandle* m_play = nullptr;
};

// The picture as the clip and the overlay make it: red, green, blue and white quadrants, the callback's
// magenta corner and the white text in the red quadrant.
void ExpectKnownPicture(const QImage& picture) {
    ASSERT_EQ(picture.size(), QSize(176, 144));
    EXPECT_TRUE(Near(picture.pixelColor(3, 3), 255, 0, 255));  // the callback's overlay
    EXPECT_TRUE(Near(picture.pixelColor(44, 24), 255, 0, 0));
    EXPECT_TRUE(Near(picture.pixelColor(132, 36), 0, 255, 0));
    EXPECT_TRUE(Near(picture.pixelColor(44, 90), 0, 0, 255));
    EXPECT_TRUE(Near(picture.pixelColor(132, 108), 255, 255, 255));
    EXPECT_TRUE(Near(picture.pixelColor(100, 143), 255, 255, 0));  // the callback's frame, bottom edge
    int textPixels = 0;
    for (int y = 40; y < 58; ++y)
        for (int x = 10; x < 80; ++x) textPixels += Near(picture.pixelColor(x, y), 255, 255, 255, 60) ? 1 : 0;
    EXPECT_GT(textPixels, 20) << "the on-screen text";
}

class FramixQtSurface : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(FRAMIX_Initialize(0), nullptr); }
};

TEST_F(FramixQtSurface, SoftwarePathShowsThePictureTextAndOverlay) {
    Cell cell(VideoPath::Software);
    EXPECT_FALSE(cell.m_surface->UsesGpu());
    g_painted = 0;
    ASSERT_TRUE(cell.Play());
    EXPECT_EQ(g_painted, kQuadrantFrames);
    ExpectKnownPicture(cell.m_surface->LastPicture());
    // The widget paints the picture.
    EXPECT_TRUE(Near(cell.m_widget.grab().toImage().pixelColor(132, 36), 0, 255, 0));

    // A resized cell gets pictures of its new size.
    cell.m_widget.resize(352, 288);
    QCoreApplication::processEvents();
    ASSERT_TRUE(cell.Play(kQuadrantFrames * 40));
    EXPECT_EQ(cell.m_surface->LastPicture().size(), QSize(352, 288));
    EXPECT_EQ(FRAMIX_FlashWnd(cell.m_play), 0);
    EXPECT_EQ(platform::ui::PainterOf(nullptr), nullptr);
}

// The planes go to the GPU, which converts and scales them and draws the overlay over them: the result
// matches the known picture and, away from edges and text, the software path's within a few levels, with and
// without colour adjustments.
TEST_F(FramixQtSurface, GpuPathShowsWhatTheSoftwarePathShows) {
    Cell gpu(VideoPath::Automatic);
    if (!gpu.m_surface->UsesGpu())
        GTEST_SKIP() << "no OpenGL context for widgets on the \"" << QGuiApplication::platformName().toStdString()
                     << "\" platform";
    Cell software(VideoPath::Software);
    ASSERT_TRUE(gpu.Play());
    ASSERT_TRUE(software.Play());
    const QImage shown = gpu.m_surface->LastPicture();
    KeepGlDriverLoaded();
    ExpectKnownPicture(shown);
    EXPECT_TRUE(Near(gpu.m_widget.grab().toImage().pixelColor(132, 36), 0, 255, 0));

    auto compare = [](const QImage& a, const QImage& b) {
        int compared = 0;
        for (int y = 12; y < 132; y += 3) {
            for (int x = 12; x < 164; x += 3) {
                if (std::abs(x - 88) < 4 || std::abs(y - 72) < 4) continue;  // quadrant edges: the filters differ
                if (x < 100 && y > 34 && y < 62) continue;                   // the text
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                ASSERT_LE(std::abs(p.red() - q.red()), 8) << x << "," << y;
                ASSERT_LE(std::abs(p.green() - q.green()), 8) << x << "," << y;
                ASSERT_LE(std::abs(p.blue() - q.blue()), 8) << x << "," << y;
                ++compared;
            }
        }
        EXPECT_GT(compared, 1500);
    };
    compare(shown, software.m_surface->LastPicture());

    for (Cell* cell : {&gpu, &software}) ASSERT_EQ(FRAMIX_SetColorParams(cell->m_play, 170, 100, 190, 128, 0), 0);
    ASSERT_TRUE(gpu.Play(kQuadrantFrames * 40));
    ASSERT_TRUE(software.Play(kQuadrantFrames * 40));
    compare(gpu.m_surface->LastPicture(), software.m_surface->LastPicture());

    // A resized cell shows the picture at its new size.
    gpu.m_widget.resize(352, 288);
    QCoreApplication::processEvents();
    ASSERT_TRUE(gpu.Play(2 * kQuadrantFrames * 40));
    const QImage resized = gpu.m_surface->LastPicture();
    ASSERT_EQ(resized.size(), QSize(352, 288));
    EXPECT_TRUE(Near(resized.pixelColor(264, 72), 0, 255, 0));
}

// A hidden cell asks for no pictures (nothing converted or copied) while they are decoded; shown again, it
// gets the next ones.
TEST_F(FramixQtSurface, HiddenCellGetsNoPictures) {
    Cell cell(VideoPath::Automatic);
    cell.m_widget.hide();
    QCoreApplication::processEvents();
    g_decoded = 0;
    static const auto units = testsupport::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h264"));
    ASSERT_EQ(static_cast<int>(units.size()), kQuadrantFrames);
    for (size_t i = 0; i < units.size(); ++i) {
        int type = 0;
        FRAMIX_GetFrmType(nullptr, units[i].key ? 0x63643000 : 0x63643100, &type);
        ASSERT_EQ(FRAMIX_InputFrameData(cell.m_play, units[i].bytes.data(), static_cast<int>(units[i].bytes.size()),
                                        type, static_cast<int>(i) * 40, 0),
                  0);
    }
    ASSERT_TRUE(WaitFor([] { return g_decoded >= kQuadrantFrames; }));
    EXPECT_EQ(cell.m_surface->PresentedFrames(), 0);
    EXPECT_TRUE(cell.m_surface->LastPicture().isNull());

    cell.m_widget.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(cell.Play(kQuadrantFrames * 40));
    ExpectKnownPicture(cell.m_surface->LastPicture());
}

}  // namespace
