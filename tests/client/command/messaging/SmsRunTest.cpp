// The text message window's run: rows keep vehicle ids, messages go to the main device's IDNO and SIM.

#include "MessagingFixture.h"
#include "command/messaging/SmsRun.h"
#include "foundation/Language.h"

namespace {

using SmsRunTest = MessagingTest;

// Checks that a text message run builds rows from vehicle groups or single ids and turns them into
// requests on a recording library. Rows are added first, then Send walks them in order and writes
// a status into each row it sent. ClearSim rewrites a main device's record after the rows exist,
// which makes Send pass that vehicle by.
void ClearSim(const char* vehicleIdno) {
    const auto device = g_VehicleBaseMgr.FindVehicleByIdno(vehicleIdno)->GetMainDevice();
    model::DevListDevice record = device->GetDevInfo();
    record.SetU8(model::dev::kShortText, 0);
    device->SetDevInfo(record);
}

TEST_F(SmsRunTest, RowsKeepVehicleIdsAndSendToTheMainDevice) {
    CSmsRun run;
    run.AddTargets(1, 0);
    run.AddTargets(3, VehicleId("Truck 01"));
    ASSERT_EQ(run.Rows().size(), 4u);
    for (const auto& row : run.Rows()) EXPECT_FALSE(row.sim.isEmpty()) << row.name.toStdString();
    // Truck 02 is already a row, so adding it again is refused.
    EXPECT_FALSE(run.AddTarget(VehicleId("Truck 02")));
    EXPECT_FALSE(run.AddTarget(4242));

    ClearSim("Truck 02");
    // Empty text is refused before anything is requested: the log is not cleared here, yet only
    // three requests are counted below.
    EXPECT_FALSE(run.Send(QString()));
    ASSERT_TRUE(run.Send(QStringLiteral("Return to base")));
    ASSERT_EQ(lib.requests.size(), 3u);
    std::vector<std::string> idnos;
    for (const auto& request : lib.requests) {
        idnos.push_back(request.idno);
        EXPECT_EQ(request.call, "sms");
        EXPECT_EQ(request.bytes, "Return to base");
        EXPECT_FALSE(request.phone.empty());
    }
    // The requests follow row order with row 2 left out: rows 0, 1 and 3 give D4, D1 and D3. Row 2
    // keeps its empty status.
    EXPECT_EQ(idnos, (std::vector<std::string>{"D4", "D1", "D3"}));
    EXPECT_EQ(run.Rows()[0].status, CLanguage::Text(69514));
    EXPECT_EQ(run.Rows()[2].name, QStringLiteral("Truck 02"));
    EXPECT_EQ(run.Rows()[2].status, QString());

    lib.requests.clear();
    lib.returnCode = 101;
    run.Send(QStringLiteral("again"));
    EXPECT_EQ(run.Rows()[0].status, CLanguage::Text(69515));
    CSmsRun empty;
    EXPECT_FALSE(empty.Send(QStringLiteral("x")));
}

TEST_F(SmsRunTest, TextModeChoosesTheRequestAndTheCut) {
    struct Case {
        uint8_t textMode;
        int chars;
        const char* call;
        size_t sent;
    };
    // The text is one byte per character, so lengths compare directly: 1500 characters in mode 0
    // are cut to 1023.
    for (const Case& c : {Case{1, 300, "smsEx", 300}, Case{0, 300, "sms", 300}, Case{0, 1500, "sms", 1023}}) {
        SetTextMode(c.textMode, 0);
        lib.requests.clear();
        CSmsRun run;
        run.AddTarget(VehicleId("Truck 01"));
        run.Send(QString(c.chars, QLatin1Char('m')));
        ASSERT_EQ(lib.requests.size(), 1u);
        EXPECT_EQ(lib.requests[0].call, c.call);
        EXPECT_EQ(lib.requests[0].bytes.size(), c.sent);
    }
}

}  // namespace
