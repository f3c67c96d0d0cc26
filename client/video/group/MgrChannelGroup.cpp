/*
 * Holds the polling groups in memory and mirrors them in one binary file. Adding, removing or
 * moving something changes the list first, then Save writes the whole file anew. Load streams the
 * file through Parse, which drops members whose vehicle or channel is not known at that moment, so
 * the vehicles have to be in place before it runs. A load that meets a problem sets a flag that
 * makes each later save fail until Clear or another Load resets it. Reading and writing share the
 * same bounds, so Save can refuse a list that Parse would not take back.
 */
#include "video/group/MgrChannelGroup.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <string>

#include "controls/TreeCtrl.h"
#include "model/MgrConfig.h"
#include "model/RecordFileLog.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "platform/RegularFileReader.h"

CMgrChannelGroup g_MgrChannelGroup;

namespace group_file {
namespace {

// Returns the position after the four bytes, so calls can be nested: the inner one writes first.
// The value 258 becomes the bytes 2, 1, 0, 0, whatever the byte order of the machine.
uint8_t* PutI32(uint8_t* out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
    out[3] = static_cast<uint8_t>(v >> 24);
    return out + 4;
}

int32_t GetI32(const uint8_t* in) {
    return static_cast<int32_t>(static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                                static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24);
}

// Members taken from the file at a time.
constexpr int32_t kMembersPerRead = 512;

}  // namespace

std::vector<uint8_t> Encode(const std::list<ChannelGroup>& groups) {
    // The exact size is summed first because the loop below writes through a raw pointer with no
    // bounds test. Two groups of 3 and 0 members need 36 + 24 + 36 = 96 bytes.
    size_t nBytes = 0;
    for (const ChannelGroup& group : groups) nBytes += kHeaderBytes + kMemberBytes * group.GetMembers().size();
    std::vector<uint8_t> out(nBytes);
    uint8_t* at = out.data();
    for (const ChannelGroup& group : groups) {
        platform::CopyAnsiBounded(reinterpret_cast<char*>(at), kNameBytes, group.GetAnsiName());
        at = PutI32(at + kNameBytes, group.GetCount());
        for (const GroupChannel& member : group.GetMembers())
            at = PutI32(PutI32(at, member.nVehicleId), member.nChannel);
    }
    return out;
}

std::string Refusal(const std::list<ChannelGroup>& groups) {
    uint64_t nMembers = 0;
    for (const ChannelGroup& group : groups) {
        // Parse stops at a header without a name, so writing one would cost this group and all
        // those behind it at the next load.
        if (group.GetAnsiName().empty()) return "a group has no name";
        nMembers += static_cast<uint64_t>(group.GetCount());
    }
    if (groups.size() > kMaxGroups)
        return std::to_string(groups.size()) + " groups, more than the " + std::to_string(kMaxGroups) +
               " such a file can have";
    if (nMembers > kMaxMembers)
        return std::to_string(nMembers) + " members, more than the " + std::to_string(kMaxMembers) +
               " such a file can have";
    return {};
}

std::vector<ChannelGroup> Parse(const ReadBytes& read, const std::function<bool(const GroupChannel&)>& accept,
                                std::string* damage) {
    std::vector<ChannelGroup> groups;
    std::string cut;
    uint64_t nMembers = 0;
    uint8_t header[kHeaderBytes];
    for (;;) {
        const size_t got = read(header, kHeaderBytes);
        // Zero bytes here are the normal end of the file and leave the damage text empty; 1 to 35
        // bytes are a header cut short and are reported.
        if (got < kHeaderBytes) {
            if (got > 0) cut = "cut: " + std::to_string(got) + " bytes after the last whole group";
            break;
        }
        // No writer makes such a header: what follows it is not groups either (a zeroed or overwritten stretch).
        const auto number = [&groups] { return "group " + std::to_string(groups.size() + 1); };
        const std::string_view name = platform::FieldText(header, kNameBytes);
        // The order of the tests below matters. A negative count is caught before the cast to
        // unsigned, which would turn -1 into a huge number. The last test compares with the room
        // left instead of adding, and that room cannot drop below zero because each earlier group
        // passed the same test.
        const int32_t count = GetI32(&header[kNameBytes]);
        if (groups.size() == kMaxGroups)
            cut = number() + ": more than the " + std::to_string(kMaxGroups) + " groups such a file can have";
        else if (name.empty())
            cut = number() + " has no name";
        else if (name.size() == kNameBytes)
            cut = number() + " has a name without an end";
        else if (count < 0)
            cut = number() + " has a negative member count";
        else if (static_cast<uint64_t>(count) > kMaxMembers - nMembers)
            cut = number() + " announces " + std::to_string(count) + " members, more than the " +
                  std::to_string(kMaxMembers) + " such a file can have in all";
        // Leaves before the group is stored, so a header that cannot be a group adds nothing,
        // while a group cut inside its members is still kept further down.
        if (!cut.empty()) break;
        // Counts the members announced, including those accept drops later, since the bound is on
        // what the file holds.
        nMembers += static_cast<uint64_t>(count);
        // The group gets its own copy of the name, as the header buffer behind the view is
        // overwritten by the next round.
        ChannelGroup group{std::string(name)};
        bool bCut = false;
        // Works in pieces so that a large count never sizes a buffer: 1200 members are read as
        // 512, 512 and 176.
        for (int32_t done = 0; done < count && !bCut;) {
            uint8_t bytes[kMembersPerRead * kMemberBytes];
            const int32_t want = std::min(count - done, kMembersPerRead);
            // The division drops a member cut in the middle: 20 bytes read give 2 whole members,
            // and the last 4 bytes are ignored.
            const auto whole =
                static_cast<int32_t>(read(bytes, static_cast<size_t>(want) * kMemberBytes) / kMemberBytes);
            for (int32_t i = 0; i < whole; ++i) {
                const GroupChannel member{GetI32(&bytes[i * kMemberBytes]), GetI32(&bytes[i * kMemberBytes + 4])};
                // Without an accept function every member is kept. A refused one still counts in
                // done, so it is not mistaken for a cut file.
                if (!accept || accept(member)) group.AppendLoaded(member);
            }
            done += whole;
            if (whole < want) {
                cut = "cut: " + number() + " announces " + std::to_string(count) + " members, the file ends after " +
                      std::to_string(done);
                bCut = true;
            }
        }
        // Must stay after the damage text is made, because the group number there is the size of
        // the list plus one.
        groups.push_back(std::move(group));
        if (bCut) break;
    }
    if (damage != nullptr) *damage = cut;
    return groups;
}

}  // namespace group_file

namespace {

std::string AnsiOf(const QString& text) {
    return platform::Utf16ToAnsi(text.toStdU16String());
}

// The channel count of each vehicle a load meets, looked up once: a group's members are mostly the channels of a
// vehicle one after the other, and the fleet's bound of them is millions.
class CChannelCounts {
public:
    // Looks a vehicle up only when the id differs from the member before: ids 7, 7, 9, 7 cost
    // three lookups. An unknown vehicle is remembered with 0 channels, which refuses all its
    // members.
    bool Has(const GroupChannel& member) {
        if (!m_bKnown || member.nVehicleId != m_nVehicleId) {
            const auto vehicle = g_VehicleBaseMgr.FindVehicleById(member.nVehicleId);
            m_nVehicleId = member.nVehicleId;
            m_nChannels = vehicle ? vehicle->GetChannelCount() : 0;
            m_bKnown = true;
        }
        return member.nChannel >= 0 && member.nChannel < m_nChannels;
    }

private:
    // Without this flag, a first member with vehicle id 0 would match the initial id and be
    // refused without a lookup.
    bool m_bKnown = false;
    int32_t m_nVehicleId = 0;
    int m_nChannels = 0;
};

}  // namespace

QString CMgrChannelGroup::GetFilePath() const {
    // Folder and file name are joined as they are, so the folder has to end with its separator.
    return m_path.isEmpty() ? g_MgrConfig.GetPollGroupDir() + QStringLiteral("GroupInfo.ini") : m_path;
}

void CMgrChannelGroup::Load() {
    // Only a regular file: a FIFO in its place would block the caller in open() for good. Within the fleet's bound,
    // read a piece at a time: a larger one is refused by its size, unread, so the login never waits on it.
    const QString path = GetFilePath();
    m_bFileKept = false;
    platform::CRegularFileReader file(QFile::encodeName(path).toStdString(), group_file::kMaxFileBytes);
    std::string problem = model::DescribeFileRead(file.Result(), group_file::kMaxFileBytes);
    if (file.Result() == platform::FileRead::kRead) {
        std::string cut;
        const auto read = [&file](uint8_t* out, size_t n) { return file.Read(out, n); };
        // Lives for one load only, so channel counts that change later are not answered from old
        // values.
        CChannelCounts channels;
        // A member refused here is not reported as damage, so the next save writes the group
        // without it.
        const auto accept = [&channels](const GroupChannel& member) { return channels.Has(member); };
        // Groups are appended without a look at the names already there: a second Load without
        // Clear in between lists the file's groups twice.
        for (ChannelGroup& group : group_file::Parse(read, accept, &cut)) m_groups.push_back(std::move(group));
        // Asked again after parsing, because a read can fail midway. Parse sees that only as a
        // short read, so the reader's own reason replaces the text about a cut.
        if (file.Result() != platform::FileRead::kRead)
            problem = model::DescribeFileRead(file.Result(), group_file::kMaxFileBytes);
        else
            problem = cut;
    }
    // What was read is not all the file holds: a save from it would lose the rest for good.
    if (!problem.empty()) {
        m_bFileKept = true;
        model::LogRecordFileProblem(path, problem, model::RecordFileFate::kKept);
    }
}

bool CMgrChannelGroup::Save() {
    const QString path = GetFilePath();
    // Tested before anything is opened, so a kept file is not touched; the handler still hears of
    // each refused save.
    if (m_bFileKept) {
        if (m_onSaveFailed) m_onSaveFailed(path);
        return false;
    }
    // What the next Load would refuse is not written: the file keeps the groups it held.
    if (const std::string refusal = group_file::Refusal(m_groups); !refusal.empty()) {
        model::LogRecordFileSaveRefused(path, refusal);
        if (m_onSaveFailed) m_onSaveFailed(path);
        return false;
    }
    const std::vector<uint8_t> bytes = group_file::Encode(m_groups);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the real one only in commit. A failed open
    // or a short write skips commit, and the old file stays as it was.
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
                           static_cast<qint64>(bytes.size()) &&
                       file.commit();
    if (!saved && m_onSaveFailed) m_onSaveFailed(path);
    return saved;
}

ChannelGroup* CMgrChannelGroup::FindGroup(const QString& name) {
    // The pointer leads into a std::list, so it survives adding or deleting other groups, but not
    // the deletion of its own group or a Clear.
    for (ChannelGroup& group : m_groups)
        if (group.GetName() == name) return &group;
    return nullptr;
}

int CMgrChannelGroup::AddGroup(const QString& name) {
    if (FindGroup(name) != nullptr) return 0;
    // Cut at a character boundary: a cut inside a GBK character would leave half of it in the file.
    char field[group_file::kNameBytes] = {};
    if (platform::CopyAnsiBounded(field, sizeof field, AnsiOf(name)) == 0) return 0;
    m_groups.emplace_back(std::string(field));
    // The result of the save is not passed on: 1 means that the list took the group, and a failed
    // write is told through the handler alone. The other changing methods below do the same.
    Save();
    return 1;
}

int CMgrChannelGroup::DeleteGroup(const QString& name) {
    const std::string ansi = AnsiOf(name);
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        if (it->GetAnsiName() != ansi) continue;
        // The iterator is invalid after the erase, so the loop must be left here; a second group
        // of the same name would stay.
        m_groups.erase(it);
        Save();
        return 1;
    }
    return 0;
}

int CMgrChannelGroup::AddChannel(const QString& name, int nId, int nChannel) {
    ChannelGroup* group = FindGroup(name);
    // The member is added inside the condition, so a pair that is refused returns before the file
    // is rewritten.
    if (group == nullptr || group->AddMember(nId, nChannel) == 0) return 0;
    Save();
    return 1;
}

int CMgrChannelGroup::RemoveChannel(const QString& name, int nId, int nChannel) {
    ChannelGroup* group = FindGroup(name);
    if (group == nullptr || group->RemoveMember(nId, nChannel) == 0) return 0;
    Save();
    return 1;
}

bool CMgrChannelGroup::FollowVehicleChannels(
    int nVehicleId, int nChannelCount, const std::vector<int>& renamedChannels,
    const std::function<void(const QString& group, const GroupChannel& member)>& beforeRemove) {
    bool touched = false;
    // Members to drop are copied here first, because RemoveChannel changes the very member lists
    // that the loops below walk through.
    std::vector<std::pair<QString, GroupChannel>> gone;
    for (const ChannelGroup& group : m_groups) {
        for (const GroupChannel& member : group.GetMembers()) {
            if (member.nVehicleId != nVehicleId) continue;
            // With a new count of 4, members at channels 4 and 6 go, while one at channel 2
            // matters only if it was renamed. A count of 0 drops every member of the vehicle with
            // a channel of 0 or more.
            if (member.nChannel >= nChannelCount) {
                gone.emplace_back(group.GetName(), member);
            } else if (std::find(renamedChannels.begin(), renamedChannels.end(), member.nChannel) !=
                       renamedChannels.end()) {
                touched = true;  // the trees name members when they are filled
            }
        }
    }
    for (const auto& [name, member] : gone) {
        // Runs while the member is still in its group, so the handler can still find it there.
        if (beforeRemove) beforeRemove(name, member);
        // Each removal saves on its own: three dropped members rewrite the file three times.
        RemoveChannel(name, member.nVehicleId, member.nChannel);
    }
    return touched || !gone.empty();
}

int CMgrChannelGroup::RemoveChannelAt(const QString& name, int nIndex) {
    ChannelGroup* group = FindGroup(name);
    if (group == nullptr || group->RemoveMemberAt(nIndex) == 0) return 0;
    Save();
    return 1;
}

int CMgrChannelGroup::MoveChannel(const QString& name, int nFrom, int nTo) {
    ChannelGroup* group = FindGroup(name);
    if (group == nullptr || group->MoveMember(nFrom, nTo) == 0) return 0;
    Save();
    return 1;
}

bool CMgrChannelGroup::IsChannelInGroup(const QString& name, int nId, int nChannel) {
    const ChannelGroup* group = FindGroup(name);
    return group != nullptr && group->Contains(nId, nChannel);
}

int CMgrChannelGroup::IndexOfChannel(const QString& name, int nId, int nChannel) {
    const ChannelGroup* group = FindGroup(name);
    // 0 is also the position of a first member, so a caller that must tell the two apart has to
    // ask FindGroup or IsChannelInGroup.
    if (group == nullptr) return 0;
    const auto& members = group->GetMembers();
    int index = 0;
    for (; index < group->GetCount(); ++index)
        if (members[index].nVehicleId == nId && members[index].nChannel == nChannel) break;
    return index;
}

void CMgrChannelGroup::FillTree(CTreeCtrl* tree) const {
    // The tree is rebuilt from nothing, so item handles taken before this call must not be used
    // after it.
    tree->DeleteAllItems();
    for (const ChannelGroup& group : m_groups) {
        const HTREEITEM item = tree->InsertItem(group.GetName());
        group.FillTreeItems(tree, item);
    }
}

std::vector<PollingEntry> CollectOnlinePollingMembers(const QString& groupName) {
    std::vector<PollingEntry> members;
    // An unknown group gives an empty list, just like a group that has no member to add, so
    // callers cannot tell them apart.
    if (const ChannelGroup* group = g_MgrChannelGroup.FindGroup(groupName)) group->CollectOnlineMembers(members);
    return members;
}
