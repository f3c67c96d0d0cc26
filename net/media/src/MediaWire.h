#pragma once

// Wire constants of the media-server exchange: the address request and reply on the user server's UDP port,
// the connect request and reply and the stream frames on the media server's TCP port.

#include <cstddef>
#include <cstdint>

#include "netcommon/CtrlHeader.h"
#include "netcommon/FrameTypes.h"

namespace streamora {

constexpr uint8_t kMainMedia = 3;
constexpr uint16_t kSubAddrRequest = 1;
constexpr uint16_t kSubAddrReply = 2;
constexpr uint16_t kSubConnectLive = 3;
constexpr uint16_t kSubConnectFile = 5;

// Address request: header, channel kind, channel request record.
constexpr size_t kAddrRequestSize = 456;
constexpr size_t kAddrRequestKindOffset = 48;
constexpr size_t kAddrRequestRecordOffset = 52;
constexpr size_t kChannelRecordMaxSize = kAddrRequestSize - kAddrRequestRecordOffset;
static_assert(kChannelRecordMaxSize == 404);

// Address reply: header, media address record, talk-back audio codec.
constexpr size_t kMediaAddrRecordSize = 204;
constexpr size_t kAddrReplyRecordOffset = 48;
constexpr size_t kAddrReplyCodecOffset = 252;
constexpr size_t kAddrReplySize = kAddrReplyCodecOffset + 4;
static_assert(kAddrReplySize == netcommon::kCtrlHeaderSize + kMediaAddrRecordSize + 4);
// Inside the media address record: the server description (three address texts and the port) at offset 4.
constexpr size_t kMediaAddrServerOffset = 4;

// Live channel request record: type, device id, channel, stream type; the connect body is 48 bytes.
constexpr size_t kLiveRecordSize = 48;
constexpr size_t kDeviceIdField = 32;
constexpr size_t kDeviceIdMaxChars = 31;

constexpr size_t kConnectReplySize = netcommon::kCtrlHeaderSize;

// Stream frames of the media connection (FrameTypes.h).
using netcommon::kFrameHeartbeat;
using netcommon::kFrameStatus;

// Channel kinds (first dword of the address request body).
constexpr uint32_t kKindLive = 1;
constexpr uint32_t kKindFile = 2;

}  // namespace streamora
