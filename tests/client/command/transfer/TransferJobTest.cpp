// The transfer jobs: how the library's notices (sent from another thread) become the owner's callbacks, the
// failure texts, what Stop and the destructor do, and a real upload and delivery through platsim.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FleetTestSupport.h"
#include "LinkaraSession.h"
#include "PlatSim.h"
#include "TempDir.h"
#include "model/GpsText.h"
#include "model/ModelEnv.h"
#include "model/VehicleBaseMgr.h"
#include "command/transfer/DevUploadJob.h"
#include "command/transfer/SvrUploadJob.h"
#include "command/transfer/TransferCalls.h"

namespace {

// A library double: one handle at a time, every call counted, the message callback kept so a test can send
// notices from a thread of its own as the library does.
struct FakeLibrary {
    std::mutex lock;
    std::vector<std::string> calls;
    TransMsgCallback callback = nullptr;
    void* user = nullptr;
    int startResult = 0;
    int handle = 0;
    std::string lastText;

    void Record(const std::string& call) {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(call);
    }
    void Send(int code, int value) {
        std::thread([this, code, value] { callback(code, value, user); }).join();
    }
};
FakeLibrary* g_fake = nullptr;

TransferCalls FakeCalls() {
    TransferCalls calls;
    calls.ulOpenDevParamFile = [](void** h, const char* path) {
        g_fake->Record("ulOpen");
        g_fake->lastText = path;
        *h = &g_fake->handle;
        return 0;
    };
    calls.ulSetUploadMsgCB = [](void*, void* user, TransMsgCallback pfn) {
        g_fake->callback = pfn;
        g_fake->user = user;
        return 0;
    };
    calls.ulStartUpload = [](void*) {
        g_fake->Record("ulStart");
        return g_fake->startResult;
    };
    calls.ulStopUpload = [](void*) {
        g_fake->Record("ulStop");
        return 0;
    };
    calls.ulCloseUpload = [](void*) {
        g_fake->Record("ulClose");
        return 0;
    };
    calls.ulGetDestFileName = [](void*, int* number, char* name) {
        *number = 7;
        std::snprintf(name, 260, "cfg_7.bin");
        return 0;
    };
    calls.duOpenDevUploadFile = [](void** h, const char* dev, int kind, const char* text, int number,
                                   const char* name) {
        g_fake->Record("duOpen " + std::string(dev) + " " + std::to_string(kind) + " " + text + " " +
                       std::to_string(number) + " " + name);
        *h = &g_fake->handle;
        return 0;
    };
    calls.duSetDevUploadFileMsgCB = [](void*, void* user, TransMsgCallback pfn) {
        g_fake->callback = pfn;
        g_fake->user = user;
        return 0;
    };
    calls.duStartDevUploadFile = [](void*) {
        g_fake->Record("duStart");
        return 1;
    };
    calls.duStopDevUploadFile = [](void*) {
        g_fake->Record("duStop");
        return 1;
    };
    calls.duCloseDevUploadFile = [](void*) {
        g_fake->Record("duClose");
        return 0;
    };
    return calls;
}

// What a job told its owner, in order.
struct JobLog {
    std::vector<std::string> events;
    void Attach(CTransferJob& job) {
        job.OnDone = [this](CTransferJob*) { events.push_back("done"); };
        job.OnFailed = [this](CTransferJob*, QString text) { events.push_back("failed " + text.toStdString()); };
        job.OnProgress = [this](CTransferJob*, int percent) {
            events.push_back("progress " + std::to_string(percent));
        };
        job.OnStopped = [this](CTransferJob*) { events.push_back("stopped"); };
    }
};

std::string ResultText(int code) {
    return model::GetResultCodeText(code).toStdString();
}

void Drain() {
    QCoreApplication::processEvents();
}

class TransferJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::ModelServices services;
        services.langText = [](int id) { return QStringLiteral("T%1").arg(id); };
        model::SetModelServices(std::move(services));
        g_fake = &fake;
        SetTransferCalls(FakeCalls());
    }
    void TearDown() override {
        SetTransferCalls(TransferCalls());
        model::SetModelServices({});
        g_fake = nullptr;
    }
    FakeLibrary fake;
    JobLog log;
};

TEST_F(TransferJobTest, FailureTextsByJobAndResult) {
    struct Case {
        bool upload;
        int result;
        std::string text;
    };
    const Case cases[] = {
        {true, 2, "T40055" + ResultText(2)},
        {true, 5, "T40052" + ResultText(5)},
        {false, 110, ResultText(110)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        fake.calls.clear();
        log.events.clear();
        std::unique_ptr<CTransferJob> job;
        if (c.upload) {
            auto upload = std::make_unique<CSvrUploadJob>();
            upload->Start("/tmp/cfg.bin");
            job = std::move(upload);
        } else {
            auto delivery = std::make_unique<CDevUploadJob>();
            delivery->Start(std::make_shared<CVehicleBase>(), 7, "cfg_7.bin", 104, "wifi_areas.xml");
            job = std::move(delivery);
        }
        log.Attach(*job);
        fake.Send(3, 40);
        fake.Send(1, c.result);
        fake.Send(3, 90);  // after the final notice: never reported
        Drain();
        EXPECT_EQ(log.events, (std::vector<std::string>{"progress 40", "failed " + c.text}));
        EXPECT_EQ(job->GetFailureText().toStdString(), c.text);
        EXPECT_FALSE(job->IsRunning());
        // The failure closed the handle: a later Stop reaches nothing in the library.
        const size_t before = fake.calls.size();
        job->Stop(false);
        EXPECT_EQ(fake.calls.size(), before);
    }
}

TEST_F(TransferJobTest, CompletedUploadReportsHundredThenDoneAndKeepsItsHandle) {
    CSvrUploadJob job;
    log.Attach(job);
    job.Start("/tmp/cfg.bin");
    fake.Send(3, 50);
    fake.Send(2, 0);
    Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"progress 50", "progress 100", "done"}));
    EXPECT_EQ(job.GetServerFileNumber(), 7);
    EXPECT_EQ(job.GetServerFileName(), "cfg_7.bin");
    EXPECT_TRUE(job.IsRunning());
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"ulOpen", "ulStart"}));
    // A new start forgets the earlier results.
    job.Stop(false);
    job.Start("/tmp/other.bin");
    EXPECT_EQ(job.GetServerFileNumber(), 0);
    EXPECT_TRUE(job.GetServerFileName().isEmpty());
}

TEST_F(TransferJobTest, StopNotifiesOnlyWhenAsked) {
    CDevUploadJob job;
    log.Attach(job);
    job.Stop(false);
    EXPECT_TRUE(log.events.empty());
    job.Stop(true);
    EXPECT_EQ(log.events, (std::vector<std::string>{"stopped"}));
    EXPECT_TRUE(fake.calls.empty());  // idle: nothing to close
}

TEST_F(TransferJobTest, NoticesQueuedBeforeStopOrDestructionReachNobody) {
    {
        CSvrUploadJob job;
        log.Attach(job);
        job.Start("/tmp/cfg.bin");
        fake.Send(3, 10);
        fake.Send(2, 0);
        job.Stop(false);
        Drain();
        EXPECT_TRUE(log.events.empty());
        job.Start("/tmp/cfg.bin");
        fake.Send(1, 5);
    }
    Drain();
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"ulOpen", "ulStart", "ulStop", "ulClose", "ulOpen", "ulStart",
                                                    "ulStop", "ulClose"}));
}

TEST_F(TransferJobTest, RefusedStartFailsAtOnceWithRequestFailure) {
    fake.startResult = 1;
    CSvrUploadJob job;
    log.Attach(job);
    job.Start("/tmp/missing.bin");
    Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"failed T40052" + ResultText(101)}));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"ulOpen", "ulStart", "ulStop", "ulClose"}));
}

TEST_F(TransferJobTest, OwnerMayDeleteTheJobInsideItsCallback) {
    auto* job = new CSvrUploadJob;
    job->OnFailed = [](CTransferJob* self, QString) { delete self; };
    job->Start("/tmp/cfg.bin");
    fake.Send(1, 5);
    fake.Send(3, 20);
    Drain();  // ASan reports a use of the deleted job
    EXPECT_EQ(fake.calls.back(), "ulClose");
}

// The real library against platsim's data server: the file is stored under the name the job reads back, and
// the delivery to a vehicle's device goes out with that number and name.
class TransferJobPlatsimTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        model::ModelServices services;
        services.langText = [](int id) { return QStringLiteral("T%1").arg(id); };
        model::SetModelServices(std::move(services));
    }
    void TearDown() override {
        model::SetModelServices({});
        FleetTest::TearDown();
    }
    JobLog log;
};

TEST_F(TransferJobPlatsimTest, UploadThenDeliverToAVehicle) {
    fleettest::LoadFleet(fleettest::SmallFleet());
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    CLinkaraSession session(sim);
    ASSERT_TRUE(session.LoggedIn());
    testsupport::TempDir dir;
    const QString path = QString::fromStdString(dir.Folder()) + "areas.xml";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<areas/>");
    }
    CSvrUploadJob upload;
    log.Attach(upload);
    upload.Start(path);
    ASSERT_TRUE(fleettest::WaitFor([&] { return !log.events.empty() && log.events.back() == "done"; }));
    const auto stored = sim.Data().StoredFile(upload.GetServerFileName().toStdString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::string(stored->begin(), stored->end()), "<areas/>");
    EXPECT_EQ(upload.GetServerFileNumber(), 7);

    log.events.clear();
    CDevUploadJob delivery;
    log.Attach(delivery);
    delivery.Start(g_VehicleBaseMgr.FindVehicleByIdno("BUS-101"), upload.GetServerFileNumber(),
                   upload.GetServerFileName(), 104, "wifi_areas.xml");
    ASSERT_TRUE(fleettest::WaitFor([&] { return !log.events.empty() && log.events.back() == "done"; }));
    EXPECT_EQ(log.events.end()[-2], "progress 100");

    // A server that refuses the upload with result 2.
    platsim::CDataServer::Script script;
    script.uploadResult = 2;
    sim.Data().SetScript(script);
    log.events.clear();
    upload.Stop(false);
    upload.Start(path);
    ASSERT_TRUE(fleettest::WaitFor([&] { return !log.events.empty() && log.events.back().rfind("failed", 0) == 0; }));
    EXPECT_EQ(log.events.back(), "failed T40055" + ResultText(2));
}

}  // namespace
