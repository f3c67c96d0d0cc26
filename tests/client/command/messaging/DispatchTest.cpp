// The dispatch command: the 308-byte record field by field, and the run over the fleet (targets, ids, one
// context per command, results per vehicle, refused sends, handles given back).

#include <QRegularExpression>

#include <set>

#include "MessagingFixture.h"
#include "command/messaging/DispatchCmdRecord.h"
#include "command/messaging/DispatchRun.h"
#include "foundation/Language.h"
#include "platform/CodePage.h"

namespace {

// Reads four bytes, lowest first, by starting at the highest one and shifting down. The cast to
// uint8_t keeps a byte of 0x80 or more from being sign-extended and spoiling the bytes above it.
// The caller makes sure that at + 3 lies inside the string.
int32_t ReadI32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(v);
}

TEST(DispatchCmdRecordTest, FieldsAndBounds) {
    // The code page must be set before the text is converted: the 400 bytes below rest on two
    // bytes for each character.
    platform::SetAnsiCodePage("GBK");
    DispatchCmdRecord record;
    record.commandId = std::string(50, 'A');
    record.longitude = 113930000;
    record.latitude = -22540000;
    record.text = platform::Utf16ToAnsi(std::u16string(200, u'中'));  // 400 bytes
    const auto bytes = record.Serialize();
    const std::string raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The id field is 40 bytes and keeps its last one for the terminator, so 50 characters are cut
    // to 39.
    EXPECT_EQ(raw.substr(0, 40), std::string(39, 'A') + '\0');
    // The test never sets this word; Serialize writes the 1 by itself. With it the layout is id at
    // 0, this word at 40, longitude at 44, latitude at 48 and text from 52 to the end at 308.
    EXPECT_EQ(ReadI32(raw, 40), 1);
    EXPECT_EQ(ReadI32(raw, 44), 113930000);
    EXPECT_EQ(ReadI32(raw, 48), -22540000);
    // 255 bytes would split a character: 254 kept, the rest zero.
    EXPECT_EQ(platform::FieldText(&bytes[52], 256).size(), 254u);
    EXPECT_EQ(raw.substr(52 + 254), std::string(2, '\0'));

    const auto back = DispatchCmdRecord::Parse(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->commandId, std::string(39, 'A'));
    EXPECT_EQ(back->latitude, -22540000);
    EXPECT_EQ(back->text.size(), 254u);
    // One byte short of the 308 is refused as a whole; no partly filled record comes back.
    EXPECT_FALSE(DispatchCmdRecord::Parse(std::span<const uint8_t>(bytes.data(), 307)));
}

class DispatchRunTest : public MessagingTest {
protected:
    // The id stands at the start of the record, so the first 40 bytes of a recorded request are
    // enough to read it.
    static std::string IdOf(const FakeMessagingLibrary::Request& request) {
        return std::string(platform::FieldText(request.bytes.data(), 40));
    }
    QString T(int id) { return CLanguage::Text(id); }
};

// The first argument of AddTargets says what the second one is: 1 with 0 takes the whole fleet, 2
// a company with its sub-companies, 3 a single vehicle. Van 03 has no device with bit 3 and is
// left out.
TEST_F(DispatchRunTest, TargetsNeedBitThreeAndStandOnce) {
    CDispatchRun run;
    run.AddTargets(1, 0);
    std::vector<QString> names;
    for (const auto& row : run.Rows()) names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<QString>{"Bus 04", "Truck 01", "Truck 02"}));
    // Both calls name vehicles already in the list, one directly and one through its company; no
    // second row appears, and the row of Bus 04 stays unticked.
    run.AddTargets(3, VehicleId("Truck 01"));
    run.AddTargets(2, 2);
    EXPECT_EQ(run.Rows().size(), 3u);
    EXPECT_FALSE(run.Rows()[0].checked);

    CDispatchRun group;
    group.AddTargets(2, 1);  // company 1 and its sub-company 2
    EXPECT_EQ(group.Rows().size(), 3u);
    // An unknown company and an unknown kind of root are ignored and leave the rows as they were.
    group.AddTargets(2, 777);
    group.AddTargets(9, 0);
    EXPECT_EQ(group.Rows().size(), 3u);
}

TEST_F(DispatchRunTest, SendChecks) {
    CDispatchRun run;
    // Both the text and the list are empty here, and the answer is the one for the text: it is
    // checked before the targets. A return of 0 means the send may go ahead.
    EXPECT_EQ(run.CheckSend(QString()), 39714);
    EXPECT_EQ(run.CheckSend(QStringLiteral("go")), 39715);
    run.AddTargets(3, VehicleId("Truck 01"));
    EXPECT_EQ(run.CheckSend(QString(255, QLatin1Char('a'))), 0);
    EXPECT_EQ(run.CheckSend(QString(256, QLatin1Char('a'))), 39716);
}

TEST_F(DispatchRunTest, EachCommandHasItsOwnIdAndResult) {
    CDispatchRun run;
    run.SetPosition(113930000, 22540000);
    run.SetTargets(
        {{VehicleId("Truck 01"), "Truck 01"}, {VehicleId("Truck 02"), "Truck 02"}, {VehicleId("Bus 04"), "Bus 04"}});
    // An unticked row gets no command, but Dispatch still clears the status left from an earlier
    // run.
    run.Rows()[2].checked = false;
    run.Rows()[2].status = QStringLiteral("old");
    EXPECT_EQ(run.Dispatch(QStringLiteral("Go to the depot")), 2);
    ASSERT_EQ(lib.requests.size(), 2u);
    // D1B, the second device of Truck 01, gets nothing: a vehicle is sent one command.
    EXPECT_EQ(lib.requests[0].idno, "D1");
    EXPECT_EQ(lib.requests[1].idno, "D2");
    const QRegularExpression guid(QStringLiteral("^[0-9A-F]{32}$"));
    EXPECT_TRUE(guid.match(QString::fromStdString(IdOf(lib.requests[0]))).hasMatch()) << IdOf(lib.requests[0]);
    EXPECT_NE(IdOf(lib.requests[0]), IdOf(lib.requests[1]));
    EXPECT_EQ(ReadI32(lib.requests[0].bytes, 44), 113930000);
    // The text is 15 characters, so 16 bytes from offset 52 also cover its terminator.
    EXPECT_EQ(lib.requests[0].bytes.substr(52, 16), std::string("Go to the depot") + '\0');
    EXPECT_EQ(run.Rows()[0].status, T(69513));
    EXPECT_EQ(run.Rows()[2].status, QString());
    EXPECT_EQ(run.PendingCount(), 2u);

    // Results in reverse order, each to its own vehicle; a stale or unknown one changes nothing.
    run.OnResult(lib.MakeResult(3), reinterpret_cast<uintptr_t>(lib.requests[1].user));
    run.OnResult(lib.MakeResult(0), reinterpret_cast<uintptr_t>(lib.requests[0].user));
    run.OnResult(lib.MakeResult(0), reinterpret_cast<uintptr_t>(lib.requests[1].user));
    EXPECT_EQ(run.Rows()[0].status, T(69514));
    EXPECT_EQ(run.Rows()[1].status, T(69515));
    EXPECT_EQ(lib.releasedMsgs.size(), 3u);
    EXPECT_EQ(lib.releasedHandles.size(), 2u);
    EXPECT_EQ(run.PendingCount(), 0u);
}

// With one id shared by all commands the id cannot tell them apart; the user word alone brings
// each result to its row.
TEST_F(DispatchRunTest, GivenIdGoesToEveryVehicleAndEachGetsItsResult) {
    CDispatchRun run;
    run.SetCommandId(std::string("ALARM-7"));
    run.SetUseGivenId(true);
    run.SetTargets({{VehicleId("Truck 01"), "Truck 01"}, {VehicleId("Truck 02"), "Truck 02"}});
    run.Dispatch(QStringLiteral("Check the alarm"));
    ASSERT_EQ(lib.requests.size(), 2u);
    EXPECT_EQ(IdOf(lib.requests[0]), "ALARM-7");
    EXPECT_EQ(IdOf(lib.requests[1]), "ALARM-7");
    run.OnResult(lib.MakeResult(0), reinterpret_cast<uintptr_t>(lib.requests[1].user));
    EXPECT_EQ(run.Rows()[0].status, T(69513));
    EXPECT_EQ(run.Rows()[1].status, T(69514));
    run.OnResult(lib.MakeResult(0), reinterpret_cast<uintptr_t>(lib.requests[0].user));
    EXPECT_EQ(run.Rows()[0].status, T(69514));
}

// A send the library refuses marks its row as failed at once and leaves nothing pending, so no
// handle is owed for it. A vehicle id the registry does not hold is skipped, and its status stays
// empty.
TEST_F(DispatchRunTest, RefusedSendsAndGoneVehiclesAndTheWindowGoing) {
    auto run = std::make_unique<CDispatchRun>();
    run->SetTargets({{VehicleId("Truck 01"), "Truck 01"}, {4242, "Gone"}});
    lib.returnCode = 101;
    EXPECT_EQ(run->Dispatch(QStringLiteral("x")), 0);
    EXPECT_EQ(run->Rows()[0].status, T(69515));
    EXPECT_EQ(run->Rows()[1].status, QString());
    EXPECT_EQ(run->PendingCount(), 0u);

    lib.returnCode = 0;
    run->Dispatch(QStringLiteral("x"));
    EXPECT_EQ(run->PendingCount(), 1u);
    // The one command still waiting has its handle given back by the destructor.
    run.reset();
    EXPECT_EQ(lib.releasedHandles.size(), 1u);
    // A late result of the gone window is released by the callback, never posted.
    CmdResultMsg* late = lib.MakeResult(0);
    // The user word still names the destroyed run's command, so the callback must find out that it
    // is gone without touching the run.
    CDispatchRun::ResultCallback(late, lib.requests.back().user);
    EXPECT_EQ(lib.releasedMsgs.back(), late);
}

}  // namespace
