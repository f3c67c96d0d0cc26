// The firmware run over the fleet model: which rows are added, the choice of the file, one upload and one
// device upgrade after another, skipping, pausing, stopping, and the results that end a run.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <memory>
#include <string>
#include <vector>

#include "FakeTransferLibrary.h"
#include "FleetTestSupport.h"
#include "LinkaraSession.h"
#include "PlatSim.h"
#include "TempDir.h"
#include "command/transfer/EquipmentPromoteRun.h"
#include "command/transfer/TransferCalls.h"
#include "model/GpsText.h"
#include "model/ModelEnv.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

using Lib = CFakeTransferLibrary;

// Three bin-family video devices and a DVS.
platsim::CFleet PromoteFleet() {
    platsim::CFleet fleet;
    fleet.companies = {{1, "Demo Transport", 0}};
    fleet.vehicles = {{"V1", "Van 1", 1, {{"D1", 1, {"CH1"}, 1, 16}}},
                      {"V2", "Van 2", 1, {{"D2", 1, {"CH1"}, 1, 16}}},
                      {"V3", "Van 3", 1, {{"D3", 1, {"CH1"}, 1, 16}}},
                      {"V4", "Yard", 1, {{"D4", 3, {"CH1"}, 1, 16}}}};
    fleet.users = {{"demo", "demo", 0}};
    return fleet;
}

class EquipmentPromoteRunTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        model::ModelServices services;
        services.langText = [](int id) { return QStringLiteral("T%1").arg(id); };
        model::SetModelServices(std::move(services));
        fleettest::LoadFleet(PromoteFleet());
        for (const char* idno : {"D1", "D2", "D3", "D4"}) g_VMgrDevice.FindDeviceByIdno(idno)->SetOnline(1);
        CEquipmentPromoteRun::View view;
        view.tip = [this](const QString& text) { tips.push_back(text.toStdString()); };
        view.confirm = [this](const QString& text) {
            tips.push_back("?" + text.toStdString());
            return confirmAnswer;
        };
        view.box = [this](const QString& text, const QString& caption) {
            tips.push_back("box " + text.toStdString() + " " + caption.toStdString());
        };
        run = std::make_unique<CEquipmentPromoteRun>(view);
    }
    void TearDown() override {
        run.reset();
        model::SetModelServices({});
        FleetTest::TearDown();
    }

    void AddVehicles(std::initializer_list<const char*> idnos) {
        for (const char* idno : idnos) run->AddTargets(3, g_VehicleBaseMgr.FindVehicleByIdno(idno)->GetId());
    }
    QString File(const QString& name) {
        const QString path = QString::fromStdString(m_dir.Folder()) + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("firmware");
        return path;
    }
    void Choose(const QString& name) {
        ASSERT_TRUE(run->BeginBrowse());
        ASSERT_TRUE(run->ChooseFile(File(name)));
    }
    void Send(Lib::Family family, int code, int value) {
        fake.Send(family, code, value);
        QCoreApplication::processEvents();
    }
    std::vector<std::string> Column(QString CEquipmentPromoteRun::Row::*field) const {
        std::vector<std::string> out;
        for (const auto& row : run->Rows()) out.push_back((row.*field).toStdString());
        return out;
    }
    static std::string Text(int code) { return model::GetResultCodeText(code).toStdString(); }

    Lib fake;
    testsupport::TempDir m_dir;
    std::unique_ptr<CEquipmentPromoteRun> run;
    std::vector<std::string> tips;
    bool confirmAnswer = true;
};

TEST_F(EquipmentPromoteRunTest, UploadsOnceThenUpgradesTheOnlineDevicesInRowOrder) {
    AddVehicles({"V1", "V2", "V3"});
    Choose("X_V2.1_0405.bin");
    EXPECT_EQ(run->GetDescription1(), "T39903X_V2_V2.1,T39904:DAVU");
    EXPECT_EQ(run->GetFileDevType(), 1);
    g_VMgrDevice.FindDeviceByIdno("D2")->SetOnline(0);

    run->PressUpgrade();
    EXPECT_EQ(run->GetButtonTextId(), 39919);
    EXPECT_FALSE(run->IsBrowseEnabled());
    Send(Lib::kUpload, 3, 50);
    EXPECT_EQ(run->GetUploadStatus(), "T3992050%");
    Send(Lib::kUpload, 2, 0);
    EXPECT_EQ(run->GetUploadStatus(), "T39920100%");
    Send(Lib::kUpgrade, 3, 40);
    EXPECT_EQ(run->Rows()[0].progress, "40%");
    EXPECT_EQ(run->Rows()[0].status, "T39934");
    Send(Lib::kUpgrade, 2, 0);
    Send(Lib::kUpgrade, 2, 0);

    EXPECT_EQ(fake.Calls("ulOpen").size(), 1u);
    EXPECT_EQ(fake.Calls("duOpenUpgrade"),
              (std::vector<std::string>{"duOpenUpgrade D1 7 cfg_7.bin", "duOpenUpgrade D3 7 cfg_7.bin"}));
    EXPECT_EQ(Column(&CEquipmentPromoteRun::Row::status), (std::vector<std::string>{"T39942", "T10544", "T39942"}));
    EXPECT_EQ(Column(&CEquipmentPromoteRun::Row::done), (std::vector<std::string>{"SUCCESS", "", "SUCCESS"}));
    EXPECT_EQ(Column(&CEquipmentPromoteRun::Row::progress), (std::vector<std::string>{"100%", "", "100%"}));
    EXPECT_EQ(tips, (std::vector<std::string>{"T39901"}));
    EXPECT_EQ(run->GetButtonTextId(), 39908);
    EXPECT_TRUE(run->IsBrowseEnabled());
    // Every transfer handle opened was closed again.
    EXPECT_EQ(fake.Calls("duCloseUpgrade").size(), 2u);
    EXPECT_EQ(fake.Calls("ulClose").size(), 1u);
}

// Devices whose upgrade the library refuses at once are marked one after the other, each from the same depth of
// the stack: however many there are, the run neither recurses nor stops before the end.
TEST_F(EquipmentPromoteRunTest, RefusedUpgradesAreMarkedInOneLoop) {
    AddVehicles({"V1", "V2", "V3"});
    Choose("X_V2.1_0405.bin");
    fake.refuseDeviceOpens = true;
    run->PressUpgrade();
    Send(Lib::kUpload, 2, 0);
    EXPECT_EQ(Column(&CEquipmentPromoteRun::Row::status), std::vector<std::string>(3, Text(101)));
    ASSERT_EQ(fake.deviceOpenFrames.size(), 3u);
    EXPECT_EQ(fake.deviceOpenFrames[0], fake.deviceOpenFrames[2]);
    EXPECT_EQ(tips, (std::vector<std::string>{"T39901"}));
    EXPECT_TRUE(run->IsBrowseEnabled());
}

TEST_F(EquipmentPromoteRunTest, PauseResumesWithoutUploadAndVersionsKeepOrClearMarks) {
    AddVehicles({"V1", "V2", "V3"});
    Choose("X_V2.1_0405.bin");
    run->PressUpgrade();
    Send(Lib::kUpload, 2, 0);
    Send(Lib::kUpgrade, 2, 0);  // D1 done, D2 starts
    // Pausing asks first; Cancel keeps it running.
    confirmAnswer = false;
    run->PressUpgrade();
    EXPECT_TRUE(run->IsUpgrading());
    confirmAnswer = true;
    run->PressUpgrade();
    EXPECT_FALSE(run->IsUpgrading());
    EXPECT_TRUE(run->IsPaused());
    EXPECT_EQ(run->Rows()[1].status, "T39919");
    EXPECT_EQ(run->GetButtonTextId(), 39908);

    fake.ClearCalls();
    run->PressUpgrade();  // resumes at D2 (D1 is finished), no upload
    EXPECT_TRUE(fake.Calls("ulOpen").empty());
    EXPECT_EQ(fake.Calls("duOpenUpgrade"), (std::vector<std::string>{"duOpenUpgrade D2 7 cfg_7.bin"}));
    Send(Lib::kUpgrade, 2, 0);
    Send(Lib::kUpgrade, 2, 0);
    EXPECT_FALSE(run->IsPaused());
    EXPECT_EQ(Column(&CEquipmentPromoteRun::Row::done), (std::vector<std::string>{"SUCCESS", "SUCCESS", "SUCCESS"}));

    Choose("X_V2.1_0405.bin");  // the same version keeps the marks
    EXPECT_EQ(Column(&CEquipmentPromoteRun::Row::done), (std::vector<std::string>{"SUCCESS", "SUCCESS", "SUCCESS"}));
    Choose("X_V3.0_0405.bin");  // another clears them
    EXPECT_EQ(Column(&CEquipmentPromoteRun::Row::done), (std::vector<std::string>{"T39906", "T39906", "T39906"}));
    EXPECT_EQ(Column(&CEquipmentPromoteRun::Row::status), (std::vector<std::string>{"T39906", "T39906", "T39906"}));
}

TEST_F(EquipmentPromoteRunTest, ResultTwoEndsTheRunOtherFailuresMoveOn) {
    AddVehicles({"V1", "V2", "V3"});
    Choose("X_V2.1_0405.bin");
    run->PressUpgrade();
    Send(Lib::kUpload, 2, 0);
    Send(Lib::kUpgrade, 1, 5);  // D1 fails: D2 is next
    EXPECT_EQ(run->Rows()[0].status.toStdString(), Text(5));
    Send(Lib::kUpgrade, 1, 2);  // D2 fails with 2: the run ends
    EXPECT_EQ(fake.Calls("duOpenUpgrade"),
              (std::vector<std::string>{"duOpenUpgrade D1 7 cfg_7.bin", "duOpenUpgrade D2 7 cfg_7.bin"}));
    EXPECT_EQ(tips, (std::vector<std::string>{"T39923" + Text(2)}));
    EXPECT_FALSE(run->IsUpgrading());
    EXPECT_TRUE(run->IsBrowseEnabled());
    EXPECT_EQ(run->GetButtonTextId(), 39908);

    // An upload stopped by the operator is uploaded again by the next Upgrade; one the server refuses with 2
    // is reported in a tip and leaves Browse usable.
    tips.clear();
    fake.ClearCalls();
    run->PressUpgrade();
    run->PressUpgrade();
    EXPECT_EQ(run->GetUploadStatus(), "T39920T39924");
    run->PressUpgrade();
    EXPECT_EQ(fake.Calls("ulOpen").size(), 2u);
    Send(Lib::kUpload, 1, 2);
    EXPECT_EQ(tips, (std::vector<std::string>{"T39923" + Text(2)}));
    EXPECT_TRUE(run->IsBrowseEnabled());
    EXPECT_FALSE(run->IsUploading());
}

TEST_F(EquipmentPromoteRunTest, TargetsAndBrowseRules) {
    // Browse without a target opens nothing.
    EXPECT_FALSE(run->BeginBrowse());
    EXPECT_EQ(tips, (std::vector<std::string>{"T39917"}));
    tips.clear();
    // Offline devices are not listed; a listed one is not listed twice.
    g_VMgrDevice.FindDeviceByIdno("D3")->SetOnline(0);
    AddVehicles({"V1", "V1", "V3"});
    EXPECT_EQ(run->Rows().size(), 1u);
    EXPECT_EQ(run->Rows()[0].vehicleName.isEmpty(), false);
    EXPECT_EQ(run->BeginBrowse(), "Upgrade Files (*.bin)|*.*||");
    run->PressUpgrade();
    EXPECT_EQ(tips, (std::vector<std::string>{"T39916"}));
    // Once a file is chosen only devices of its type join.
    Choose("X_V2.1_0405.bin");
    AddVehicles({"V4", "V2"});
    ASSERT_EQ(run->Rows().size(), 2u);
    EXPECT_EQ(run->Rows()[1].devId, g_VMgrDevice.FindDeviceByIdno("D2")->GetId());
    // Kind 1 gathers every other device of the file's type.
    g_VMgrDevice.FindDeviceByIdno("D3")->SetOnline(1);
    run->AddTargets(1, 0);
    EXPECT_EQ(run->Rows().size(), 3u);
    // A first row of device type 3 names the file type "DVR".
    CEquipmentPromoteRun dvr({});
    dvr.AddDevice(g_VMgrDevice.FindDeviceByIdno("D4")->GetId());
    ASSERT_TRUE(dvr.BeginBrowse());
    EXPECT_TRUE(dvr.ChooseFile(File("Y_V1_0.bin")));
    EXPECT_EQ(dvr.GetDescription1(), "T39903Y_V1_0_V1,T39904:DVR");
}

// The real library against platsim: one upload, then each device's upgrade with its progress, one device
// scripted to fail.
class EquipmentPromoteRunPlatsimTest : public EquipmentPromoteRunTest {
protected:
    // The real library logged in to platsim with that script, three vehicles listed and a file chosen.
    void StartRun(const platsim::CDataServer::Script& script) {
        SetTransferCalls(TransferCalls());
        ASSERT_TRUE(m_sim.Start({}));
        m_sim.Data().SetScript(script);
        m_session = std::make_unique<CLinkaraSession>(m_sim);
        ASSERT_TRUE(m_session->LoggedIn());
        AddVehicles({"V1", "V2", "V3"});
        Choose("X_V2.1_0405.bin");
    }
    platsim::CPlatSim m_sim;
    std::unique_ptr<CLinkaraSession> m_session;
};

TEST_F(EquipmentPromoteRunPlatsimTest, UpgradesTwoDevicesThroughThePlatform) {
    platsim::CDataServer::Script script;
    script.deviceResults["D2"] = 5;
    StartRun(script);
    run->PressUpgrade();
    ASSERT_TRUE(fleettest::WaitFor([&] { return !tips.empty(); }, 20000));
    EXPECT_EQ(tips, (std::vector<std::string>{"T39901"}));
    EXPECT_EQ(Column(&CEquipmentPromoteRun::Row::done), (std::vector<std::string>{"SUCCESS", "", "SUCCESS"}));
    EXPECT_EQ(Column(&CEquipmentPromoteRun::Row::progress), (std::vector<std::string>{"100%", "100%", "100%"}));
    EXPECT_EQ(run->Rows()[1].status.toStdString(), Text(5));
}

// A device that goes quiet after its first progress frame keeps the run under way on its row: no result, no
// next device, no end.
TEST_F(EquipmentPromoteRunPlatsimTest, AStalledDeviceKeepsTheRunOnItsRow) {
    platsim::CDataServer::Script script;
    script.stalledUpgrades = {"D2"};
    StartRun(script);
    run->PressUpgrade();
    ASSERT_TRUE(fleettest::WaitFor([&] { return run->Rows()[1].progress == "50%"; }, 20000));
    fleettest::WaitFor([] { return false; }, 300);
    EXPECT_TRUE(run->IsUpgrading());
    EXPECT_TRUE(tips.empty());
    EXPECT_EQ(Column(&CEquipmentPromoteRun::Row::done), (std::vector<std::string>{"SUCCESS", "", ""}));
    EXPECT_EQ(Column(&CEquipmentPromoteRun::Row::progress), (std::vector<std::string>{"100%", "50%", ""}));
    EXPECT_EQ(run->Rows()[1].status.toStdString(), "T39934");
}

}  // namespace
