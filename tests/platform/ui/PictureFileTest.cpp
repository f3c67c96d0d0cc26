#include "platform/ui/PictureFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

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
    const std::string picture = PngBytes(16, 8);
    testsupport::WriteFile(dir / "good.png", picture);
    testsupport::WriteFile(dir / "edge.png", PngBytes(platform::ui::kMaxPictureSide, 1));
    testsupport::WriteFile(dir / "wide.png", PngBytes(platform::ui::kMaxPictureSide + 1, 1));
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
    std::filesystem::resize_file(dir / "large.png", PictureLimits().nMaxFileBytes + 1);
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
        {"edge.png", PictureRead::kRead, {platform::ui::kMaxPictureSide, 1}, nullptr, PictureRead::kRead},
        {"wide.png", PictureRead::kPictureTooLarge, {}, "4097 x 1 pixels", PictureRead::kPictureTooLarge},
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
        EXPECT_EQ(platform::ui::ReadPictureFile(path, &image), c.result) << c.name;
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
        EXPECT_EQ(platform::ui::ReadPictureBytes(path, &bytes), c.header) << c.name;
        EXPECT_EQ(platform::ui::CheckPictureFile(path), c.header) << c.name;
        EXPECT_EQ(bytes.isEmpty(), c.header != PictureRead::kRead) << c.name;
    }
    EXPECT_FALSE(fifo.ReaderWaited());

    // Bytes from elsewhere (a reply, a frame) meet the same limits; a caller may set its own.
    ReportedLines lines;
    QImage image;
    EXPECT_EQ(platform::ui::DecodePicture(QByteArray::fromStdString(huge), QStringLiteral("reply"), &image),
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
