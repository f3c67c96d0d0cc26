/*
 * Writes the frames of one live channel into framix files and reports changes of outcome. Input
 * stores the head, opens a file at a key frame through StartFile, passes frames to WriteFrame and
 * reports once its lock is released. EndFile closes the file and renames it with its end time; it
 * runs on a new head, a failed write and Close. One lock guards the file state and another the
 * callback.
 */
#include "RecordWriter.h"

#include <sys/statvfs.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "Manager.h"
#include "RecordFiles.h"
#include "framix/framix.h"
#include "netcommon/FrameTypes.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"

namespace archivra {
namespace {

constexpr int kMaxHeadBytes = 65536;             // framix's limit for a file's caller head
constexpr uint64_t kDiskFullBytes = 8ull << 20;  // below this much free space the disk counts as full
constexpr int kNameTries = 60;                   // later begin seconds tried when a name is taken
constexpr size_t kRecNameBytes = 45;             // FRAMIX_MakeRecName's buffer

// Converts to the local time zone. tm counts years from 1900 and months from 0, so 124 and 0
// become 2024 and 1.
SYSTEMTIME LocalTimeOf(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    std::tm parts{};
    localtime_r(&t, &parts);
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(parts.tm_year + 1900);
    st.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    st.wDay = static_cast<WORD>(parts.tm_mday);
    st.wHour = static_cast<WORD>(parts.tm_hour);
    st.wMinute = static_cast<WORD>(parts.tm_min);
    st.wSecond = static_cast<WORD>(parts.tm_sec);
    return st;
}

std::optional<std::string> MakeName(void* decoder, const SYSTEMTIME& begin, const SYSTEMTIME& end, int channel,
                                    int recordKind) {
    char name[kRecNameBytes] = {};
    if (FRAMIX_MakeRecName(decoder, &begin, &end, channel, recordKind, name) != 0) return std::nullopt;
    return std::string(name);
}

}  // namespace

RecordWriter::RecordWriter(std::u16string devIdno, int channel, int recordKind)
    : m_devIdno(std::move(devIdno)), m_channel(channel), m_recordKind(recordKind) {}

RecordWriter::~RecordWriter() {
    // Clearing waits for a callback running on another thread, so the user pointer is no longer
    // used after destruction.
    SetMsgCallback(nullptr, nullptr);
    Close();
}

void RecordWriter::SetMsgCallback(void* user, ARCHIVRA_RecMsgCallback callback) {
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    m_user = user;
    m_callback = callback;
}

int RecordWriter::Input(const uint8_t* data, int length, int frameType, int stampLow, int stampHigh) {
    if (data == nullptr || length <= 0) return 1;
    int code = -1;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (frameType == kFrameTypeHead) {
            // Refused without a message; the earlier head and any open file stay as they are.
            if (length > kMaxHeadBytes) return 1;
            const std::vector<uint8_t> head(data, data + length);
            // Another head: the stream changed; its frames go into a new file with the new head.
            if (head != m_head) {
                EndFile();
                m_head = head;
            }
            return 0;
        }
        if (m_writer == nullptr) {
            if (frameType != kFrameTypeKey) return 0;  // a file starts with a key frame
            code = StartFile();
        }
        // The key frame that opened the file is also its first frame. If StartFile failed, the
        // writer is still null and its code is what gets reported.
        if (m_writer != nullptr) code = WriteFrame(data, length, frameType, stampLow, stampHigh);
    }
    // Outside the block because Report takes m_lock itself, and so that a callback may call
    // FileName or Close without blocking on it.
    Report(code);
    return code == ARCHIVRA_REC_OK ? 0 : 1;
}

int RecordWriter::StartFile() {
    const Settings settings = CurrentSettings();
    if (!settings.bStarted) return ARCHIVRA_REC_FILE_ERROR;
    if (m_channel < 0) return ARCHIVRA_REC_NO_NAME;
    const std::optional<std::string> device = DeviceFolder(settings.root, m_devIdno);
    if (!device) return ARCHIVRA_REC_FILE_ERROR;
    // Set before the first FailureCode call, which measures the disk that holds m_root.
    m_root = settings.root;
    if (FailureCode() == ARCHIVRA_REC_DISK_FULL) return ARCHIVRA_REC_DISK_FULL;

    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const SYSTEMTIME today = LocalTimeOf(now);
    const std::string folder = *device + DayFolderName(today.wYear, today.wMonth, today.wDay) + '/';
    if (!platform::EnsureFolder(folder)) return FailureCode();
    // Two recordings of one channel (main and sub stream) may begin in the same second: the later one takes
    // the next free second in its name.
    std::string path;
    for (int i = 0; i < kNameTries && path.empty(); ++i) {
        const SYSTEMTIME begin = LocalTimeOf(now + i);
        // The end is not known yet, so the begin stands in for it until EndFile renames the file.
        const std::optional<std::string> name = MakeName(settings.hDecoder, begin, begin, m_channel, m_recordKind);
        if (!name) return ARCHIVRA_REC_NO_NAME;
        std::error_code error;
        if (!std::filesystem::exists(folder + *name, error)) {
            path = folder + *name;
            // Keeps the shifted second, so EndFile builds the final name from the same begin: if
            // 12:00:00 is taken, the file begins at 12:00:01 in both names.
            m_beginSeconds = now + i;
        }
    }
    if (path.empty()) return ARCHIVRA_REC_FILE_ERROR;
    if (FRAMIX_OpenWriter(settings.hDecoder, &m_writer, path.c_str()) != 0) {
        m_writer = nullptr;
        return FailureCode();
    }
    // If the head can't be stored, the new file is closed and removed, so no file without its head
    // stays behind.
    if (!m_head.empty() && FRAMIX_SetFileHead(m_writer, m_head.data(), static_cast<int>(m_head.size())) != 0) {
        FRAMIX_CloseWriter(m_writer);
        m_writer = nullptr;
        std::filesystem::remove(path);
        return FailureCode();
    }
    // The file keeps the decoder it was opened with, even if the settings change while it is being
    // written.
    m_decoder = settings.hDecoder;
    m_path = path;
    return ARCHIVRA_REC_OK;
}

int RecordWriter::WriteFrame(const uint8_t* data, int length, int frameType, int stampLow, int stampHigh) {
    int backendType = kReelvoraFrameOther;
    FRAMIX_GetFrmType(m_decoder, frameType, &backendType);
    const int seconds = static_cast<int>(std::time(nullptr));
    if (FRAMIX_WriteFrame(m_writer, data, length, backendType, stampLow, stampHigh, m_channel, seconds) == 0)
        return ARCHIVRA_REC_OK;
    // The free space is read before EndFile closes and renames the file, so the code reflects the
    // disk at the time of the failure.
    const int code = FailureCode();
    EndFile();
    return code == ARCHIVRA_REC_DISK_FULL ? code : ARCHIVRA_REC_FILE_ERROR;
}

// Does nothing when no file is open, so the callers need not check.
void RecordWriter::EndFile() {
    if (m_writer == nullptr) return;
    FRAMIX_CloseWriter(m_writer);
    m_writer = nullptr;
    const SYSTEMTIME begin = LocalTimeOf(m_beginSeconds);
    // If the clock was set back during the recording, the end is held at the begin instead of
    // lying before it.
    const SYSTEMTIME end = LocalTimeOf(std::max<int64_t>(m_beginSeconds, std::time(nullptr)));
    const std::optional<std::string> name = MakeName(m_decoder, begin, end, m_channel, m_recordKind);
    const size_t slash = m_path.find_last_of('/');
    if (name && slash != std::string::npos) {
        const std::string finalPath = m_path.substr(0, slash + 1) + *name;
        std::error_code error;
        // rename would replace an existing file, so a taken name is left alone and the recording
        // keeps its first name. It also keeps it if the rename fails.
        if (finalPath != m_path && !std::filesystem::exists(finalPath, error))
            std::filesystem::rename(m_path, finalPath, error);
    }
    m_path.clear();
}

int RecordWriter::FailureCode() const {
    struct statvfs disk {};
    // Counts the space open to unprivileged users: 2000 blocks of 4096 bytes are 8192000, below
    // the limit of 8388608, so the disk is full; 2048 blocks are not below it. An unreadable root
    // counts as a plain file error.
    if (!m_root.empty() && statvfs(m_root.c_str(), &disk) == 0 &&
        static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize < kDiskFullBytes)
        return ARCHIVRA_REC_DISK_FULL;
    return ARCHIVRA_REC_FILE_ERROR;
}

void RecordWriter::Report(int code) {
    if (code < 0) return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Outcomes OK, OK, disk full, disk full, OK give three calls. The first outcome is
        // reported too, since the stored code starts at -1.
        if (code == m_lastCode) return;
        m_lastCode = code;
    }
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    if (m_callback != nullptr) m_callback(code, 0, m_user);
}

// Empty between files; during a recording it is the path with the provisional end time.
std::u16string RecordWriter::FileName() {
    std::lock_guard<std::mutex> guard(m_lock);
    return platform::Utf8ToUtf16(m_path);
}

// The head is kept, so the next key frame can open a new file without the head being sent again.
void RecordWriter::Close() {
    std::lock_guard<std::mutex> guard(m_lock);
    EndFile();
}

}  // namespace archivra
