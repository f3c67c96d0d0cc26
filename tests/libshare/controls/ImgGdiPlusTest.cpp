#include "controls/ImgGdiPlus.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DevicePictures.h"
#include "Fifo.h"
#include "TempDir.h"
#include "controls/BitmapSlider.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/ImageList.h"
#include "controls/PictureEx.h"
#include "platform/Diagnostics.h"
#include "platform/ui/PictureFile.h"

namespace {

QByteArray PngBytes(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A real picture of one bit a pixel, all alike: a few kilobytes however large it says it is.
void WriteMonoPng(const QString& path, QSize size) {
    QImage image(size, QImage::Format_Mono);
    image.fill(0);
    ASSERT_TRUE(image.save(path, "PNG"));
}

std::vector<std::string> g_reported;

void Collect(const std::string& text) {
    g_reported.push_back(text);
}

}  // namespace

TEST(ImgGdiPlus, FactoryMakesOnlyKindOne) {
    std::unique_ptr<CImgBase> one(CreateImageObject(1));
    EXPECT_NE(one, nullptr);
    EXPECT_EQ(CreateImageObject(0), nullptr);
    EXPECT_EQ(CreateImageObject(2), nullptr);
}

TEST(ImgGdiPlus, MissingOrBrokenPicturesLoadAsZeroSized) {
    CImgGdiPlus image;
    EXPECT_EQ(image.GetWidth(), 0u);
    EXPECT_EQ(image.Draw(nullptr, 0, 0, -1, -1, 0), 0);  // nothing held
    EXPECT_FALSE(image.IsValid());

    EXPECT_NE(image.Load(QStringLiteral("/no/such/folder/btn_bk.jpg")), 0);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0u);
    EXPECT_EQ(image.GetHeight(), 0u);
    EXPECT_EQ(image.GetType(), 0);
    EXPECT_EQ(image.SaveAsJpeg(QStringLiteral("/tmp/never.jpg")), 0);

    const char garbage[] = "\x89PNG\r\n\x1a\n this is not a picture";
    EXPECT_NE(image.LoadFromMemory(garbage, sizeof garbage, 0), 0);
    EXPECT_FALSE(image.IsValid());
    EXPECT_NE(image.LoadFromMemory(nullptr, 0, 0), 0);
    EXPECT_FALSE(image.IsValid());
}

TEST(ImgGdiPlus, DrawsAtOwnSizeOrScaled) {
    CImgGdiPlus image;
    QByteArray bytes = PngBytes(4, 3, Qt::red);
    ASSERT_NE(image.LoadFromMemory(bytes.constData(), static_cast<size_t>(bytes.size()), 0), 0);
    bytes.fill('\0');  // the holder keeps its own copy
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 4u);
    EXPECT_EQ(image.GetHeight(), 3u);
    EXPECT_EQ(image.GetType(), 1);

    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        EXPECT_EQ(image.Draw(&p, 1, 1, -1, -1, 0), 1);
        EXPECT_EQ(image.DrawStretch(&p, RECT{10, 10, 20, 20}, 0), 0);
    }
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(4, 3), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(5, 1), QColor(Qt::white));  // own width 4
    EXPECT_EQ(canvas.pixelColor(1, 4), QColor(Qt::white));  // own height 3
    EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(19, 19), QColor(Qt::red));  // stretched to 10 x 10
    EXPECT_EQ(canvas.pixelColor(9, 9), QColor(Qt::white));
}

TEST(ImgGdiPlus, JpegEncoderAndSave) {
    CImgGdiPlus image;
    QByteArray format;
    EXPECT_GE(image.GetEncoderClsid(QStringLiteral("image/jpeg"), &format), 0);
    EXPECT_FALSE(format.isEmpty());
    EXPECT_EQ(image.GetEncoderClsid(QStringLiteral("IMAGE/JPEG"), nullptr), -1);
    EXPECT_EQ(image.GetEncoderClsid(QStringLiteral("image/none"), nullptr), -1);

    const QByteArray bytes = PngBytes(8, 8, Qt::blue);
    image.LoadFromMemory(bytes.constData(), static_cast<size_t>(bytes.size()), 0);
    testsupport::TempDir dir;
    const QString path = QString::fromStdString(dir.Folder()) + "shot.jpg";
    EXPECT_EQ(image.SaveAsJpeg(path), 1);
    CImgGdiPlus back;
    back.Load(path);
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(back.GetWidth(), 8u);
    EXPECT_EQ(image.SaveAsJpeg(QStringLiteral("/no/such/folder/x.jpg")), 0);
}

TEST(ImgGdiPlus, APictureWhosePlaceAFifoTookLoadsNothingAndAtOnce) {
    testsupport::TempDir dir;
    const QByteArray png = PngBytes(16, 8, Qt::red);
    testsupport::WriteFile(dir / "real.png", png.toStdString());
    const QString real = QString::fromStdString((dir / "real.png").string());
    const QString fifo = QString::fromStdString((dir / "fifo.png").string());
    const struct {
        const char* loader;
        std::function<bool(const QString&)> load;  // true: a picture
    } cases[] = {
        {"CImgGdiPlus::Load",
         [](const QString& path) {
             CImgGdiPlus image;
             image.Load(path);
             return image.IsValid();
         }},
        {"CImageList::CreateFromStrip",
         [](const QString& path) { return CImageList().CreateFromStrip(path, 8, CImageList::CLR_NONE) != FALSE; }},
        {"CPictureEx::LoadFile", [](const QString& path) { return CPictureEx().LoadFile(path) != FALSE; }},
        {"ReadPictureFile",
         [](const QString& path) { return !platform::ui::ReadPictureFile(path, platform::ui::kIconPicture).isNull(); }},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.load(real)) << c.loader;
        // A loader that waited for a writer would wait 30 s; none comes near it, however busy the machine.
        testsupport::ScopedFifo blocker(dir / "fifo.png", 30000);
        ASSERT_TRUE(blocker.Made());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(c.load(fifo)) << c.loader;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10000)) << c.loader;
    }
}

// A skin picture far larger than any window (a top-bar button or a tree icon of 5000 x 5000 pixels, a few
// kilobytes as a file) is refused by every skin loader from its header, before a pixel is decoded.
TEST(ImgGdiPlus, EverySkinLoaderRefusesAHugePictureFromItsHeader) {
    testsupport::TempDir dir;
    QImage huge(5000, 5000, QImage::Format_Mono);
    huge.fill(0);
    const QString skin = QString::fromStdString(dir.Folder());
    ASSERT_TRUE(huge.save(skin + QStringLiteral("res_777.png"), "PNG"));
    ASSERT_LT(QFileInfo(skin + QStringLiteral("res_777.png")).size(), 100000);
    const QString path = skin + QStringLiteral("res_777.png");
    controls::SetSkinFolder(skin);
    const struct {
        const char* loader;
        std::function<bool()> load;  // true: a picture
    } cases[] = {
        {"CImgGdiPlus::Load",
         [&path] {
             CImgGdiPlus image;
             image.Load(path);
             return image.IsValid();
         }},
        {"CImageList::CreateFromStrip",
         [&path] { return CImageList().CreateFromStrip(path, 16, CImageList::CLR_NONE) != FALSE; }},
        {"CPictureEx::LoadFile", [&path] { return CPictureEx().LoadFile(path) != FALSE; }},
        {"LoadResourceBitmap", [] { return !controls::LoadResourceBitmap(777, false, 0, 0, 0).isNull(); }},
    };
    for (const auto& c : cases) EXPECT_FALSE(c.load()) << c.loader;
    controls::SetSkinFolder(QString());
}

// Every skin loader holds its pictures to where they are drawn: a strip's icons a few dozen pixels high, a
// button's or a slider's picture no larger than a button, a holder's at most a screen. Just within loads; just
// beyond is refused before a pixel is decoded, with the reader's log line.
TEST(ImgGdiPlus, EachSkinLoaderHoldsItsPicturesToWhereTheyAreDrawn) {
    testsupport::TempDir dir;
    const QString skin = QString::fromStdString(dir.Folder());
    controls::SetSkinFolder(skin);
    platform::SetDiagnosticSink(&Collect);
    const struct {
        const char* loader;
        QSize within;
        QSize beyond;
        std::function<QSize(const QString& path)> load;  // the size it took; empty (0 x 0) when refused
    } cases[] = {
        {"CImageList::CreateFromStrip",
         {4096, 64},
         {4096, 65},
         [](const QString& path) {
             CImageList list;
             if (!list.CreateFromStrip(path, 64, CImageList::CLR_NONE)) return QSize();
             return QSize(list.GetImageCount() * 64, list.GetImageSize().height());
         }},
        {"LoadResourceBitmap",
         {512, 256},
         {513, 256},
         [&skin](const QString& path) {
             QFile::remove(skin + QStringLiteral("res_778.png"));
             QFile::copy(path, skin + QStringLiteral("res_778.png"));
             return controls::LoadResourceBitmap(778, false, 0, 0, 0).size();
         }},
        {"CPictureEx::LoadFile",
         {512, 256},
         {512, 257},
         [](const QString& path) {
             CPictureEx picture;
             return picture.LoadFile(path) ? picture.PictureSize() : QSize();
         }},
        {"CCxButton::SetImages",
         {512, 256},
         {513, 256},
         [](const QString& path) {
             CCxButton button;
             button.SetImages(path, path);
             return button.size().isEmpty() ? QSize() : button.size();
         }},
        {"CImgGdiPlus::Load",
         {3840, 2160},
         {3840, 2161},
         [](const QString& path) {
             CImgGdiPlus image;
             image.Load(path);
             EXPECT_EQ(image.IsRefused(), !image.IsValid()) << path.toStdString();
             return QSize(int(image.GetWidth()), int(image.GetHeight()));
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString within = skin + QStringLiteral("within%1.png").arg(n);
        const QString beyond = skin + QStringLiteral("beyond%1.png").arg(n++);
        WriteMonoPng(within, c.within);
        WriteMonoPng(beyond, c.beyond);
        g_reported.clear();
        EXPECT_EQ(c.load(within), c.within) << c.loader;
        EXPECT_TRUE(g_reported.empty()) << c.loader;
        EXPECT_TRUE(c.load(beyond).isEmpty()) << c.loader;
        ASSERT_FALSE(g_reported.empty()) << c.loader;
        EXPECT_NE(g_reported[0].find("refused: " + std::to_string(c.beyond.width()) + " x " +
                                     std::to_string(c.beyond.height()) + " pixels, beyond"),
                  std::string::npos)
            << g_reported[0];
    }
    platform::SetDiagnosticSink(nullptr);
    controls::SetSkinFolder(QString());
}

// What a viewer of device pictures says in a picture's place: a file that came for a picture and holds none (a
// server's page, a PNG cut after its header, a folder) is told as one that cannot be shown, a picture beyond the
// limits as too large, each in its own words; a missing file (nothing came yet) and a picture say nothing.
TEST(ImgGdiPlus, APictureThatCannotBeShownIsToldWhyAndOneThatIsMissingIsNot) {
    testsupport::TempDir dir;
    const auto file = [&](const char* name, const QByteArray& bytes) {
        const QString path = QString::fromStdString(dir.Folder() + name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    };
    const QString folder = QString::fromStdString(dir.Folder() + "folder.jpg");
    ASSERT_TRUE(QDir().mkdir(folder));
    const struct {
        QString path;
        bool refused;
        bool broken;
        int textId;  // 0: nothing told
    } cases[] = {
        {file("picture.png", PngBytes(64, 48, Qt::darkGreen)), false, false, 0},
        {file("page.jpg", testsupport::ServerPageForAPicture()), false, true, controls::kTextPictureBroken},
        {file("cut.png", testsupport::CutPng()), false, true, controls::kTextPictureBroken},
        {folder, false, true, controls::kTextPictureBroken},
        {file("beyond.png", testsupport::BeyondAnyCameraPng()), true, false, controls::kTextPictureTooLarge},
        {QString::fromStdString(dir.Folder() + "missing.jpg"), false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        CImgGdiPlus image;
        image.SetLimits(platform::ui::kDevicePicture);
        image.Load(c.path);
        EXPECT_EQ(image.IsRefused(), c.refused);
        EXPECT_EQ(image.IsBroken(), c.broken);
        // Only the expected text has words: drawn pixels show that it, and no other, was told.
        controls::SetLangSource([&c](int id) { return id == c.textId ? QStringLiteral("Told here") : QString(); });
        QImage shot(320, 120, QImage::Format_RGB32);
        shot.fill(Qt::white);
        QPainter painter(&shot);
        EXPECT_EQ(controls::TellUnshownPicture(&painter, shot.rect(), image), c.textId != 0);
        painter.end();
        int drawn = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) drawn += shot.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_EQ(drawn > 0, c.textId != 0);
        EXPECT_LT(drawn, shot.width() * shot.height() / 4);
    }
    controls::SetLangSource(nullptr);

    // Bytes in memory: none is nothing, a page is no picture.
    CImgGdiPlus image;
    image.SetLimits(platform::ui::kDevicePicture);
    image.LoadFromMemory(nullptr, 0, 0);
    EXPECT_FALSE(image.IsBroken());
    const QByteArray page = testsupport::ServerPageForAPicture();
    image.LoadFromMemory(page.constData(), static_cast<size_t>(page.size()), 0);
    EXPECT_TRUE(image.IsBroken());
    EXPECT_FALSE(image.IsRefused());
}
