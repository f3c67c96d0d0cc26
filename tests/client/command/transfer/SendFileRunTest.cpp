// A picture sent to vehicles: the picture check, the targets, one upload then one delivery after another
// (offline and gone vehicles skipped), stopping and continuing, the results that end a run, and a real run
// against platsim.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <string>
#include <vector>

#include "FakeTransferLibrary.h"
#include "FleetTestSupport.h"
#include "LinkaraSession.h"
#include "PlatSim.h"
#include "TempDir.h"
#include "TransferLog.h"
#include "command/transfer/SendFileRun.h"
#include "command/transfer/TransferCalls.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/ModelEnv.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

using Lib = CFakeTransferLibrary;

// Three video vehicles in a group, a DVS and a GPS terminal at the top (server version 1: each vehicle's
// device is named by the vehicle's IDNO).
platsim::CFleet SendFileFleet() {
    platsim::CFleet fleet;
    fleet.companies = {{1, "Demo Transport", 0}, {2, "Vans", 1}};
    fleet.vehicles = {{"V1", "Van 1", 2, {{"D1", 1, {"CH1"}, 1, 16}}},
                      {"V2", "Van 2", 2, {{"D2", 1, {"CH1"}, 1, 16}}},
                      {"V3", "Van 3", 2, {{"D3", 1, {"CH1"}, 1, 16}}},
                      {"V4", "Yard", 1, {{"D4", 3, {"CH1"}, 1, 16}}},
                      {"V5", "Tracker", 1, {{"D5", 2, {}, 1, 16}}}};
    fleet.users = {{"demo", "demo", 0}};
    return fleet;
}

class SendFileRunTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        model::ModelServices services;
        services.langText = [](int id) { return QStringLiteral("T%1").arg(id); };
        model::SetModelServices(std::move(services));
        fleettest::LoadFleet(SendFileFleet(), 1);
        for (const char* idno : {"V1", "V2", "V3", "V4", "V5"}) g_VehicleBaseMgr.FindVehicleByIdno(idno)->SetOnline(1);
        CSendFileRun::View view;
        view.tip = [this](const QString& text) { tips.push_back(text.toStdString()); };
        view.confirm = [this](const QString& text) {
            tips.push_back("?" + text.toStdString());
            return confirmAnswer;
        };
        run = std::make_unique<CSendFileRun>(view);
    }
    void TearDown() override {
        run.reset();
        model::SetModelServices({});
        FleetTest::TearDown();
    }
    int32_t Id(const char* idno) { return g_VehicleBaseMgr.FindVehicleByIdno(idno)->GetId(); }
    void AddVehicles(std::initializer_list<const char*> idnos) {
        for (const char* idno : idnos) run->AddTargets(3, Id(idno));
    }
    QString Picture(int width, int height, const char* name = "logo.png") {
        const QString path = QString::fromStdString(m_dir.Folder()) + name;
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    void Send(Lib::Family family, int code, int value) {
        fake->Send(family, code, value);
        QCoreApplication::processEvents();
    }
    std::vector<std::string> Column(QString CSendFileRun::Row::*field) const {
        std::vector<std::string> out;
        for (const auto& row : run->Rows()) out.push_back((row.*field).toStdString());
        return out;
    }
    static std::string Text(int code) { return model::GetResultCodeText(code).toStdString(); }

    std::unique_ptr<Lib> fake = std::make_unique<Lib>();
    testsupport::TempDir m_dir;
    std::unique_ptr<CSendFileRun> run;
    std::vector<std::string> tips;
    bool confirmAnswer = true;
};

TEST_F(SendFileRunTest, PictureCheck) {
    const QString text = QString::fromStdString(m_dir.Folder()) + "notes.jpg";
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    struct Case {
        QString path;
        int result;
    };
    const Case cases[] = {
        {Picture(352, 288, "full.png"), 0},
        {Picture(1, 1, "dot.bmp"), 0},
        {Picture(353, 288, "wide.png"), 40061},
        {Picture(352, 289, "tall.png"), 40061},
        {text, 40060},
        {QString::fromStdString(m_dir.Folder()) + "none.png", 40060},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(CSendFileRun::CheckPicture(c.path), c.result);
    }
    // The start button shows the check's text and starts nothing; no file type, no path or no target first.
    AddVehicles({"V1"});
    run->PressStart(1);
    run->ChooseFile(text);
    run->PressStart(-1);
    run->PressStart(1);
    run->ChooseFile(Picture(352, 288));
    run->PressStart(1);
    EXPECT_EQ(tips, (std::vector<std::string>{"T40047", "T40059", "T40060"}));
    EXPECT_EQ(fake->Calls("ulOpen").size(), 1u);
}

TEST_F(SendFileRunTest, TargetsByKind) {
    AddVehicles({"V1", "V1"});
    run->AddTargets(3, 999999);
    EXPECT_EQ(run->Rows().size(), 1u);  // listed once, an unknown id adds nothing
    g_VehicleBaseMgr.FindVehicleByIdno("V2")->SetOnline(0);
    run->AddTargets(2, 2);  // the group: online vehicles only
    EXPECT_EQ(Column(&CSendFileRun::Row::vehicleName), (std::vector<std::string>{"Van 1", "Van 3"}));
    run->AddTargets(2, 77);
    run->AddTargets(1, 0);  // every vehicle of types 1 and 3, online or offline
    EXPECT_EQ(Column(&CSendFileRun::Row::vehicleName), (std::vector<std::string>{"Van 1", "Van 3", "Van 2", "Yard"}));
    EXPECT_EQ(Column(&CSendFileRun::Row::status), (std::vector<std::string>(4, "T40045")));
    run->Reset();
    EXPECT_TRUE(run->Rows().empty());
}

TEST_F(SendFileRunTest, UploadOnceThenDeliverRowByRowSkippingOfflineAndGone) {
    AddVehicles({"V1", "V2", "V3", "V5"});
    run->ChooseFile(Picture(352, 288));
    // V5 leaves the model after it was listed, V2 goes offline.
    platsim::CFleet fleet = SendFileFleet();
    fleet.vehicles.pop_back();
    fleettest::LoadFleet(fleet, 1);
    for (const char* idno : {"V1", "V3"}) g_VehicleBaseMgr.FindVehicleByIdno(idno)->SetOnline(1);
    g_VehicleBaseMgr.FindVehicleByIdno("V2")->SetOnline(0);
    run->PressStart(1);
    EXPECT_EQ(run->GetButtonTextId(), 39919);
    EXPECT_FALSE(run->IsBrowseEnabled());
    Send(Lib::kUpload, 3, 50);
    EXPECT_EQ(run->GetProgressText(), "T4005250%");
    Send(Lib::kUpload, 2, 0);
    EXPECT_EQ(run->GetProgressText(), "T40052100%");
    Send(Lib::kDelivery, 3, 30);
    EXPECT_EQ(run->Rows()[0].progress, "30%");
    EXPECT_EQ(run->Rows()[0].status, "T39934");
    Send(Lib::kDelivery, 2, 0);
    Send(Lib::kDelivery, 2, 0);
    EXPECT_EQ(fake->Calls("ulOpen").size(), 1u);
    EXPECT_EQ(fake->Calls("duOpen"),
              (std::vector<std::string>{"duOpen V1 1  7 cfg_7.bin", "duOpen V3 1  7 cfg_7.bin"}));
    EXPECT_EQ(Column(&CSendFileRun::Row::status), (std::vector<std::string>{"T40058", "T10544", "T40058", "T10544"}));
    EXPECT_EQ(Column(&CSendFileRun::Row::done), (std::vector<std::string>{"SUCCESS", "T40045", "SUCCESS", "T40045"}));
    EXPECT_EQ(tips, (std::vector<std::string>{"T40056"}));
    EXPECT_EQ(run->GetButtonTextId(), 40050);
    EXPECT_TRUE(run->IsBrowseEnabled());
    EXPECT_FALSE(run->IsUploading());
    EXPECT_FALSE(run->IsDelivering());
    // Browsing again makes every row count as not delivered.
    run->ChooseFile(Picture(10, 10, "small.png"));
    EXPECT_EQ(Column(&CSendFileRun::Row::done), (std::vector<std::string>(4, "T40045")));
}

// Deliveries the library refuses at once are marked one after the other, each from the same depth of the stack:
// however many there are, the run neither recurses nor stops before the end.
TEST_F(SendFileRunTest, RefusedDeliveriesAreMarkedInOneLoop) {
    AddVehicles({"V1", "V2", "V3"});
    run->ChooseFile(Picture(100, 100));
    fake->refuseDeviceOpens = true;
    run->PressStart(1);
    int changes = 0;
    run->OnChanged = [&changes] { ++changes; };
    Send(Lib::kUpload, 2, 0);
    EXPECT_EQ(Column(&CSendFileRun::Row::status), std::vector<std::string>(3, Text(101)));
    ASSERT_EQ(fake->deviceOpenFrames.size(), 3u);
    EXPECT_EQ(fake->deviceOpenFrames[0], fake->deviceOpenFrames[2]);
    EXPECT_LE(changes, 3) << "the upload's progress and end and the run's end, not a repaint per row";
    EXPECT_EQ(tips, (std::vector<std::string>{"T40056"}));
    EXPECT_TRUE(run->IsBrowseEnabled());
}

TEST_F(SendFileRunTest, StopInTheSecondDeliveryThenContinueFromTheTop) {
    AddVehicles({"V1", "V2", "V3"});
    run->ChooseFile(Picture(100, 100));
    run->PressStart(1);
    Send(Lib::kUpload, 2, 0);
    Send(Lib::kDelivery, 2, 0);  // V1 done, V2 starts
    confirmAnswer = false;
    run->PressStart(1);
    EXPECT_TRUE(run->IsDelivering());
    confirmAnswer = true;
    run->PressStart(1);
    EXPECT_TRUE(run->IsPaused());
    EXPECT_FALSE(run->IsDelivering());
    EXPECT_EQ(run->Rows()[1].status, "T39919");
    EXPECT_EQ(run->GetButtonTextId(), 40050);

    fake->ClearCalls();
    run->PressStart(1);  // continues at V2 without uploading
    EXPECT_TRUE(fake->Calls("ulOpen").empty());
    EXPECT_EQ(fake->Calls("duOpen"), (std::vector<std::string>{"duOpen V2 1  7 cfg_7.bin"}));
    Send(Lib::kDelivery, 2, 0);
    Send(Lib::kDelivery, 2, 0);
    EXPECT_FALSE(run->IsPaused());
    EXPECT_EQ(Column(&CSendFileRun::Row::done), (std::vector<std::string>(3, "SUCCESS")));
    EXPECT_EQ(tips, (std::vector<std::string>{"?T40049", "?T40049", "T40056"}));
}

TEST_F(SendFileRunTest, FailuresByResultCode) {
    AddVehicles({"V1", "V2", "V3"});
    run->ChooseFile(Picture(100, 100));
    run->PressStart(1);
    Send(Lib::kUpload, 1, 5);  // shown in the progress line; the file can be started again
    EXPECT_EQ(run->GetProgressText().toStdString(), "T40052" + Text(5));
    EXPECT_EQ(run->GetButtonTextId(), 40050);
    EXPECT_TRUE(run->IsBrowseEnabled());
    run->PressStart(1);
    Send(Lib::kUpload, 1, 2);  // result 2: a tip
    EXPECT_EQ(tips, (std::vector<std::string>{"T40055" + Text(2)}));

    tips.clear();
    run->PressStart(1);
    run->PressStart(1);  // stops the upload
    EXPECT_EQ(run->GetProgressText(), "T40052T40054");
    run->PressStart(1);  // uploads again
    Send(Lib::kUpload, 2, 0);
    Send(Lib::kDelivery, 1, 110);  // V1 marked, V2 next
    EXPECT_EQ(run->Rows()[0].status.toStdString(), Text(110));
    Send(Lib::kDelivery, 1, 2);  // result 2 ends the whole run
    EXPECT_EQ(tips, (std::vector<std::string>{"T40055" + Text(2)}));
    EXPECT_EQ(fake->Calls("duOpen").size(), 2u);
    EXPECT_FALSE(run->IsDelivering());
    EXPECT_EQ(run->GetButtonTextId(), 40050);
    // Cancel while nothing runs closes at once.
    EXPECT_TRUE(run->Cancel());
}

// The real library against platsim: one upload, then deliveries of kind 1 to the online vehicles.
TEST_F(SendFileRunTest, SendsThroughThePlatform) {
    fake.reset();
    SetTransferCalls(TransferCalls());
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    CLinkaraSession session(sim);
    ASSERT_TRUE(session.LoggedIn());
    g_VehicleBaseMgr.FindVehicleByIdno("V2")->SetOnline(0);
    AddVehicles({"V1", "V2", "V3"});
    const QString path = Picture(352, 288);
    run->ChooseFile(path);
    run->PressStart(1);
    ASSERT_TRUE(fleettest::WaitFor([&] { return !tips.empty(); }, 20000));
    EXPECT_EQ(tips, (std::vector<std::string>{"T40056"}));
    EXPECT_EQ(Column(&CSendFileRun::Row::done), (std::vector<std::string>{"SUCCESS", "T40045", "SUCCESS"}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray picture = file.readAll();
    std::vector<std::string> devices;
    for (const platsim::DeviceDelivery& d : platsim::Deliveries(sim.Data().Connections())) {
        devices.push_back(d.devIdno);
        EXPECT_EQ(d.value, 1);
        EXPECT_EQ(d.deviceFile, "");
        const auto held = sim.Data().StoredFile(d.storedName);
        ASSERT_TRUE(held);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(held->data()), static_cast<qsizetype>(held->size())),
                  picture);
    }
    EXPECT_EQ(devices, (std::vector<std::string>{"V1", "V3"}));
    EXPECT_EQ(platsim::CountUploads(sim.Data().Connections()), 1);
}

}  // namespace
