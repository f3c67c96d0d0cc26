#pragma once

// The 48-byte control header that opens every request, reply and push on the user/directory server's UDP and
// TCP ports:
//   0 mark '#' | 1 version 8 | 2 sequence u16 | 4 result u8 | 5 main type u8 | 6 sub type u16 |
//   8 total length u32 (48 + body) | 12 session, 32 bytes | 44 reserved, 4 bytes
// All fields little-endian.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace netcommon {

constexpr size_t kCtrlHeaderSize = 48;
constexpr uint8_t kCtrlHeaderMark = 0x23;
constexpr uint8_t kCtrlHeaderVersion = 8;
constexpr size_t kSessionFieldSize = 40;  // the session as held by the client: 39 characters and a NUL
constexpr size_t kHeaderSessionChars = 32;
// Largest total length a reply may announce; anything larger is garbage (the biggest replies besides those that
// carry the whole fleet, track queries of a day, stay far below).
constexpr uint32_t kMaxReplyLength = 64u * 1024u * 1024u;

// The largest fleet of one account: 200,000 vehicles of four devices each, in as many companies at most. Every
// message that carries the whole fleet is bounded from it, so that none refuses a fleet another accepts.
constexpr uint64_t kMaxFleetVehicles = 200000;
constexpr uint64_t kMaxFleetDevices = 4 * kMaxFleetVehicles;
constexpr uint64_t kMaxFleetGroups = kMaxFleetVehicles;
// The device list: three counts, then 104-byte companies, 856-byte vehicles and 960-byte devices (960 MB for the
// fleet bound). Its bound stays at the 1 GiB it always had, so a list of more, smaller vehicles (350,000 of two
// devices) that loaded before still loads.
constexpr uint64_t kDevListDeviceBytes = 960;
constexpr uint64_t kMaxFleetDevListBytes =
    kCtrlHeaderSize + 12 + 104 * kMaxFleetGroups + 856 * kMaxFleetVehicles + kDevListDeviceBytes * kMaxFleetDevices;
constexpr uint32_t kMaxDevListReplyLength = 1024u * 1024u * 1024u;
static_assert(kMaxFleetDevListBytes <= kMaxDevListReplyLength, "the list of the largest fleet fits its bound");
// The most devices a device list within its bound can name (1.1 million): the status of each of them fits the status
// bound, and each of them fits a request that names devices.
constexpr uint64_t kMaxListedDevices = (kMaxDevListReplyLength - kCtrlHeaderSize - 12) / kDevListDeviceBytes;
// The device status of listed devices: a 104-byte record and an online byte each (117 MB).
constexpr uint32_t kMaxDevStatusReplyLength = static_cast<uint32_t>(kCtrlHeaderSize + (104 + 1) * kMaxListedDevices);
// The largest request that names the listed devices: the alarm subscription's 36-byte entries and one entry more,
// after its kind and count (40 MB); the status requests take 32 bytes a device.
constexpr uint32_t kMaxFleetRequestLength = static_cast<uint32_t>(kCtrlHeaderSize + 8 + 36 * (kMaxListedDevices + 1));

class CCtrlHeader {
public:
    uint8_t m_mark = 0;
    uint8_t m_version = 0;
    uint16_t m_sequence = 0;
    uint8_t m_result = 0;
    uint8_t m_mainType = 0;
    uint16_t m_subType = 0;
    uint32_t m_totalLength = 0;
    std::string m_session;  // at most 32 characters

    // Writes mark, version, sequence, result 0, main, sub and total length into out (48 bytes); with a
    // session copies at most 32 characters into bytes 12-43 (zeros fill the rest) and writes 0 at offset 44;
    // with a null session writes only a 0 at offset 12. Other bytes keep what the caller put there.
    static void Build(uint8_t* out, uint8_t mainType, uint16_t subType, uint32_t totalLength, const char* session,
                      uint16_t sequence);

    // Reads a header: needs 48 bytes, mark '#' and version 8.
    static std::optional<CCtrlHeader> Parse(std::span<const uint8_t> in);

    // A reply of (main, sub): mark, version, main and sub equal, and a total length of at least 48 and at
    // most maxLength.
    static bool IsReply(std::span<const uint8_t> in, uint8_t mainType, uint16_t subType,
                        uint32_t maxLength = kMaxReplyLength);
    // The same for one UDP datagram: the total length must also equal the bytes received.
    static bool IsReplyDatagram(std::span<const uint8_t> datagram, uint8_t mainType, uint16_t subType);
    // A server push on the login socket: mark, version, and total length equal to the bytes received.
    static bool IsPush(std::span<const uint8_t> datagram);
};

}  // namespace netcommon
