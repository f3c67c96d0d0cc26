#pragma once

// One channel polling group: a name (8-bit text in the ANSI code page, at most 31 bytes) and its members in
// insertion order. Members carry the vehicle id and channel (as the drag payloads and the cells use them); they
// are resolved through the vehicle registry. Only the manager saves; these operations change memory alone.

#include <QString>

#include <string>
#include <vector>

#include "controls/CommCtrl.h"
#include "video/VideoServices.h"

class CTreeCtrl;

// A group member: vehicle id and channel index (0-based); 8 bytes in the groups file.
using GroupChannel = PollingEntry;

class ChannelGroup {
public:
    // Bytes of the stored name, cut to this many at a character boundary.
    static constexpr size_t kMaxNameBytes = 31;

    ChannelGroup() = default;
    explicit ChannelGroup(std::string ansiName) : m_name(std::move(ansiName)) {}

    const std::string& GetAnsiName() const { return m_name; }
    QString GetName() const;
    const std::vector<GroupChannel>& GetMembers() const { return m_members; }
    int GetCount() const { return static_cast<int>(m_members.size()); }

    bool Contains(int nId, int nChannel) const;
    // The pair (0, 0) when the index is out of range.
    GroupChannel GetChannelAt(int nIndex) const;
    // 1 appended, 0 present.
    int AddMember(int nId, int nChannel);
    // Appends without the duplicate test (the file may hold duplicates).
    void AppendLoaded(const GroupChannel& member) { m_members.push_back(member); }
    // 1 removed, 0 absent.
    int RemoveMember(int nId, int nChannel);
    // 1 removed, 0 out of range.
    int RemoveMemberAt(int nIndex);
    // Moves the member at from to position to (the others keep their order); 1 moved, 0 out of range.
    int MoveMember(int nFrom, int nTo);
    // Appends, in member order, the members whose vehicle exists and is online.
    void CollectOnlineMembers(std::vector<GroupChannel>& out) const;
    // Channel items under the parent: "vehicle - channel", image 5; a member whose vehicle is unknown has none.
    // Each item carries its member (MemberOf), never a position.
    void FillTreeItems(CTreeCtrl* tree, HTREEITEM parent) const;

    // The text of a member's tree item; empty when its vehicle is unknown.
    static QString MemberText(const GroupChannel& member);
    // A channel item under its group item (at the end), carrying its member in the item data.
    static HTREEITEM InsertMemberItem(CTreeCtrl* tree, HTREEITEM parent, const GroupChannel& member);
    // The member an item carries ((0, 0) for a group item).
    static GroupChannel MemberOf(const CTreeCtrl* tree, HTREEITEM item);

private:
    std::string m_name;
    std::vector<GroupChannel> m_members;
};
