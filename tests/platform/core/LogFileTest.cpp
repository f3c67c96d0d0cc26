#include "platform/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TempDir.h"

namespace fs = std::filesystem;
using platform::CLogFile;

namespace {

// Every line of every file in the log folder, without time stamps. Oldest file first: a file opened in the same
// second as the one before it has " (2)" in its name, one opened later a later time.
std::vector<std::string> LoggedLines(const testsupport::TempDir& dir) {
    std::set<std::pair<size_t, fs::path>> files;
    for (const auto& entry : fs::directory_iterator(dir / "Log"))
        files.emplace(entry.path().native().size(), entry.path());
    std::vector<std::string> lines;
    for (const auto& [length, file] : files) {
        std::istringstream text(testsupport::ReadFile(file));
        for (std::string line; std::getline(text, line);) lines.push_back(line.substr(24, line.size() - 25));
    }
    return lines;
}

}  // namespace

// Held lines wait in the writer until their thread's last hold ends, then are all in the files in their order, also
// those that went past a rotation meanwhile. Another thread's line waits for no hold of this one: it is in the file at
// once, after the held lines before it.
TEST(LogFileTest, HeldLinesReachTheFilesWholeAndInOrderWhenTheLastHoldEnds) {
    testsupport::TempDir dir;
    CLogFile log(dir.Folder(), CLogFile::TextCut::kAnyByte);
    log.Print(2, "before");
    const std::string first = log.CurrentFile();
    const auto size = [&] { return fs::file_size(first); };
    const uintmax_t before = size();
    ASSERT_GT(before, 0u);

    std::optional<CLogFile::CHeldFlush> outer(std::in_place, log);
    {
        const CLogFile::CHeldFlush inner(log);
        log.Print(2, "held %d", 0);
        EXPECT_EQ(size(), before);
    }
    EXPECT_EQ(size(), before) << "an inner hold's end flushes nothing while another is held";
    std::thread([&log] { log.Print(2, "unheld"); }).join();
    EXPECT_EQ(LoggedLines(dir), (std::vector<std::string>{"before", "held 0", "unheld"}));
    const std::string filler(200, 'x');
    constexpr int kLines = 8000;  // about 1.8 MiB: one rotation at least
    for (int i = 1; i < kLines; ++i) log.Print(2, "held %d %s", i, filler.c_str());
    EXPECT_NE(log.CurrentFile(), first);
    outer.reset();

    const std::vector<std::string> lines = LoggedLines(dir);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kLines) + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"before", "held 0", "unheld"}));
    for (int i = 1; i < kLines; ++i)
        ASSERT_EQ(lines[static_cast<size_t>(i) + 2], "held " + std::to_string(i) + " " + filler);

    log.Print(2, "after");
    EXPECT_EQ(LoggedLines(dir).back(), "after") << "unheld, a line is in the file at once";
}
