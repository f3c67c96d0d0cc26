#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <string>

#include "Fifo.h"
#include "VideoTestSupport.h"
#include "controls/TreeCtrl.h"
#include "foundation/LogWriter.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "video/group/MgrChannelGroup.h"

using namespace videotest;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray I32(int32_t v) {
    QByteArray out;
    for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>(static_cast<uint32_t>(v) >> shift));
    return out;
}

QByteArray Header(const QByteArray& name, int32_t count) {
    QByteArray field = name;
    field.resize(32, '\0');
    return field + I32(count);
}

// What the program's log gained since it held `from` bytes (all of it after a rotation).
std::string LogSince(qint64 from) {
    QFile file(CLogWriter::GetInstance()->GetCurrentFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = file.readAll();
    return (from <= text.size() ? text.mid(from) : text).toStdString();
}
qint64 LogSize() {
    return QFileInfo(CLogWriter::GetInstance()->GetCurrentFile()).size();
}

// The inode, kind, size and bytes of a file (no bytes of a FIFO or of a large file): a save that replaced or rewrote
// it changes them.
std::string MarkOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return "<missing>";
    const std::string kind = S_ISFIFO(st.st_mode) ? "fifo " : "file ";
    const bool bSmall = S_ISREG(st.st_mode) && st.st_size <= 1024;
    return kind + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
           (bSmall ? ReadAll(path).toHex().toStdString() : "");
}

// n headers of empty groups named H.
QByteArray EmptyGroups(int n) {
    return Header("H", 0).repeated(n);
}

// The bounds of the file: as many groups as the largest fleet has vehicles, as many members as it has channels.
constexpr int kMaxGroups = 200000;
constexpr int kMaxMembers = 200000 * 16;
constexpr qint64 kMaxFileBytes = qint64{36} * kMaxGroups + qint64{8} * kMaxMembers;

class ChannelGroupTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        AddVehicles({1, 2, 3});
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("GroupInfo.ini"));
        g_MgrChannelGroup.Clear();
        g_MgrChannelGroup.SetFilePath(m_path);
        g_MgrChannelGroup.SetSaveFailedHandler([this](const QString& path) { m_failedSaves.push_back(path); });
    }
    void TearDown() override {
        g_MgrChannelGroup.Clear();
        g_MgrChannelGroup.SetFilePath({});
        g_MgrChannelGroup.SetSaveFailedHandler({});
        VideoTest::TearDown();
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::vector<QString> m_failedSaves;
};

// A FIFO in the group file's place is not read (whoever waits on it gets a group): no groups, at once.
TEST_F(ChannelGroupTest, AGroupFileThatIsAFifoIsNotRead) {
    ASSERT_EQ(g_MgrChannelGroup.AddGroup(QStringLiteral("A")), 1);
    const std::string group = ReadAll(m_path).toStdString();
    ASSERT_TRUE(QFile::remove(m_path));
    testsupport::ScopedFifo fifo(m_path.toStdString(), 2000, group);
    ASSERT_TRUE(fifo.Made());
    CMgrChannelGroup reloaded;
    reloaded.SetFilePath(m_path);
    reloaded.Load();
    EXPECT_EQ(reloaded.GetGroupCount(), 0);
    EXPECT_FALSE(fifo.ReaderWaited());
}

// The old limit of 16 MiB was below what a fleet's groups take (a group of every channel of a large fleet alone is
// more): a file beyond it loads whole.
TEST_F(ChannelGroupTest, AGroupFileBeyondTheOldLimitLoads) {
    // One group of 2 Mi members: all of vehicle 0 (none: dropped) but the last, which is vehicle 2's channel 1.
    constexpr int32_t kMembers = 2 * 1024 * 1024;
    WriteAll(m_path, Header("G", kMembers));
    ASSERT_TRUE(QFile::resize(m_path, 36 + int64_t{kMembers} * 8 - 8));
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(I32(2) + I32(1));
    }
    ASSERT_GT(QFileInfo(m_path).size(), 16 << 20);
    g_MgrChannelGroup.Load();
    ASSERT_EQ(g_MgrChannelGroup.GetGroupCount(), 1);
    EXPECT_EQ(g_MgrChannelGroup.GetGroups().front().GetMembers(), std::vector<GroupChannel>({{2, 1}}));
}

// A group file that Load could not take whole is named in the log with the reason, and no save made from what was
// read replaces it: the change stays in memory and the save-failure handler is told, as for a file that cannot be
// written.
TEST_F(ChannelGroupTest, AGroupFileNotTakenWholeIsLoggedAndNeverSavedOver) {
    const struct {
        const char* what;
        std::optional<QByteArray> bytes;  // none: a FIFO
        const char* reason;
        int groups;
    } cases[] = {
        {"cut header", Header("G", 1) + I32(2) + I32(1) + Header("H", 0).left(20),
         "cut: 20 bytes after the last whole group", 1},
        {"cut members", Header("G", 3) + I32(1) + I32(0) + I32(2) + I32(1) + I32(3),
         "cut: group 1 announces 3 members, the file ends after 2", 1},
        // A header that cannot be a group: it and what follows it are not taken.
        {"negative count", Header("G", 1) + I32(2) + I32(1) + Header("H", -1) + Header("I", 0),
         "group 2 has a negative member count", 1},
        {"zeros after a group", Header("G", 1) + I32(2) + I32(1) + QByteArray(36 * 1000, '\0'), "group 2 has no name",
         1},
        {"zeros", QByteArray(36 * 100000, '\0'), "group 1 has no name", 0},
        {"a name without an end", Header("G", 0) + QByteArray(32, 'n') + I32(0), "group 2 has a name without an end",
         1},
        {"more members than the fleet has channels", Header("G", 0) + Header("H", kMaxMembers + 1),
         "group 2 announces 3200001 members, more than the 3200000 such a file can have in all", 1},
        {"more members in all", Header("G", 2) + I32(2) + I32(1) + I32(2) + I32(1) + Header("H", kMaxMembers - 1),
         "group 2 announces 3199999 members, more than the 3200000 such a file can have in all", 1},
        {"a FIFO", std::nullopt, "not a regular file", 0},
    };
    for (const auto& c : cases) {
        QFile::remove(m_path);
        std::optional<testsupport::ScopedFifo> fifo;
        if (c.bytes)
            WriteAll(m_path, *c.bytes);
        else
            ASSERT_TRUE(fifo.emplace(m_path.toStdString(), 2000).Made());
        const std::string before = MarkOf(m_path);
        const qint64 logged = LogSize();
        g_MgrChannelGroup.Clear();
        g_MgrChannelGroup.Load();
        EXPECT_EQ(g_MgrChannelGroup.GetGroupCount(), c.groups) << c.what;
        const std::string log = LogSince(logged);
        EXPECT_NE(
            log.find("record file " + m_path.toStdString() + " kept as it is, nothing is saved over it: " + c.reason),
            std::string::npos)
            << c.what << "\n"
            << log;
        m_failedSaves.clear();
        EXPECT_EQ(g_MgrChannelGroup.AddGroup(QStringLiteral("New")), 1) << c.what;
        EXPECT_NE(g_MgrChannelGroup.FindGroup(QStringLiteral("New")), nullptr) << c.what;
        EXPECT_EQ(m_failedSaves, std::vector<QString>{m_path}) << c.what;
        EXPECT_EQ(MarkOf(m_path), before) << c.what;
    }
    // More groups than the fleet has vehicles: the list holds those the bound takes, and a save is refused.
    QFile::remove(m_path);
    WriteAll(m_path, EmptyGroups(kMaxGroups + 1));
    std::string before = MarkOf(m_path);
    qint64 logged = LogSize();
    g_MgrChannelGroup.Clear();
    g_MgrChannelGroup.Load();
    EXPECT_EQ(g_MgrChannelGroup.GetGroupCount(), kMaxGroups);
    EXPECT_NE(LogSince(logged).find("record file " + m_path.toStdString() +
                                    " kept as it is, nothing is saved over it: group 200001: more than the 200000 "
                                    "groups such a file can have"),
              std::string::npos);
    m_failedSaves.clear();
    EXPECT_FALSE(g_MgrChannelGroup.Save());
    EXPECT_EQ(m_failedSaves, std::vector<QString>{m_path});
    EXPECT_EQ(MarkOf(m_path), before);
    // Larger than the bound, such as the zeros of a million nameless groups or a sparse file of 2 GiB: refused by
    // its size, unread.
    for (const qint64 size : {qint64{36000000}, qint64{2} << 30, kMaxFileBytes + 1}) {
        QFile::remove(m_path);
        WriteAll(m_path, Header("G", 0));
        ASSERT_TRUE(QFile::resize(m_path, size));
        before = MarkOf(m_path);
        logged = LogSize();
        g_MgrChannelGroup.Clear();
        g_MgrChannelGroup.Load();
        EXPECT_EQ(g_MgrChannelGroup.GetGroupCount(), 0) << size;
        EXPECT_NE(LogSince(logged).find("record file " + m_path.toStdString() +
                                        " kept as it is, nothing is saved over it: larger than the 32800000 bytes"),
                  std::string::npos)
            << size;
        m_failedSaves.clear();
        EXPECT_EQ(g_MgrChannelGroup.AddGroup(QStringLiteral("New")), 1) << size;
        EXPECT_EQ(m_failedSaves, std::vector<QString>{m_path}) << size;
        EXPECT_EQ(MarkOf(m_path), before) << size;
    }
    // A whole file read after that is saved over again.
    QFile::remove(m_path);
    WriteAll(m_path, Header("G", 0));
    g_MgrChannelGroup.Clear();
    g_MgrChannelGroup.Load();
    m_failedSaves.clear();
    ASSERT_EQ(g_MgrChannelGroup.AddGroup(QStringLiteral("New")), 1);
    EXPECT_TRUE(m_failedSaves.empty());
    EXPECT_EQ(ReadAll(m_path), Header("G", 0) + Header("New", 0));
}

// The file holds as many groups as the largest fleet has vehicles and, in all, as many members as it has channels:
// such a file loads whole and is saved again, and a change past either bound is not saved (the next load would
// refuse the file), so the file keeps what it held.
TEST_F(ChannelGroupTest, AGroupFileAtTheBoundLoadsAndNoSaveGoesPastIt) {
    WriteAll(m_path, Header("G", kMaxMembers) + (I32(2) + I32(1)).repeated(kMaxMembers) + EmptyGroups(kMaxGroups - 1));
    ASSERT_EQ(QFileInfo(m_path).size(), kMaxFileBytes);
    g_MgrChannelGroup.Load();
    ASSERT_EQ(g_MgrChannelGroup.GetGroupCount(), kMaxGroups);
    EXPECT_EQ(g_MgrChannelGroup.GetGroups().front().GetCount(), kMaxMembers);

    // A group more is not saved; back at the bound, the change that undoes it is.
    std::string before = MarkOf(m_path);
    qint64 logged = LogSize();
    EXPECT_EQ(g_MgrChannelGroup.AddGroup(QStringLiteral("New")), 1);
    EXPECT_EQ(m_failedSaves, std::vector<QString>{m_path});
    EXPECT_EQ(MarkOf(m_path), before);
    EXPECT_NE(LogSince(logged).find("record file " + m_path.toStdString() +
                                    " not saved, it keeps what it held: 200001 groups, more than the 200000 such a "
                                    "file can have"),
              std::string::npos);
    m_failedSaves.clear();
    EXPECT_EQ(g_MgrChannelGroup.DeleteGroup(QStringLiteral("New")), 1);
    EXPECT_TRUE(m_failedSaves.empty());
    EXPECT_EQ(QFileInfo(m_path).size(), kMaxFileBytes);

    // A member more is not saved either.
    before = MarkOf(m_path);
    logged = LogSize();
    EXPECT_EQ(g_MgrChannelGroup.AddChannel(QStringLiteral("G"), 3, 1), 1);
    EXPECT_EQ(m_failedSaves, std::vector<QString>{m_path});
    EXPECT_EQ(MarkOf(m_path), before);
    EXPECT_NE(LogSince(logged).find("record file " + m_path.toStdString() +
                                    " not saved, it keeps what it held: 3200001 members, more than the 3200000 such a "
                                    "file can have"),
              std::string::npos);
}

TEST_F(ChannelGroupTest, FileHoldsHeadersAndMembersLittleEndianAndEmptiesWithTheLastGroup) {
    CMgrChannelGroup& mgr = g_MgrChannelGroup;
    ASSERT_EQ(mgr.AddGroup(QStringLiteral("A")), 1);
    ASSERT_EQ(mgr.AddGroup(QStringLiteral("B")), 1);
    ASSERT_EQ(mgr.AddChannel(QStringLiteral("A"), 1, 0), 1);
    ASSERT_EQ(mgr.AddChannel(QStringLiteral("A"), 258, 3), 1);
    EXPECT_EQ(ReadAll(m_path), Header("A", 2) + I32(1) + I32(0) + I32(258) + I32(3) + Header("B", 0));

    // Reloaded (no vehicle 258 in the fleet: that member is dropped), the empty group stays.
    CMgrChannelGroup reloaded;
    reloaded.SetFilePath(m_path);
    reloaded.Load();
    ASSERT_EQ(reloaded.GetGroupCount(), 2);
    EXPECT_EQ(reloaded.FindGroup(QStringLiteral("A"))->GetMembers(), std::vector<GroupChannel>({{1, 0}}));
    EXPECT_EQ(reloaded.FindGroup(QStringLiteral("B"))->GetCount(), 0);

    ASSERT_EQ(mgr.DeleteGroup(QStringLiteral("A")), 1);
    ASSERT_EQ(mgr.DeleteGroup(QStringLiteral("B")), 1);
    EXPECT_EQ(ReadAll(m_path), QByteArray());
    EXPECT_EQ(mgr.DeleteGroup(QStringLiteral("B")), 0);
    EXPECT_TRUE(m_failedSaves.empty());
}

TEST_F(ChannelGroupTest, LoadKeepsWhatAShortOrStaleFileHolds) {
    const struct {
        const char* what;
        QByteArray bytes;
        std::vector<std::pair<QString, std::vector<GroupChannel>>> groups;
    } cases[] = {
        {"cut header ignored", Header("G", 1) + I32(2) + I32(1) + Header("H", 0).left(20), {{"G", {{2, 1}}}}},
        {"cut members keep those read",
         Header("G", 3) + I32(1) + I32(0) + I32(2) + I32(1) + I32(3),
         {{"G", {{1, 0}, {2, 1}}}}},
        {"unknown vehicle and channel beyond its count dropped",
         Header("G", 3) + I32(9) + I32(0) + I32(1) + I32(4) + I32(3) + I32(3),
         {{"G", {{3, 3}}}}},
        {"empty file", QByteArray(), {}},
        {"duplicate names both loaded",
         Header("D", 1) + I32(1) + I32(0) + Header("D", 0),
         {{"D", {{1, 0}}}, {"D", {}}}},
    };
    for (const auto& c : cases) {
        WriteAll(m_path, c.bytes);
        g_MgrChannelGroup.Clear();
        g_MgrChannelGroup.Load();
        ASSERT_EQ(g_MgrChannelGroup.GetGroupCount(), static_cast<int>(c.groups.size())) << c.what;
        auto it = g_MgrChannelGroup.GetGroups().begin();
        for (const auto& [name, members] : c.groups) {
            EXPECT_EQ(it->GetName(), name) << c.what;
            EXPECT_EQ(it->GetMembers(), members) << c.what;
            ++it;
        }
    }
    // Two groups of one name (the last case): find and delete act on the first.
    EXPECT_EQ(g_MgrChannelGroup.FindGroup(QStringLiteral("D")), &g_MgrChannelGroup.GetGroups().front());
    ASSERT_EQ(g_MgrChannelGroup.DeleteGroup(QStringLiteral("D")), 1);
    EXPECT_EQ(g_MgrChannelGroup.FindGroup(QStringLiteral("D"))->GetCount(), 0);
}

TEST_F(ChannelGroupTest, ALongNameIsCutAtACharacterBoundary) {
    // 16 GBK characters are 32 bytes: byte 31 would split the sixteenth.
    const QString longName = QString(16, QChar(0x4E2D));
    ASSERT_EQ(g_MgrChannelGroup.AddGroup(longName), 1);
    const std::string stored = g_MgrChannelGroup.GetGroups().front().GetAnsiName();
    EXPECT_EQ(stored.size(), 30u);
    EXPECT_EQ(g_MgrChannelGroup.GetGroups().front().GetName(), QString(15, QChar(0x4E2D)));
    EXPECT_EQ(g_MgrChannelGroup.FindGroup(longName), nullptr);
    EXPECT_EQ(g_MgrChannelGroup.AddGroup(longName), 1) << "the uncut name is not found, so it is added again";
    EXPECT_EQ(g_MgrChannelGroup.GetGroupCount(), 2);

    const QString ascii = QString(40, QLatin1Char('x'));
    ASSERT_EQ(g_MgrChannelGroup.AddGroup(ascii), 1);
    EXPECT_EQ(g_MgrChannelGroup.GetGroups().back().GetAnsiName(), std::string(31, 'x'));
}

TEST_F(ChannelGroupTest, QueriesOfMembersAndPositions) {
    CMgrChannelGroup& mgr = g_MgrChannelGroup;
    const QString g = QStringLiteral("G");
    mgr.AddGroup(g);
    mgr.AddGroup(QStringLiteral("Empty"));
    for (int ch : {0, 1, 2}) mgr.AddChannel(g, 1, ch);

    EXPECT_EQ(mgr.IndexOfChannel(g, 1, 2), 2);
    EXPECT_EQ(mgr.IndexOfChannel(g, 1, 0), 0);
    EXPECT_EQ(mgr.IndexOfChannel(QStringLiteral("none"), 1, 2), 0);
    EXPECT_EQ(mgr.IndexOfChannel(QStringLiteral("Empty"), 1, 2), 0);
    EXPECT_EQ(mgr.IndexOfChannel(g, 3, 3), 3) << "an absent pair: the member count";
    EXPECT_FALSE(mgr.IsChannelInGroup(g, 3, 3));
    EXPECT_EQ(mgr.FindGroup(g)->GetChannelAt(3), GroupChannel({0, 0}));
    EXPECT_EQ(mgr.FindGroup(g)->GetChannelAt(-1), GroupChannel({0, 0}));
    EXPECT_EQ(mgr.AddGroup(g), 0);

    // A duplicate leaves the file alone, and so does a group without a name (no load would take it back).
    WriteAll(m_path, "untouched");
    EXPECT_EQ(mgr.AddChannel(g, 1, 1), 0);
    EXPECT_EQ(mgr.AddChannel(QStringLiteral("none"), 1, 1), 0);
    EXPECT_EQ(mgr.AddGroup(QString()), 0);
    EXPECT_EQ(ReadAll(m_path), QByteArray("untouched"));

    ASSERT_EQ(mgr.RemoveChannelAt(g, 1), 1);
    EXPECT_EQ(mgr.FindGroup(g)->GetMembers(), std::vector<GroupChannel>({{1, 0}, {1, 2}}));
    EXPECT_EQ(mgr.RemoveChannelAt(g, 2), 0);
    EXPECT_EQ(mgr.RemoveChannel(g, 1, 1), 0);
    EXPECT_EQ(mgr.RemoveChannel(g, 1, 2), 1);
}

TEST_F(ChannelGroupTest, AFailedSaveIsReportedAndMemoryKeepsTheChange) {
    g_MgrChannelGroup.SetFilePath(m_dir.filePath(QStringLiteral("missing/folder/GroupInfo.ini")));
    ASSERT_EQ(g_MgrChannelGroup.AddGroup(QStringLiteral("G")), 1);
    ASSERT_EQ(g_MgrChannelGroup.AddChannel(QStringLiteral("G"), 2, 1), 1);
    EXPECT_EQ(m_failedSaves.size(), 2u);
    EXPECT_TRUE(g_MgrChannelGroup.IsChannelInGroup(QStringLiteral("G"), 2, 1));
}

TEST_F(ChannelGroupTest, TreeItemsCarryTheirMemberAndOnlineMembersAreCollected) {
    CMgrChannelGroup& mgr = g_MgrChannelGroup;
    const QString g = QStringLiteral("G");
    mgr.AddGroup(g);
    for (int id : {1, 2, 3}) mgr.AddChannel(g, id, 1);
    // Vehicle 1 leaves the fleet: its member has no item, and the items after it are one place higher.
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
    AddVehicles({2, 3});

    CTreeCtrl tree;
    mgr.FillTree(&tree);
    const HTREEITEM group = tree.GetRootItem();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(tree.GetItemText(group), g);
    const HTREEITEM first = tree.GetChildItem(group);
    const HTREEITEM second = tree.GetNextSiblingItem(first);
    EXPECT_EQ(tree.GetItemText(first), g_VehicleBaseMgr.FindVehicleById(2)->GetDisplayName() + QStringLiteral(" - ") +
                                           g_VehicleBaseMgr.FindVehicleById(2)->GetChannelName(1));
    EXPECT_EQ(ChannelGroup::MemberOf(&tree, first), GroupChannel({2, 1}));
    EXPECT_EQ(ChannelGroup::MemberOf(&tree, second), GroupChannel({3, 1}));
    EXPECT_EQ(ChannelGroup::MemberOf(&tree, group), GroupChannel({0, 0}));
    int image = -1, selected = -1;
    tree.GetItemImage(second, image, selected);
    EXPECT_EQ(image, 5);
    // The member's own position, not the item's, names what to remove.
    EXPECT_EQ(mgr.IndexOfChannel(g, 3, 1), 2);

    EXPECT_EQ(CollectOnlinePollingMembers(g), std::vector<PollingEntry>({{2, 1}, {3, 1}}));
    EXPECT_TRUE(CollectOnlinePollingMembers(QStringLiteral("none")).empty());
}

}  // namespace
