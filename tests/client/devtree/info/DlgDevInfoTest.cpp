// The device information page: against the simulated platform (a real request and its answer), and with a
// table of its own behind the page for the answers a platform does not send (another device's, failures).

#include <gtest/gtest.h>

#include <QMimeData>

#include <memory>
#include <vector>

#include "DevStatusReply.h"
#include "FleetTestSupport.h"
#include "PlatSim.h"
#include "TempDir.h"
#include "VehicleTexts.h"
#include "controls/OleDropTargetEx.h"
#include "controls/XListCtrl.h"
#include "devtree/info/DlgDevInfo.h"
#include "foundation/Language.h"
#include "frame/KestovaDlg.h"
#include "linkara/linkara.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/ModelRecords.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetTiming.h"
#include "netcommon/Wire.h"
#include "platform/ui/RegisteredNames.h"
#include "services/DragPayloads.h"

using fleettest::FleetTest;
using fleettest::WaitFor;

namespace {

// Finds the vehicle that owns the device first, then the device within it. The result is null when
// no vehicle has that IDNO, so a caller that dereferences it directly relies on the fleet having
// been loaded.
std::shared_ptr<CDevBase> Device(const char* idno) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(idno);
    return vehicle ? vehicle->FindDeviceByIdno(idno) : nullptr;
}

// The platform with the client logged in and its command manager working.
class DlgDevInfoPlatformTest : public FleetTest {
protected:
    // Brings up the simulator, then the model, then the library, and returns once the login has
    // been answered. The model is loaded from the simulator's own fleet, so that the IDNOs the
    // page asks for are ones the platform knows.
    void SetUp() override {
        FleetTest::SetUp();
        netcommon::CLogWriter::SetBaseFolder(m_logDir.Folder());
        netcommon::CLogWriter::ReleaseInstance();
        netcommon::SetNetTiming(netcommon::ScaledNetTiming(10));
        m_sim = std::make_unique<platsim::CPlatSim>(fleettest::SmallFleet());
        // A failed assertion here makes gtest skip the test body but still run TearDown, which
        // calls Stop on the simulator. The object is therefore created before the first assertion.
        ASSERT_TRUE(m_sim->Start({}));
        fleettest::LoadFleet(m_sim->Fleet());
        LINKARA_Initialize(0);
        ASSERT_EQ(LINKARA_MCStartWork(), 0);
        // Registered before the login is started, so that its answer cannot arrive while there is
        // no handler for it.
        LINKARA_RegLoginMsg(this, &DlgDevInfoPlatformTest::OnLogin);
        ASSERT_EQ(LINKARA_LoginDirSvr("127.0.0.1", m_sim->Directory().DirPort(), "", "demo", "demo", 0), 0);
        ASSERT_TRUE(WaitFor([this] { return m_loggedIn.load(); }));
    }
    // Undoes SetUp from the login backwards. The login handler holds a pointer to this fixture, so
    // it is unregistered before the fixture goes away, and the log folder is set back before
    // m_logDir is destroyed.
    void TearDown() override {
        LINKARA_LogoutDirSvr();
        LINKARA_RegLoginMsg(nullptr, nullptr);
        LINKARA_MCStopWork();
        LINKARA_UnInitialize();
        m_sim->Stop();
        netcommon::ResetNetTiming();
        netcommon::CLogWriter::ReleaseInstance();
        netcommon::CLogWriter::SetBaseFolder("");
        FleetTest::TearDown();
    }
    // Static because the library takes a plain function and a user pointer, which carries the
    // fixture. A code other than 0 leaves the flag unset, so a refused login shows up as the wait
    // in SetUp running out.
    static void OnLogin(int code, void* user) {
        if (code == 0) static_cast<DlgDevInfoPlatformTest*>(user)->m_loggedIn = true;
    }

    testsupport::TempDir m_logDir;
    std::unique_ptr<platsim::CPlatSim> m_sim;
    // Atomic, so that the callback may set it on another thread than the one that polls it in
    // SetUp.
    std::atomic<bool> m_loggedIn{false};
};

}  // namespace

TEST_F(DlgDevInfoPlatformTest, ShowsWhatThePlatformSaysOfTheDevice) {
    CDlgDevInfo page(nullptr);
    const auto device = Device("D20001");
    ASSERT_TRUE(device);
    page.SetVehicle(*device);
    // Read straight after SetVehicle: text 39803 stands while the request is open, and 39804
    // replaces it once the answer has been shown.
    EXPECT_EQ(page.ControlText(CDlgDevInfo::kIdStatusLine), CLanguage::Text(39803));
    ASSERT_TRUE(WaitFor([&] { return page.ControlText(CDlgDevInfo::kIdStatusLine) == CLanguage::Text(39804); }));

    // The expected texts come from the simulator's own generator for vehicle 0, which is BUS-101,
    // so they follow the simulator when its texts change.
    const platsim::VehicleTexts texts = platsim::MakeVehicleTexts(m_sim->Fleet(), 0);
    const struct {
        int id;
        QString text;
    } fields[] = {
        {CDlgDevInfo::kIdName, "BUS-101"},
        {CDlgDevInfo::kIdNumber, "D20001"},
        {CDlgDevInfo::kIdSim, QString::fromStdString(texts.sim)},
        {CDlgDevInfo::kIdPlateBrand, QString::fromStdString(texts.plateBrand)},
        {CDlgDevInfo::kIdPlateType, QString::fromStdString(texts.plateType)},
        {CDlgDevInfo::kIdCompany, "City Buses"},
        {CDlgDevInfo::kIdDriver, QString::fromStdString(texts.driver)},
        {CDlgDevInfo::kIdDriverPhone, QString::fromStdString(texts.driverPhone)},
        {CDlgDevInfo::kIdNature, QString::fromStdString(texts.usage)},
        {CDlgDevInfo::kIdFirmware,
         QString::fromStdString(platsim::FirmwareText(m_sim->Fleet().vehicles[0].devices[0]))},
        {CDlgDevInfo::kIdDevType, CLanguage::Text(63033)},
        {CDlgDevInfo::kIdChannelCount, "4"},
        {CDlgDevInfo::kIdDiskCount, "2"},
        {CDlgDevInfo::kIdModemType, "2G"},
        {CDlgDevInfo::kIdModemState, CLanguage::Text(39824)},
        {CDlgDevInfo::kIdWifiState, CLanguage::Text(39824)},
    };
    // The control id is printed on failure, since all the fields share this one line.
    for (const auto& f : fields) EXPECT_EQ(page.ControlText(f.id), f.text) << f.id;

    CXListCtrl* disks = page.DiskList();
    ASSERT_EQ(disks->GetItemCount(), 2);
    EXPECT_EQ(disks->GetItemText(0, 3), "SD");
    EXPECT_EQ(disks->GetItemText(1, 3), "HDD");
    EXPECT_EQ(disks->GetItemText(0, 1), "128.00");
    CXListCtrl* channels = page.ChannelList();
    ASSERT_EQ(channels->GetItemCount(), 4);
    EXPECT_EQ(channels->GetItemText(0, 0), g_VehicleBaseMgr.FindVehicleByIdno("BUS-101")->GetChannelName(0));
    // Text 39820 stands for a set bit and 39821 for a clear one. All four channels are set in
    // column 1, while in column 2 only channels 0 and 2 are.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(channels->GetItemText(i, 1), CLanguage::Text(39820)) << i;
        EXPECT_EQ(channels->GetItemText(i, 2), CLanguage::Text(i % 2 == 0 ? 39820 : 39821)) << i;
    }
}

namespace {

// A table behind the page: requests are recorded, answered by the test, released messages counted.
struct FakeLibrary {
    // Read and Release are static and get no pointer to the test, so they find the recording
    // object here. It has to be set for as long as the table with these two functions is
    // installed.
    static FakeLibrary* current;
    // What Read returns to the page: 0 accepts the request, and another value refuses it at once.
    int result = 0;
    std::vector<std::string> asked;
    std::vector<CmdResultMsg*> released;
    // Notes the IDNO and drops the callback, so no answer ever comes by itself. Each test decides
    // when one arrives by calling OnDevStatus.
    static int Read(const char* idno, void*, CmdResultCallback) {
        current->asked.emplace_back(idno);
        return current->result;
    }
    // Frees nothing: the messages are members of Answer objects on the test's stack. The recorded
    // addresses show which messages the page gave back.
    static int Release(CmdResultMsg* msg) {
        current->released.push_back(msg);
        return 0;
    }
};
FakeLibrary* FakeLibrary::current = nullptr;

// One answer: a device IDNO and a status block, as the library's message points at them.
struct Answer {
    // The message points into this string and into the block, so the Answer must outlive every use
    // of its message.
    std::string idno;
    std::vector<uint8_t> block = std::vector<uint8_t>(devtree::kDevStatusReplySize, 0);
    CmdResultMsg msg{};
    // Sets the pointers anew on each call, so an Answer can be changed and sent again. The message
    // returned is still owned by the Answer, and a result other than 0 makes it a failed answer.
    CmdResultMsg* Message(int result = 0) {
        msg.nKind = 5;
        msg.nResult = result;
        msg.nWord[0] = reinterpret_cast<intptr_t>(idno.c_str());
        msg.nWord[1] = reinterpret_cast<intptr_t>(block.data());
        return &msg;
    }
};

class DlgDevInfoAnswerTest : public FleetTest {
protected:
    // Loads the small fleet plus one wide vehicle, then puts the recording table in place of the
    // library. No simulator or login is needed, because nothing leaves the process through these
    // two calls.
    void SetUp() override {
        FleetTest::SetUp();
        platsim::CFleet fleet = fleettest::SmallFleet();
        // A vehicle of twenty channels.
        std::vector<std::string> twenty;
        for (int i = 1; i <= 20; ++i) twenty.push_back("C" + std::to_string(i));
        fleet.vehicles.push_back({"WIDE-20", "Wide", 1, {{"D40001", 1, twenty}}});
        // The vehicle record names 12 channels at most; its count says all twenty.
        fleettest::LoadFleet(fleet, 2, [](std::span<uint8_t> record) {
            // The callback sees the vehicle records as bytes and changes the one of WIDE-20 alone;
            // the others keep their own channel counts.
            if (netcommon::ReadText(&record[model::veh::kIdno], model::veh::kIdnoSize) == "WIDE-20")
                record[model::veh::kChannelCount] = 20;
        });
        // Set before the table is installed, since Read and Release use the pointer without
        // checking it.
        FakeLibrary::current = &m_library;
        DevInfoCalls calls;
        calls.readDevStatus = &FakeLibrary::Read;
        calls.releaseMsg = &FakeLibrary::Release;
        SetDevInfoCalls(calls);
    }
    // Puts a default table back first and clears the pointer after that, so that no call can reach
    // Read or Release with a null pointer.
    void TearDown() override {
        SetDevInfoCalls(DevInfoCalls{});
        FakeLibrary::current = nullptr;
        FleetTest::TearDown();
    }
    FakeLibrary m_library;
};

}  // namespace

TEST_F(DlgDevInfoAnswerTest, AnswersForAnotherDeviceAreReleasedUnused) {
    CDlgDevInfo page(nullptr);
    page.SetVehicle(*Device("D20001"));
    // Choosing a vehicle sends the request at once, without a call to Refresh.
    ASSERT_EQ(m_library.asked, std::vector<std::string>{"D20001"});
    Answer other{"D30001"};
    netcommon::WriteText(other.block.data(), 64, "other firmware", 63);
    // The page compares the IDNO in the message with the device it shows. An answer for D30001
    // changes neither the fields nor the waiting line, but the message is still given back.
    page.OnDevStatus(other.Message());
    EXPECT_EQ(page.ControlText(CDlgDevInfo::kIdFirmware), "");
    EXPECT_EQ(page.ControlText(CDlgDevInfo::kIdStatusLine), CLanguage::Text(39803));
    EXPECT_EQ(m_library.released, std::vector<CmdResultMsg*>{&other.msg});

    // A failed answer for the device shown, and a request the library refused.
    Answer failed{"D20001"};
    page.OnDevStatus(failed.Message(110));
    EXPECT_EQ(page.ControlText(CDlgDevInfo::kIdStatusLine), CLanguage::Text(39805) + model::GetResultCodeText(110));
    // A failed answer is released as well, so the page gives back every message it receives,
    // whatever becomes of its content.
    EXPECT_EQ(m_library.released.size(), 2u);
    // Here Read itself returns 101. No message will follow, so the page has to show the failure
    // from the return value, directly within Refresh.
    m_library.result = 101;
    page.Refresh();
    EXPECT_EQ(page.ControlText(CDlgDevInfo::kIdStatusLine), CLanguage::Text(39805) + model::GetResultCodeText(101));
}

TEST_F(DlgDevInfoAnswerTest, ShowsTheAnswerOfTheDeviceShown) {
    CDlgDevInfo page(nullptr);
    page.SetVehicleById(g_VehicleBaseMgr.FindVehicleByIdno("WIDE-20")->GetId());
    Answer answer{"D40001"};
    netcommon::WriteText(&answer.block[64], 64, "A|B", 63);
    netcommon::WriteU16(&answer.block[128], 2);
    answer.block[132] = 3;
    answer.block[133] = 20;
    netcommon::WriteU32(&answer.block[172], 1);
    netcommon::WriteU32(&answer.block[176], 7);
    netcommon::WriteText(&answer.block[184], 32, "10.1.2.3", 31);
    // All 32 bits are set, yet only channels 0 to 15 may show as set. Channels 16 to 19 must show
    // as clear, although their bits are 1.
    netcommon::WriteU32(&answer.block[356], 0xFFFFFFFFu);
    page.OnDevStatus(answer.Message());

    EXPECT_EQ(page.ControlText(CDlgDevInfo::kIdDevType), CLanguage::Text(69429));
    EXPECT_EQ(page.ControlText(CDlgDevInfo::kIdModemType), "");  // type 7 has no name
    EXPECT_EQ(page.ControlText(CDlgDevInfo::kIdModemAddress), "10.1.2.3");
    EXPECT_EQ(page.ControlText(CDlgDevInfo::kIdWifiState), CLanguage::Text(39825));
    ASSERT_EQ(page.DiskList()->GetItemCount(), 3);
    EXPECT_EQ(page.DiskList()->GetItemText(2, 3), "");
    CXListCtrl* channels = page.ChannelList();
    ASSERT_EQ(channels->GetItemCount(), 20);
    EXPECT_EQ(channels->GetItemText(15, 1), CLanguage::Text(39820));
    for (int i = 16; i < 20; ++i) EXPECT_EQ(channels->GetItemText(i, 1), CLanguage::Text(39821)) << i;

    // A second answer replaces the rows of the first; disk count 0: no rows and an empty count. A refresh
    // clears what was shown.
    answer.block[132] = 0;
    // The same Answer is sent again with one byte changed. The channel list stays at 20 rows,
    // where appending would have made 40.
    page.OnDevStatus(answer.Message());
    EXPECT_EQ(page.DiskList()->GetItemCount(), 0);
    EXPECT_EQ(page.ChannelList()->GetItemCount(), 20);
    EXPECT_EQ(page.ControlText(CDlgDevInfo::kIdDiskCount), "");
    // The fields are emptied as the request goes out. Since the recording table never answers, the
    // page stays empty and can be checked here.
    page.Refresh();
    EXPECT_EQ(page.ChannelList()->GetItemCount(), 0);
    EXPECT_EQ(page.ControlText(CDlgDevInfo::kIdDevType), "");
}

TEST_F(DlgDevInfoAnswerTest, TakesAVehicleDroppedFromTheTree) {
    CDlgDevInfo page(nullptr);
    page.Create();
    COleDropTargetEx target;
    // Packs a tree node into the drag format and plays the hover and the drop on the page, without
    // a real mouse drag. Both results are returned, because the page must give the same verdict in
    // both steps.
    const auto drop = [&](int32_t kind, int32_t id) {
        const auto bytes = shell::MakeDevNodeDrag({kind, id});
        QMimeData data;
        data.setData(platform::ui::ClipboardFormatMime(shell::GetDevNodeDragFormat()),
                     QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
        COleDataObject object(&data);
        const DROPEFFECT over = target.OnDragOver(&page, &object, 0, QPoint(5, 5));
        const BOOL dropped = target.OnDrop(&page, &object, DROPEFFECT_COPY, QPoint(5, 5));
        return std::pair{over, dropped};
    };
    const int32_t bus = g_VehicleBaseMgr.FindVehicleByIdno("BUS-101")->GetId();
    // A group is refused while hovering as well as on the drop, and no request goes out for it.
    EXPECT_EQ(drop(shell::kDragNodeGroup, 1), std::pair(DROPEFFECT(DROPEFFECT_NONE), BOOL(FALSE)));
    EXPECT_TRUE(m_library.asked.empty());
    // The payload carries the vehicle's id; the page finds the vehicle's device from it and asks
    // for D20001.
    EXPECT_EQ(drop(shell::kDragNodeVehicle, bus), std::pair(DROPEFFECT(DROPEFFECT_COPY), BOOL(TRUE)));
    EXPECT_EQ(m_library.asked, std::vector<std::string>{"D20001"});
    EXPECT_EQ(page.ControlText(CDlgDevInfo::kIdName), "BUS-101");
}
