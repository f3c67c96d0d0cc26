/*
 * Runs downloads from a scripted local HTTP server into a temporary folder and compares the exact
 * list of notifications, the resulting file and the temporary file. The downloader reports through
 * a callback into a recorder, which the test thread waits on and then reads. In the notes, code 2
 * carries the announced length, code 0 the bytes received so far, and code 1 the end, with 2 for
 * success and 0 for failure. A download has to be stopped before the same object can take another.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "TestHttpServer.h"
#include "foundation/HttpDown.h"
#include "foundation/LogWriter.h"

namespace {

using Notes = std::vector<std::pair<int, int>>;

struct Recorder {
    std::mutex lock;
    std::condition_variable changed;
    Notes notes;

    // Waits (generously) until a code-1 notification or the given one has arrived.
    bool WaitFor(std::pair<int, int> note) {
        std::unique_lock<std::mutex> guard(lock);
        // A finished note also ends the wait, so a download that fails early does not cost the
        // full 20 seconds. True therefore does not prove that the wanted note came; the tests
        // compare the whole list afterwards.
        return changed.wait_for(guard, std::chrono::seconds(20), [&] {
            for (const auto& n : notes) {
                if (n == note || n.first == CHttpDown::kCodeFinished) return true;
            }
            return false;
        });
    }
    Notes Take() {
        std::lock_guard<std::mutex> guard(lock);
        return notes;
    }
};

// The user pointer must be the Recorder given to SetCallback. Appending under the lock keeps a
// waiting test from missing the note.
void OnNote(int code, int value, void* user) {
    auto* recorder = static_cast<Recorder*>(user);
    std::lock_guard<std::mutex> guard(recorder->lock);
    recorder->notes.emplace_back(code, value);
    recorder->changed.notify_all();
}

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    // The i / 251 term breaks the 256-byte period that i * 131 alone would have. Byte 8192, the
    // first of the second block, is 32 while byte 0 is 0, so a repeated or swapped block shows up
    // in the comparison.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

class HttpDownTest : public ::testing::Test {
protected:
    // Downloads target into "file" of the temporary folder (holding "old" beforehand) and returns the
    // notifications once the download has ended.
    Notes Download(const std::string& target) {
        testsupport::WriteFile(dir / "file", "old");
        down.SetCallback(&recorder, OnNote);
        EXPECT_EQ(down.Start(QString::fromStdString(server.BaseUrl() + target.substr(1)), FilePath()), 1u);
        // The value -1 matches no expected note; the wait ends on the finished code, whatever its
        // value.
        EXPECT_TRUE(recorder.WaitFor({CHttpDown::kCodeFinished, -1}));
        down.Stop();
        return recorder.Take();
    }
    QString FilePath() const { return QString::fromStdString((dir / "file").string()); }
    std::string FileBytes() const { return testsupport::ReadFile(dir / "file"); }
    bool TempExists() const { return QFile::exists(CHttpDown::TempPathFor(FilePath())); }

    // Members are destroyed in reverse order, so the downloader goes first, while the recorder it
    // points to still exists.
    testsupport::TempDir dir;
    testhttp::TestHttpServer server;
    Recorder recorder;
    CHttpDown down;
};

TEST_F(HttpDownTest, WholeFileInBlocksOf8192) {
    const std::string body = Pattern(20000);
    server.Set("/logo.png", testhttp::Ok(body));
    EXPECT_EQ(Download("/logo.png"), (Notes{{2, 20000}, {0, 8192}, {0, 16384}, {0, 20000}, {1, 2}}));
    EXPECT_EQ(FileBytes(), body);
    EXPECT_FALSE(TempExists());
}

TEST_F(HttpDownTest, LargerBodyArrivingInPieces) {
    const std::string body = Pattern(70 * 1024);
    testhttp::Answer answer = testhttp::Ok("");
    answer.pieces = {answer.pieces[0]};
    // Only the head is kept from the empty answer, and its length is rewritten to match the pieces
    // added next.
    answer.pieces[0].replace(answer.pieces[0].find("Length: 0"), 9, "Length: " + std::to_string(body.size()));
    // Pieces of 5000 bytes do not line up with blocks of 8192, so the expected notes show that a
    // block is filled from several pieces before it is reported.
    for (size_t at = 0; at < body.size(); at += 5000) answer.pieces.push_back(body.substr(at, 5000));
    server.Set("/big", answer);
    const Notes notes = Download("/big");
    ASSERT_EQ(notes.size(), 1u + 9u + 1u);  // started, nine blocks (8 of 8192 and one of 6144), finished
    EXPECT_EQ(notes.front(), (std::pair<int, int>{2, 71680}));
    for (size_t i = 1; i < 10; ++i) EXPECT_EQ(notes[i], (std::pair<int, int>{0, std::min<int>(i * 8192, 71680)}));
    EXPECT_EQ(notes.back(), (std::pair<int, int>{1, 2}));
    EXPECT_EQ(FileBytes(), body);
}

// Every failure ends with (1, 0) alone or after progress, and the old file stays as it was.
TEST_F(HttpDownTest, FailuresLeaveTheOldFile) {
    struct Case {
        const char* target;
        testhttp::Answer answer;
        Notes expected;
    };
    const std::string part = Pattern(10000);
    const Case cases[] = {
        {"/missing", testhttp::Status(404, "gone"), {{1, 0}}},
        {"/empty", testhttp::Ok(""), {{1, 0}}},
        {"/chunked", testhttp::Chunked({"abc", "def"}, false), {{1, 0}}},  // no content length
        {"/cut", testhttp::CutOff(20000, part), {{2, 20000}, {0, 8192}, {0, 10000}, {1, 0}}},
        {"/headonly", testhttp::CutOff(500, ""), {{2, 500}, {1, 0}}},
    };
    for (const Case& c : cases) {
        server.Set(c.target, c.answer);
        // Without this, the finished note of the previous case would end the next wait at once.
        recorder.notes.clear();
        EXPECT_EQ(Download(c.target), c.expected) << c.target;
        EXPECT_EQ(FileBytes(), "old") << c.target;
        EXPECT_FALSE(TempExists()) << c.target;
    }
    // Read once after all the cases, so a match does not tell which case wrote the line.
    const std::string log = testsupport::ReadFile(CLogWriter::GetInstance()->GetCurrentFile().toStdString());
    for (const char* line : {"[logo]200\r\n", "[logo]exception\r\n", "[logo]m_nFileLen =< 0\r\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}

// Start still returns 1 here; the failure arrives through the callback. That the server saw no
// request shows that the destination is tried before any connection is used.
TEST_F(HttpDownTest, UnwritableDestinationFailsWithoutTraffic) {
    down.SetCallback(&recorder, OnNote);
    const QString path = QString::fromStdString((dir / "no_such_folder" / "file").string());
    ASSERT_EQ(down.Start(QString::fromStdString(server.BaseUrl() + "x"), path), 1u);
    ASSERT_TRUE(recorder.WaitFor({1, 0}));
    down.Stop();
    EXPECT_EQ(recorder.Take(), (Notes{{1, 0}}));
    EXPECT_TRUE(server.Targets().empty());
}

TEST_F(HttpDownTest, RefusedConnectionFails) {
    down.SetCallback(&recorder, OnNote);
    testsupport::WriteFile(dir / "file", "old");
    // A port that nobody listens on: the server's own, after it is gone, is not guaranteed; use port 1.
    ASSERT_EQ(down.Start(QStringLiteral("http://127.0.0.1:1/x"), FilePath()), 1u);
    ASSERT_TRUE(recorder.WaitFor({1, 0}));
    down.Stop();
    EXPECT_EQ(recorder.Take(), (Notes{{1, 0}}));
    EXPECT_EQ(FileBytes(), "old");
}

TEST_F(HttpDownTest, StopDuringTransferEndsWithFailure) {
    const std::string part = Pattern(9000);
    testhttp::Answer answer = testhttp::CutOff(50000, part);
    answer.bHold = true;  // the rest never comes
    server.Set("/slow", answer);
    testsupport::WriteFile(dir / "file", "old");
    down.SetCallback(&recorder, OnNote);
    ASSERT_EQ(down.Start(QString::fromStdString(server.BaseUrl() + "slow"), FilePath()), 1u);
    // Makes sure that Stop falls in the middle of the transfer, after one full block.
    ASSERT_TRUE(recorder.WaitFor({0, 8192}));
    EXPECT_EQ(down.Start(QStringLiteral("http://127.0.0.1:1/"), FilePath()), 0u);  // one download at a time
    EXPECT_EQ(down.Stop(), 1u);
    // Take follows Stop without a wait, so the failure note must be delivered before Stop returns.
    // The 808 bytes after the first block are not reported, unlike the short last block of the
    // cut-off case.
    EXPECT_EQ(recorder.Take(), (Notes{{2, 50000}, {0, 8192}, {1, 0}}));
    EXPECT_EQ(FileBytes(), "old");
    EXPECT_FALSE(TempExists());
    server.Release();

    // After Stop the object takes the next download.
    server.Set("/small", testhttp::Ok("new"));
    recorder.notes.clear();
    EXPECT_EQ(Download("/small"), (Notes{{2, 3}, {0, 3}, {1, 2}}));
    EXPECT_EQ(FileBytes(), "new");
}

}  // namespace
