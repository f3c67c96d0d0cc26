#pragma once

// Every channel polling group of the logged-in user, kept in "VideoPollGroup/GroupInfo.ini" of the user's
// folder. Despite the name the file is binary: the groups one after the other, each a 36-byte header (32-byte
// name in the ANSI code page, int32 member count) and count members of 8 bytes (int32 vehicle id, int32
// channel), little-endian; no header, no version. Every change rewrites the file through a temporary file and a
// rename; a failed save keeps the change in memory and is reported through the save-failure handler. A file that
// Load could not take whole (not a regular file, larger than the bound below, unreadable, cut inside a header or a
// group's members, or holding a header that cannot be a group) is logged and kept as it is: every save is then a
// failed one, so the groups the list lacks are not lost.
//
// The file holds at most as many groups as the largest fleet has vehicles and, in all, as many members as it has
// channels (16 a vehicle, what a device's channel list names), so Load reads at most 32.8 MB; a save of more is
// refused and logged, as Load would refuse what it wrote.
//
// UI thread only; no lock.

#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "netcommon/CtrlHeader.h"
#include "video/group/ChannelGroup.h"

class CTreeCtrl;

namespace group_file {

constexpr size_t kNameBytes = 32;
constexpr size_t kHeaderBytes = 36;
constexpr size_t kMemberBytes = 8;
static_assert(kHeaderBytes == kNameBytes + 4 && kMemberBytes == 2 * 4);

constexpr uint64_t kMaxVehicleChannels = 16;
constexpr uint64_t kMaxGroups = netcommon::kMaxFleetVehicles;
constexpr uint64_t kMaxMembers = netcommon::kMaxFleetVehicles * kMaxVehicleChannels;
constexpr uint64_t kMaxFileBytes = kHeaderBytes * kMaxGroups + kMemberBytes * kMaxMembers;

std::vector<uint8_t> Encode(const std::list<ChannelGroup>& groups);
// Why Load would refuse the file that Encode makes of the groups (more groups or members than the bounds above, a
// group without a name); empty when it would take it.
std::string Refusal(const std::list<ChannelGroup>& groups);
// Up to n bytes of the file into out; fewer only at its end.
using ReadBytes = std::function<size_t(uint8_t* out, size_t n)>;
// Groups in file order, read a header or a member at a time. A cut header ends the reading; a group cut inside its
// members keeps those read and ends it too. A header that cannot be a group (no name, a name that fills its field
// without an end, a negative count, more groups or members than the bounds) ends it before that header. A member is
// kept only when accept says so (its vehicle exists and has the channel). *damage (may be null) says where the file
// was cut or what could not be a group; empty when neither.
std::vector<ChannelGroup> Parse(const ReadBytes& read, const std::function<bool(const GroupChannel&)>& accept,
                                std::string* damage);

}  // namespace group_file

class CMgrChannelGroup {
public:
    CMgrChannelGroup() = default;
    virtual ~CMgrChannelGroup() = default;
    CMgrChannelGroup(const CMgrChannelGroup&) = delete;
    CMgrChannelGroup& operator=(const CMgrChannelGroup&) = delete;

    // Appends the file's groups to the list (the list is not emptied first); no file: nothing.
    void Load();
    // Rewrites the file from the list; false (and the handler told) when it could not be written or is kept.
    bool Save();
    // Empties the list and forgets a kept file, without saving (logout, tests); Load comes next.
    void Clear() {
        m_groups.clear();
        m_bFileKept = false;
    }

    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    const std::list<ChannelGroup>& GetGroups() const { return m_groups; }
    // The first group whose name equals the given name exactly; null when none.
    ChannelGroup* FindGroup(const QString& name);
    // 0 when the name exists or is empty (a group without a name cannot be read back); else appends an empty group
    // named by the name cut to 31 bytes at a character boundary, saves, 1.
    int AddGroup(const QString& name);
    // Removes the first group of that name, saves, 1; 0 when none.
    int DeleteGroup(const QString& name);
    // 0 when the group is missing or holds the pair already (nothing saved); else appends, saves, 1.
    int AddChannel(const QString& name, int nId, int nChannel);
    int RemoveChannel(const QString& name, int nId, int nChannel);
    int RemoveChannelAt(const QString& name, int nIndex);
    // Moves a member to another position, saves, 1; 0 when the group or a position is missing.
    int MoveChannel(const QString& name, int nFrom, int nTo);
    bool IsChannelInGroup(const QString& name, int nId, int nChannel);
    // The pair's position; 0 for a missing or empty group, the member count for an absent pair.
    int IndexOfChannel(const QString& name, int nId, int nChannel);
    // A vehicle's channels changed. Members of the vehicle at channel nChannelCount or beyond leave every group
    // holding them (beforeRemove told the group and member first, then RemoveChannel, which saves). True when a
    // group held such a member or one of the renamed channels: the polling cells and group trees then refresh.
    bool FollowVehicleChannels(
        int nVehicleId, int nChannelCount, const std::vector<int>& renamedChannels,
        const std::function<void(const QString& group, const GroupChannel& member)>& beforeRemove);
    // Replaces the tree's items with the groups (root items, text only) and their channels.
    void FillTree(CTreeCtrl* tree) const;

    // The group file; empty: the user's folder of the model's configuration.
    void SetFilePath(const QString& path) { m_path = path; }
    QString GetFilePath() const;
    // Told the file's path when a save fails (the UI shows a tip).
    void SetSaveFailedHandler(std::function<void(const QString& path)> handler) { m_onSaveFailed = std::move(handler); }

private:
    std::list<ChannelGroup> m_groups;
    bool m_bFileKept = false;  // the last Load did not take the file whole: saves leave it alone
    QString m_path;
    std::function<void(const QString&)> m_onSaveFailed;
};

extern CMgrChannelGroup g_MgrChannelGroup;
