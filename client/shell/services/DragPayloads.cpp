/*
 * Packs drag data into fixed-size byte blocks and unpacks them again. Each Make function starts
 * from a zeroed array and writes its fields at fixed offsets; the matching Parse function checks
 * the length, then reads the same offsets and ignores extra bytes at the end. The two sides of a
 * format must therefore change together.
 */
#include "services/DragPayloads.h"

#include <cstring>
#include <string>

#include "platform/CodePage.h"
#include "platform/ui/RegisteredNames.h"

namespace shell {

UINT GetDevChnDragFormat() {
    static const UINT format = RegisterClipboardFormat(QStringLiteral("V_DEV_CHN_DRAG"));
    return format;
}

UINT GetDevNodeDragFormat() {
    static const UINT format = RegisterClipboardFormat(QStringLiteral("V_DEV_NODE_DRAG"));
    return format;
}

UINT GetVideoDragFormat() {
    static const UINT format = RegisterClipboardFormat(QStringLiteral("V_VIDEO_DRAG"));
    return format;
}

UINT GetChnGroupDragFormat() {
    static const UINT format = RegisterClipboardFormat(QStringLiteral("V_CHN_GROUP_DRAG"));
    return format;
}

namespace {

void PutI32(uint8_t* out, int32_t value) {
    // Shifting the unsigned value fixes the byte order whatever the machine's own: 0x01020304 is
    // written as 04 03 02 01.
    const auto v = static_cast<uint32_t>(value);
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
    out[3] = static_cast<uint8_t>(v >> 24);
}

int32_t GetI32(const uint8_t* in) {
    // Each byte is widened to unsigned first, because a top byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return static_cast<int32_t>(static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                                static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24);
}

}  // namespace

std::array<uint8_t, kDevChnDragSize> MakeDevChnDrag(const DevChnDrag& drag) {
    std::array<uint8_t, kDevChnDragSize> out{};
    PutI32(&out[0], drag.nVehicleId);
    PutI32(&out[4], drag.nChannel);
    return out;
}

std::optional<DevChnDrag> ParseDevChnDrag(std::span<const uint8_t> data) {
    if (data.size() < kDevChnDragSize) return std::nullopt;
    return DevChnDrag{GetI32(&data[0]), GetI32(&data[4])};
}

std::array<uint8_t, kDevNodeDragSize> MakeDevNodeDrag(const DevNodeDrag& drag) {
    std::array<uint8_t, kDevNodeDragSize> out{};
    PutI32(&out[0], drag.nKind);
    PutI32(&out[4], drag.nKind == kDragNodeRoot ? 0 : drag.nId);
    return out;
}

std::optional<DevNodeDrag> ParseDevNodeDrag(std::span<const uint8_t> data) {
    if (data.size() < kDevNodeDragSize) return std::nullopt;
    return DevNodeDrag{GetI32(&data[0]), GetI32(&data[4])};
}

std::array<uint8_t, kChnGroupDragSize> MakeChnGroupDrag(const QString& groupName) {
    std::array<uint8_t, kChnGroupDragSize> out{};
    const std::string ansi = platform::Utf16ToAnsi(groupName.toStdU16String());
    // The size passed covers the NUL too, so a 40-byte name arrives shortened and no longer equals
    // the full group name.
    platform::CopyAnsiBounded(reinterpret_cast<char*>(out.data()), out.size(), ansi);
    return out;
}

std::optional<QString> ParseChnGroupDrag(std::span<const uint8_t> data) {
    if (data.size() < kChnGroupDragSize) return std::nullopt;
    // The text is a view into the caller's bytes, so it is converted to an owned string before
    // returning.
    const std::string_view text = platform::FieldText(data.data(), kChnGroupDragSize);
    return QString::fromStdU16String(platform::AnsiToUtf16(text));
}

std::array<uint8_t, kVideoDragSize> MakeVideoDrag(const VideoDrag& drag) {
    std::array<uint8_t, kVideoDragSize> out{};
    // The 64-bit id is stored as two halves, low one first: 0x0000000200000001 puts 1 at offset 0
    // and 2 at offset 4.
    PutI32(&out[0], static_cast<int32_t>(drag.nGridId & 0xFFFFFFFFu));
    PutI32(&out[4], static_cast<int32_t>(drag.nGridId >> 32));
    PutI32(&out[8], drag.nCell);
    // Bytes 12 to 15 are skipped and keep the zeros of the initialiser.
    PutI32(&out[16], drag.nPaneMode);
    return out;
}

std::optional<VideoDrag> ParseVideoDrag(std::span<const uint8_t> data) {
    if (data.size() < kVideoDragSize) return std::nullopt;
    // Both halves pass through uint32_t before widening. A low half of 0x80000000 comes back from
    // GetI32 as a negative number, and widening that directly would set all the upper 32 bits and
    // spoil the high half.
    const uint64_t gridId = static_cast<uint64_t>(static_cast<uint32_t>(GetI32(&data[0]))) |
                            static_cast<uint64_t>(static_cast<uint32_t>(GetI32(&data[4]))) << 32;
    return VideoDrag{gridId, GetI32(&data[8]), GetI32(&data[16])};
}

}  // namespace shell
