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

void PutI32(std::vector<uint8_t>& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

int32_t GetI32(const uint8_t* in) {
    return static_cast<int32_t>(static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                                static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24);
}

}  // namespace

std::vector<uint8_t> Encode(const std::list<ChannelGroup>& groups) {
    std::vector<uint8_t> out;
    for (const ChannelGroup& group : groups) {
        char name[kNameBytes] = {};
        platform::CopyAnsiBounded(name, sizeof name, group.GetAnsiName());
        out.insert(out.end(), name, name + sizeof name);
        PutI32(out, group.GetCount());
        for (const GroupChannel& member : group.GetMembers()) {
            PutI32(out, member.nVehicleId);
            PutI32(out, member.nChannel);
        }
    }
    return out;
}

std::vector<ChannelGroup> Parse(const ReadBytes& read, const std::function<bool(const GroupChannel&)>& accept,
                                std::string* damage) {
    std::vector<ChannelGroup> groups;
    std::string cut;
    uint8_t header[kHeaderBytes];
    for (;;) {
        const size_t got = read(header, kHeaderBytes);
        if (got < kHeaderBytes) {
            if (got > 0) cut = "cut: " + std::to_string(got) + " bytes after the last whole group";
            break;
        }
        ChannelGroup group{std::string(platform::FieldText(header, kNameBytes))};
        const int32_t count = GetI32(&header[kNameBytes]);
        if (count < 0 && cut.empty())
            cut = "group " + std::to_string(groups.size() + 1) + " has a negative member count";
        bool bCut = false;
        for (int32_t i = 0; i < count; ++i) {
            uint8_t bytes[kMemberBytes];
            if (read(bytes, kMemberBytes) < kMemberBytes) {
                cut = "cut: group " + std::to_string(groups.size() + 1) + " announces " + std::to_string(count) +
                      " members, the file ends after " + std::to_string(i);
                bCut = true;
                break;
            }
            const GroupChannel member{GetI32(bytes), GetI32(bytes + 4)};
            if (!accept || accept(member)) group.AppendLoaded(member);
        }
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

bool VehicleHasChannel(const GroupChannel& member) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(member.nVehicleId);
    return vehicle && member.nChannel >= 0 && member.nChannel < vehicle->GetChannelCount();
}

}  // namespace

QString CMgrChannelGroup::GetFilePath() const {
    return m_path.isEmpty() ? g_MgrConfig.GetPollGroupDir() + QStringLiteral("GroupInfo.ini") : m_path;
}

void CMgrChannelGroup::Load() {
    // Only a regular file: a FIFO in its place would block the caller in open() for good. Any size: a channel may be
    // in any number of groups, so the groups of even a small fleet have no bound; they are read a piece at a time.
    const QString path = GetFilePath();
    m_bFileKept = false;
    platform::CRegularFileReader file(QFile::encodeName(path).toStdString(), UINT64_MAX);
    std::string problem = model::DescribeFileRead(file.Result(), UINT64_MAX);
    if (file.Result() == platform::FileRead::kRead) {
        std::string cut;
        const auto read = [&file](uint8_t* out, size_t n) { return file.Read(out, n); };
        for (ChannelGroup& group : group_file::Parse(read, &VehicleHasChannel, &cut))
            m_groups.push_back(std::move(group));
        if (file.Result() != platform::FileRead::kRead)
            problem = model::DescribeFileRead(file.Result(), UINT64_MAX);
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
    if (m_bFileKept) {
        if (m_onSaveFailed) m_onSaveFailed(path);
        return false;
    }
    const std::vector<uint8_t> bytes = group_file::Encode(m_groups);
    QSaveFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
                           static_cast<qint64>(bytes.size()) &&
                       file.commit();
    if (!saved && m_onSaveFailed) m_onSaveFailed(path);
    return saved;
}

ChannelGroup* CMgrChannelGroup::FindGroup(const QString& name) {
    for (ChannelGroup& group : m_groups)
        if (group.GetName() == name) return &group;
    return nullptr;
}

int CMgrChannelGroup::AddGroup(const QString& name) {
    if (FindGroup(name) != nullptr) return 0;
    // Cut at a character boundary: a cut inside a GBK character would leave half of it in the file.
    char field[group_file::kNameBytes] = {};
    platform::CopyAnsiBounded(field, sizeof field, AnsiOf(name));
    m_groups.emplace_back(std::string(field));
    Save();
    return 1;
}

int CMgrChannelGroup::DeleteGroup(const QString& name) {
    const std::string ansi = AnsiOf(name);
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        if (it->GetAnsiName() != ansi) continue;
        m_groups.erase(it);
        Save();
        return 1;
    }
    return 0;
}

int CMgrChannelGroup::AddChannel(const QString& name, int nId, int nChannel) {
    ChannelGroup* group = FindGroup(name);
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
    std::vector<std::pair<QString, GroupChannel>> gone;
    for (const ChannelGroup& group : m_groups) {
        for (const GroupChannel& member : group.GetMembers()) {
            if (member.nVehicleId != nVehicleId) continue;
            if (member.nChannel >= nChannelCount) {
                gone.emplace_back(group.GetName(), member);
            } else if (std::find(renamedChannels.begin(), renamedChannels.end(), member.nChannel) !=
                       renamedChannels.end()) {
                touched = true;  // the trees name members when they are filled
            }
        }
    }
    for (const auto& [name, member] : gone) {
        if (beforeRemove) beforeRemove(name, member);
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
    if (group == nullptr) return 0;
    const auto& members = group->GetMembers();
    int index = 0;
    for (; index < group->GetCount(); ++index)
        if (members[index].nVehicleId == nId && members[index].nChannel == nChannel) break;
    return index;
}

void CMgrChannelGroup::FillTree(CTreeCtrl* tree) const {
    tree->DeleteAllItems();
    for (const ChannelGroup& group : m_groups) {
        const HTREEITEM item = tree->InsertItem(group.GetName());
        group.FillTreeItems(tree, item);
    }
}

std::vector<PollingEntry> CollectOnlinePollingMembers(const QString& groupName) {
    std::vector<PollingEntry> members;
    if (const ChannelGroup* group = g_MgrChannelGroup.FindGroup(groupName)) group->CollectOnlineMembers(members);
    return members;
}
