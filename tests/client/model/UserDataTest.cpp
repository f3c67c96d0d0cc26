#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Fifo.h"
#include "ModelTestSupport.h"
#include "TempDir.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LogWriter.h"
#include "model/ArmAction.h"
#include "model/DevUserInfo.h"
#include "model/MgrConfig.h"
#include "model/ModelRecords.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/SecretStore.h"

namespace {

using namespace model;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What the program's log holds so far, and what it gained since it held `from` bytes (all of it after a rotation).
std::string LogText() {
    const QString path = CLogWriter::GetInstance()->GetCurrentFile();
    return path.isEmpty() ? std::string() : ReadAll(path.toStdString());
}
std::string LogSince(size_t from) {
    const std::string text = LogText();
    return from <= text.size() ? text.substr(from) : text;
}

// A sparse file of size bytes whose last `tail` bytes are given (the rest reads as zeros).
void WriteSparse(const fs::path& path, uint64_t size, const std::string& tail) {
    WriteAll(path, {});
    fs::resize_file(path, size);
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(size - tail.size()));
    out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
}

// What tells that a file was left alone: its inode, size and contents (when small enough to compare).
struct FileMark {
    bool fifo = false;
    uint64_t inode = 0;
    uint64_t size = 0;
    std::string bytes;
    bool operator==(const FileMark&) const = default;
};
FileMark MarkOf(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    FileMark mark{S_ISFIFO(st.st_mode), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size), {}};
    if (S_ISREG(st.st_mode) && st.st_size < 1024 * 1024) mark.bytes = ReadAll(path);
    return mark;
}

std::string DevUserRecord(int32_t id, const std::string& user, const std::string& password) {
    std::string r(kDevUserInfoSize, '\0');
    for (int i = 0; i < 4; ++i) r[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
    r.replace(kDevUserNameOffset, user.size(), user);
    r.replace(kDevUserPasswordOffset, password.size(), password);
    return r;
}

// Device passwords kept in the map instead of the secret store; *asked (may be null) counts the reads.
void UseSecretStandIn(std::map<std::string, std::string>& secrets, int* asked = nullptr) {
    g_DevUserInfo.SetSecretCalls(
        {.put = [&](const std::string& name, const std::string& secret) { return secrets[name] = secret, true; },
         .get = [&secrets, asked](const std::string& name) -> std::optional<std::string> {
             if (asked != nullptr) ++*asked;
             const auto it = secrets.find(name);
             return it == secrets.end() ? std::nullopt : std::optional<std::string>(it->second);
         },
         .erase = [&](const std::string& name) { return secrets.erase(name), true; }});
}

class UserDataTest : public modeltest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        platform::SecretStore::UseFileStore(m_secrets.Folder() + "data/", m_secrets.Folder() + "key/");
        m_root = m_dir.Path() / "orvane";
        g_MgrConfig.SetFolders(QString::fromStdString(m_dir.Folder() + "app"), QString::fromStdString(m_root.string()));
        g_DevUserInfo.Reset();
        g_ArmAction.Reset();
        g_VMgrDeviceUserAlarmShield.Reset();
    }
    void TearDown() override {
        g_DevUserInfo.Reset();
        g_ArmAction.Reset();
        platform::SecretStore::UseFileStore({}, {});
        ModelTest::TearDown();
    }
    bool AnyFileContains(const std::string& text) const {
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
            if (entry.is_regular_file() && ReadAll(entry.path()).find(text) != std::string::npos) return true;
        return false;
    }

    testsupport::TempDir m_dir;
    testsupport::TempDir m_secrets;
    fs::path m_root;
};

TEST_F(UserDataTest, UserFolderStaysInsideTheDataRoot) {
    struct Case {
        QString user, server, folder;
    } cases[] = {
        {"admin", "192.168.1.10", "admin_192.168.1.10"},
        {"../../x", "h", ""},
        {"u", "a/b\\c:d", ""},
    };
    for (const Case& c : cases) {
        g_MgrConfig.InitUser(c.user, c.server);
        QString dir = g_MgrConfig.GetUserDir();
        fs::path made = fs::weakly_canonical(dir.toStdString());
        EXPECT_EQ(made.parent_path(), fs::weakly_canonical(m_root)) << dir.toStdString();
        EXPECT_TRUE(fs::is_directory(made));
        if (!c.folder.isEmpty()) {
            EXPECT_EQ(g_MgrConfig.GetUserFolderName(), c.folder);
        }
        for (const QString& sub : {g_MgrConfig.GetPreviewDir(), g_MgrConfig.GetAlarmActionDir(),
                                   g_MgrConfig.GetDevUserInfoDir(), g_MgrConfig.GetPollGroupDir()})
            EXPECT_TRUE(fs::is_directory(sub.toStdString())) << sub.toStdString();
        EXPECT_EQ(g_MgrConfig.GetMarkerPictureDir(), dir);
    }
}

TEST_F(UserDataTest, DevUserInfoKeepsPasswordsOutOfTheFile) {
    g_MgrConfig.InitUser("admin", "h");
    fs::path file = g_MgrConfig.GetDevUserInfoDir().toStdString() + "DevUserInfo";
    // An older client's file: two whole records with clear passwords (a cut one is kept as it is: below).
    WriteAll(file, DevUserRecord(7, "admin", "secret7") + DevUserRecord(3, "op", "pw3"));
    g_DevUserInfo.Load();
    QString user, password;
    ASSERT_EQ(g_DevUserInfo.Get(7, user, password), 1);
    EXPECT_EQ(user, "admin");
    EXPECT_EQ(password, "secret7");  // all 7 characters
    ASSERT_EQ(g_DevUserInfo.Get(3, user, password), 1);
    EXPECT_EQ(password, "pw3");
    EXPECT_EQ(g_DevUserInfo.Get(99, user, password), 0);
    // Migrated: the file holds the two records in id order, passwords zero.
    EXPECT_EQ(ReadAll(file), DevUserRecord(3, "op", "") + DevUserRecord(7, "admin", ""));

    g_DevUserInfo.Set(5, "longusername", "0123456789");
    g_DevUserInfo.Set(5, "viewer", "Pa55wrd");
    EXPECT_EQ(ReadAll(file).size(), 3 * kDevUserInfoSize);
    EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
        << "the store is the user's own";
    EXPECT_FALSE(AnyFileContains("secret7"));
    EXPECT_FALSE(AnyFileContains("Pa55wrd"));
    EXPECT_FALSE(AnyFileContains("pw3"));

    // A new session reads the passwords back from the secret store.
    g_DevUserInfo.Reset();
    g_DevUserInfo.Load();
    ASSERT_EQ(g_DevUserInfo.Get(5, user, password), 1);
    EXPECT_EQ(user, "viewer");
    EXPECT_EQ(password, "Pa55wrd");
    ASSERT_EQ(g_DevUserInfo.Get(7, user, password), 1);
    EXPECT_EQ(password, "secret7");
}

TEST_F(UserDataTest, DevUserInfoKeepsEachPasswordUntilTheStoreTakesIt) {
    g_MgrConfig.InitUser("admin", "h");
    fs::path file = g_MgrConfig.GetDevUserInfoDir().toStdString() + "DevUserInfo";
    // A store that refuses device 7 and takes everything else.
    bool refuse7 = true;
    const auto refusing = [&] {
        g_DevUserInfo.SetSecretCalls({.put =
                                          [&](const std::string& name, const std::string& secret) {
                                              if (refuse7 && name.ends_with("/7")) return false;
                                              return platform::SecretStore::Put(name, secret);
                                          },
                                      .get = {},
                                      .erase = {}});
    };
    WriteAll(file, DevUserRecord(7, "admin", "secret7") + DevUserRecord(3, "op", "pw3"));
    refusing();
    g_DevUserInfo.Load();
    QString user, password;
    ASSERT_EQ(g_DevUserInfo.Get(7, user, password), 1);
    EXPECT_EQ(password, "secret7");
    // Device 3 moved out of the file; device 7's password stays in it as it was.
    EXPECT_EQ(ReadAll(file), DevUserRecord(3, "op", "") + DevUserRecord(7, "admin", "secret7"));

    // The next session finds the store willing: device 7 moves too, and nothing was lost.
    g_DevUserInfo.Reset();
    refuse7 = false;
    refusing();
    g_DevUserInfo.Load();
    EXPECT_EQ(ReadAll(file), DevUserRecord(3, "op", "") + DevUserRecord(7, "admin", ""));
    ASSERT_EQ(g_DevUserInfo.Get(7, user, password), 1);
    EXPECT_EQ(password, "secret7");
    ASSERT_EQ(g_DevUserInfo.Get(3, user, password), 1);
    EXPECT_EQ(password, "pw3");

    // Set reports a refusal; the password lives on for this session only, never in the file, and the one it
    // replaced does not come back.
    EXPECT_TRUE(g_DevUserInfo.Set(9, "u9", "first"));
    refuse7 = true;
    EXPECT_TRUE(g_DevUserInfo.Set(3, "op", "new3"));
    EXPECT_FALSE(g_DevUserInfo.Set(7, "admin", "new7"));
    ASSERT_EQ(g_DevUserInfo.Get(7, user, password), 1);
    EXPECT_EQ(password, "new7");
    EXPECT_FALSE(AnyFileContains("new7"));
    g_DevUserInfo.Reset();
    g_DevUserInfo.Load();
    ASSERT_EQ(g_DevUserInfo.Get(7, user, password), 1);
    EXPECT_EQ(password, "");
    ASSERT_EQ(g_DevUserInfo.Get(3, user, password), 1);
    EXPECT_EQ(password, "new3");
}

TEST_F(UserDataTest, DevUserInfoBeforeLoadWritesNothing) {
    g_MgrConfig.InitUser("admin", "h");
    EXPECT_FALSE(g_DevUserInfo.Set(1, "a", "b"));
    QString user, password;
    EXPECT_EQ(g_DevUserInfo.Get(1, user, password), 1);
    EXPECT_FALSE(g_DevUserInfo.Save());
    EXPECT_FALSE(fs::exists(g_MgrConfig.GetDevUserInfoDir().toStdString() + "DevUserInfo"));
}

TEST_F(UserDataTest, ArmActionFilesAndDefaults) {
    g_MgrConfig.InitUser("admin", "h");
    fs::path folder = g_MgrConfig.GetAlarmActionDir().toStdString();
    AlarmAction a{}, b{}, dup{};
    WriteI32(a, arm::kVehicleId, 11);
    WriteI32(a, arm::kEnabled, 1);
    WriteI32(b, arm::kVehicleId, 4);
    WriteI32(dup, arm::kVehicleId, 11);
    WriteI32(dup, arm::kEnabled, 9);
    auto bytes = [](const AlarmAction& r) { return std::string(r.begin(), r.end()); };
    // (A cut "action" is kept as it is: below.)
    WriteAll(folder / "action", bytes(a) + bytes(b) + bytes(dup));
    WriteAll(folder / "default", std::string(kAlarmActionSize - 1, '\0'));  // short: no stored default
    const size_t logged = LogText().size();
    g_ArmAction.Load();
    EXPECT_NE(LogSince(logged).find("record file " + (folder / "default").string() +
                                    " not used: cut: 4815 bytes, less than a record"),
              std::string::npos);
    ASSERT_EQ(g_ArmAction.Records().size(), 2u);
    AlarmAction got{};
    g_ArmAction.Get(11, got);
    EXPECT_EQ(ReadI32(got, arm::kEnabled), 1);  // the first of the two records of id 11

    // Built-in default for a vehicle without a record.
    g_ArmAction.Get(500, got);
    EXPECT_EQ(ReadI32(got, arm::kVehicleId), 0);
    EXPECT_EQ(ReadI32(got, arm::kEnabled), 1);
    EXPECT_EQ(ReadI32(got, arm::kStartSecond), 0);
    EXPECT_EQ(ReadI32(got, arm::kEndSecond), 86399);
    for (size_t k : {size_t{0}, size_t{23}, size_t{39}}) {
        size_t o = AlarmActionItemOffset(k);
        EXPECT_EQ(ReadI32(got, o + arm::kSoundRepeats), 3) << k;
        EXPECT_EQ(got[o + arm::kRecordSeconds] | got[o + arm::kRecordSeconds + 1] << 8, 30) << k;
        EXPECT_EQ(ReadI32(got, o + arm::kCloseVideo), 1) << k;
        EXPECT_EQ(got[o + arm::kCloseSeconds] | got[o + arm::kCloseSeconds + 1] << 8, 30) << k;
        EXPECT_EQ(ReadI32(got, o + arm::kShowOnMap), 0) << k;
    }
    for (size_t i = AlarmActionItemOffset(40); i < kAlarmActionSize; ++i) ASSERT_EQ(got[i], 0) << i;

    // SetMany(7, 3): two copies, written as 3, 4, 7, 11.
    AlarmAction edit{};
    WriteI32(edit, arm::kEnabled, 5);
    int32_t ids[] = {7, 3};
    EXPECT_TRUE(g_ArmAction.SetMany(ids, 2, edit));
    EXPECT_EQ(ReadI32(edit, arm::kVehicleId), 3);
    std::string file = ReadAll(folder / "action");
    ASSERT_EQ(file.size(), 4 * kAlarmActionSize);
    std::vector<int32_t> order;
    for (size_t i = 0; i < 4; ++i)
        order.push_back(ReadI32(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()) + i * kAlarmActionSize, 4), 0));
    EXPECT_EQ(order, (std::vector<int32_t>{3, 4, 7, 11}));

    // A stored default replaces the built-in one, also after a new Load.
    AlarmAction def{};
    WriteI32(def, arm::kEndSecond, 3600);
    ASSERT_TRUE(g_ArmAction.SetDefault(def));
    g_ArmAction.Reset();
    g_ArmAction.Load();
    g_ArmAction.Get(500, got);
    EXPECT_EQ(ReadI32(got, arm::kEndSecond), 3600);
}

// FIFOs in the record files' places are not read (whoever waits on one gets a whole record): nothing is loaded,
// and at once.
TEST_F(UserDataTest, RecordFilesThatAreFifosAreNotRead) {
    g_MgrConfig.InitUser("admin", "h");
    AlarmAction record{};
    WriteI32(record, arm::kVehicleId, 11);
    WriteI32(record, arm::kEndSecond, 3600);
    const std::string action(record.begin(), record.end());
    const fs::path actions = g_MgrConfig.GetAlarmActionDir().toStdString();
    testsupport::ScopedFifo actionFifo(actions / "action", 2000, action);
    testsupport::ScopedFifo defaultFifo(actions / "default", 2000, action);
    testsupport::ScopedFifo userFifo(fs::path(g_MgrConfig.GetDevUserInfoDir().toStdString()) / "DevUserInfo", 2000,
                                     DevUserRecord(7, "admin", "secret7"));
    ASSERT_TRUE(actionFifo.Made() && defaultFifo.Made() && userFifo.Made());
    g_ArmAction.Load();
    g_DevUserInfo.Load();
    EXPECT_TRUE(g_ArmAction.Records().empty());
    AlarmAction got{};
    g_ArmAction.Get(500, got);
    EXPECT_EQ(ReadI32(got, arm::kEndSecond), 86399) << "the built-in default";
    QString user, password;
    EXPECT_EQ(g_DevUserInfo.Get(7, user, password), 0);
    for (const testsupport::ScopedFifo* fifo : {&actionFifo, &defaultFifo, &userFifo})
        EXPECT_FALSE(fifo->ReaderWaited());
}

// The old limits (50 000 linkage records, 500 000 device logins) were below the fleet the program serves: a file
// one record over them loads whole.
TEST_F(UserDataTest, RecordFilesBeyondTheOldLimitsLoad) {
    g_MgrConfig.InitUser("admin", "h");
    AlarmAction last{};
    WriteI32(last, arm::kVehicleId, 77);
    WriteI32(last, arm::kEndSecond, 3600);
    WriteSparse(fs::path(g_MgrConfig.GetAlarmActionDir().toStdString()) / "action", uint64_t{50001} * kAlarmActionSize,
                std::string(last.begin(), last.end()));
    WriteSparse(fs::path(g_MgrConfig.GetDevUserInfoDir().toStdString()) / "DevUserInfo",
                uint64_t{500001} * kDevUserInfoSize, DevUserRecord(77, "op77", ""));
    g_ArmAction.Load();
    g_DevUserInfo.Load();
    AlarmAction got{};
    g_ArmAction.Get(77, got);
    EXPECT_EQ(ReadI32(got, arm::kEndSecond), 3600);
    EXPECT_EQ(g_ArmAction.Records().size(), 2u) << "the zero records are vehicle 0's";
    QString user, password;
    ASSERT_EQ(g_DevUserInfo.Get(77, user, password), 1);
    EXPECT_EQ(user, "op77");
}

// A record file that Load could not take whole is named in the log with the reason, and a save made from what was
// read leaves it as it was and answers failure: what the map lacks would otherwise be lost for good. A missing file
// is a first use: the save goes ahead.
TEST_F(UserDataTest, ARecordFileNotTakenWholeIsLoggedAndNeverSavedOver) {
    g_MgrConfig.InitUser("admin", "h");
    const fs::path action = fs::path(g_MgrConfig.GetAlarmActionDir().toStdString()) / "action";
    const fs::path users = fs::path(g_MgrConfig.GetDevUserInfoDir().toStdString()) / "DevUserInfo";
    AlarmAction a{}, b{};
    WriteI32(a, arm::kVehicleId, 11);
    WriteI32(b, arm::kVehicleId, 4);
    const std::string records = std::string(a.begin(), a.end()) + std::string(b.begin(), b.end());
    const std::string logins = DevUserRecord(7, "admin", "secret7") + DevUserRecord(3, "op", "");
    const auto saveAction = [] {
        AlarmAction edit{};
        int32_t id = 5;
        return g_ArmAction.SetMany(&id, 1, edit);
    };
    const auto saveLogin = [] { return g_DevUserInfo.Set(5, "u5", "p5"); };
    const auto loaded = [](bool bAction) {
        QString user, password;
        return bAction
                   ? g_ArmAction.Records().size()
                   : static_cast<size_t>(g_DevUserInfo.Get(7, user, password) + g_DevUserInfo.Get(3, user, password));
    };
    const struct {
        const char* what;
        fs::path path;
        std::function<void()> make;  // none: a FIFO
        const char* reason;
        size_t loaded;
    } cases[] = {
        {"action cut inside a record", action, [&] { WriteAll(action, records + std::string(100, 'x')); },
         "cut: 100 bytes after its last whole record", 2},
        {"action larger than the largest fleet's records", action,
         [&] { WriteSparse(action, uint64_t{200000} * kAlarmActionSize + 1, records); },
         "larger than the 963200000 bytes", 0},
        {"action a FIFO", action, {}, "not a regular file", 0},
        {"logins cut inside a record", users, [&] { WriteAll(users, logins + std::string(5, 'z')); },
         "cut: 5 bytes after its last whole record", 2},
        {"logins larger than the largest fleet's records", users,
         [&] { WriteSparse(users, uint64_t{1000000} * kDevUserInfoSize + 1, logins); },
         "larger than the 20000000 bytes", 0},
        {"logins a FIFO", users, {}, "not a regular file", 0},
    };
    for (const auto& c : cases) {
        const bool bAction = c.path == action;
        g_ArmAction.Reset();
        g_DevUserInfo.Reset();
        fs::remove(c.path);
        std::optional<testsupport::ScopedFifo> fifo;
        if (c.make)
            c.make();
        else
            ASSERT_TRUE(fifo.emplace(c.path, 2000).Made()) << c.what;
        const FileMark before = MarkOf(c.path);
        const size_t logged = LogText().size();
        if (bAction)
            g_ArmAction.Load();
        else
            g_DevUserInfo.Load();
        EXPECT_EQ(loaded(bAction), c.loaded) << c.what;
        const std::string log = LogSince(logged);
        EXPECT_NE(log.find("record file " + c.path.string() + " kept as it is, nothing is saved over it: " + c.reason),
                  std::string::npos)
            << c.what << "\n"
            << log;
        EXPECT_FALSE(bAction ? saveAction() : saveLogin()) << c.what;
        EXPECT_EQ(MarkOf(c.path), before) << c.what;
        if (fifo) {
            EXPECT_FALSE(fifo->ReaderWaited()) << c.what;
        }
    }

    // First use: no file, nothing logged, and the saves write one.
    for (const fs::path& path : {action, users}) fs::remove(path);
    g_ArmAction.Reset();
    g_DevUserInfo.Reset();
    const size_t logged = LogText().size();
    g_ArmAction.Load();
    g_DevUserInfo.Load();
    EXPECT_EQ(LogText().size(), logged);
    EXPECT_TRUE(saveAction());
    EXPECT_TRUE(saveLogin());
    EXPECT_EQ(fs::file_size(action), kAlarmActionSize);
    EXPECT_EQ(fs::file_size(users), kDevUserInfoSize);
}

// The fleet as the registry holds it after a login: vehicles V<id> of the ids, without devices.
void LoginFleet(std::initializer_list<int32_t> ids) {
    VehicleMap vehicles;
    for (const int32_t id : ids) {
        const std::string idno = "V" + std::to_string(id);
        auto vehicle = std::make_shared<CVehicleBase>();
        vehicle->SetInfo(modeltest::MakeVehicle({.id = id, .idno = idno}));
        vehicle->SetIdno(idno);
        vehicles.emplace(idno, std::move(vehicle));
    }
    g_VehicleBaseMgr.Merge(vehicles, {});
}

// A save writes no more records than Load takes: past the bound it leaves out records of vehicles no longer in the
// fleet, the fewest that make room, lowest ids first, never one of a vehicle in the fleet; when the fleet's own
// records pass the bound nothing can be left out and the save is refused.
TEST_F(UserDataTest, ArmActionSaveLeavesOutRecordsOfVehiclesNoLongerInTheFleetOrIsRefused) {
    const struct {
        const char* what;
        std::vector<int32_t> records;
        std::set<int32_t> fleet;
        std::optional<std::vector<int32_t>> leftOut;
    } cases[] = {
        {"all fit", {1, 2, 3}, {}, std::vector<int32_t>{}},
        {"one over", {1, 2, 3, 4}, {1, 3, 4}, std::vector<int32_t>{2}},
        {"two over", {1, 2, 3, 4, 5}, {5}, std::vector<int32_t>{1, 2}},
        {"the fleet's own over", {1, 2, 3, 4}, {1, 2, 3, 4}, std::nullopt},
        {"too few not in the fleet", {1, 2, 3, 4, 5}, {1, 2, 3, 4}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::map<int32_t, AlarmAction> records;
        for (const int32_t id : c.records) records[id] = AlarmAction{};
        EXPECT_EQ(RecordsToLeaveOut(records, 3, [&c](int32_t id) { return c.fleet.count(id) != 0; }), c.leftOut)
            << c.what;
    }
}

// Load takes a record for every vehicle of the largest fleet and refuses a larger file: a fleet at the bound whose
// vehicles changed saves the record of a vehicle that joined in the room of one that left, and the next login takes
// the file whole.
TEST_F(UserDataTest, ArmActionSavesAtTheBoundWhatTheNextLoadTakes) {
    constexpr int32_t kBound = 200000;
    g_MgrConfig.InitUser("admin", "h");
    const fs::path action = fs::path(g_MgrConfig.GetAlarmActionDir().toStdString()) / "action";
    g_ArmAction.Load();
    // Records for vehicles 1 to 200001, of which 1 and 200001 are in the fleet (the others' are alike: each is a
    // vehicle that left, or one of the fleet that the bound has room for).
    LoginFleet({1, kBound + 1});
    AlarmAction edit{};
    WriteI32(edit, arm::kEndSecond, 3600);
    std::vector<int32_t> ids(kBound + 1);
    std::iota(ids.begin(), ids.end(), 1);
    const size_t logged = LogText().size();
    ASSERT_TRUE(g_ArmAction.SetMany(ids.data(), kBound + 1, edit));
    EXPECT_EQ(fs::file_size(action), uint64_t{kBound} * kAlarmActionSize);
    EXPECT_NE(LogSince(logged).find("record file " + action.string() +
                                    " saved without the record of vehicle 2, no longer in the fleet, to stay within "
                                    "the 200000 records"),
              std::string::npos)
        << LogSince(logged);
    EXPECT_EQ(g_ArmAction.Records().size(), size_t{kBound});

    g_ArmAction.Reset();
    g_ArmAction.Load();
    ASSERT_EQ(g_ArmAction.Records().size(), size_t{kBound});
    EXPECT_EQ(g_ArmAction.Records().count(2), 0u);
    for (const int32_t id : {1, 3, kBound + 1}) {
        AlarmAction got{};
        g_ArmAction.Get(id, got);
        EXPECT_EQ(ReadI32(got, arm::kVehicleId), id);
        EXPECT_EQ(ReadI32(got, arm::kEndSecond), 3600);
    }
    g_ArmAction.Reset();
    g_VehicleBaseMgr.Clear();
}

// The secret store keeps the password that goes with the user name the file keeps: a login the file does not take
// (kept, or a write that fails) leaves the store as it was, and the next session pairs the old user name with the
// old password.
TEST_F(UserDataTest, DevUserInfoLeavesTheStoreAloneWhenTheFileIsNotSaved) {
    g_MgrConfig.InitUser("admin", "h");
    const fs::path folder = g_MgrConfig.GetDevUserInfoDir().toStdString();
    const fs::path file = folder / "DevUserInfo";
    const std::string secret7 = "devuser/admin_h/7";
    std::map<std::string, std::string> secrets;
    const struct {
        const char* what;
        std::string bytes;
        std::function<void()> afterLoad;
        std::string secret7;  // the store's password of device 7 before and after the refused Set
        std::string user7;    // device 7's user name in the next session
    } cases[] = {
        {"a kept file", DevUserRecord(7, "admin", "") + std::string(5, 'z'), {}, "old7", "admin"},
        {"a kept file with a clear password",
         DevUserRecord(7, "admin", "clear7") + std::string(5, 'z'),
         {},
         "",
         "admin"},
        {"a write that fails", DevUserRecord(7, "admin", ""), [&] { fs::remove_all(folder); }, "old7", ""},
    };
    for (const auto& c : cases) {
        fs::create_directories(folder);
        WriteAll(file, c.bytes);
        secrets.clear();
        if (!c.secret7.empty()) secrets[secret7] = c.secret7;
        g_DevUserInfo.Reset();
        UseSecretStandIn(secrets);
        g_DevUserInfo.Load();
        if (c.afterLoad) c.afterLoad();
        const FileMark before = MarkOf(file);
        EXPECT_FALSE(g_DevUserInfo.Set(8, "u8", "new8")) << c.what;
        EXPECT_FALSE(g_DevUserInfo.Set(7, "newuser", "new7")) << c.what;
        QString user, password;
        ASSERT_EQ(g_DevUserInfo.Get(7, user, password), 1) << c.what;
        EXPECT_EQ(password, "new7") << c.what << ": this session uses it";
        std::map<std::string, std::string> expected;
        if (!c.secret7.empty()) expected[secret7] = c.secret7;
        EXPECT_EQ(secrets, expected) << c.what;
        EXPECT_EQ(MarkOf(file), before) << c.what;
        if (c.user7.empty()) continue;
        g_DevUserInfo.Reset();
        UseSecretStandIn(secrets);
        g_DevUserInfo.Load();
        ASSERT_EQ(g_DevUserInfo.Get(7, user, password), 1) << c.what;
        EXPECT_EQ(user, QString::fromStdString(c.user7)) << c.what;
        EXPECT_EQ(password, c.secret7.empty() ? "clear7" : "old7") << c.what;
    }
    g_DevUserInfo.Reset();
}

// Load reads the file alone: a device's password comes from the secret store when that device is asked for, so a
// file of many devices does not hold the login with a store call (a keyring's round trip, an unsealing of the
// store's file) for each.
TEST_F(UserDataTest, DevUserInfoAsksTheStoreForAPasswordWhenItsDeviceIsAskedFor) {
    g_MgrConfig.InitUser("admin", "h");
    WriteAll(fs::path(g_MgrConfig.GetDevUserInfoDir().toStdString()) / "DevUserInfo",
             DevUserRecord(3, "op", "") + DevUserRecord(7, "admin", "") + DevUserRecord(9, "x", ""));
    std::map<std::string, std::string> secrets{{"devuser/admin_h/7", "pw7"}};
    int asked = 0;
    UseSecretStandIn(secrets, &asked);
    g_DevUserInfo.Load();
    EXPECT_EQ(asked, 0);
    QString user, password;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(g_DevUserInfo.Get(7, user, password), 1);
        EXPECT_EQ(user, "admin");
        EXPECT_EQ(password, "pw7");
        EXPECT_EQ(asked, 1) << "read once";
    }
    ASSERT_EQ(g_DevUserInfo.Get(3, user, password), 1);
    EXPECT_EQ(password, "");
    EXPECT_EQ(asked, 2);
    g_DevUserInfo.Reset();
}

// Load takes a record for every device and vehicle of the largest fleet and refuses a larger file: the logins are
// saved up to that bound, and one more is refused with the store and the file left as they were.
TEST_F(UserDataTest, DevUserInfoSavesNoMoreRecordsThanTheNextLoadTakes) {
    constexpr int32_t kBound = 1000000;
    g_MgrConfig.InitUser("admin", "h");
    const fs::path file = fs::path(g_MgrConfig.GetDevUserInfoDir().toStdString()) / "DevUserInfo";
    // One record short of the bound: devices 100 and on, user "u".
    std::string bytes = DevUserRecord(0, "u", "");
    bytes.resize(size_t{kBound - 1} * kDevUserInfoSize);
    for (size_t at = kDevUserInfoSize; at < bytes.size(); at += kDevUserInfoSize) bytes.replace(at, 5, bytes, 0, 5);
    for (int32_t id = 100; id < 100 + kBound - 1; ++id)
        for (int i = 0; i < 4; ++i) bytes[size_t(id - 100) * kDevUserInfoSize + i] = static_cast<char>(id >> (8 * i));
    WriteAll(file, bytes);
    bytes.clear();
    std::map<std::string, std::string> secrets;
    UseSecretStandIn(secrets);
    g_DevUserInfo.Load();
    EXPECT_TRUE(g_DevUserInfo.Set(7, "u7", "new7")) << "the last record the bound takes";
    EXPECT_EQ(fs::file_size(file), size_t{kBound} * kDevUserInfoSize);
    EXPECT_EQ(secrets, (std::map<std::string, std::string>{{"devuser/admin_h/7", "new7"}}));

    const FileMark before = MarkOf(file);
    const size_t logged = LogText().size();
    EXPECT_FALSE(g_DevUserInfo.Set(8, "u8", "new8"));
    EXPECT_FALSE(g_DevUserInfo.Set(7, "u7", "next7"));
    EXPECT_EQ(MarkOf(file), before);
    EXPECT_EQ(secrets, (std::map<std::string, std::string>{{"devuser/admin_h/7", "new7"}}));
    EXPECT_NE(LogSince(logged).find("record file " + file.string() +
                                    " not saved, it keeps what it held: 1000001 records, more than the 1000000"),
              std::string::npos)
        << LogSince(logged);
    QString user, password;
    ASSERT_EQ(g_DevUserInfo.Get(8, user, password), 1);
    EXPECT_EQ(password, "new8") << "this session uses it";
    g_DevUserInfo.Reset();
}

TEST_F(UserDataTest, ShieldListParsing) {
    struct Case {
        const char* list;
        std::set<int> codes;
    } cases[] = {
        {"0,-3,abc,12,12", {12}}, {"7x, 9", {7, 9}}, {"", {}}, {",,,", {}}, {"+4,15,46", {4, 15, 46}},
    };
    for (const Case& c : cases) EXPECT_EQ(CVMgrDeviceUserAlarmShield::ParseList(c.list), c.codes) << c.list;

    CVMgrDeviceUserAlarmShield shield;
    shield.LoadClientShieldText(QString(515, ',') + "1234");  // cut at 518 characters: "123"
    EXPECT_TRUE(shield.IsShielded(123));
    EXPECT_FALSE(shield.IsShielded(1234));
    shield.SetOperatorShield({5});
    EXPECT_TRUE(shield.IsShielded(5));
    EXPECT_FALSE(shield.IsShielded(6));
}

TEST_F(UserDataTest, StoredShieldChangeReplacesTheStartUpSet) {
    g_ConfigLumivoINI.Init(QString::fromStdString(m_root.string()), QString::fromStdString(m_dir.Folder()));
    CVMgrDeviceUserAlarmShield shield;
    ASSERT_TRUE(shield.SetClientShield("4,15"));
    shield.LoadClientShield();
    EXPECT_TRUE(shield.IsShielded(4));
    ASSERT_TRUE(shield.SetClientShield("15"));
    EXPECT_FALSE(shield.IsShielded(4));
    EXPECT_TRUE(shield.IsShielded(15));
}

}  // namespace
