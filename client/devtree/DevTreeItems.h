#pragma once

// The items of every device tree (root, company and fleet groups, vehicles, channels): what each item's data
// word holds and which images they carry. Items hold ids, never pointers, so they stay meaningful across a
// device-list reload: the root 0, a group its group id, a vehicle its vehicle id, a channel its 0-based
// channel index. Kinds are told apart by image alone, the way every window that walks such a tree does.

namespace devtree {

constexpr int kRootImage = 0;
constexpr int kGroupImage = 1;             // 1-4 hold the group picture; only 1 is used
constexpr int kChannelIdleImage = 5;       // channel, nothing running
constexpr int kChannelAlarmImage = 6;      // not set by the tree
constexpr int kChannelRecordingImage = 7;  // a local recording of it is running
constexpr int kChannelPreviewImage = 8;    // a live preview cell shows it
constexpr int kChannelWaitingImage = 9;    // a local recording entry whose recording has not started
constexpr int kFirstChannelImage = 5;
constexpr int kLastChannelImage = 14;
constexpr int kFirstVehicleImage = 15;  // 15 + (icon type - 1) x 10 + icon state
constexpr int kLastVehicleImage = 114;
constexpr int kVehicleStatesPerType = 10;
constexpr int kOfflineIconState = 1;

// The check-box index new root, group and vehicle items start with (unchecked); channels have no box.
constexpr unsigned kUncheckedState = 0x1000;

enum class ItemKind { Other, Root, Group, Vehicle, Channel };

constexpr ItemKind KindOfImages(int image, int selectedImage) {
    if (image == kRootImage && selectedImage == kRootImage) return ItemKind::Root;
    if (image == kGroupImage && selectedImage == kGroupImage) return ItemKind::Group;
    if (image >= kFirstVehicleImage && image <= kLastVehicleImage) return ItemKind::Vehicle;
    if (image >= kFirstChannelImage && image <= kLastChannelImage && selectedImage >= kFirstChannelImage &&
        selectedImage <= kLastChannelImage)
        return ItemKind::Channel;
    return ItemKind::Other;
}

// True for the offline image of any icon type.
constexpr bool IsOfflineImage(int image) {
    return image >= kFirstVehicleImage && (image - kFirstVehicleImage) % kVehicleStatesPerType == kOfflineIconState;
}

}  // namespace devtree
