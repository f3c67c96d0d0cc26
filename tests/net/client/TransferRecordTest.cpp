// Transfer records, upgrade-file recognition and the frame reactions of the transfer handles (no network).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "IDataRecvDevCfg.h"
#include "IDataSend.h"
#include "IDataSendFile.h"
#include "TempDir.h"
#include "UpgradeFile.h"
#include "linkara/linkara.h"
#include "netcommon/Md5.h"
#include "netcommon/Wire.h"

using namespace linkara;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Goes back from the void pointer to CLinkaraHandle first and only then to CIDataSend: a void
// pointer carries no type, so it has to be cast to the type it was handed out as before
// dynamic_cast can find the sending part. For a handle of another class dynamic_cast gives null,
// so pass sending handles only. The tests read the record only until they close the handle and
// fetch it anew after each open.
const uint8_t* RecordOf(void* handle) {
    return dynamic_cast<CIDataSend*>(static_cast<CLinkaraHandle*>(handle))->TransferRecord();
}

// Reads up to the first zero byte, so the field at the offset must be terminated. Comparing the
// result with a cut text therefore checks the length limit and the terminator together.
std::string TransferTextAt(const uint8_t* record, size_t offset) {
    return reinterpret_cast<const char*>(record + offset);
}

// Keeps what the message and data callbacks deliver; the user pointer given at registration must
// be the log itself. It has no lock: the tests that use it call OnFrame or OnData directly.
struct MsgLog {
    static void Msg(int msg, int param, void* user) { static_cast<MsgLog*>(user)->msgs.emplace_back(msg, param); }
    static void Data(const char* data, int length, int word, void* user) {
        auto* self = static_cast<MsgLog*>(user);
        // Each block replaces the one before, while the words pile up, so the log shows the last
        // data and the number of calls.
        self->data.assign(data, data + length);
        self->words.push_back(word);
    }
    std::vector<std::pair<int, int>> msgs;
    std::string data;
    std::vector<int> words;
};

// The frame reaction of the sending worker without a connection.
class ProbeSend : public CIDataSend {
public:
    using CIDataSend::OnFrame;

protected:
    // The frame tests never start a transfer, so the probe has no content: seeking does nothing
    // and a read ends at once with length 0.
    void Seek(uint32_t) override {}
    ChunkResult ReadChunk(uint8_t*, uint32_t* length, uint32_t*, uint32_t*) override {
        *length = 0;
        return ChunkResult::kEnd;
    }
};

// Catches the transfer at the moment it asks for the server address. The override runs on the
// transfer's thread and the test waits on its own, so they share the copied record and the thread
// id under one lock.
class ProbeFile : public CIDataSendFile {
public:
    using CIDataSendFile::OnFrame;

    // The record as the address request takes it, and the thread it is taken on; the request goes nowhere.
    std::string ServerAddress() const override {
        // The overridden method is const, which is why the lock and the members it fills are
        // mutable.
        std::lock_guard<std::mutex> lock(m_lock);
        // A copy, so the test can compare the bytes at leisure while the transfer goes on.
        m_seen.assign(TransferRecord(), TransferRecord() + kTransferRecordSize);
        m_seenOn = std::this_thread::get_id();
        m_asked.notify_all();
        return std::string();
    }
    // Waits up to 20 seconds for the first request. After a timeout the vector is empty, so
    // callers assert its size before they read from it.
    std::vector<uint8_t> WaitForRequest() {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate looks at the stored record, not at the signal, so a request made before
        // the wait began is found too and a spurious wake-up ends nothing.
        m_asked.wait_for(lock, std::chrono::seconds(20), [this] { return !m_seen.empty(); });
        return m_seen;
    }
    // Call it after WaitForRequest has returned a record. Before that it gives a default id, which
    // differs from the test's thread as well and would prove nothing.
    std::thread::id RequestThread() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seenOn;
    }

private:
    mutable std::mutex m_lock;  // guards the members below
    mutable std::condition_variable m_asked;
    mutable std::vector<uint8_t> m_seen;
    mutable std::thread::id m_seenOn;
};

// Makes OnData callable, so that a test can hand in the two header words and the data without a
// connection.
class ProbeDevCfg : public CIDataRecvDevCfg {
public:
    ProbeDevCfg() : CIDataRecvDevCfg("D1") {}
    using CIDataRecvDevCfg::OnData;
};

}  // namespace

// Each case writes a file and compares type, size and name. The call returns 0 for unrecognised
// and missing files too; only the type tells them apart from recognised ones.
TEST(UpgradeFileTest, RecognitionFollowsTheTestsInOrder) {
    TempDir dir;
    const std::string pattern = "QRV2608_D2011061301D2012051501D2012071201D2012071371.up";
    std::string lower = pattern;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first four bytes make this a type 1 file whose name comes from the path: update.bin with
    // 1000 bytes gives "update_1000".
    std::string firmware(1000, '\0');
    std::memcpy(firmware.data(), "\xD6\xBE\xB3\xC9", 4);
    std::string named(600, '\0');
    // Copies 11 bytes, the four leading ones and the seven of "model-x". The zeros behind them end
    // the text, and the recognised name is that text alone, with no size added.
    std::memcpy(named.data(),
                "\xDD\xCC\xBB\xAA"
                "model-x",
                11);
    // The length 9 is given because the literal holds a zero byte, and the literal is split
    // because "3" would otherwise be read as part of the hex escape. The expected name is the
    // first eight bytes in hex: 01 02 03 04 59, then "3" as 33, then ab cd. The bytes after them
    // do not show in it.
    std::string param = std::string(
                            "\x01\x02\x03\x04\x59"
                            "3\xAB\xCD\x00",
                            9) +
                        "rest";
    // Exactly eight bytes, so the whole file goes into the name; the character "5" appears there
    // as 35 and the zero bytes as 00.
    std::string param5 = std::string(
        "\xFF\x00\x10\x20\x15"
        "5\x00\x7F",
        8);
    struct Case {
        std::string name;
        std::string content;
        int type;
        std::string expected;
    };
    // Names built by the rule lose their last four characters and gain "_" and the size: short.bin
    // with 91 bytes gives "short_91". With "ab.c" nothing is left before "_10", and "abc" is
    // shorter than four and gives "_7". For the too long pattern name, 27 characters of the stem
    // and "_2048" make 32, so the last digit falls off.
    const std::vector<Case> cases = {
        {"update.bin", firmware, 1, "update_1000"},
        {"short.bin", firmware.substr(0, 91), 3, "short_91"},  // the firmware head must be read whole
        {"named.img", named, 1, "model-x"},
        {pattern, std::string(2048, 'x'), 1, "2012071371_2048"},
        {lower, std::string(2048, 'x'), 1, "2012071371_2048"},
        // One character too long for the pattern: named by the rule, the whole name cut at 31 characters.
        {pattern + "p", std::string(2048, 'x'), 3, pattern.substr(0, 27) + "_204"},
        {"param.cfg", param, 3, "010203045933abcd"},
        {"param5.cfg", param5, 3, "ff0010201535007f"},
        {"ab.c", std::string(10, 'z'), 3, "_10"},
        {"abc", std::string(7, 'z'), 3, "_7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / c.name, c.content);
        UpgradeFileInfo info;
        // Filled with a non-zero byte so that a field the call leaves unset, or a name without its
        // terminator, shows up in the comparisons.
        std::memset(&info, 0x55, sizeof info);
        ASSERT_EQ(LINKARA_GetDevUpgradeFileInfo((dir / c.name).c_str(), &info), 0);
        EXPECT_EQ(info.nType, c.type);
        EXPECT_EQ(info.nFileSize, static_cast<int>(c.content.size()));
        EXPECT_EQ(std::string(info.szName), c.expected);
    }
    // A missing file: type 3, size 0, named from the base name of a Windows-style path.
    UpgradeFileInfo info;
    // The backslashes do not separate directories on this platform when the file is opened, but
    // the base name is still cut after the last of them.
    ASSERT_EQ(LINKARA_GetDevUpgradeFileInfo("C:\\fw\\missing.bin", &info), 0);
    EXPECT_EQ(info.nType, 3);
    EXPECT_EQ(info.nFileSize, 0);
    EXPECT_EQ(std::string(info.szName), "missing_0");
    EXPECT_EQ(LINKARA_GetDevUpgradeFileInfo("x", nullptr), 1);
    // Either kind of slash separates, and the last one counts.
    EXPECT_EQ(UpgradeBaseName("a/b\\c.bin"), "c.bin");
    EXPECT_EQ(UpgradeBaseName("plain"), "plain");
}

// Sizes and offsets of an upload go in 32 bits: a file of 4 GiB or more is refused by the recognition and by
// every way an upload starts, one byte less is still taken (its size as the unsigned 32-bit value). The files
// are sparse: they take no room on the disk.
TEST(UpgradeFileTest, FilesOf4GiBOrMoreAreRefused) {
    TempDir dir;
    // The ways to open an upload on a path. Their results are not looked at here, since the
    // refusal is expected from LINKARA_ULStartUpload.
    const std::function<void(void**, const char*)> opens[] = {
        [](void** handle, const char* path) {
            UpgradeFileInfo info{};
            LINKARA_ULOpenDevUpgradeFile(handle, &info, path);
        },
        [](void** handle, const char* path) { LINKARA_ULOpenDevParamFile(handle, path); },
        [](void** handle, const char* path) { LINKARA_ULOpenFile2SvrMD5(handle, path, 1); },
        [](void** handle, const char* path) {
            uint8_t info[232] = {};
            // This open takes no path; the file and the 232 bytes of information follow in a
            // second call on the new handle.
            LINKARA_ULOpenFile2SvrMD5Ex(handle);
            LINKARA_ULSetFileInfoMD5Ex(*handle, path, info);
        },
    };
    struct Case {
        int64_t size;
        int result;
        std::string name;
    };
    // Widened before the shift, because shifting a 32-bit int by 32 is undefined.
    const int64_t kFourGiB = int64_t{1} << 32;
    // The limits from both sides. 2147483648 does not fit the signed nFileSize as a positive
    // number, yet it must still appear correctly in the name.
    const Case cases[] = {
        {kFourGiB - 1, 0, "big_4294967295"},
        {int64_t{1} << 31, 0, "big_2147483648"},
        {kFourGiB, 1, ""},
        {kFourGiB + 5, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string path = (dir / "big.bin").string();
        // The same path serves each case; O_TRUNC drops the former length before ftruncate sets
        // the new one without writing data.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.size)), 0);
        ::close(fd);
        UpgradeFileInfo info;
        std::memset(&info, 0x55, sizeof info);
        EXPECT_EQ(LINKARA_GetDevUpgradeFileInfo(path.c_str(), &info), c.result);
        // For a refused size the name must be empty, although the structure was filled with 0x55
        // before the call.
        EXPECT_EQ(std::string(info.szName), c.name);
        // Compared as unsigned: the field is a signed int, so 4294967295 is held as -1 and read
        // back by the cast.
        EXPECT_EQ(static_cast<uint32_t>(info.nFileSize), c.result == 0 ? static_cast<uint32_t>(c.size) : 0u);
        // Only refused sizes go on to the uploads, as starting an accepted one would begin a real
        // transfer.
        if (c.result == 0) continue;
        for (size_t n = 0; n < std::size(opens); ++n) {
            void* handle = nullptr;
            opens[n](&handle, path.c_str());
            EXPECT_EQ(LINKARA_ULStartUpload(handle), 1) << "open " << n;
            LINKARA_ULCloseUpload(handle);
        }
    }
}

// Fixes the byte layout of the records for sending to a device: the kind at 0, the device at 4, a
// number at 36 and a file name at 40. The fields from 300 on depend on the kind.
TEST(TransferRecordTest, DeviceTransferRecords) {
    const std::string longName(300, 'n');
    void* handle = nullptr;
    // Both texts are too long on purpose: the device has 36 characters and the file name 300.
    ASSERT_EQ(LINKARA_ULOpenSetDevCfg(&handle, "DEV-0123456789-0123456789-0123456789", 9, longName.c_str()), 0);
    const uint8_t* record = RecordOf(handle);
    EXPECT_EQ(netcommon::ReadU32(record), 4u);
    // The field runs from 4 to 35, 32 bytes, so 31 characters and a terminator fit.
    EXPECT_EQ(TransferTextAt(record, 4), std::string("DEV-0123456789-0123456789-0123456789").substr(0, 31));
    EXPECT_EQ(netcommon::ReadU32(record + 36), 9u);
    EXPECT_EQ(TransferTextAt(record, 40), longName.substr(0, 259));
    // The name field takes 260 bytes from 40, so its last byte, 40 + 259, must hold the
    // terminator.
    EXPECT_EQ(record[299], 0);
    EXPECT_EQ(LINKARA_ULCloseSetDevCfg(handle), 0);

    UpgradeFileInfo info{};
    std::strcpy(info.szName, "update_1000");
    info.nType = 1;
    info.nFileSize = 1000;
    ASSERT_EQ(LINKARA_DUOpenDevUpgrade(&handle, "D2", &info, 3, "stored.bin"), 0);
    // The old record belonged to a handle that is closed by now, so it is looked up again.
    record = RecordOf(handle);
    EXPECT_EQ(netcommon::ReadU32(record), 2u);
    EXPECT_EQ(TransferTextAt(record, 40), "stored.bin");
    // The recognised name, type and size follow each other here: 32 bytes from 300, then 332 and
    // 336.
    EXPECT_EQ(TransferTextAt(record, 300), "update_1000");
    EXPECT_EQ(netcommon::ReadU32(record + 332), 1u);
    EXPECT_EQ(netcommon::ReadU32(record + 336), 1000u);
    EXPECT_EQ(LINKARA_DUCloseDevUpgrade(handle), 0);

    ASSERT_EQ(LINKARA_DUOpenDevUploadFile(&handle, "D3", 77, std::string(40, 't').c_str(), 4, "f.txt"), 0);
    record = RecordOf(handle);
    EXPECT_EQ(netcommon::ReadU32(record), 5u);
    EXPECT_EQ(netcommon::ReadU32(record + 368), 77u);
    // 40 characters are given and 31 kept, with the terminator behind them.
    EXPECT_EQ(TransferTextAt(record, 372), std::string(31, 't'));
    EXPECT_EQ(LINKARA_DUCloseDevUploadFile(handle), 0);
}

TEST(TransferRecordTest, UploadRecords) {
    TempDir dir;
    const std::string content = "0123456789abcdef";
    WriteFile(dir / "data.bin", content);
    WriteFile(dir / "empty.cfg", "");
    // Computed here from the content itself, so the record's digest is compared with a value that
    // did not come from the transfer.
    const std::string digest = [&] {
        netcommon::CMd5 md5;
        md5.Update(content);
        return md5.HexDigest();
    }();

    // Kinds 6 and 7 carry the file's size and digest, read on the transfer's thread before its request goes
    // out: opening the handle on the caller's thread does not read the file.
    {
        ProbeFile file;
        file.OpenFileMd5((dir / "data.bin").c_str(), 42);
        // The size is still 0 after opening. This is what shows that the file has not been read
        // yet.
        EXPECT_EQ(netcommon::ReadU32(file.TransferRecord() + 168), 0u);
        ASSERT_EQ(file.StartUpload(), 0);
        const std::vector<uint8_t> record = file.WaitForRequest();
        ASSERT_EQ(record.size(), kTransferRecordSize);
        // Meaningful only after the size check above: it shows that the request was made on a
        // thread other than the caller's.
        EXPECT_NE(file.RequestThread(), std::this_thread::get_id());
        EXPECT_EQ(netcommon::ReadU32(record.data()), 6u);
        EXPECT_EQ(TransferTextAt(record.data(), 40), "data.bin");
        EXPECT_EQ(netcommon::ReadU32(record.data() + 168), content.size());
        EXPECT_EQ(TransferTextAt(record.data(), 172), digest);
        EXPECT_EQ(netcommon::ReadU32(record.data() + 236), 42u);
        // Stopped while the probe is whole. Its lock and its override belong to the derived class,
        // which is destroyed before the base class, so a transfer still running then would reach
        // for members that are gone.
        file.StopUpload();
    }
    void* handle = nullptr;

    // Kind 6 with a file that cannot be opened: the handle cannot start.
    ASSERT_EQ(LINKARA_ULOpenFile2SvrMD5(&handle, (dir / "none.bin").c_str(), 1), 0);
    EXPECT_EQ(LINKARA_ULStartUpload(handle), 1);
    // After the refused start there is nothing to stop, and the stop reports 1; closing must still
    // succeed.
    EXPECT_EQ(LINKARA_ULStopUpload(handle), 1);
    EXPECT_EQ(LINKARA_ULCloseUpload(handle), 0);

    uint8_t infoEx[232];
    // Each byte holds its own index, which stays unique since 232 is below 256, so a byte found in
    // the record tells where it came from.
    for (size_t i = 0; i < sizeof infoEx; ++i) infoEx[i] = static_cast<uint8_t>(i);
    {
        ProbeFile file;
        file.OpenFileMd5Ex();
        // Has to come between the open and the start, as it supplies the path.
        file.SetFileInfoMd5Ex((dir / "data.bin").c_str(), infoEx);
        ASSERT_EQ(file.StartUpload(), 0);
        const std::vector<uint8_t> record = file.WaitForRequest();
        ASSERT_EQ(record.size(), kTransferRecordSize);
        EXPECT_EQ(netcommon::ReadU32(record.data()), 7u);
        EXPECT_EQ(record[40], 0);
        EXPECT_EQ(record[40 + 63], 63);
        // The caller's information starts at 40, and its bytes 0 to 63 go through unchanged. From
        // its offset 64 the size (record 104) and the digest (record 108) take the place of the
        // caller's bytes; its last byte, at 40 + 231, is the caller's again.
        EXPECT_EQ(netcommon::ReadU32(record.data() + 104), content.size());
        EXPECT_EQ(TransferTextAt(record.data(), 108), digest);
        EXPECT_EQ(record[40 + 231], 231);
        file.StopUpload();
    }

    // An empty parameter file keeps 1 as its size for the progress computation, 0 in the record.
    ASSERT_EQ(LINKARA_ULOpenDevParamFile(&handle, (dir / "empty.cfg").c_str()), 0);
    const uint8_t* record = RecordOf(handle);
    EXPECT_EQ(netcommon::ReadU32(record), 3u);
    EXPECT_EQ(netcommon::ReadU32(record + 40), 0u);
    EXPECT_EQ(dynamic_cast<CIDataSendFile*>(static_cast<CLinkaraHandle*>(handle))->FileSize(), 1);
    EXPECT_EQ(LINKARA_ULCloseUpload(handle), 0);
}

// A pipe or a device named as the file is refused at once, never waited on or read without end: by the MD5
// uploads, the parameter upload and the upgrade-file recognition (which reads the file's head).
TEST(TransferRecordTest, OnlyRegularFilesAreTakenAndNothingWaitsOnAPipe) {
    TempDir dir;
    const std::string pipe = (dir / "pipe").string();
    // Nobody writes to this pipe, so a plain blocking open for reading would hang. That is the
    // wait the test looks for.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Runs the call on another thread and gives its answer if it comes within 10 seconds,
    // otherwise false.
    const auto refusedAtOnce = [&pipe](const std::function<bool()>& call) {
        // The future of std::async waits for its task when it is destroyed, so leaving after a
        // timeout would hang the test unless the call is freed first.
        auto done = std::async(std::launch::async, call);
        if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return done.get();
        // Stuck on the pipe: writers that come and go let the call end, so the test can report it.
        std::atomic<bool> ended{false};
        std::thread writers([&] {
            while (!ended) {
                // Opening a pipe for reading and writing does not wait for another end on Linux.
                // It lets a blocked open proceed, and closing it again gives a blocked read its
                // end of file. The loop repeats this in case the call opens or reads more than
                // once.
                const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        done.wait();
        // Set only after the call has returned, since the writers must keep going until then; the
        // join must follow before the thread object goes away.
        ended = true;
        writers.join();
        // A call that had to be freed counts as failed, whatever it returned in the end.
        return false;
    };
    // The three ways an upload is opened on a path.
    const std::function<void(void**, const char*)> opens[] = {
        [](void** handle, const char* path) { LINKARA_ULOpenFile2SvrMD5(handle, path, 1); },
        [](void** handle, const char* path) {
            uint8_t info[232] = {};
            LINKARA_ULOpenFile2SvrMD5Ex(handle);
            LINKARA_ULSetFileInfoMD5Ex(*handle, path, info);
        },
        [](void** handle, const char* path) { LINKARA_ULOpenDevParamFile(handle, path); },
    };
    // /dev/null stands for the devices: it opens without waiting and reads as empty, so only a
    // look at the file's type can tell it from an empty regular file.
    for (const std::string& path : {pipe, std::string("/dev/null")}) {
        for (size_t n = 0; n < std::size(opens); ++n) {
            EXPECT_TRUE(refusedAtOnce([&] {
                void* handle = nullptr;
                opens[n](&handle, path.c_str());
                const bool refused = LINKARA_ULStartUpload(handle) == 1;
                LINKARA_ULCloseUpload(handle);
                return refused;
            })) << path
                << " open " << n;
        }
        EXPECT_TRUE(refusedAtOnce([&path] {
            UpgradeFileInfo info{};
            RecogniseUpgradeFile(path.c_str(), &info);
            // The same outcome as for a missing file: type 3 and size 0.
            return info.nFileSize == 0 && info.nType == 3;
        })) << path;
    }
}

TEST(TransferRecordTest, NullHandlesAreRefused) {
    EXPECT_EQ(LINKARA_DLSetGetDCfgMsgCB(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(LINKARA_DLSetGetDCfgDataCB(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(LINKARA_DLStartGetDevCfg(nullptr), 1);
    EXPECT_EQ(LINKARA_DLStopGetDevCfg(nullptr), 1);
    EXPECT_EQ(LINKARA_DLCloseGetDevCfg(nullptr), 1);
    // The loop needs functions of one and the same type, so the exports are grouped by signature;
    // a new one joins the list whose parameters it shares.
    for (auto setter : {&LINKARA_ULSetSetDCfgMsgCB, &LINKARA_ULSetUploadMsgCB, &LINKARA_DUSetDevUpMsgCB,
                        &LINKARA_DUSetDevUploadFileMsgCB}) {
        EXPECT_EQ(setter(nullptr, nullptr, nullptr), 1);
    }
    for (auto call : {&LINKARA_ULStartSetDevCfg, &LINKARA_ULStopSetDevCfg, &LINKARA_ULCloseSetDevCfg,
                      &LINKARA_ULStartUpload, &LINKARA_ULStopUpload, &LINKARA_ULCloseUpload, &LINKARA_DUStartDevUpgrade,
                      &LINKARA_DUStopDevUgprade, &LINKARA_DUCloseDevUpgrade, &LINKARA_DUStartDevUploadFile,
                      &LINKARA_DUStopDevUploadFile, &LINKARA_DUCloseDevUploadFile}) {
        EXPECT_EQ(call(nullptr), 1);
    }
    EXPECT_EQ(LINKARA_ULSetFileInfoMD5Ex(nullptr, "x", nullptr), 1);
    int number = 0;
    char name[260];
    EXPECT_EQ(LINKARA_ULGetDestFileName(nullptr, &number, name), 1);
    // A stop with nothing held does nothing.
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_DLOpenGetDevCfg(&handle, "D1"), 0);
    // Returns 0 on a handle that was never started, unlike LINKARA_ULStopUpload after a refused
    // start, which returns 1.
    EXPECT_EQ(LINKARA_DLStopGetDevCfg(handle), 0);
    EXPECT_EQ(LINKARA_DLCloseGetDevCfg(handle), 0);
}

// Feeds frames straight into OnFrame: frame 20 carries a total and a done count and becomes
// message 3 with a percentage; frame 19 carries a result code.
TEST(TransferRecordTest, ProgressFramesUseWideArithmeticAndSkipAZeroTotal) {
    struct Case {
        uint32_t total;
        uint32_t done;
        std::vector<std::pair<int, int>> msgs;
    };
    // 50 of 200 gives 25. 0x7FFFFFFF times 100 does not fit in 32 bits, and with wide arithmetic
    // the result is 49, rounded down. 250 of 100 would be 250 and is capped at 100. A zero total
    // sends no message, as there is nothing to divide by.
    const std::vector<Case> cases = {
        {200, 50, {{3, 25}}},
        {0, 10, {}},
        {0xFFFFFFFFu, 0x7FFFFFFFu, {{3, 49}}},
        {100, 250, {{3, 100}}},
    };
    for (const Case& c : cases) {
        ProbeSend probe;
        MsgLog log;
        probe.SetMsgCallback(&log, &MsgLog::Msg);
        uint8_t payload[8];
        // The total comes first and the done count second, both as 32-bit values.
        netcommon::WriteU32(payload, c.total);
        netcommon::WriteU32(payload + 4, c.done);
        probe.OnFrame(20, payload, 8);
        EXPECT_EQ(log.msgs, c.msgs) << c.total << " " << c.done;
    }
    // Result frames: 0 confirms, another code fails.
    for (const auto& [code, expected] : {std::pair{0u, std::pair{2, 0}}, std::pair{12u, std::pair{1, 12}}}) {
        // A fresh probe and log for each code, so that the log must hold exactly one message: code
        // 0 gives message 2, and code 12 gives message 1 with the code as its parameter.
        ProbeSend probe;
        MsgLog log;
        probe.SetMsgCallback(&log, &MsgLog::Msg);
        uint8_t payload[4];
        netcommon::WriteU32(payload, code);
        probe.OnFrame(19, payload, 4);
        EXPECT_EQ(log.msgs, (std::vector<std::pair<int, int>>{expected}));
    }
}

TEST(TransferRecordTest, StoredNameIsCopiedBoundedAndTerminated) {
    ProbeFile probe;
    MsgLog log;
    probe.SetMsgCallback(&log, &MsgLog::Msg);
    // The code takes the first four bytes and the name starts at 8, which leaves 260 characters
    // without a terminator, one more than can be kept.
    uint8_t payload[268];
    std::memset(payload, 'N', sizeof payload);
    netcommon::WriteU32(payload, 0);
    probe.OnFrame(18, payload, sizeof payload);
    EXPECT_EQ(log.msgs, (std::vector<std::pair<int, int>>{{2, 0}}));
    // One byte larger than the 260 the caller must provide; the extra byte shows whether the copy
    // stays within them.
    char name[261];
    std::memset(name, 'x', sizeof name);
    int number = -1;
    probe.GetDestFileName(&number, name);
    EXPECT_EQ(std::string(name), std::string(259, 'N'));
    EXPECT_EQ(name[260], 'x');  // nothing written beyond the caller's 260 bytes

    // A short result frame is kept as far as it goes.
    netcommon::WriteU32(payload, 5);
    // Only 11 bytes are passed, so the name is the three after offset 8. The old "N" bytes still
    // follow in the buffer, and the longer name from before is still stored; neither may show up
    // in the result.
    std::memcpy(payload + 8, "abc", 3);
    probe.OnFrame(18, payload, 11);
    probe.GetDestFileName(&number, name);
    EXPECT_EQ(std::string(name), "abc");
    // The failing code 5 is reported as message 1, and the name that came with it is stored all
    // the same.
    EXPECT_EQ(log.msgs.back(), (std::pair<int, int>{1, 5}));
}

// The first word is passed on to the callback and the second decides whether the data is delivered
// at all: 15 is dropped without a call, 16 goes through.
TEST(TransferRecordTest, ConfigurationDataPassesOnlyWithWord16) {
    ProbeDevCfg probe;
    MsgLog log;
    probe.SetDataCallback(&log, &MsgLog::Data);
    uint8_t words[8];
    netcommon::WriteU32(words, 1234);
    netcommon::WriteU32(words + 4, 15);
    const std::string data(100, 'd');
    probe.OnData(words, reinterpret_cast<const uint8_t*>(data.data()), 100);
    EXPECT_TRUE(log.words.empty());
    netcommon::WriteU32(words + 4, 16);
    probe.OnData(words, reinterpret_cast<const uint8_t*>(data.data()), 100);
    EXPECT_EQ(log.words, (std::vector<int>{1234}));
    EXPECT_EQ(log.data, data);
}
