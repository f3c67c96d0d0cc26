#include "controls/PictureEx.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include "GifWriter.h"
#include "SkinTest.h"
#include "controls/GifWalk.h"
#include "platform/ui/PictureFile.h"

namespace {

QImage Solid(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

std::vector<uint8_t> Bytes(const QByteArray& data) {
    return {data.begin(), data.end()};
}

// Frames of 8 x 8 in different colours with the given delays (-1: no control extension).
std::vector<uint8_t> Animation(const std::vector<int>& delays, int disposal = 1) {
    std::vector<skinpaint::GifWriterFrame> frames;
    int hue = 0;
    for (int delay : delays) {
        skinpaint::GifWriterFrame frame{Solid(QSize(8, 8), QColor::fromHsv(hue, 255, 255)), QPoint(0, 0),
                                        delay < 0 ? 0 : delay, disposal, delay >= 0};
        frames.push_back(frame);
        hue = (hue + 50) % 360;
    }
    return Bytes(skinpaint::EncodeAnimatedGif(QSize(8, 8), frames));
}

}  // namespace

TEST(GifWalk, FrameDelaysBelowFiveHundredthsAndMissingOnesShowFor100Ms) {
    const std::vector<int> delays = {0, 1, 4, 5, 10, 50, -1};
    const std::vector<uint32_t> expectedMs = {100, 100, 100, 50, 100, 500, 100};
    const std::vector<uint8_t> gif = Animation(delays);
    const controls::CGifWalk walk(gif);
    ASSERT_TRUE(walk.IsGif());
    EXPECT_EQ(walk.ScreenWidth(), 8);
    EXPECT_EQ(walk.CountFrames(), 7);
    const auto frames = walk.ExtractFrames();
    ASSERT_EQ(frames.size(), delays.size());
    for (size_t i = 0; i < delays.size(); ++i) {
        EXPECT_EQ(frames[i].delay, delays[i] < 0 ? controls::GifFrameCut::kNoDelay : uint32_t(delays[i])) << i;
        EXPECT_EQ(controls::CGifWalk::FrameDelayMs(frames[i].delay), expectedMs[i]) << i;
    }
}

// Every cut of a valid file: the walk never reads past the cut (each cut lies in a buffer of exactly its
// size, which AddressSanitizer guards), the frames found only grow with the length, and a frame found in a
// shorter cut is the same frame in the whole file.
TEST(GifWalk, TruncatedDataKeepsTheFramesBeforeTheCut) {
    const std::vector<uint8_t> gif = Animation({10, 20, 30});
    const auto whole = controls::CGifWalk(gif).ExtractFrames();
    ASSERT_EQ(whole.size(), 3u);
    size_t previous = 0;
    for (size_t n = 0; n <= gif.size(); ++n) {
        const std::vector<uint8_t> cut(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(n));
        const controls::CGifWalk walk(cut);
        const auto frames = walk.ExtractFrames();
        EXPECT_EQ(static_cast<int>(frames.size()), walk.CountFrames()) << n;
        EXPECT_GE(frames.size(), previous) << n;
        previous = frames.size();
        for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].gif, whole[i].gif) << n << " frame " << i;
    }
    EXPECT_EQ(previous, 3u);
}

TEST(PictureEx, AnimatedGifPlaysOnTheUiTimerWithTheFramesDelays) {
    const std::vector<uint8_t> gif = Animation({0, 50, 4});
    CPictureEx picture;
    EXPECT_FALSE(picture.Draw()) << "nothing loaded";
    EXPECT_FALSE(picture.IsPlaying());
    ASSERT_TRUE(picture.LoadData(gif.data(), gif.size()));
    EXPECT_TRUE(picture.IsAnimated());
    EXPECT_EQ(picture.PictureSize(), QSize(8, 8));
    EXPECT_EQ(picture.size(), QSize(8, 8));
    picture.SetBackColor(RGB(255, 255, 255));

    EXPECT_FALSE(picture.Draw());
    EXPECT_TRUE(picture.IsPlaying());
    EXPECT_EQ(picture.CurrentDelayMs(), 100);
    EXPECT_EQ(picture.Canvas().pixelColor(4, 4), picture.Frames()[0].picture.pixelColor(4, 4));
    QTRY_COMPARE_WITH_TIMEOUT(picture.CurrentFrame(), size_t(1), 5000);
    EXPECT_EQ(picture.CurrentDelayMs(), 500);

    // Stopped, the animation keeps its frame and goes on from there.
    picture.Stop();
    EXPECT_FALSE(picture.IsPlaying());
    EXPECT_EQ(picture.CurrentFrame(), 1u);
    picture.Draw();
    EXPECT_EQ(picture.CurrentFrame(), 1u);
    EXPECT_EQ(picture.CurrentDelayMs(), 500);
    picture.ReleasePicture();
    EXPECT_FALSE(picture.IsPlaying());
    EXPECT_FALSE(picture.Draw());
}

TEST(PictureEx, TruncatedAnimationPlaysTheFramesBeforeTheCut) {
    std::vector<uint8_t> gif = Animation({10, 10, 10});
    gif.resize(gif.size() - 12);  // into the third frame's image data
    CPictureEx picture;
    ASSERT_TRUE(picture.LoadData(gif.data(), gif.size()));
    EXPECT_EQ(picture.Frames().size(), 2u);
    EXPECT_TRUE(picture.IsAnimated());
}

TEST(PictureEx, StillPicturesAndRefusedData) {
    CPictureEx picture;
    // A single-frame GIF is a still picture of its logical screen: drawn at once, no animation.
    const std::vector<uint8_t> single =
        Bytes(skinpaint::EncodeAnimatedGif(QSize(12, 6), {{Solid(QSize(12, 6), Qt::red), QPoint(0, 0), 10, 0, true}}));
    ASSERT_TRUE(picture.LoadData(single.data(), single.size()));
    EXPECT_FALSE(picture.IsAnimated());
    EXPECT_TRUE(picture.Draw());
    EXPECT_FALSE(picture.IsPlaying());
    EXPECT_EQ(picture.PictureSize(), QSize(12, 6));
    EXPECT_EQ(picture.Canvas().pixelColor(3, 3), QColor(Qt::red));

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    Solid(QSize(20, 10), Qt::blue).save(&buffer, "JPG");
    ASSERT_TRUE(picture.LoadData(reinterpret_cast<const uint8_t*>(jpeg.constData()), size_t(jpeg.size())));
    EXPECT_EQ(picture.PictureSize(), QSize(20, 10));
    EXPECT_TRUE(picture.Draw());

    const uint8_t garbage[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x99};
    EXPECT_FALSE(picture.LoadData(garbage, sizeof garbage));
    EXPECT_FALSE(picture.Draw());
    const uint8_t noPicture[] = {1, 2, 3, 4};
    EXPECT_FALSE(picture.LoadData(noPicture, sizeof noPicture));
    EXPECT_FALSE(picture.LoadFile(QStringLiteral("/nonexistent/loading.gif")));
}

TEST(PictureEx, ShippedLoadingAnimationLoadsInEverySkin) {
    for (const QString& skin : {QStringLiteral("Default"), QStringLiteral("Blue")}) {
        ScopedSkin scoped(skin);
        CPictureEx picture;
        ASSERT_TRUE(picture.LoadFile(controls::SkinFile(QStringLiteral("loading.gif")))) << skin.toStdString();
        EXPECT_TRUE(picture.IsAnimated());
        EXPECT_GE(picture.Frames().size(), 4u);
    }
}

// A GIF of two small frames on a logical screen far larger than any window, a few hundred bytes as a file: each
// frame would decode to the whole screen and the canvas take it too. Refused before anything is made.
TEST(PictureEx, AGifOnAHugeScreenIsRefusedBeforeAFrameOrTheCanvasIsMade) {
    std::vector<skinpaint::GifWriterFrame> frames;
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue)})
        frames.push_back({Solid(QSize(8, 8), colour), QPoint(0, 0), 10, 1, true});
    const std::vector<uint8_t> gif = Bytes(skinpaint::EncodeAnimatedGif(QSize(5000, 5000), frames));
    ASSERT_FALSE(gif.empty());
    ASSERT_EQ(controls::CGifWalk(gif).ScreenWidth(), 5000);
    // The header tells the screen's size, not the first frame's.
    EXPECT_EQ(platform::ui::CheckPictureHeader(
                  QByteArray(reinterpret_cast<const char*>(gif.data()), static_cast<qsizetype>(gif.size())),
                  QStringLiteral("gif"), platform::ui::kButtonPicture),
              platform::ui::PictureRead::kPictureTooLarge);
    CPictureEx picture;
    EXPECT_FALSE(picture.LoadData(gif.data(), gif.size()));
    EXPECT_TRUE(picture.Frames().empty());
    EXPECT_TRUE(picture.Canvas().isNull());
}
