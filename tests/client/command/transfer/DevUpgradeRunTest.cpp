// The upgrade by message over the fleet model: the file goes up once, each vehicle's main device gets the
// message and only its own result 0 marks it done; offline vehicles, failures, time-outs and late answers.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeTransferLibrary.h"
#include "FleetTestSupport.h"
#include "LinkaraSession.h"
#include "PlatSim.h"
#include "TempDir.h"
#include "command/transfer/DevUpgradeRun.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/LoginSvrInfo.h"
#include "model/ModelEnv.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

using Lib = CFakeTransferLibrary;

// The text commands sent, with the user word each carried.
struct SentText {
    std::string idno;
    std::string text;
    void* user;
};
std::mutex g_sentLock;
std::vector<SentText> g_sent;
int g_released = 0;

int RecordSend(const char* idno, const char* text, void* user, CmdResultCallback) {
    std::lock_guard<std::mutex> lock(g_sentLock);
    g_sent.push_back({idno, text, user});
    return 0;
}

platsim::CFleet Fleet() {
    platsim::CFleet fleet;
    fleet.companies = {{1, "Demo Transport", 0}};
    fleet.vehicles = {{"V1", "Van 1", 1, {{"D1", 1, {"CH1"}}}},
                      {"V2", "Van 2", 1, {{"D2", 1, {"CH1"}}}},
                      {"V3", "Van 3", 1, {{"D3", 1, {"CH1"}}}}};
    fleet.users = {{"demo", "demo", 0}};
    return fleet;
}

class DevUpgradeRunTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        model::ModelServices services;
        services.langText = [](int id) { return QStringLiteral("T%1").arg(id); };
        model::SetModelServices(std::move(services));
        fleettest::LoadFleet(Fleet());
        for (const char* idno : {"V1", "V2", "V3"}) SetOnline(idno, 1);
        g_sent.clear();
        g_released = 0;
        TextCommandCalls calls;
        calls.sendText = calls.sendTextEx = calls.sendTextMoreEx = &RecordSend;
        calls.releaseMsg = [](CmdResultMsg*) {
            ++g_released;
            return 0;
        };
        SetTextCommandCalls(calls);
        run = std::make_unique<CDevUpgradeRun>(
            CDevUpgradeRun::View{[this](const QString& text) { tips.push_back(text.toStdString()); }, {}});
        for (const char* idno : {"V1", "V2", "V3"})
            run->AddTargets(3, g_VehicleBaseMgr.FindVehicleByIdno(idno)->GetId());
    }
    void TearDown() override {
        run.reset();
        SetTextCommandCalls(TextCommandCalls());
        model::SetModelServices({});
        FleetTest::TearDown();
    }
    // The vehicle's own main device: what the run asks.
    static void SetOnline(const char* vehicleIdno, int online) {
        g_VehicleBaseMgr.FindVehicleByIdno(vehicleIdno)->SetOnline(online);
    }
    QString Path(const QString& name) {
        const QString path = QString::fromStdString(m_dir.Folder()) + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("fw");
        return path;
    }
    void Upload(const QString& name) {
        run->ChooseFile(Path(name));
        fake.Send(Lib::kUpload, 2, 0);
        QCoreApplication::processEvents();
    }
    // Answers the text command sent n-th, from the command thread, as the library does.
    void Answer(size_t n, int result) {
        CmdResultMsg msg{};
        msg.nResult = result;
        void* user = g_sent.at(n).user;
        std::thread([&msg, user] { CDevUpgradeRun::ResultCallbackForTest(&msg, user); }).join();
        QCoreApplication::processEvents();
    }
    std::vector<std::string> Statuses() const {
        std::vector<std::string> out;
        for (const auto& t : run->Targets()) out.push_back(t.status.toStdString());
        return out;
    }
    static std::string Text(int code) { return model::GetResultCodeText(code).toStdString(); }

    Lib fake;
    testsupport::TempDir m_dir;
    std::unique_ptr<CDevUpgradeRun> run;
    std::vector<std::string> tips;
};

TEST_F(DevUpgradeRunTest, OnlyTheVehiclesOwnResultZeroMarksItDone) {
    Upload("X_V2.1.0_0405.bin");
    ASSERT_EQ(run->Files().size(), 1u);
    EXPECT_TRUE(run->Files()[0].uploaded);
    EXPECT_EQ(run->Files()[0].version, "V2.1.0");
    EXPECT_EQ(fake.Calls("ulOpenMd5").size(), 1u);
    EXPECT_TRUE(run->IsSendEnabled());

    SetOnline("V2", 0);
    run->PressSend();
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].idno, "D1");
    EXPECT_NE(g_sent[0].text.find("<FileName>X_V2.1.0_0405.bin</FileName><SoftVersion>V2.1.0</SoftVersion>"),
              std::string::npos);
    EXPECT_NE(g_sent[0].text.find("/devfile/X_V2.1.0_0405.bin</Url>"), std::string::npos);
    EXPECT_FALSE(run->IsSendEnabled());
    Answer(0, 0);
    ASSERT_EQ(g_sent.size(), 2u);  // V2 offline: skipped
    EXPECT_EQ(g_sent[1].idno, "D3");
    Answer(1, 5);
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"T40056", "T10544", "T40057" + Text(5)}));
    EXPECT_EQ(run->Targets()[0].done, CDevUpgradeRun::kSuccess);
    EXPECT_NE(run->Targets()[2].done, CDevUpgradeRun::kSuccess);
    EXPECT_EQ(tips, (std::vector<std::string>{"T40056"}));
    EXPECT_EQ(g_released, 2);

    // The next send skips the finished vehicle; choosing the file again sends to every vehicle, without a
    // second upload of the file already on the server.
    SetOnline("V2", 1);
    run->PressSend();
    EXPECT_EQ(g_sent.back().idno, "D2");
    Answer(2, 0);
    Answer(3, 0);
    EXPECT_EQ(g_sent.size(), 4u);
    run->ChooseFile(run->Files()[0].path);
    EXPECT_EQ(fake.Calls("ulOpenMd5").size(), 1u);
    run->PressSend();
    EXPECT_EQ(g_sent.back().idno, "D1");
}

// Sends the library refuses at once are marked one after the other, each from the same depth of the stack:
// however many there are, the run neither recurses nor stops before the end.
TEST_F(DevUpgradeRunTest, RefusedSendsAreMarkedInOneLoop) {
    static std::vector<uintptr_t> frames;
    frames.clear();
    TextCommandCalls calls;
    calls.sendText = calls.sendTextEx = calls.sendTextMoreEx = [](const char*, const char*, void*, CmdResultCallback) {
        frames.push_back(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
        return 101;
    };
    SetTextCommandCalls(calls);
    Upload("X_V2.1.0_0405.bin");
    run->PressSend();
    EXPECT_EQ(Statuses(), std::vector<std::string>(3, "T40057" + Text(101)));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], frames[2]);
    EXPECT_EQ(tips, (std::vector<std::string>{"T40056"}));
    EXPECT_TRUE(run->IsSendEnabled());
}

// A message longer than the request the server's text settings choose is not sent cut: the device would get an
// element without its end, or no password or address. Each such vehicle is marked with the reason.
TEST_F(DevUpgradeRunTest, AMessageBeyondTheRequestsRoomIsRefused) {
    struct Case {
        uint8_t textMode;
        uint8_t longText;
        int nameChars;
        bool sent;
    };
    // The message holds the name twice (file and URL): about 205 bytes and twice the added characters.
    const Case cases[] = {{0, 0, 5, true}, {0, 0, 60, false}, {1, 0, 60, false}, {1, 1, 60, true}};
    for (const Case& c : cases) {
        model::SvrAppInfo info = g_LoginSvrInfo.GetAppInfo();
        info.SetU8(model::app::kUtf8Flag, c.textMode);
        info.SetU8(model::app::kTextFlag2, c.longText);
        g_LoginSvrInfo.SetAppInfo(info);
        g_sent.clear();
        tips.clear();
        run = std::make_unique<CDevUpgradeRun>(
            CDevUpgradeRun::View{[this](const QString& text) { tips.push_back(text.toStdString()); }, {}});
        run->AddTargets(3, g_VehicleBaseMgr.FindVehicleByIdno("V1")->GetId());
        Upload(QStringLiteral("MDVR_V2.1.0.5_") + QString(c.nameChars, u'x') + QStringLiteral(".bin"));
        run->PressSend();
        const std::string where =
            std::to_string(c.textMode) + "/" + std::to_string(c.longText) + " " + std::to_string(c.nameChars);
        if (c.sent) {
            ASSERT_EQ(g_sent.size(), 1u) << where;
            EXPECT_NE(g_sent[0].text.find("</Pwd></Message>"), std::string::npos) << where;
            Answer(0, 0);
        } else {
            EXPECT_TRUE(g_sent.empty()) << where;
            EXPECT_EQ(Statuses(), (std::vector<std::string>{"T40057 T40062"})) << where;
            EXPECT_EQ(tips, (std::vector<std::string>{"T40056"})) << where;
        }
    }
}

TEST_F(DevUpgradeRunTest, NoAnswerInTimeFailsAndALateAnswerReachesNothing) {
    Upload("A_V1.2_B.bin");
    EXPECT_EQ(run->GetWaitMs(), 10000);
    run->PressSend();
    run->ExpireWaitForTest();  // D1 timed out, D2 waits
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(Statuses()[0], "T40057" + Text(101));
    Answer(0, 0);  // D1's late answer is not D2's
    EXPECT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(Statuses()[1], "T40051");
    EXPECT_EQ(g_released, 1);
    Answer(1, 0);
    EXPECT_EQ(Statuses()[1], "T40056");
    EXPECT_NE(run->Targets()[0].done, CDevUpgradeRun::kSuccess);
}

TEST_F(DevUpgradeRunTest, UploadFailuresAndSendWithoutAFile) {
    run->PressSend();
    EXPECT_EQ(tips, (std::vector<std::string>{"T40047"}));
    run->ChooseFile(Path("pic.jpg"));
    fake.Send(Lib::kUpload, 1, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(run->GetUploadStatus().toStdString(), "T40052" + Text(5));
    EXPECT_FALSE(run->Files()[0].uploaded);
    tips.clear();
    run->PressSend();  // not uploaded: nothing
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(tips.empty());
    // Choosing the failed file again uploads it again and marks its own row.
    run->ChooseFile(Path("other.jpg"));
    fake.Send(Lib::kUpload, 2, 0);
    QCoreApplication::processEvents();
    run->ChooseFile(run->Files()[0].path);
    EXPECT_EQ(fake.Calls("ulOpenMd5").size(), 3u);
    fake.Send(Lib::kUpload, 1, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(tips, (std::vector<std::string>{"T40055" + Text(2)}));
    EXPECT_EQ(run->Files()[0].uploadStatus, "T40057");
    EXPECT_TRUE(run->Files()[1].uploaded);
}

// The real library against platsim: the MD5 upload lands in the platform's file area, where the URL the
// message names serves the uploaded bytes.
class DevUpgradeRunPlatsimTest : public fleettest::FleetTest {
protected:
    // An upgrade file named as the bin-family devices expect, holding these bytes.
    QString UpgradeFile(const QByteArray& bytes) {
        const QString path = QString::fromStdString(m_dir.Folder()) + "X_V2.1.0_0405.bin";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    testsupport::TempDir m_dir;
};

TEST_F(DevUpgradeRunPlatsimTest, TheMessagesUrlServesTheUploadedFile) {
    fleettest::LoadFleet(Fleet());
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    CLinkaraSession session(sim);
    ASSERT_TRUE(session.LoggedIn());
    const QString path = UpgradeFile(QByteArray("firmware bytes\0\x01\x02", 17));
    CDevUpgradeRun run({});
    run.AddTargets(3, g_VehicleBaseMgr.FindVehicleByIdno("V1")->GetId());
    run.ChooseFile(path);
    ASSERT_TRUE(fleettest::WaitFor([&] { return !run.IsUploading(); }));
    ASSERT_TRUE(run.Files().at(0).uploaded);

    const devupgrade::FileServer server{"127.0.0.1", sim.Http().Port(), "ruvek", "ruvek"};
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(devupgrade::FileUrl(server, run.Files()[0].name))));
    ASSERT_TRUE(fleettest::WaitFor([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), QByteArray("firmware bytes\0\x01\x02", 17));
    delete reply;
    // A name the area does not hold is not found.
    reply = network.get(QNetworkRequest(QUrl(devupgrade::FileUrl(server, "other.bin"))));
    ASSERT_TRUE(fleettest::WaitFor([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    delete reply;
}

// A device that went quiet mid-upgrade leaves the run waiting on its row; when the wait ends the run goes on and
// the next vehicle takes the message.
TEST_F(DevUpgradeRunPlatsimTest, AQuietDeviceHoldsTheRunUntilItsWaitEnds) {
    fleettest::LoadFleet(Fleet());
    for (const char* idno : {"V1", "V2"}) g_VehicleBaseMgr.FindVehicleByIdno(idno)->SetOnline(1);
    platsim::CPlatSim::Options options;
    options.stalledUpgradeDevice = "D1";
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start(options));
    CLinkaraSession session(sim);
    ASSERT_TRUE(session.LoggedIn());
    const QString path = UpgradeFile("fw");
    CDevUpgradeRun run({});
    for (const char* idno : {"V1", "V2"}) run.AddTargets(3, g_VehicleBaseMgr.FindVehicleByIdno(idno)->GetId());
    run.ChooseFile(path);
    ASSERT_TRUE(fleettest::WaitFor([&] { return !run.IsUploading(); }));
    run.PressSend();
    const auto told = [&sim](const std::string& device) {
        for (const auto& entry : sim.TextCommands().Received())
            if (entry.devIdno == device && entry.text.find("<Message>") != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(fleettest::WaitFor([&] { return told("D1"); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(run.IsSending());
    EXPECT_FALSE(told("D2"));

    run.ExpireWaitForTest();
    ASSERT_TRUE(fleettest::WaitFor([&] { return !run.IsSending(); }));
    EXPECT_NE(run.Targets()[0].done, CDevUpgradeRun::kSuccess);
    EXPECT_EQ(run.Targets()[1].done, CDevUpgradeRun::kSuccess);
}

}  // namespace
