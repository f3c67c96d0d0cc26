/*
 * Drives CLogWriter objects on temporary folders and inspects the files they leave behind. A
 * writer takes its size limit and level from LOG.INI, and creates the Log folder and a file only
 * when the first accepted line is printed. From then on each Print adds a dated line, moves to a
 * new file once the current one is over the rotation size, and cuts messages that are too long for
 * the line buffer. Old files are removed when a file is opened, so the pruning test needs its
 * files in place before the first Print.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>

#include "TempDir.h"
#include "foundation/FileUtil.h"
#include "foundation/LogWriter.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

QString Folder(const TempDir& dir) {
    return QString::fromStdString(dir.Folder());
}

// Relies on the folder text ending in a slash, as "Log" is simply appended. If the folder does not
// exist the list is empty.
QStringList LogFiles(const TempDir& dir) {
    return QDir(Folder(dir) + "Log").entryList(QDir::Files, QDir::Name);
}

// 10 for the date, 3 spaces, 8 for the time and 3 spaces make 24 bytes. The size sums below depend
// on it.
constexpr size_t kPrefixBytes = 24;  // "YYYY-MM-DD   hh:mm:ss   "

}  // namespace

TEST(LogWriterTest, SizeSettingGivesTheFolderLimit) {
    struct Case {
        const char* ini;
        int nLimitMiB;
    };
    // A size out of range gives the default of 5 and not the nearest bound: 3 and 2000 both become
    // 5, while 6 and 1024 are kept.
    const Case cases[] = {{"[LOG]\nSIZE=3\n", 5},  {"[LOG]\nSIZE=6\n", 6},       {"[LOG]\nSIZE=2000\n", 5},
                          {"[LOG]\nLEVEL=1\n", 5}, {"[LOG]\nSIZE=1024\n", 1024}, {nullptr, 5}};
    for (const Case& c : cases) {
        TempDir dir;
        if (c.ini != nullptr) WriteFile(dir / "LOG.INI", c.ini);
        CLogWriter writer(Folder(dir));
        EXPECT_EQ(writer.GetSizeLimitMiB(), c.nLimitMiB) << (c.ini ? c.ini : "no file");
    }
}

TEST(LogWriterTest, FirstLineCreatesFolderAndNamedFileWithDatedLine) {
    TempDir dir;
    CLogWriter writer(Folder(dir));
    // Constructing the writer leaves the disk alone; the folder appears with the first line.
    EXPECT_FALSE(fs::exists(dir / "Log"));
    writer.Print(2, "hello %d", 42);
    writer.SetModuleName("orvane");  // read only when a file is opened
    writer.Print(2, QStringLiteral("第二行"));

    const QStringList files = LogFiles(dir);
    ASSERT_EQ(files.size(), 1);
    // The module's base name is escaped because it may hold characters with a meaning in a
    // pattern, such as a dot. The two time stamps are checked for their form only.
    const QRegularExpression name("^" + QRegularExpression::escape(GetModuleBaseName()) +
                                  "----unknow----(\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d)----(\\d{4}-\\d\\d-\\d\\d "
                                  "\\d\\d-\\d\\d-\\d\\d)\\.log$");
    EXPECT_TRUE(name.match(files[0]).hasMatch()) << files[0].toStdString();

    const std::string text = ReadFile(dir / "Log" / files[0].toStdString());
    const QRegularExpression lines(
        "^\\d{4}-\\d\\d-\\d\\d   \\d\\d:\\d\\d:\\d\\d   hello 42\\r\\n"
        "\\d{4}-\\d\\d-\\d\\d   \\d\\d:\\d\\d:\\d\\d   第二行\\r\\n$");
    EXPECT_TRUE(lines.match(QString::fromStdString(text)).hasMatch()) << text;
}

TEST(LogWriterTest, LevelDropsLowerMessages) {
    TempDir dir;
    WriteFile(dir / "LOG.INI", "[LOG]\nLEVEL=3\n");
    CLogWriter writer(Folder(dir));
    writer.Print(2, "dropped");
    // A message below the level must not even create the folder. Level 3 itself is still written,
    // so the threshold is inclusive.
    EXPECT_FALSE(fs::exists(dir / "Log"));
    writer.Print(3, "kept");
    EXPECT_EQ(LogFiles(dir).size(), 1);
}

TEST(LogWriterTest, FileOfExactlyOneMiBTakesOneMoreLineThenRotates) {
    TempDir dir;
    CLogWriter writer(Folder(dir));
    writer.Print(2, "start");
    const QString first = writer.GetCurrentFile();
    ASSERT_FALSE(first.isEmpty());
    // Fill the file to exactly 1,048,576 bytes with lines whose length is known.
    uint64_t nSize = QFileInfo(first).size();
    while (nSize < CLogWriter::kRotateBytes) {
        // Lines are at most 8000 bytes, and the last must end exactly at the limit. A line needs
        // at least 26 bytes, 24 of prefix and 2 of line end. With 8010 bytes to go, a line of 8000
        // would leave 10, too few for another, so it is shortened to 7974 and leaves 36.
        uint64_t nLine = std::min<uint64_t>(CLogWriter::kRotateBytes - nSize, 8000);
        const uint64_t nLeft = CLogWriter::kRotateBytes - nSize - nLine;
        if (nLeft > 0 && nLeft < kPrefixBytes + 2) nLine -= kPrefixBytes + 2;  // keep room for one more line
        // Each x is one byte in UTF-8, so the text is the wanted line length less prefix and line
        // end.
        writer.Print(2, QString(static_cast<qsizetype>(nLine - kPrefixBytes - 2), u'x'));
        nSize += nLine;
    }
    ASSERT_EQ(QFileInfo(first).size(), static_cast<qint64>(CLogWriter::kRotateBytes));
    // A file of exactly the limit is not over it yet, so this line still goes into it. Only the
    // following Print finds it too large and opens another file.
    writer.Print(2, "one more");
    EXPECT_EQ(writer.GetCurrentFile(), first);
    EXPECT_GT(QFileInfo(first).size(), static_cast<qint64>(CLogWriter::kRotateBytes));
    writer.Print(2, "next file");
    const QString second = writer.GetCurrentFile();
    EXPECT_NE(second, first);  // even within the same second
    // The new file holds just this line: 24 bytes of prefix, 9 of text and 2 of line end.
    EXPECT_EQ(QFileInfo(second).size(), static_cast<qint64>(kPrefixBytes + 9 + 2));
    EXPECT_EQ(LogFiles(dir).size(), 2);
}

TEST(LogWriterTest, OpeningPrunesOldestFilesBelowTheLimit) {
    TempDir dir;
    fs::create_directories(dir / "Log");
    const auto now = fs::file_time_type::clock::now();
    const std::string mib(1048576, 'o');
    for (int i = 0; i < 6; ++i) {
        // The two extensions alternate to show that pruning does not spare files by their ending.
        // The age runs from 10 hours for old0 to 5 hours for old5.
        const fs::path file = dir / "Log" / ("old" + std::to_string(i) + (i % 2 ? ".log" : ".txt"));
        WriteFile(file, mib);
        fs::last_write_time(file, now - std::chrono::hours(10 - i));
    }
    CLogWriter writer(Folder(dir));
    // Opening the file prunes six MiB against the default limit of 5. Removing old0 leaves exactly
    // 5, which is not below the limit, so old1 goes too.
    writer.Print(2, "new");
    const QStringList files = LogFiles(dir);
    EXPECT_FALSE(files.contains("old0.txt"));  // oldest first, whatever the names
    EXPECT_FALSE(files.contains("old1.log"));
    EXPECT_TRUE(files.contains("old2.txt"));
    EXPECT_EQ(files.size(), 5);  // four old files (4 MiB) and the new one
}

TEST(LogWriterTest, OverlongMessageIsCutAndLineStillEnds) {
    TempDir dir;
    CLogWriter writer(Folder(dir));
    writer.Print(2, QString(20000, QChar(0x4E2D)));  // three bytes each in UTF-8
    const std::string text = ReadFile(writer.GetCurrentFile().toStdString());
    ASSERT_LE(text.size(), CLogWriter::kLineBufferBytes - 1);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Every character takes three bytes, so a remainder here would mean that one was cut in the
    // middle.
    EXPECT_EQ((text.size() - kPrefixBytes - 2) % 3, 0u);  // no character split
}

TEST(LogWriterTest, OverlongFormattedMessageKeepsWholeCharacters) {
    TempDir dir;
    CLogWriter writer(Folder(dir));
    // 1 + 3 * 3413 = 10240 bytes: the formatter's cut falls inside a character.
    std::string text = "y";
    for (int i = 0; i < 3413; ++i) text += "中";
    writer.Print(2, "%s", text.c_str());
    const std::string line = ReadFile(writer.GetCurrentFile().toStdString());
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    EXPECT_EQ((line.size() - kPrefixBytes - 2 - 1) % 3, 0u);
    // Decoding replaces broken UTF-8 with a substitute character, so the bytes come back unchanged
    // only if the line holds whole characters.
    EXPECT_TRUE(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).toUtf8() ==
                QByteArray(line.data(), static_cast<qsizetype>(line.size())));
}

TEST(LogWriterTest, ModuleNameStaysInsideTheLogFolder) {
    TempDir dir;
    CLogWriter writer(Folder(dir));
    // The name contains separators and a step upwards. Used unchanged it would place the file
    // outside the Log folder.
    writer.SetModuleName("../x/orvane");
    writer.Print(2, "line");
    EXPECT_EQ(QFileInfo(writer.GetCurrentFile()).absolutePath(), QFileInfo(Folder(dir) + "Log").absoluteFilePath());
    EXPECT_EQ(LogFiles(dir).size(), 1);
}
