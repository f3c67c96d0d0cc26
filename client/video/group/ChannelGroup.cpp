/*
 * Edits an ordered list of channels and turns its members into tree items and back. The list holds
 * only id pairs; the vehicle behind a pair is looked up whenever text, online state or items are
 * needed, so a member whose vehicle is unknown stays in the group but gets no item from
 * FillTreeItems. InsertMemberItem writes the pair into the item and MemberOf reads it back, which
 * keeps items valid when the order changes.
 */
#include "video/group/ChannelGroup.h"

#include <algorithm>

#include "controls/TreeCtrl.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"

namespace {

constexpr int kChannelImage = 5;

bool Same(const GroupChannel& member, int nId, int nChannel) {
    return member.nVehicleId == nId && member.nChannel == nChannel;
}

}  // namespace

QString ChannelGroup::GetName() const {
    return QString::fromStdU16String(platform::AnsiToUtf16(m_name));
}

bool ChannelGroup::Contains(int nId, int nChannel) const {
    return std::any_of(m_members.begin(), m_members.end(), [&](const auto& m) { return Same(m, nId, nChannel); });
}

GroupChannel ChannelGroup::GetChannelAt(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_members[nIndex] : GroupChannel{};
}

int ChannelGroup::AddMember(int nId, int nChannel) {
    if (Contains(nId, nChannel)) return 0;
    m_members.push_back({nId, nChannel});
    return 1;
}

int ChannelGroup::RemoveMember(int nId, int nChannel) {
    // Only the first match goes; a duplicate that came from the file stays.
    const auto it =
        std::find_if(m_members.begin(), m_members.end(), [&](const auto& m) { return Same(m, nId, nChannel); });
    if (it == m_members.end()) return 0;
    m_members.erase(it);
    return 1;
}

int ChannelGroup::RemoveMemberAt(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) return 0;
    m_members.erase(m_members.begin() + nIndex);
    return 1;
}

int ChannelGroup::MoveMember(int nFrom, int nTo) {
    if (nFrom < 0 || nFrom >= GetCount() || nTo < 0 || nTo >= GetCount()) return 0;
    const GroupChannel member = m_members[static_cast<size_t>(nFrom)];
    // Erasing first makes nTo the final position: with A B C D, moving 0 to 2 gives B C D, then B
    // C A D. The last index still fits, since insert accepts the end.
    m_members.erase(m_members.begin() + nFrom);
    m_members.insert(m_members.begin() + nTo, member);
    return 1;
}

void ChannelGroup::CollectOnlineMembers(std::vector<GroupChannel>& out) const {
    for (const GroupChannel& member : m_members) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(member.nVehicleId);
        // The result is added to out without clearing it, so several groups can be collected into
        // one list.
        if (vehicle && vehicle->IsOnline()) out.push_back(member);
    }
}

QString ChannelGroup::MemberText(const GroupChannel& member) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(member.nVehicleId);
    if (!vehicle) return {};
    return vehicle->GetDisplayName() + QStringLiteral(" - ") + vehicle->GetChannelName(member.nChannel);
}

HTREEITEM ChannelGroup::InsertMemberItem(CTreeCtrl* tree, HTREEITEM parent, const GroupChannel& member) {
    const HTREEITEM item = tree->InsertItem(MemberText(member), kChannelImage, kChannelImage, parent);
    // Vehicle id in the high half, channel in the low half: the item names its member, not a position.
    const uint64_t data =
        static_cast<uint64_t>(static_cast<uint32_t>(member.nVehicleId)) << 32 | static_cast<uint32_t>(member.nChannel);
    // Vehicle 5, channel 2 is stored as 0x0000000500000002. The casts through uint32_t keep a
    // negative channel from spreading into the vehicle half.
    tree->SetItemData(item, static_cast<DWORD_PTR>(data));
    return item;
}

GroupChannel ChannelGroup::MemberOf(const CTreeCtrl* tree, HTREEITEM item) {
    // An item without a parent is a group, so its data is not read as a pair.
    if (item == nullptr || tree->GetParentItem(item) == nullptr) return {};
    const auto data = static_cast<uint64_t>(tree->GetItemData(item));
    return {static_cast<int32_t>(static_cast<uint32_t>(data >> 32)), static_cast<int32_t>(static_cast<uint32_t>(data))};
}

void ChannelGroup::FillTreeItems(CTreeCtrl* tree, HTREEITEM parent) const {
    for (const GroupChannel& member : m_members)
        if (g_VehicleBaseMgr.FindVehicleById(member.nVehicleId)) InsertMemberItem(tree, parent, member);
}
