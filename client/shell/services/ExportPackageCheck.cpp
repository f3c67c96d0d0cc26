#include "services/ExportPackageCheck.h"

#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr int64_t kEndBytes = 22;
constexpr int64_t kMaxCommentBytes = 0xFFFF;
constexpr int64_t kEntryBytes = 46;
constexpr int64_t kLocalBytes = 30;
constexpr uint16_t kEncrypted = 1;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
// A workbook's directory lists a dozen parts; the parts other than the sheet are a few kB each.
constexpr int64_t kMaxDirectoryBytes = 1 << 20;
constexpr int64_t kMaxPartBytes = 4 << 20;
constexpr int64_t kPieceBytes = 64 << 10;

uint16_t U16(const char* at) {
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t U32(const char* at) {
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

// size bytes at the file's offset at; 0, EBADMSG where the file ends before, or the errno.
int ReadAt(int fd, char* data, int64_t size, int64_t at) {
    for (int64_t done = 0; done < size;) {
        const ssize_t n = ::pread(fd, data + done, static_cast<size_t>(size - done), at + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EBADMSG;
        done += n;
    }
    return 0;
}

struct Member {
    QByteArray name;
    uint16_t method = 0;
    uint32_t crc = 0;
    int64_t packedSize = 0;
    int64_t size = 0;
    int64_t localAt = 0;
};

// What a member unpacks to, counted and summed as it comes; the bytes kept where they are to be parsed.
struct Unpacked {
    uLong crc = ::crc32(0, nullptr, 0);
    int64_t size = 0;
    int64_t expectedSize = 0;
    bool bKeep = false;
    QByteArray bytes;

    // False once more came than the directory says.
    bool Take(const char* data, int64_t n) {
        if (n > expectedSize - size) return false;
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(n));
        size += n;
        if (bKeep) bytes.append(data, static_cast<qsizetype>(n));
        return true;
    }
};

bool IsWholeXml(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    int elements = 0;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement) ++elements;
    return !reader.hasError() && elements > 0;
}

class Inflater {
public:
    Inflater() { m_bReady = ::inflateInit2(&m_stream, -MAX_WBITS) == Z_OK; }
    ~Inflater() {
        if (m_bReady) ::inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool IsReady() const { return m_bReady; }
    bool HasEnded() const { return m_bEnded; }
    // Unpacks the next piece of the packed bytes into out; false for bytes that are no deflate stream, bytes after
    // its end, or more than out may take.
    bool Feed(const char* data, int64_t n, Unpacked& out) {
        if (m_bEnded) return false;
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_stream.avail_in = static_cast<uInt>(n);
        do {
            m_stream.next_out = reinterpret_cast<Bytef*>(m_out.data());
            m_stream.avail_out = static_cast<uInt>(m_out.size());
            const int result = ::inflate(&m_stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                m_bEnded = true;
            } else if (result == Z_BUF_ERROR && m_stream.avail_in == 0) {
                break;  // the output filled exactly: the next piece goes on
            } else if (result != Z_OK) {
                return false;
            }
            if (!out.Take(m_out.data(), static_cast<int64_t>(m_out.size() - m_stream.avail_out))) return false;
        } while (!m_bEnded && (m_stream.avail_in > 0 || m_stream.avail_out == 0));
        return !(m_bEnded && m_stream.avail_in > 0);
    }

private:
    z_stream m_stream{};
    std::vector<char> m_out = std::vector<char>(kPieceBytes);
    bool m_bReady = false;
    bool m_bEnded = false;
};

int CheckMember(int fd, const Member& member, int64_t directoryAt, bool bKeep, const std::function<bool()>& stop) {
    if (member.localAt > directoryAt - kLocalBytes) return EBADMSG;
    char local[kLocalBytes];
    if (const int error = ReadAt(fd, local, kLocalBytes, member.localAt); error != 0) return error;
    if (U32(local) != kLocalSignature) return EBADMSG;
    const int64_t nameAt = member.localAt + kLocalBytes;
    const int64_t dataAt = nameAt + U16(local + 26) + U16(local + 28);
    if (U16(local + 26) != member.name.size() || member.packedSize > directoryAt - dataAt) return EBADMSG;
    QByteArray name(member.name.size(), Qt::Uninitialized);
    if (const int error = ReadAt(fd, name.data(), name.size(), nameAt); error != 0) return error;
    if (name != member.name) return EBADMSG;
    if (member.method == kStored && member.packedSize != member.size) return EBADMSG;

    Unpacked out;
    out.expectedSize = member.size;
    out.bKeep = bKeep;
    Inflater inflater;
    if (member.method == kDeflated && !inflater.IsReady()) return ENOMEM;
    std::vector<char> piece(kPieceBytes);
    for (int64_t at = 0; at < member.packedSize;) {
        if (stop && stop()) return ECANCELED;
        const int64_t n = std::min(kPieceBytes, member.packedSize - at);
        if (const int error = ReadAt(fd, piece.data(), n, dataAt + at); error != 0) return error;
        const bool bTaken = member.method == kStored ? out.Take(piece.data(), n) : inflater.Feed(piece.data(), n, out);
        if (!bTaken) return EBADMSG;
        at += n;
    }
    if (member.method == kDeflated && !inflater.HasEnded()) return EBADMSG;
    if (out.size != member.size || out.crc != member.crc) return EBADMSG;
    return !bKeep || IsWholeXml(out.bytes) ? 0 : EBADMSG;
}

// The members the directory lists, into members; 0, EBADMSG or the errno.
int ReadDirectory(int fd, int64_t fileSize, std::vector<Member>& members, int64_t* directoryAt) {
    if (fileSize < kEndBytes) return EBADMSG;
    const int64_t tailBytes = std::min(fileSize, kEndBytes + kMaxCommentBytes);
    QByteArray tail(tailBytes, Qt::Uninitialized);
    if (const int error = ReadAt(fd, tail.data(), tailBytes, fileSize - tailBytes); error != 0) return error;
    int64_t end = tailBytes - kEndBytes;
    while (end >= 0 && !(U32(tail.constData() + end) == kEndSignature &&
                         end + kEndBytes + U16(tail.constData() + end + 20) == tailBytes))
        --end;
    if (end < 0) return EBADMSG;
    const char* record = tail.constData() + end;
    const uint16_t entries = U16(record + 10);
    const int64_t directorySize = U32(record + 12);
    *directoryAt = U32(record + 16);
    // One disk; the ZIP64 marks (all bits set) are refused with the rest.
    if (U16(record + 4) != 0 || U16(record + 6) != 0 || U16(record + 8) != entries || entries == 0xFFFF ||
        directorySize == 0xFFFFFFFF || *directoryAt == 0xFFFFFFFF)
        return EBADMSG;
    if (directorySize > kMaxDirectoryBytes || *directoryAt + directorySize != fileSize - tailBytes + end)
        return EBADMSG;
    QByteArray directory(directorySize, Qt::Uninitialized);
    if (const int error = ReadAt(fd, directory.data(), directorySize, *directoryAt); error != 0) return error;

    QSet<QByteArray> names;
    int64_t at = 0;
    for (int i = 0; i < entries; ++i) {
        if (at > directorySize - kEntryBytes) return EBADMSG;
        const char* entry = directory.constData() + at;
        const int64_t nameBytes = U16(entry + 28);
        const int64_t entryBytes = kEntryBytes + nameBytes + U16(entry + 30) + U16(entry + 32);
        if (U32(entry) != kEntrySignature || entryBytes > directorySize - at) return EBADMSG;
        Member member;
        member.method = U16(entry + 10);
        member.crc = U32(entry + 16);
        member.packedSize = U32(entry + 20);
        member.size = U32(entry + 24);
        member.localAt = U32(entry + 42);
        member.name = directory.mid(at + kEntryBytes, nameBytes);
        if ((U16(entry + 8) & kEncrypted) != 0 || (member.method != kStored && member.method != kDeflated) ||
            U16(entry + 34) != 0 || member.name.isEmpty() || names.contains(member.name))
            return EBADMSG;
        names.insert(member.name);
        members.push_back(member);
        at += entryBytes;
    }
    return at == directorySize ? 0 : EBADMSG;
}

}  // namespace

int CheckExportPackage(int fd, const std::optional<ExportPackagePart>& expected, const std::function<bool()>& stop) {
    struct stat file {};
    if (::fstat(fd, &file) != 0) return errno;
    std::vector<Member> members;
    int64_t directoryAt = 0;
    if (const int error = ReadDirectory(fd, file.st_size, members, &directoryAt); error != 0) return error;
    bool bExpectedFound = !expected.has_value();
    for (const Member& member : members) {
        const bool bExpected = expected.has_value() && member.name == expected->name;
        if (bExpected) {
            if (member.crc != expected->crc || member.size != expected->size) return EBADMSG;
            bExpectedFound = true;
        } else if (member.size > kMaxPartBytes) {
            return EBADMSG;
        }
        if (const int error = CheckMember(fd, member, directoryAt, !bExpected, stop); error != 0) return error;
    }
    return bExpectedFound ? 0 : EBADMSG;
}
