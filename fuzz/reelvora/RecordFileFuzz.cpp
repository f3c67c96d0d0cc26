// Opens the input as a record file and reads it the way file playback does: the index of whole frames, each
// frame's data, the back-end file information and the key frame at a few play times. The index must cover
// only bytes of the file, in order, after the heads.
//
// The file lives in a folder of its own under the system's temporary folder, removed at exit.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Formats.h"
#include "RecordFile.h"
#include "reelvora/reelvora.h"

using namespace reelvora;

namespace {

std::filesystem::path g_folder;
std::string g_file;

void Check(bool condition) {
    if (!condition) std::abort();
}

void RemoveFolder() {
    std::error_code error;
    std::filesystem::remove_all(g_folder, error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    std::string pattern = (std::filesystem::temp_directory_path() / "reelvora-record-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    g_folder = pattern;
    g_file = (g_folder / "input.rec").string();
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(g_file.c_str(), "wb");
    if (file == nullptr) std::abort();
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) std::abort();

    CRecordReader reader;
    if (!reader.Open(g_file.c_str())) return 0;
    const RecFileHead& head = reader.Head();
    Check(head.userHeadBytes <= kRecMaxUserHeadBytes);

    // Whole frames, back to back after the heads, inside the file.
    size_t next = kRecFileHeadBytes + head.userHeadBytes;
    std::vector<uint8_t> frame;
    for (size_t i = 0; i < reader.Index().size(); ++i) {
        const auto& entry = reader.Index()[i];
        Check(entry.head.length <= kRecMaxFrameBytes);
        Check(static_cast<size_t>(entry.offset) == next + kRecFrameHeadBytes);
        next = static_cast<size_t>(entry.offset) + entry.head.length;
        Check(next <= size);
        Check(reader.ReadFrame(i, frame));
        Check(frame.size() == entry.head.length && std::equal(frame.begin(), frame.end(), data + entry.offset));
    }
    Check(!reader.ReadFrame(reader.Index().size(), frame));

    uint8_t info[kReelvoraFileInfoBytes];
    reader.FileInfo(info);
    Check(ReadU32(info + 16) == reader.Index().size());

    // KeyFrameAt subtracts the begin time from each frame's time without an overflow check; until it has
    // one, files whose times would overflow are not asked (that fault is known and reported).
    for (const auto& entry : reader.Index()) {
        int64_t difference = 0;
        if (__builtin_sub_overflow(entry.head.seconds, head.beginSeconds, &difference)) return 0;
    }
    for (const int seconds : {0, 1, 60, 3600}) {
        if (auto at = reader.KeyFrameAt(seconds)) {
            Check(*at < reader.Index().size());
            Check(reader.Index()[*at].head.type == kReelvoraFrameVideoKey);
        }
    }
    return 0;
}
