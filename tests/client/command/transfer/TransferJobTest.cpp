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

#include "FakeTransferLibrary.h"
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

// What a job told its owner, in order.
struct JobLog {
    // One string per callback in arrival order, such as "progress 40" or "failed T40055...". Tests
    // compare the whole vector, so an extra, missing or misplaced callback fails them.
    std::vector<std::string> events;
    // The callbacks capture this log by pointer, so it has to outlive the job. The tests get that
    // by keeping the log in the fixture and the jobs in the test body.
    void Attach(CTransferJob& job) {
        job.OnDone = [this](CTransferJob*) { events.push_back("done"); };
        job.OnFailed = [this](CTransferJob*, QString text) { events.push_back("failed " + text.toStdString()); };
        job.OnProgress = [this](CTransferJob*, int percent) {
            events.push_back("progress " + std::to_string(percent));
        };
        job.OnStopped = [this](CTransferJob*) { events.push_back("stopped"); };
    }
};

// Expected texts come from the model's own lookup, so the tests pin which code is shown and not
// its wording.
std::string ResultText(int code) {
    return model::GetResultCodeText(code).toStdString();
}

// Notices wait in the event queue until this runs on the test's thread, so a test can act between
// sending a notice and its arrival.
void Drain() {
    QCoreApplication::processEvents();
}

class TransferJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::ModelServices services;
        // A text id becomes "T" plus its number, so 40055 reads "T40055" and a test can see which
        // text was picked.
        services.langText = [](int id) { return QStringLiteral("T%1").arg(id); };
        model::SetModelServices(std::move(services));
    }
    void TearDown() override { model::SetModelServices({}); }
    // Fixture members outlive the jobs in a test body, so a job's destructor can still make its
    // closing calls to the fake.
    CFakeTransferLibrary fake;
    JobLog log;
};

TEST_F(TransferJobTest, FailureTextsByJobAndResult) {
    struct Case {
        bool upload;
        int result;
        std::string text;
    };
    // An upload puts T40055 before result 2 and T40052 before result 5, while a delivery shows the
    // result text with no prefix.
    const Case cases[] = {
        {true, 2, "T40055" + ResultText(2)},
        {true, 5, "T40052" + ResultText(5)},
        {false, 110, ResultText(110)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        fake.ClearCalls();
        log.events.clear();
        // Start takes different arguments in the two job types, so each is started through its own
        // type and only then held by the base pointer.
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
        const auto family = c.upload ? CFakeTransferLibrary::kUpload : CFakeTransferLibrary::kDelivery;
        // The second argument is the kind of notice: 3 is progress with a percentage, 2 is
        // completion and 1 is failure with a result code.
        fake.Send(family, 3, 40);
        fake.Send(family, 1, c.result);
        fake.Send(family, 3, 90);  // after the final notice: never reported
        Drain();
        EXPECT_EQ(log.events, (std::vector<std::string>{"progress 40", "failed " + c.text}));
        EXPECT_EQ(job->GetFailureText().toStdString(), c.text);
        EXPECT_FALSE(job->IsRunning());
        // The failure closed the handle: a later Stop reaches nothing in the library.
        const size_t before = fake.Calls().size();
        job->Stop(false);
        EXPECT_EQ(fake.Calls().size(), before);
    }
}

// The completion notice carries 0, yet the owner gets "progress 100" before "done". The job still
// counts as running afterwards because its handle stays open until Stop, which is why the calls
// hold no ulStop or ulClose.
TEST_F(TransferJobTest, CompletedUploadReportsHundredThenDoneAndKeepsItsHandle) {
    CSvrUploadJob job;
    log.Attach(job);
    job.Start("/tmp/cfg.bin");
    fake.Send(CFakeTransferLibrary::kUpload, 3, 50);
    fake.Send(CFakeTransferLibrary::kUpload, 2, 0);
    Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"progress 50", "progress 100", "done"}));
    EXPECT_EQ(job.GetServerFileNumber(), 7);
    EXPECT_EQ(job.GetServerFileName(), "cfg_7.bin");
    EXPECT_TRUE(job.IsRunning());
    EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"ulOpenParam /tmp/cfg.bin", "ulStart"}));
    // A new start forgets the earlier results.
    job.Stop(false);
    // The number and name are cleared by Start itself: they are checked before any notice of the
    // second upload is sent.
    job.Start("/tmp/other.bin");
    EXPECT_EQ(job.GetServerFileNumber(), 0);
    EXPECT_TRUE(job.GetServerFileName().isEmpty());
}

// Stop(true) calls OnStopped directly, without the event queue and even on a job that was never
// started; Stop(false) stays silent.
TEST_F(TransferJobTest, StopNotifiesOnlyWhenAsked) {
    CDevUploadJob job;
    log.Attach(job);
    job.Stop(false);
    EXPECT_TRUE(log.events.empty());
    job.Stop(true);
    EXPECT_EQ(log.events, (std::vector<std::string>{"stopped"}));
    EXPECT_TRUE(fake.Calls().empty());  // idle: nothing to close
}

TEST_F(TransferJobTest, NoticesQueuedBeforeStopOrDestructionReachNobody) {
    {
        CSvrUploadJob job;
        log.Attach(job);
        job.Start("/tmp/cfg.bin");
        fake.Send(CFakeTransferLibrary::kUpload, 3, 10);
        fake.Send(CFakeTransferLibrary::kUpload, 2, 0);
        job.Stop(false);
        Drain();
        EXPECT_TRUE(log.events.empty());
        job.Start("/tmp/cfg.bin");
        // This notice is still queued when the scope ends and destroys the job, so the Drain below
        // must find no receiver for it.
        fake.Send(CFakeTransferLibrary::kUpload, 1, 5);
    }
    Drain();
    EXPECT_TRUE(log.events.empty());
    // The first stop and close come from Stop(false), the second pair from the destructor.
    EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"ulOpenParam /tmp/cfg.bin", "ulStart", "ulStop", "ulClose",
                                                      "ulOpenParam /tmp/cfg.bin", "ulStart", "ulStop", "ulClose"}));
}

TEST_F(TransferJobTest, RefusedStartFailsAtOnceWithRequestFailure) {
    // The open succeeds and only the start is refused. The job reports that as result 101 with the
    // upload prefix, and still has to stop and close the handle it opened.
    fake.uploadStartResult = 1;
    CSvrUploadJob job;
    log.Attach(job);
    job.Start("/tmp/missing.bin");
    Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"failed T40052" + ResultText(101)}));
    EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"ulOpenParam /tmp/missing.bin", "ulStart", "ulStop", "ulClose"}));
}

TEST_F(TransferJobTest, OwnerMayDeleteTheJobInsideItsCallback) {
    auto* job = new CSvrUploadJob;
    // The callback destroys the job that is calling it, so the job must not touch its own members
    // once the callback returns. The progress notice queued behind the failure must be dropped
    // too.
    job->OnFailed = [](CTransferJob* self, QString) { delete self; };
    job->Start("/tmp/cfg.bin");
    fake.Send(CFakeTransferLibrary::kUpload, 1, 5);
    fake.Send(CFakeTransferLibrary::kUpload, 3, 20);
    Drain();  // ASan reports a use of the deleted job
    EXPECT_EQ(fake.Calls().back(), "ulClose");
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
        // The inner scope closes the file, so its bytes are written out before the upload reads
        // it.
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

    // Without this, the upload's "done" would still be last and the next wait would end at once.
    log.events.clear();
    CDevUploadJob delivery;
    log.Attach(delivery);
    delivery.Start(g_VehicleBaseMgr.FindVehicleByIdno("BUS-101"), upload.GetServerFileNumber(),
                   upload.GetServerFileName(), 104, "wifi_areas.xml");
    ASSERT_TRUE(fleettest::WaitFor([&] { return !log.events.empty() && log.events.back() == "done"; }));
    // How many progress steps a real transfer reports is left open; only the last one before
    // "done" is fixed.
    EXPECT_EQ(log.events.end()[-2], "progress 100");

    // A server that refuses the upload with result 2.
    platsim::CDataServer::Script script;
    script.uploadResult = 2;
    sim.Data().SetScript(script);
    log.events.clear();
    // A completed upload keeps its handle, so it is released before the same job starts again.
    upload.Stop(false);
    upload.Start(path);
    // rfind with position 0 matches only at the start, so this waits for an event that begins with
    // "failed", whatever text follows.
    ASSERT_TRUE(fleettest::WaitFor([&] { return !log.events.empty() && log.events.back().rfind("failed", 0) == 0; }));
    EXPECT_EQ(log.events.back(), "failed T40055" + ResultText(2));
}

}  // namespace
