// The check of a packed workbook read back from its file: a whole workbook passes, and so does the same package packed
// again by another zip writer; a part packed cut (with a checksum of its own that matches), damaged bytes, a cut
// file, a directory that lists more than the file holds or points beyond it, and a sheet other than the one handed
// over are each found, as is a stop asked for while it reads.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "TempDir.h"
#include "services/ExportPackageCheck.h"
#include "services/ExportWorkbook.h"

namespace {

constexpr char kSheet[] = "xl/worksheets/sheet1.xml";

// Packs the workbook at from again with python's zip writer into to, the theme cut to `themeBytes` when given.
bool Repack(const std::string& from, const std::string& to, int themeBytes = -1) {
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "cut = int(sys.argv[3])\n"
        "with zipfile.ZipFile(sys.argv[1]) as z, zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as o:\n"
        "    for i in z.infolist():\n"
        "        data = z.read(i.filename)\n"
        "        if i.filename == 'xl/theme/theme1.xml' and cut >= 0: data = data[:cut]\n"
        "        o.writestr(i.filename, data)\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, QString::fromStdString(from),
                                             QString::fromStdString(to), QString::number(themeBytes)});
    return python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

// The size and CRC-32 the directory gives the sheet (python's zip reader).
std::optional<ExportPackagePart> SheetInDirectory(const std::string& path) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile\ni = zipfile.ZipFile(sys.argv[1]).getinfo(sys.argv[2])\n"
                                 "print(i.CRC, i.file_size)"),
                  QString::fromStdString(path), QString::fromLatin1(kSheet)});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) return std::nullopt;
    const QStringList fields = QString::fromLatin1(python.readAllStandardOutput()).simplified().split(u' ');
    if (fields.size() != 2) return std::nullopt;
    return ExportPackagePart{kSheet, fields[0].toUInt(), fields[1].toLongLong()};
}

int Check(const std::string& path, const std::optional<ExportPackagePart>& expected = std::nullopt,
          const std::function<bool()>& stop = {}) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -errno;
    const int result = CheckExportPackage(fd, expected, stop);
    ::close(fd);
    return result;
}

void PutU32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t U32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

class ExportPackageCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        CExportWorkbook workbook(QString::fromStdString(whole), QStringLiteral("Track"),
                                 QString::fromStdString(dir.Path().string()));
        bool bWritten = workbook.AddRow({"No.", "Time", "Address"});
        for (int r = 0; r < 2000 && bWritten; ++r)
            bWritten = workbook.AddRow({QStringLiteral("r%1").arg(r), QStringLiteral("t"), QStringLiteral("北京")});
        ASSERT_TRUE(bWritten && workbook.Close());
        bytes = testsupport::ReadFile(whole);
        ASSERT_GT(bytes.size(), 22u);
        ASSERT_EQ(U32(bytes, bytes.size() - 22), 0x06054b50u);  // no comment: the directory's end closes the file
    }

    // The package's bytes changed by change, in a file of their own.
    std::string Damaged(const std::function<void(std::string&)>& change) {
        std::string damaged = bytes;
        change(damaged);
        const std::string path = (dir / "damaged.xlsx").string();
        testsupport::WriteFile(path, damaged);
        return path;
    }
    size_t DirectoryAt() const { return U32(bytes, bytes.size() - 22 + 16); }

    testsupport::TempDir dir;
    const std::string whole = (dir / "whole.xlsx").string();
    std::string bytes;
};

TEST_F(ExportPackageCheckTest, AWholePackagePassesAndItsSheetMustBeTheOneHandedOver) {
    EXPECT_EQ(Check(whole), 0);
    const std::optional<ExportPackagePart> sheet = SheetInDirectory(whole);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(Check(whole, sheet), 0);
    ExportPackagePart otherCrc = *sheet;
    otherCrc.crc ^= 1;
    EXPECT_EQ(Check(whole, otherCrc), EBADMSG);
    ExportPackagePart otherSize = *sheet;
    otherSize.size -= 1;
    EXPECT_EQ(Check(whole, otherSize), EBADMSG);
    EXPECT_EQ(Check(whole, ExportPackagePart{"xl/worksheets/sheet2.xml", sheet->crc, sheet->size}), EBADMSG);

    const std::string repacked = (dir / "repacked.xlsx").string();
    ASSERT_TRUE(Repack(whole, repacked));
    EXPECT_EQ(Check(repacked), 0);
}

// What a full disk makes of a part the spreadsheet library writes without checking: the part cut where a write
// failed, packed with a checksum of what was left, so the directory agrees with it.
TEST_F(ExportPackageCheckTest, APartPackedCutIsFound) {
    const std::string cut = (dir / "cut.xlsx").string();
    ASSERT_TRUE(Repack(whole, cut, 4096));
    EXPECT_EQ(Check(cut), EBADMSG);
}

TEST_F(ExportPackageCheckTest, DamagedBytesACutFileAndADirectoryThatDoesNotFitAreFound) {
    const struct {
        const char* name;
        std::function<void(std::string&)> change;
    } cases[] = {
        {"a byte of the sheet changed", [](std::string& b) { b[b.find(kSheet) + 200] ^= 0x20; }},
        {"the last byte cut", [](std::string& b) { b.pop_back(); }},
        {"cut in the middle", [](std::string& b) { b.resize(b.size() / 2); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"one member more listed",
         [](std::string& b) {
             const size_t end = b.size() - 22;
             for (const size_t at : {end + 8, end + 10}) b[at] = static_cast<char>(b[at] + 1);
         }},
        {"a member beyond the directory",
         [this](std::string& b) { PutU32(b, DirectoryAt() + 42, static_cast<uint32_t>(b.size())); }},
        {"a member's size in the directory one more",
         [this](std::string& b) { PutU32(b, DirectoryAt() + 24, U32(b, DirectoryAt() + 24) + 1); }},
        {"the directory's place off by one",
         [](std::string& b) { PutU32(b, b.size() - 22 + 16, U32(b, b.size() - 22 + 16) + 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(Damaged(c.change)), EBADMSG);
    }
}

TEST_F(ExportPackageCheckTest, AStopEndsTheCheck) {
    int asked = 0;
    EXPECT_EQ(Check(whole, std::nullopt, [&asked] { return ++asked == 2; }), ECANCELED);
    EXPECT_EQ(asked, 2);
}

}  // namespace
