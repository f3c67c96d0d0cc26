/*
 * Exercises INI-style profile reading and writing against real files, through both the
 * Windows-named calls and the platform functions beside them. Each test makes its own TempDir,
 * puts text there with WriteFile or with a profile write, then compares the value read back or the
 * exact bytes of the file. Read and List hand the text call a buffer filled with '#', so a missing
 * terminator or a wrong count shows up. StrayFiles finds dot-named leftovers of a write. The later
 * tests add threads, a forked process, a FIFO and a diagnostic sink, where joining, waiting and
 * cleaning up in the right order matter as much as the calls.
 */
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/Diagnostics.h"
#include "platform/Profile.h"
#include "WaitUntil.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The call is told size, but the buffer has one char more, so buffer[n] stays in range even if the
// call returned size itself. The string is built from the returned count and not up to the first
// NUL, so a count that is too long brings '#' or NUL chars into the comparison.
std::string Read(const std::string& file, const char* section, const char* key, const char* def, DWORD size = 260) {
    std::vector<char> buffer(size + 1, '#');
    const DWORD n = GetPrivateProfileString(section, key, def, buffer.data(), size, file.c_str());
    EXPECT_EQ(buffer[n], '\0');
    return std::string(buffer.data(), n);
}

// The double-NUL list of names as a vector; also checks the closing NULs.
std::vector<std::string> List(const std::string& file, const char* section, DWORD size, DWORD* result = nullptr) {
    std::vector<char> buffer(size, '#');
    const DWORD n = GetPrivateProfileString(section, nullptr, "", buffer.data(), size, file.c_str());
    if (result) *result = n;
    std::vector<std::string> names;
    // Each step passes one name and its NUL: for "VERSION\0FILE_LENGTH\0" i goes 0, 8, 20. The
    // loop ends there whether or not n counts the last name's NUL.
    for (DWORD i = 0; i < n;) {
        names.emplace_back(&buffer[i]);
        i += static_cast<DWORD>(names.back().size()) + 1;
    }
    EXPECT_EQ(buffer[n], '\0');
    return names;
}

// The search at position 0 makes this a prefix test, so "config.ini" is not taken for its inner
// dot. Only the folder itself is searched, and it must exist, because directory_iterator throws
// otherwise.
std::vector<std::string> StrayFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".", 0) == 0) names.push_back(name);
    }
    return names;
}

}  // namespace

TEST(Profile, MissingFileSectionOrKeyGivesDefault) {
    TempDir dir;
    const std::string file = (dir / "config.ini").string();
    EXPECT_EQ(Read(file, "CONFIG", "DirSvr", "none"), "none");
    EXPECT_EQ(GetPrivateProfileInt("CONFIG", "DirPort", 6605, file.c_str()), 6605u);
    EXPECT_FALSE(std::filesystem::exists(file));  // reading never creates the file

    // From here on the file and its [CONFIG] section exist, so each default below comes from a
    // missing section, a missing key or a value without text.
    WriteFile(file, "[CONFIG]\nEmpty=\nBlank=   \nDirPort=7000\n");
    EXPECT_EQ(Read(file, "MAP", "MAPTYPE", "x"), "x");
    EXPECT_EQ(Read(file, "CONFIG", "Missing", "  def  "), "  def");  // trailing blanks of the default go
    // A null default acts as an empty one.
    EXPECT_EQ(Read(file, "CONFIG", "Missing", nullptr), "");
    EXPECT_EQ(Read(file, "CONFIG", "Empty", "def"), "");  // present but empty is not missing
    EXPECT_EQ(Read(file, "CONFIG", "Blank", "def"), "");
    // For the integer call a value without text counts as missing and gives the default 9, though
    // the text call treats the same entry as present. Text without digits, such as "abc", gives 0
    // instead.
    EXPECT_EQ(GetPrivateProfileInt("CONFIG", "Empty", 9, file.c_str()), 9u);
    EXPECT_EQ(GetPrivateProfileInt("MAP", "GPSFIX", 1, file.c_str()), 1u);
    EXPECT_EQ(platform::ProfileGetString(file, "CONFIG", "Missing", "d"), "d");
    EXPECT_EQ(platform::ProfileGetInt(file, "CONFIG", "DirPort", 1), 7000);
}

TEST(Profile, NamesIgnoreCaseAndBlanksAreTrimmed) {
    TempDir dir;
    const std::string file = (dir / "app.ini").string();
    WriteFile(file,
              "; comment=1\r\n"
              "orphan=before any section\r\n"
              "  [ Config ]  \r\n"
              "  DirSvr  =  10.0.0.1  \r\n"
              ";DirPort=1\r\n"
              "not an entry\r\n"
              "Quoted=\"  padded  \"\r\n"
              "Single='x'\r\n"
              "Half=\"x\r\n"
              "[config]\r\n"
              "DirSvr=second\r\n"
              "Extra=from the repeated section\r\n");
    // The header "[ Config ]" matches both spellings, so blanks inside the brackets are trimmed
    // too. The key appears again under [config], and the first value wins.
    EXPECT_EQ(Read(file, "CONFIG", "dirsvr", ""), "10.0.0.1");
    EXPECT_EQ(Read(file, "config", "DIRSVR", ""), "10.0.0.1");
    // Sections whose names differ only in case act as one: a key found only in the repeat is still
    // reached.
    EXPECT_EQ(Read(file, "CONFIG", "Extra", ""), "from the repeated section");
    // The one DirPort line starts with ';' and is a comment, so the default comes back. A line
    // without '=' is likewise no entry.
    EXPECT_EQ(Read(file, "CONFIG", "DirPort", "d"), "d");
    EXPECT_EQ(Read(file, "CONFIG", "not an entry", "d"), "d");
    // Blanks are trimmed before one matching pair of quotes is removed, so blanks inside the
    // quotes survive. A quote without its partner, as in Half, stays part of the value.
    EXPECT_EQ(Read(file, "CONFIG", "Quoted", ""), "  padded  ");
    EXPECT_EQ(Read(file, "CONFIG", "Single", ""), "x");
    EXPECT_EQ(Read(file, "CONFIG", "Half", ""), "\"x");
    // The two headers give one name, in the spelling that comes first in the file.
    EXPECT_EQ(List(file, nullptr, 100), (std::vector<std::string>{"Config"}));
    // Keys come in file order with those of the repeated section joined on, and DirSvr is listed
    // once although it appears twice.
    EXPECT_EQ(List(file, "CONFIG", 100), (std::vector<std::string>{"DirSvr", "Quoted", "Single", "Half", "Extra"}));
}

TEST(Profile, IntegerReadsTheLeadingSignedDecimal) {
    // Expected values are unsigned: -5 becomes 4294967291, and 4294967296, one past the range,
    // wraps to 0. Reading stops at the first char that does not fit, so "0x10" yields its leading
    // 0, and "- 3" yields 0 because a blank follows the sign.
    struct Case {
        const char* text;
        UINT expected;
    } cases[] = {
        {"42", 42u},        {"  42abc", 42u},
        {"abc", 0u},        {"-5", static_cast<UINT>(-5)},
        {"+7", 7u},         {"\t 12 34", 12u},
        {"0x10", 0u},       {"- 3", 0u},
        {"007", 7u},        {"4294967295", 4294967295u},
        {"4294967296", 0u}, {"-2147483648", 0x80000000u},
    };
    TempDir dir;
    const std::string file = (dir / "n.ini").string();
    std::string text = "[N]\n";
    // All cases share one file under the keys k0 to k11, numbered by their place in the table, so
    // the loop below can find each again.
    for (size_t i = 0; i < std::size(cases); ++i) text += "k" + std::to_string(i) + "=" + cases[i].text + "\n";
    WriteFile(file, text);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "k" + std::to_string(i);
        // The default 99 is no case's expected value, so falling back to it cannot pass for a
        // parsed number.
        EXPECT_EQ(GetPrivateProfileInt("N", key.c_str(), 99, file.c_str()), cases[i].expected) << cases[i].text;
        // The platform function returns the same bits as a signed int, so 4294967295 is expected
        // as -1 and 0x80000000 as the lowest int.
        EXPECT_EQ(platform::ProfileGetInt(file, "N", key, 99), static_cast<int>(cases[i].expected)) << cases[i].text;
    }
}

TEST(Profile, TextIsCutToTheBufferAndTerminated) {
    TempDir dir;
    const std::string file = (dir / "config.ini").string();
    const std::string longText(300, 'a');
    ASSERT_TRUE(WritePrivateProfileString("CONFIG", "WebGIS", longText.c_str(), file.c_str()));
    // The size counts the terminator: 260 leaves room for 259 chars, 1 for the NUL alone, and 8
    // cuts "defaultdefault" to its first seven. The default is cut by the same rule as a stored
    // value.
    EXPECT_EQ(Read(file, "CONFIG", "WebGIS", "", 260), std::string(259, 'a'));
    EXPECT_EQ(Read(file, "CONFIG", "WebGIS", "", 1), "");
    EXPECT_EQ(Read(file, "CONFIG", "Missing", "defaultdefault", 8), "default");
    char untouched = '#';
    // With size 0 there is no room even for a NUL, so the call must return 0 and leave the char
    // alone.
    EXPECT_EQ(GetPrivateProfileString("CONFIG", "WebGIS", "", &untouched, 0, file.c_str()), 0u);
    EXPECT_EQ(untouched, '#');
    // The platform function returns a string and takes no size, so all 300 chars come back.
    EXPECT_EQ(platform::ProfileGetString(file, "CONFIG", "WebGIS"), longText);
}

TEST(Profile, WriteCreatesFolderAndFileAndEditsInPlace) {
    TempDir dir;
    // Windows-style separators are accepted.
    const std::string file = dir.Path().string() + "\\orvane\\config.ini";
    // The same file written with '/', for the checks that go past the profile functions. On Linux
    // a backslash is an ordinary filename char, so an unconverted path would make a file with an
    // odd name, and this one would not exist.
    const std::filesystem::path real = dir / "orvane/config.ini";
    ASSERT_TRUE(WritePrivateProfileString("CONFIG", "DirPort", "6605", file.c_str()));
    // A file the call creates itself gets bare LF line ends, while the CRLF file below keeps its
    // CRLF for added lines as well.
    EXPECT_EQ(ReadFile(real), "[CONFIG]\nDirPort=6605\n");

    WriteFile(real, "; settings\r\n[CONFIG]\r\nDirPort=6605\r\n; keep me\r\nPOLLING=30\r\n\r\n[MAP]\r\nMAPTYPE=2\r\n");
    // The key is matched without regard to case, and only its value changes: the file keeps the
    // spelling DirPort and the line its place.
    ASSERT_TRUE(WritePrivateProfileString("config", "dirport", "7000", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("CONFIG", "ServerIP", "1.2.3.4", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("LOGIN", "AUTO_LOGIN", "1", file.c_str()));
    ASSERT_TRUE(platform::ProfileWriteInt(file, "MAP", "GPSFIX", -1));
    // A new key goes after the last entry of its section and before the blank line that closes it,
    // so ServerIP follows POLLING. A new section goes to the end, set off by a blank line.
    // Comments stay where they were.
    EXPECT_EQ(ReadFile(real),
              "; settings\r\n[CONFIG]\r\nDirPort=7000\r\n; keep me\r\nPOLLING=30\r\nServerIP=1.2.3.4\r\n\r\n"
              "[MAP]\r\nMAPTYPE=2\r\nGPSFIX=-1\r\n\r\n[LOGIN]\r\nAUTO_LOGIN=1\r\n");
    EXPECT_EQ(GetPrivateProfileInt("CONFIG", "DIRPORT", 0, file.c_str()), 7000u);
    EXPECT_EQ(platform::ProfileGetInt(file, "MAP", "GPSFIX", 1), -1);

    // A null value deletes the key, a null key the section; deleting what is missing succeeds.
    ASSERT_TRUE(WritePrivateProfileString("CONFIG", "POLLING", nullptr, file.c_str()));
    // Removing [MAP] takes its entries and one of the two blank lines around it, so a single blank
    // line is left between [CONFIG] and [LOGIN].
    ASSERT_TRUE(WritePrivateProfileString("map", nullptr, nullptr, file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("NOPE", nullptr, nullptr, file.c_str()));
    ASSERT_TRUE(platform::ProfileDeleteKey(file, "CONFIG", "Nope"));
    EXPECT_EQ(ReadFile(real),
              "; settings\r\n[CONFIG]\r\nDirPort=7000\r\n; keep me\r\nServerIP=1.2.3.4\r\n\r\n"
              "[LOGIN]\r\nAUTO_LOGIN=1\r\n");
    EXPECT_EQ(GetPrivateProfileInt("CONFIG", "POLLING", 30, file.c_str()), 30u);
    EXPECT_EQ(Read(file, "MAP", "MAPTYPE", "gone"), "gone");
    // Neither the edits nor the deletions may leave a temporary file beside the real one.
    EXPECT_TRUE(StrayFiles(dir / "orvane").empty());
}

TEST(Profile, DeleteRemovesEveryOccurrence) {
    TempDir dir;
    const std::string file = (dir / "d.ini").string();
    WriteFile(file, "[A]\nk=1\nk=2\n[B]\nx=1\n[a]\nk=3\nm=4\n");
    // Both [A] and [a] match, so k=1, k=2 and k=3 all go. Removing only the first would let a
    // later value show through on the next read. The headers and m=4 stay.
    ASSERT_TRUE(platform::ProfileDeleteKey(file, "a", "K"));
    EXPECT_EQ(ReadFile(file), "[A]\n[B]\nx=1\n[a]\nm=4\n");
    // Deleting by name takes both headers, [A] and [a], with what is left under them.
    ASSERT_TRUE(platform::ProfileDeleteSection(file, "A"));
    EXPECT_EQ(ReadFile(file), "[B]\nx=1\n");
    EXPECT_EQ(platform::ProfileSectionNames(file), (std::vector<std::string>{"B"}));
}

TEST(Profile, TextThatWouldChangeTheFileStructureIsRefused) {
    TempDir dir;
    const std::string file = (dir / "config.ini").string();
    ASSERT_TRUE(WritePrivateProfileString("CONFIG", "Name", "ok", file.c_str()));
    const std::string before = ReadFile(file);
    // Written as they are, these would read back as something else: the line break in the first
    // value would add a [LOGIN] section, "a=b" would become key a with value "b=v", ";k" would be
    // a comment and "[k]" a header.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"CONFIG", "Name", "x\r\n[LOGIN]\r\nAUTO_LOGIN=1"},
        {"CONFIG", "a=b", "v"},
        {"CONFIG", "k\nj", "v"},
        {"CON]FIG", "k", "v"},
        {"A\nB", "k", "v"},
        {"", "k", "v"},
        {"CONFIG", "  ", "v"},
        {"CONFIG", ";k", "v"},
        {"CONFIG", "[k]", "v"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str())) << c.section << "/" << c.key;
    }
    // The null section stands apart from the table because the loop streams c.section into its
    // message, and a null char pointer must not be streamed.
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", file.c_str()));
    // Comparing the whole file shows that a refused write changes nothing at all, not merely that
    // the bad entry is absent.
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(Read(file, "LOGIN", "AUTO_LOGIN", "0"), "0");
}

TEST(Profile, WriteIntoAnImpossibleFolderFails) {
    TempDir dir;
    // "plain" is a regular file, so no folder can be made beneath it and the write below has
    // nowhere to go.
    WriteFile(dir / "plain", "x");
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", (dir / "plain/sub/config.ini").c_str()));
    // Here the target path is itself a folder, which a write must not replace; reading it gives
    // the default like a missing file.
    std::filesystem::create_directories(dir / "folder.ini");
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", (dir / "folder.ini").c_str()));
    EXPECT_EQ(Read((dir / "folder.ini").string(), "A", "k", "d"), "d");
}

TEST(Profile, SectionAndKeyListsGrowLikeTheWindowsCall) {
    TempDir dir;
    const std::string file = (dir / "upgrade.ini").string();
    std::string text = "[PRODUCT]\nVERSION=1.0\n";
    std::vector<std::string> expected{"PRODUCT"};
    // With their NULs the names take 5498 chars: 8 for PRODUCT, then 120, 1170 and 4200 for the
    // modules with one, two and three digits. That is too much for 4096 and fits in 8192.
    for (int i = 0; i < 400; ++i) {
        const std::string name = "module_" + std::to_string(i) + ".so";
        text += "[" + name + "]\nVERSION=1\nFILE_LENGTH=" + std::to_string(i) + "\n";
        expected.push_back(name);
    }
    WriteFile(file, text);

    // The manifest loader's loop: a result of size - 2 means the list was cut; grow and read again.
    DWORD size = 4096;
    DWORD result = 0;
    std::vector<std::string> names = List(file, nullptr, size, &result);
    // Makes sure the first size really cuts the list; otherwise the loop below would never run and
    // growing would go untested.
    EXPECT_EQ(result, size - 2);
    while (result == size - 2) {
        size += 4096;
        names = List(file, nullptr, size, &result);
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(platform::ProfileSectionNames(file), expected);
    std::vector<char> all(size);
    // The call for section names must return the same count as the text call with a null section,
    // which List used. Building a string from the start of the buffer then stops at the first NUL
    // and gives the first name.
    EXPECT_EQ(GetPrivateProfileSectionNames(all.data(), size, file.c_str()), result);
    EXPECT_EQ(std::string(all.data()), "PRODUCT");

    EXPECT_EQ(List(file, "module_7.so", 100), (std::vector<std::string>{"VERSION", "FILE_LENGTH"}));
    EXPECT_EQ(platform::ProfileKeyNames(file, "MODULE_7.SO"), (std::vector<std::string>{"VERSION", "FILE_LENGTH"}));
    // A missing section and a missing file both give an empty list, not an error.
    EXPECT_TRUE(List(file, "missing", 100).empty());
    EXPECT_TRUE(List((dir / "none.ini").string(), nullptr, 100).empty());

    // A cut list ends in two NULs and holds what fitted.
    std::vector<char> small(12, '#');
    // The whole list needs 20 chars. Of the 12 given, two are kept for the closing NULs, so 10 are
    // filled and the result is size - 2, the sign of a cut list.
    EXPECT_EQ(GetPrivateProfileString("module_7.so", nullptr, "", small.data(), 12, file.c_str()), 10u);
    // The explicit lengths keep the inner NULs, at which a plain literal would end. The first ten
    // chars are "VERSION", a NUL and "FI", so a name may be cut in the middle.
    EXPECT_EQ(std::string(small.data(), 12), std::string("VERSION\0FIL\0\0", 12).substr(0, 10) + std::string(2, '\0'));
}

TEST(Profile, CrashBeforeRenameLeavesTheOldFileWhole) {
    TempDir dir;
    const std::string file = (dir / "config.ini").string();
    ASSERT_TRUE(WritePrivateProfileString("CONFIG", "DirPort", "6605", file.c_str()));
    const std::string before = ReadFile(file);
    // What a writer leaves when it dies after writing its temporary file and before renaming it.
    WriteFile(dir / (".config.ini.tmp-" + std::to_string(::getpid()) + "-0"), "[CONFIG]\nDirPort=1\n[HALF");
    // The leftover above carries this process's own id in its name, and this one a fixed number,
    // so both stand beside the file while it is read and written.
    WriteFile(dir / ".config.ini.tmp-1-1", "[CONF");
    EXPECT_EQ(GetPrivateProfileInt("CONFIG", "DirPort", 0, file.c_str()), 6605u);
    EXPECT_EQ(ReadFile(file), before);
    // The next write still succeeds and leaves no file of its own behind.
    const auto strays = StrayFiles(dir.Path());
    ASSERT_TRUE(WritePrivateProfileString("CONFIG", "DirPort", "7000", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("CONFIG", "DirSvr", "a", file.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("CONFIG", "DirPort", 0, file.c_str()), 7000u);
    // The count must not change: a leftover of the new writes would raise it, and removing the
    // planted files would lower it.
    EXPECT_EQ(StrayFiles(dir.Path()).size(), strays.size());
}

TEST(Profile, ReadsSeeEveryChangeOfTheFile) {
    TempDir dir;
    const std::string file = (dir / "config.ini").string();
    // Two writes of the same size in quick succession: a cache keyed on size and time alone would miss one.
    for (int i = 0; i < 20; ++i) {
        // The remainder keeps the number to one digit, so the file has the same length after every
        // write.
        ASSERT_TRUE(platform::ProfileWriteInt(file, "CONFIG", "N", i % 10));
        ASSERT_EQ(platform::ProfileGetInt(file, "CONFIG", "N", -1), i % 10);
    }
    // Changes by someone else, and removal.
    WriteFile(file, "[CONFIG]\nN=123\n");
    // WriteFile goes past the profile functions, so they are not told of this change and have to
    // notice it in the file itself.
    EXPECT_EQ(platform::ProfileGetInt(file, "CONFIG", "N", -1), 123);
    std::filesystem::remove(file);
    // With the file gone the default must come back, not the 123 read last.
    EXPECT_EQ(platform::ProfileGetInt(file, "CONFIG", "N", -1), -1);
}

TEST(Profile, WritersOnManyThreadsLoseNoKey) {
    TempDir dir;
    const std::string file = (dir / "config.ini").string();
    constexpr int kThreads = 4;
    constexpr int kKeys = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while threads run. The file name is
        // captured by reference, which holds because every thread is joined before the test ends.
        threads.emplace_back([&, t] {
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "K" + std::to_string(t) + "_" + std::to_string(k);
                EXPECT_TRUE(platform::ProfileWriteInt(file, "S", key, k));
                // Reads back its own key while the others write, so a write by another thread must
                // not drop it even for a moment.
                EXPECT_EQ(platform::ProfileGetInt(file, "S", key, -1), k);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Two writes that started from the same old contents would lose one key, so all 4 * 10 = 40
    // distinct keys must be there.
    EXPECT_EQ(platform::ProfileKeyNames(file, "S").size(), static_cast<size_t>(kThreads * kKeys));
    EXPECT_TRUE(StrayFiles(dir.Path()).empty());
}

TEST(Profile, WritersInTwoProcessesLoseNoKey) {
    TempDir dir;
    const std::string file = (dir / "config.ini").string();
    constexpr int kKeys = 15;
    const auto writeKeys = [&](const char* prefix) {
        bool ok = true;
        // The write comes before "&& ok", so the remaining keys are still written after a failure.
        // The outcome is returned rather than checked here, since a failed expectation in the
        // child would not reach the parent.
        for (int k = 0; k < kKeys; ++k) ok = platform::ProfileWriteInt(file, "S", prefix + std::to_string(k), k) && ok;
        return ok;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit runs no destructors or exit handlers, so the child leaves the shared TempDir alone and
    // does not go on with the other tests. Its result travels in the exit status.
    if (child == 0) _exit(writeKeys("child") ? 0 : 1);
    EXPECT_TRUE(writeKeys("parent"));
    int status = 0;
    // The child must have finished before the keys are counted; both sides together wrote 2 * 15 =
    // 30.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(platform::ProfileKeyNames(file, "S").size(), static_cast<size_t>(2 * kKeys));
}

TEST(Profile, DeletingFromAMissingFileCreatesNothing) {
    TempDir dir;
    const std::string file = (dir / "new/config.ini").string();
    // Neither the file nor its folder exists, so there is nothing to delete. That counts as
    // success, and the folder must not be made on the way.
    EXPECT_TRUE(WritePrivateProfileString("A", "k", nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, file.c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir / "new"));
}

namespace {

// Collects what the profile functions report while it lives.
class DiagnosticLog {
public:
    // The sink is a static function without an object, so the lines live in function statics
    // shared by all instances. Keep only one instance alive at a time: the first to end removes
    // the sink for the others too.
    DiagnosticLog() { platform::SetDiagnosticSink(&Collect); }
    // The sink is removed before the lines are cleared, so reports made afterwards are not
    // collected into the emptied list and the next instance starts without old lines.
    ~DiagnosticLog() {
        platform::SetDiagnosticSink(nullptr);
        std::lock_guard lock(Mutex());
        Lines().clear();
    }
    std::vector<std::string> Take() {
        std::lock_guard lock(Mutex());
        // Hands the lines over and empties the list under one lock, so a report from another
        // thread lands either in this result or in the next.
        return std::exchange(Lines(), {});
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    // Runs on whichever thread makes the report, for instance the reader thread of the FIFO test,
    // hence the lock.
    static void Collect(const std::string& text) {
        std::lock_guard lock(Mutex());
        Lines().push_back(text);
    }
};

// UTF-8 text as UTF-16 bytes in the given order, after the byte-order mark (iconv, apart from the code tested).
std::string Utf16File(const std::string& utf8, bool bigEndian) {
    // With the byte order in its name the encoding gets no byte-order mark from iconv, so the mark
    // is put in front at the end.
    const iconv_t cd = ::iconv_open(bigEndian ? "UTF-16BE" : "UTF-16LE", "UTF-8");
    std::string in = utf8;
    // UTF-16 takes at most two bytes for each byte of UTF-8, so four are more than enough and the
    // conversion cannot run out of room.
    std::string out(in.size() * 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    EXPECT_NE(::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1));
    ::iconv_close(cd);
    // iconv lowers outLeft by what it writes, so the difference is the length used: "k=v" gets 12
    // bytes, uses 6 and is cut to 6.
    out.resize(out.size() - outLeft);
    return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + out;
}

}  // namespace

TEST(Profile, OnlyRegularFilesAreReadAndOthersAreReportedOnce) {
    TempDir dir;
    DiagnosticLog log;
    const std::string fifo = (dir / "fifo.ini").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader that waits for a writer is let go after 5 s, and the test fails.
    std::atomic<bool> done{false};
    std::string value;
    std::thread reader([&] {
        // Opening a FIFO for reading normally waits for a writer, so the read runs on its own
        // thread, where a wait cannot hang the test itself.
        value = Read(fifo, "A", "k", "default");
        done = true;
    });
    testsupport::WaitUntil([&] { return done.load(); }, std::chrono::seconds(5));
    if (!done) {
        // O_NONBLOCK keeps this open from waiting in its turn: with no reader at the other end it
        // fails at once.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        // A std::thread destroyed while still joinable ends the whole program, so it is joined on
        // this path as well, before FAIL returns.
        reader.join();
        ::close(fd);
        FAIL() << "reading a FIFO waited for a writer";
    }
    reader.join();
    // value is not atomic; the join makes the reader's write to it visible here.
    EXPECT_EQ(value, "default");
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", fifo.c_str()));
    struct stat st {};
    // The path must still be a FIFO: a refused write may not have put a regular file in its place.
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A file over 32 MiB (sparse, so it costs nothing) gives the defaults and refuses writes.
    const std::string big = (dir / "big.ini").string();
    WriteFile(big, "[A]\nk=v\n");
    // One byte over the limit, with a valid k=v at the start, so a reader that ignored the limit
    // would return "v".
    std::filesystem::resize_file(big, 32 * 1024 * 1024 + 1);
    EXPECT_EQ(Read(big, "A", "k", "default"), "default");
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "w", big.c_str()));
    EXPECT_EQ(std::filesystem::file_size(big), 32u * 1024 * 1024 + 1);
    // Second reads of both files, there to show below that repeats are not reported again.
    EXPECT_EQ(Read(fifo, "A", "k", "default"), "default");
    EXPECT_EQ(Read(big, "A", "k", "default"), "default");

    // Each is reported once, however often it is read.
    const std::vector<std::string> lines = log.Take();
    // One line for each file, in the order they were first met. The FIFO was read twice and
    // written once, and still counts once. The size in the second line is 32 * 1024 * 1024 + 1.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(fifo), std::string::npos);
    EXPECT_NE(lines[0].find("not a regular file"), std::string::npos);
    EXPECT_NE(lines[1].find(big), std::string::npos);
    EXPECT_NE(lines[1].find("33554433 bytes"), std::string::npos);
}

TEST(Profile, UnicodeFilesReadAndKeepTheirEncoding) {
    TempDir dir;
    const std::string text = "; Kommentar \xC3\xBC\r\n[Sprache]\r\nName=Deutsch \xE4\xB8\xAD\r\n";
    const std::string added = "Name=Deutsch \xE4\xB8\xAD\r\nNeu=\xC3\xA9t\xC3\xA9\r\n";
    const std::string edited = "; Kommentar \xC3\xBC\r\n[Sprache]\r\n" + added;
    struct Case {
        const char* what;
        std::string before;
        std::string after;
        // Tells whether the lone byte 0xFF below must be refused. It is not valid UTF-8, so it has
        // no UTF-16 form, whereas a UTF-8 file can take the byte as it is.
        bool utf16;
    } cases[] = {
        {"UTF-16 LE", Utf16File(text, false), Utf16File(edited, false), true},
        {"UTF-16 BE", Utf16File(text, true), Utf16File(edited, true), true},
        {"UTF-8 mark", "\xEF\xBB\xBF" + text, "\xEF\xBB\xBF" + edited, false},
    };
    // The cases reuse one file name, so each also checks that neither the text nor the encoding of
    // the case before is carried over.
    for (const Case& c : cases) {
        const std::string file = (dir / "lang.ini").string();
        WriteFile(file, c.before);
        EXPECT_EQ(Read(file, "Sprache", "Name", ""), "Deutsch \xE4\xB8\xAD") << c.what;
        EXPECT_EQ(platform::ProfileSectionNames(file), std::vector<std::string>{"Sprache"}) << c.what;
        ASSERT_TRUE(WritePrivateProfileString("Sprache", "Neu", "\xC3\xA9t\xC3\xA9", file.c_str())) << c.what;
        // Compares whole files, so the mark, the byte order, the CRLF ends and the comment must
        // all survive the added key.
        EXPECT_EQ(ReadFile(file), c.after) << c.what;
        // Text that UTF-16 cannot carry exactly is refused rather than written.
        EXPECT_EQ(WritePrivateProfileString("Sprache", "Bad", "\xFF", file.c_str()) != FALSE, !c.utf16) << c.what;
    }

    // A UTF-16 file that does not decode exactly (a lone surrogate, an odd byte) reads but is never rewritten.
    for (const std::string& damaged : {Utf16File("[A]\r\nk=v\r\n", false) + std::string("\x00\xD8", 2),
                                       Utf16File("[A]\r\nk=v\r\n", true) + "\x41"}) {
        // The first text ends in the unit D800, a high surrogate with nothing after it; its length
        // is given because it starts with a NUL byte. The second has one byte too many to split
        // into 16-bit units.
        const std::string file = (dir / "damaged.ini").string();
        WriteFile(file, damaged);
        EXPECT_EQ(Read(file, "A", "k", ""), "v");
        EXPECT_FALSE(WritePrivateProfileString("A", "k", "w", file.c_str()));
        EXPECT_EQ(ReadFile(file), damaged);
    }
}
