// Opens the input as a record file and reads it the way file playback does: the index of whole frames, each
// frame's data, the back-end file information and the key frame at a few play times, for our own record files
// and for those of a playback download. The index must cover only bytes of the file, in order, after the
// heads. Playing a file (the play handle's threads) is reelvora_playback_fuzz's part.
//
// The file is an anonymous memory file opened through its /proc path: nothing is written to disk and
// nothing is left behind when a run ends early.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "Formats.h"
#include "RecordFile.h"
#include "reelvora/reelvora.h"

using namespace reelvora;

namespace {

int g_fd = -1;
std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    g_fd = memfd_create("reelvora-record-fuzz", MFD_CLOEXEC);
    if (g_fd < 0) std::abort();
    g_path = "/proc/self/fd/" + std::to_string(g_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (ftruncate(g_fd, 0) != 0) std::abort();
    for (size_t at = 0; at < size;) {
        const ssize_t n = pwrite(g_fd, data + at, size - at, static_cast<off_t>(at));
        if (n <= 0) std::abort();
        at += static_cast<size_t>(n);
    }

    CRecordReader reader;
    if (!reader.Open(g_path.c_str())) return 0;
    const RecFileHead& head = reader.Head();
    Check(head.userHeadBytes <= kRecMaxUserHeadBytes);

    // Whole frames, back to back after the heads, inside the file (either layout).
    size_t next = static_cast<size_t>(reader.FramesOffset());
    Check(next == kRecFileHeadBytes + head.userHeadBytes || next == kDownPreambleBytes);
    std::vector<uint8_t> frame;
    for (size_t i = 0; i < reader.Index().size(); ++i) {
        const auto& entry = reader.Index()[i];
        Check(entry.head.length <= kRecMaxFrameBytes);
        Check(static_cast<size_t>(entry.headOffset) == next);
        Check(entry.offset > entry.headOffset && entry.offset - entry.headOffset <= 32);
        next = static_cast<size_t>(entry.offset) + entry.head.length;
        Check(next <= size);
        Check(reader.ReadFrame(i, frame));
        Check(frame.size() == entry.head.length && std::equal(frame.begin(), frame.end(), data + entry.offset));
    }
    Check(!reader.ReadFrame(reader.Index().size(), frame));

    uint8_t info[kReelvoraFileInfoBytes];
    reader.FileInfo(info);
    Check(ReadU32(info + 16) == reader.Index().size());

    for (const int seconds : {0, 1, 60, 3600}) {
        if (auto at = reader.KeyFrameAt(seconds)) {
            Check(*at < reader.Index().size());
            Check(reader.Index()[*at].head.type == kReelvoraFrameVideoKey);
        }
    }

    return 0;
}
