// Reads the input as the 380-byte block a device sends about itself and builds what the device information
// page shows of it: the module type, the disk rows and the channel marks.
//
// Input: the block (a longer input is read from its head, a shorter one is no block).

#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCheck.h"
#include "devtree/info/DevStatusReply.h"

using namespace devtree;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto reply = DevStatusReply::Parse(std::span<const uint8_t>(data, size));
    Check(reply.has_value() == (size >= kDevStatusReplySize));
    if (!reply) return 0;
    Check(reply->firmware.size() <= 64 && reply->diskNames.size() <= 64);
    Check(reply->modemAddress.size() <= 32 && reply->wifiAddress.size() <= 32);
    const int shown = ModemTypeName(reply->modemType).size();
    Check(shown == 0 || (reply->modemType >= 0 && reply->modemType <= 5));
    const auto rows = DiskRows(*reply);
    Check(static_cast<int>(rows.size()) == std::clamp<int>(reply->diskCount, 0, kMaxReplyDisks));
    for (size_t i = 0; i < rows.size(); ++i) Check(rows[i].number == QString::number(i + 1));
    for (int channel = -1; channel <= 32; ++channel) {
        const bool set = ChannelBitSet(reply->channelMaskA, channel) || ChannelBitSet(reply->channelMaskB, channel);
        Check(!set || (channel >= 0 && channel < 16));
    }
    return 0;
}
