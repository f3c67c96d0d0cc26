#include "platform/ui/PictureFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DevicePictures.h"
#include "Fifo.h"
#include "TempDir.h"
#include "platform/Diagnostics.h"

using platform::ui::PictureLimits;
using platform::ui::PictureRead;

namespace {

std::vector<std::string> g_reported;

void Collect(const std::string& text) {
    g_reported.push_back(text);
}

// What the reader reports while the object lives.
class ReportedLines {
public:
    ReportedLines() {
        g_reported.clear();
        platform::SetDiagnosticSink(&Collect);
    }
    ~ReportedLines() { platform::SetDiagnosticSink(nullptr); }
    std::vector<std::string> Take() { return std::move(g_reported); }
};

std::string PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string PngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return PngBytes(image);
}

// A real picture of 8000 x 8000 pixels in a few kilobytes (one bit a pixel, all alike): decoded, 8 MB.
std::string HugePngBytes() {
    QImage image(8000, 8000, QImage::Format_Mono);
    image.fill(0);
    return PngBytes(image);
}

// The smallest GIF: a one-pixel frame on a logical screen of side x side pixels.
std::string GifBytes(int side) {
    const char screen[] = {char(side & 0xFF), char(side >> 8)};
    std::string gif = "GIF89a";
    gif.append(screen, 2).append(screen, 2);
    // A global table of two colours, the frame's descriptor (1 x 1 at 0, 0), its pixel, the trailer.
    gif.append(
        "\x80\0\0"
        "\0\0\0\xFF\xFF\xFF"
        "\x2C\0\0\0\0\x01\0\x01\0\0"
        "\x02\x02\x44\x01\0"
        "\x3B",
        25);
    return gif;
}

}  // namespace

TEST(PictureFile, HostileFilesAreRefusedBeforeAnythingIsDecodedAndTheRefusalIsLogged) {
    testsupport::TempDir dir;
    // The largest kind a skin picture may be.
    const PictureLimits& limits = platform::ui::kBackgroundPicture;
    const int side = limits.maxSize.width();
    const std::string picture = PngBytes(16, 8);
    testsupport::WriteFile(dir / "good.png", picture);
    testsupport::WriteFile(dir / "edge.png", PngBytes(side, 1));
    testsupport::WriteFile(dir / "wide.png", PngBytes(side + 1, 1));
    const std::string huge = HugePngBytes();
    ASSERT_LT(huge.size(), 100000u);
    testsupport::WriteFile(dir / "huge.png", huge);
    testsupport::WriteFile(dir / "small.gif", GifBytes(1));
    // Its one pixel would be decoded onto the whole screen.
    testsupport::WriteFile(dir / "screen.gif", GifBytes(5000));
    testsupport::WriteFile(dir / "text.png", "not a picture at all");
    testsupport::WriteFile(dir / "cut.png", picture.substr(0, picture.size() - 24));  // pixels cut short
    // A picture followed by nothing, one byte beyond the limit (sparse: no disk is used).
    testsupport::WriteFile(dir / "large.png", picture);
    std::filesystem::resize_file(dir / "large.png", limits.nMaxFileBytes + 1);
    std::filesystem::create_directories(dir / "folder.png");
    // Whoever opens it and waits gets a real picture: a reader that waits cannot pass for one that refused.
    testsupport::ScopedFifo fifo(dir / "fifo.png", 2000, picture);
    ASSERT_TRUE(fifo.Made());

    const struct {
        const char* name;
        PictureRead result;
        QSize size;            // of the picture read; none when refused
        const char* reported;  // in the log line; nullptr: no line
        PictureRead header;    // of the bytes alone, nothing decoded
    } cases[] = {
        {"good.png", PictureRead::kRead, {16, 8}, nullptr, PictureRead::kRead},
        {"edge.png", PictureRead::kRead, {side, 1}, nullptr, PictureRead::kRead},
        {"wide.png", PictureRead::kPictureTooLarge, {}, "3841 x 1 pixels", PictureRead::kPictureTooLarge},
        {"huge.png", PictureRead::kPictureTooLarge, {}, "8000 x 8000 pixels", PictureRead::kPictureTooLarge},
        {"small.gif", PictureRead::kRead, {1, 1}, nullptr, PictureRead::kRead},
        {"screen.gif", PictureRead::kPictureTooLarge, {}, "5000 x 5000 pixels", PictureRead::kPictureTooLarge},
        {"text.png", PictureRead::kNotPicture, {}, "no picture", PictureRead::kNotPicture},
        {"cut.png", PictureRead::kNotPicture, {}, "does not decode", PictureRead::kRead},
        {"large.png", PictureRead::kFileTooLarge, {}, "larger than", PictureRead::kFileTooLarge},
        {"folder.png", PictureRead::kNotRegular, {}, "not a regular file", PictureRead::kNotRegular},
        {"fifo.png", PictureRead::kNotRegular, {}, "not a regular file", PictureRead::kNotRegular},
        {"missing.png", PictureRead::kMissing, {}, nullptr, PictureRead::kMissing},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromStdString((dir / c.name).string());
        ReportedLines lines;
        QImage image(2, 2, QImage::Format_RGB32);
        EXPECT_EQ(platform::ui::ReadPictureFile(path, &image, limits), c.result) << c.name;
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.size) << c.name;
        const std::vector<std::string> reported = lines.Take();
        if (c.reported == nullptr) {
            EXPECT_TRUE(reported.empty()) << c.name;
        } else {
            EXPECT_EQ(reported.size(), 1u) << c.name;
            const std::string line = reported.empty() ? std::string() : reported.front();
            EXPECT_NE(line.find(path.toStdString()), std::string::npos) << c.name << ": " << line;
            EXPECT_NE(line.find(c.reported), std::string::npos) << c.name << ": " << line;
        }

        QByteArray bytes("old");
        EXPECT_EQ(platform::ui::ReadPictureBytes(path, &bytes, limits), c.header) << c.name;
        EXPECT_EQ(platform::ui::CheckPictureFile(path, limits), c.header) << c.name;
        EXPECT_EQ(bytes.isEmpty(), c.header != PictureRead::kRead) << c.name;
    }
    EXPECT_FALSE(fifo.ReaderWaited());

    // Bytes from elsewhere (a reply, a frame) meet the same limits; a caller may set its own.
    ReportedLines lines;
    QImage image;
    EXPECT_EQ(platform::ui::DecodePicture(QByteArray::fromStdString(huge), QStringLiteral("reply"), &image, limits),
              PictureRead::kPictureTooLarge);
    const PictureLimits tile{QSize(256, 256), 1024 * 1024};
    EXPECT_EQ(
        platform::ui::DecodePicture(QByteArray::fromStdString(PngBytes(257, 10)), QStringLiteral("tile"), &image, tile),
        PictureRead::kPictureTooLarge);
    EXPECT_EQ(
        platform::ui::DecodePicture(QByteArray::fromStdString(PngBytes(256, 10)), QStringLiteral("tile"), &image, tile),
        PictureRead::kRead);
    EXPECT_EQ(image.size(), QSize(256, 10));
    EXPECT_EQ(lines.Take().size(), 2u);
}

namespace {

// A real picture of one bit a pixel, all alike: a few kilobytes however large it says it is.
std::string MonoPngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    return PngBytes(image);
}

}  // namespace

// Each kind is held to where it is drawn: a picture just within its limit is read, one just beyond (a side, or
// the pixels in all) or a file one byte beyond its bytes is refused with the log line; a device's picture of a
// real camera is read.
TEST(PictureFile, EachKindReadsUpToItsLimitAndRefusesBeyondIt) {
    testsupport::TempDir dir;
    const struct {
        const char* kind;
        const PictureLimits& limits;
        QSize within;
        std::vector<std::pair<QSize, const char*>> beyond;  // and what the log line says
    } kinds[] = {
        {"icon", platform::ui::kIconPicture, {64, 64}, {{{65, 64}, "beyond 64 x 64"}, {{64, 65}, "beyond 64 x 64"}}},
        {"strip", platform::ui::kStripPicture, {4096, 64}, {{{4096, 65}, "beyond 4096 x 64"}}},
        {"button", platform::ui::kButtonPicture, {512, 256}, {{{513, 256}, "beyond 512 x 256"}}},
        {"background",
         platform::ui::kBackgroundPicture,
         {3840, 2160},
         {{{3840, 2161}, "beyond 8294400 pixels"}, {{3841, 1}, "beyond 3840 x 3840"}}},
        {"device",
         platform::ui::kDevicePicture,
         {8192, 8192},
         {{{8192, 8193}, "beyond 67108864 pixels"}, {{32769, 1}, "beyond 32768 x 32768"}}},
    };
    for (const auto& k : kinds) {
        const auto write = [&](const std::string& name, QSize size) {
            testsupport::WriteFile(dir / name, MonoPngBytes(size.width(), size.height()));
            return QString::fromStdString((dir / name).string());
        };
        ReportedLines lines;
        const QString within = write(std::string(k.kind) + "-within.png", k.within);
        QImage image;
        EXPECT_EQ(platform::ui::ReadPictureFile(within, &image, k.limits), PictureRead::kRead) << k.kind;
        EXPECT_EQ(image.size(), k.within) << k.kind;
        // Standing on its side, where the kind may.
        if (k.limits.maxSize.width() == k.limits.maxSize.height()) {
            const QString turned = write(std::string(k.kind) + "-turned.png", k.within.transposed());
            EXPECT_EQ(platform::ui::CheckPictureFile(turned, k.limits), PictureRead::kRead) << k.kind;
        }
        EXPECT_TRUE(lines.Take().empty()) << k.kind;

        for (const auto& [size, reported] : k.beyond) {
            const QString path = write(std::string(k.kind) + "-beyond.png", size);
            EXPECT_EQ(platform::ui::ReadPictureFile(path, &image, k.limits), PictureRead::kPictureTooLarge) << k.kind;
            EXPECT_TRUE(image.isNull()) << k.kind;
            const std::vector<std::string> refusals = lines.Take();
            ASSERT_EQ(refusals.size(), 1u) << k.kind;
            EXPECT_NE(refusals[0].find(path.toStdString() + " refused"), std::string::npos) << refusals[0];
            EXPECT_NE(refusals[0].find(reported), std::string::npos) << refusals[0];
        }

        // A file one byte beyond the kind's bytes (sparse: no disk is used).
        const QString large = write(std::string(k.kind) + "-large.png", QSize(1, 1));
        std::filesystem::resize_file(large.toStdString(), k.limits.nMaxFileBytes + 1);
        EXPECT_EQ(platform::ui::CheckPictureFile(large, k.limits), PictureRead::kFileTooLarge) << k.kind;
        EXPECT_EQ(lines.Take().size(), 1u) << k.kind;
    }

    // A camera's picture is a device's, far beyond any skin picture.
    const QByteArray camera = testsupport::CameraJpeg();
    ASSERT_LT(camera.size(), 2 * 1024 * 1024);
    ReportedLines lines;
    QImage image;
    EXPECT_EQ(platform::ui::DecodePicture(camera, QStringLiteral("camera"), &image, platform::ui::kDevicePicture),
              PictureRead::kRead);
    EXPECT_EQ(image.size(), QSize(4608, 2592));
    EXPECT_TRUE(lines.Take().empty());
    EXPECT_EQ(platform::ui::DecodePicture(camera, QStringLiteral("camera"), &image, platform::ui::kBackgroundPicture),
              PictureRead::kPictureTooLarge);
}
