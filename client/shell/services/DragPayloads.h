#pragma once

// The payloads of the four drag formats, little-endian, read and written field by field. Producers: the
// device tree, the channel-group tree and the preview cells; readers: the preview grid, the event pane
// and the command windows. A short payload reads as nothing.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/WinTypes.h"

namespace shell {

// The four drag formats' numbers, registered on first use, one number per name.
UINT GetDevChnDragFormat();
UINT GetDevNodeDragFormat();
UINT GetVideoDragFormat();
UINT GetChnGroupDragFormat();

// "V_DEV_CHN_DRAG": one video channel.
constexpr size_t kDevChnDragSize = 8;
struct DevChnDrag {
    int32_t nVehicleId = 0;
    int32_t nChannel = 0;  // 0-based
};
std::array<uint8_t, kDevChnDragSize> MakeDevChnDrag(const DevChnDrag& drag);
std::optional<DevChnDrag> ParseDevChnDrag(std::span<const uint8_t> data);

// "V_DEV_NODE_DRAG": one node of the device tree.
constexpr size_t kDevNodeDragSize = 8;
constexpr int32_t kDragNodeRoot = 1;
constexpr int32_t kDragNodeGroup = 2;
constexpr int32_t kDragNodeVehicle = 3;
struct DevNodeDrag {
    int32_t nKind = 0;
    int32_t nId = 0;  // group id (kind 2) or vehicle id (kind 3); 0 and unused for the root
};
std::array<uint8_t, kDevNodeDragSize> MakeDevNodeDrag(const DevNodeDrag& drag);
std::optional<DevNodeDrag> ParseDevNodeDrag(std::span<const uint8_t> data);

// "V_CHN_GROUP_DRAG": a channel group by name, in the ANSI code page, at most 31 bytes (cut at a character
// boundary) and a terminating NUL.
constexpr size_t kChnGroupDragSize = 32;
std::array<uint8_t, kChnGroupDragSize> MakeChnGroupDrag(const QString& groupName);
std::optional<QString> ParseChnGroupDrag(std::span<const uint8_t> data);

// "V_VIDEO_DRAG": one live preview cell. Bytes 0-7 carry the identity of the source grid (a process-wide
// number, never an address), so a drop on another grid with the same pane mode is refused; the other bytes are
// zero.
constexpr size_t kVideoDragSize = 20;
struct VideoDrag {
    uint64_t nGridId = 0;   // bytes 0-7
    int32_t nCell = 0;      // byte 8: the dragged cell's index in its grid
    int32_t nPaneMode = 0;  // byte 16: the source grid's pane mode (0 preview, 2 playback host)
};
std::array<uint8_t, kVideoDragSize> MakeVideoDrag(const VideoDrag& drag);
std::optional<VideoDrag> ParseVideoDrag(std::span<const uint8_t> data);

}  // namespace shell
