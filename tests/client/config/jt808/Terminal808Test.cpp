// The pages against platsim's JT/T 808 terminal: what a page shows after a get, what a set leaves in the
// terminal, and the terminal's faulty answers.

#include <gtest/gtest.h>

#include "ConfigDevice808.h"
#include "Page808.h"
#include "PageSpec808.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Pages are driven through CPage808 without widgets, and their requests go straight to a simulated
// terminal that keeps what a set leaves, so both ends can be compared.
class Terminal808Test : public testing::Test {
protected:
    // The returned function holds the fixture's pointer, so it must not outlive the test. It
    // reports success for whatever the terminal answers.
    jt808::Exchange Host() {
        return [this](int type, std::span<const uint8_t> request, Bytes& reply) {
            ++calls;
            reply = terminal.Answer(static_cast<uint32_t>(type), request);
            return 1;
        };
    }
    platsim::CConfigDevice808 terminal;
    int calls = 0;
};

TEST_F(Terminal808Test, DevicePageShowsThePlateAndColourAndSetsTheProvince) {
    jt808::CPage808 page(jt808::DevicePage());
    ASSERT_TRUE(page.RunGet(Host()));
    EXPECT_EQ(page.Field(1031), "44");
    EXPECT_EQ(page.Field(1033), "100");
    EXPECT_EQ(page.Field(1035), QString::fromUtf8("\xe7\xb2\xa4"
                                                  "B80808"));
    EXPECT_EQ(page.ListEntry(), 1);  // yellow, item value 2

    page.SetField(1031, "45");
    page.SetField(1035, QString::fromUtf8("\xe7\xb2\xa4"
                                          "B1"));
    ASSERT_EQ(page.RunSet(Host()), jt808::SetOutcome::Sent);
    EXPECT_EQ(terminal.Value(0x81), (Bytes{0, 45}));
    // The page holds Unicode text but sends the double-byte form: the three UTF-8 bytes of the
    // first character become D4 C1.
    EXPECT_EQ(terminal.Value(0x83), (Bytes{0xD4, 0xC1, 'B', '1'}));
    // The item carries the value behind the selected list entry, 2, and not its index, 1.
    EXPECT_EQ(terminal.Value(0x84), Bytes{2});
    // The changed fields go out together in one set, not in one request per field.
    EXPECT_EQ(terminal.SetCount(), 1);
}

TEST_F(Terminal808Test, EveryPageReadsWhatItAsksFor) {
    struct Case {
        const jt808::PageSpec* page;
        int control;
        QString text;
    };
    const Case cases[] = {
        {&jt808::ServerPage(), 1163, "cmnet"},   {&jt808::ServerPage(), 1015, "6608"},
        {&jt808::CallPage(), 1084, "600"},       {&jt808::CallPage(), 1091, "13900000000"},
        {&jt808::VehiclePage(), 1182, "123456"}, {&jt808::VehiclePage(), 1186, "50"},
        {&jt808::AlarmPage(), 1217, "5"},        {&jt808::AlarmPage(), 1219, "26"},
        {&jt808::AlarmPage(), 1215, "500"},
    };
    for (const Case& c : cases) {
        // A fresh page for each row, so the text can only come from its own get.
        jt808::CPage808 page(*c.page);
        ASSERT_TRUE(page.RunGet(Host()));
        EXPECT_EQ(page.Field(c.control), c.text) << c.control;
    }
}

// Both faults are on at the same time. The get must still report success and fill the known
// fields, so neither a wrong count nor a foreign item may make the page give up on the rest.
TEST_F(Terminal808Test, FaultyAnswersApplyWhatTheyHold) {
    terminal.SetExtraCount(5);
    terminal.SetUnknownIds(true);
    jt808::CPage808 page(jt808::DevicePage());
    ASSERT_TRUE(page.RunGet(Host()));
    EXPECT_EQ(page.Field(1031), "44");
    EXPECT_EQ(page.Field(1035), QString::fromUtf8("\xe7\xb2\xa4"
                                                  "B80808"));
}

}  // namespace
