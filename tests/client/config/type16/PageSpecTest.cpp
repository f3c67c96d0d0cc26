// The type-16 pages' tables without widgets: reading the device's answers, the SET rules and the texts sent,
// against platsim's type-16 configuration device.

#include <functional>

#include "Device16Fixture.h"
#include "PageSpec.h"

namespace {

using config::PageSpec;
using config::PageValues;

// Runs the page tables against the simulated device without any widget. A test loads a page's
// values with a GET, changes some of them, saves them with a SET and then looks at the result, the
// requests sent and the tips recorded by the fixture. Requests and tips pile up over a test, so
// those left by a preparing load are dropped before the step under test. The last test needs no
// device and checks the plain lists behind the pages.
const std::vector<const PageSpec*> kAllPages{
    &config::SystemPageSpec(), &config::VehiclePageSpec(), &config::VideoPageSpec(), &config::NetworkPageSpec(),
    &config::WifiPageSpec(),   &config::MobilePageSpec(),  &config::AlarmPageSpec(), &config::StopTimePageSpec()};

class PageSpecTest : public Device16Fixture {
protected:
    // The page's values as the device holds them (selectors: the first channel, the main stream).
    PageValues Loaded(const PageSpec& spec) {
        PageValues values;
        // Selectors go into the GET request itself, so they need a value before BuildGetRequest
        // runs; 0 stands for the first entry.
        for (const std::string& selector : spec.getSelectors) values.choices[selector] = 0;
        const auto request = config::BuildGetRequest(spec, values);
        EXPECT_TRUE(request);
        EXPECT_TRUE(config::LoadValues(spec, *request, &values)) << spec.key;
        return values;
    }
};

TEST_F(PageSpecTest, EveryPageReadsAndWritesTheDeviceInEitherAttributeOrder) {
    // The same values must load whichever way round the device writes its attributes, so the
    // reader may not depend on their order. Saving what was just loaded also shows that the
    // device's own values pass the SET rules.
    for (const bool reversed : {false, true}) {
        device.SetReversedOrder(reversed);
        for (const PageSpec* spec : kAllPages) {
            const PageValues values = Loaded(*spec);
            EXPECT_TRUE(config::CheckValues(*spec, values)) << spec->key;
            EXPECT_TRUE(config::SaveValues(*spec, values)) << spec->key;
        }
    }
    EXPECT_TRUE(tips.empty());
    const PageValues wifi = Loaded(config::WifiPageSpec());
    // Read after both rounds of saving, so these values have been through a SET and come back
    // unchanged.
    EXPECT_EQ(wifi.Text("Ip"), "192.168.1.20");
    EXPECT_EQ(wifi.Choice("IpType"), 0);
    EXPECT_EQ(Loaded(config::MobilePageSpec()).Text("Password"), "card");
}

TEST_F(PageSpecTest, SetRules) {
    struct Case {
        const PageSpec* spec;
        std::function<void(PageValues&)> change;
        bool ok;
        const char* what;
    };
    // Name and value are captured by copy because the returned function is kept in the case table
    // and runs long after this call has ended.
    const auto text = [](const char* name, QString value) {
        return [name, value](PageValues& v) { v.texts[name] = value; };
    };
    const auto choice = [](const char* name, int value) {
        return [name, value](PageValues& v) { v.choices[name] = value; };
    };
    const PageSpec* system = &config::SystemPageSpec();
    const PageSpec* network = &config::NetworkPageSpec();
    const PageSpec* wifi = &config::WifiPageSpec();
    // Most number cases stand in pairs at a limit: disk 30 passes and 31 does not, GPS interval
    // 600 passes and 601 does not, and the line number ends at 2147483647, the largest signed
    // 32-bit value. Quotes and angle brackets are refused because the values are written into
    // quoted attributes: x" Password="1 would close its own attribute and add another.
    const std::vector<Case> cases{
        {system, text("HardDisk", "0"), false, "disk 0"},
        {system, text("HardDisk", "31"), false, "disk 31"},
        {system, text("HardDisk", "30"), true, "disk 30"},
        {system, text("GpsInterval", "600"), true, "gps 600"},
        {system, text("GpsInterval", "601"), false, "gps 601"},
        {system, text("PowerOffDelay", ""), false, "empty delay"},
        {system, choice("Language", -1), false, "no language"},
        {&config::VehiclePageSpec(), text("LineNumber", "2147483648"), false, "line 2^31"},
        {&config::VehiclePageSpec(), text("LineNumber", "2147483647"), true, "line 2^31-1"},
        {&config::VehiclePageSpec(), text("VehicleName", "x\" Password=\"1"), false, "quote"},
        {&config::VehiclePageSpec(), text("VehicleIDNO", "<b>"), false, "angle brackets"},
        {network, text("qz_CtrlPort", "65536"), false, "port 65536"},
        {network, text("dq_OrderPort", "0"), true, "port 0"},
        {network, text("wvq_CtrlPort", ""), false, "service port empty"},
        {wifi, [](PageValues& v) { v.choices["PassType"] = 0, v.texts["Password"] = ""; }, true, "no password type"},
        {wifi, [](PageValues& v) { v.choices["PassType"] = 1, v.texts["Password"] = ""; }, false, "WEP empty"},
        {wifi, text("Ip", ""), true, "Ip may be empty"},
        {wifi, text("Essid", ""), false, "no ESSID"},
        {&config::MobilePageSpec(), text("Password", QString(16, u'p')), true, "16-char password"},
        {&config::MobilePageSpec(), choice("NetType", -1), false, "no network type"},
        {&config::VideoPageSpec(), choice("VideoFrame", -1), false, "no frame rate"},
        {&config::AlarmPageSpec(), text("Event", ""), false, "no event text"},
        {&config::StopTimePageSpec(), text("TimeOut", ""), false, "no time"},
    };
    for (const Case& c : cases) {
        // Each case starts from freshly loaded values that pass the rules, so a refusal can only
        // come from the one change made here.
        PageValues values = Loaded(*c.spec);
        c.change(values);
        tips.clear();
        // Loading has just sent a GET; left in the list, it would make a refused save look as if
        // something had been sent.
        TakeRequests();
        EXPECT_EQ(config::SaveValues(*c.spec, values), c.ok) << c.what;
        if (c.ok) {
            EXPECT_TRUE(tips.empty()) << c.what;
        } else {
            // Refused before anything is sent, with the asking tip.
            EXPECT_EQ(tips, (std::vector<std::pair<uint32_t, int>>{{14001, 1}})) << c.what;
            EXPECT_TRUE(TakeRequests().empty()) << c.what;
        }
    }
}

TEST_F(PageSpecTest, SetTextsCarryTheValuesInTheDeviceOrder) {
    PageValues values = Loaded(config::StopTimePageSpec());
    values.texts["TimeOut"] = "30";
    values.choices["Enable"] = 1;
    TakeRequests();
    ASSERT_TRUE(config::SaveValues(config::StopTimePageSpec(), values));
    // The whole text is compared, including the order of the attributes and the space before the
    // closing bracket.
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{
                                  "<Parameter><TIMEOUT_SET Action=\"set\" Enable=\"1\" TimeOut=\"30\" ></Parameter>"});

    values = Loaded(config::SystemPageSpec());
    values.texts["GpsInterval"] = "600";
    // The channels are a bit mask sent as a decimal number: 0x0f, the four lowest bits, goes out
    // as 15.
    values.choices["Channel"] = 0x0f;
    ASSERT_TRUE(config::SaveValues(config::SystemPageSpec(), values));
    EXPECT_EQ(device.Value("SYSTEMPARAM", "GpsInterval"), "600");
    EXPECT_EQ(device.Value("SYSTEMPARAM", "Channel"), "15");

    // A plate in Chinese counts the bytes of the code page's text.
    values = Loaded(config::VehiclePageSpec());
    values.texts["VehicleNumber"] = QStringLiteral("粤B1234");
    TakeRequests();
    ASSERT_TRUE(config::SaveValues(config::VehiclePageSpec(), values));
    // The plate has six characters: the Chinese one takes two bytes in the code page and the other
    // five take one each, which makes 7. UTF-8 would give 8.
    EXPECT_EQ(device.Value("VEHICLEINFO", "VehicleNumber").size(), 7u);
}

TEST_F(PageSpecTest, IncompleteAnswersKeepTheTextsReadBeforeTheGap) {
    struct Case {
        const PageSpec* spec;
        const char* leftOut;
        const char* emptied;
        std::vector<std::string> read;  // texts replaced before the gap
        std::vector<uint32_t> tips;
    };
    // Each case either leaves an attribute out of the answer or sends it empty. Texts are stored
    // one by one as they are read, so those ahead of the gap are replaced and the rest stay. With
    // Event empty, for example, the alarm page has already taken Show. The parking-timeout page
    // fails without a tip.
    const std::vector<Case> cases{
        {&config::SystemPageSpec(), "GpsInterval", "", {"PowerOffDelay", "HardDisk", "PreviewDelay"}, {12049}},
        {&config::VehiclePageSpec(),
         "",
         "ProducNumber",
         {"VehicleIDNO", "VehicleName", "VehicleNumber", "LineNumber"},
         {12049}},
        {&config::NetworkPageSpec(),
         "",
         "wvq_CtrlPort",
         {"qz_Center", "qz_CtrlPort", "qz_DataPort", "dq_Center", "dq_OrderPort", "wvq_Center"},
         {12049}},
        {&config::AlarmPageSpec(), "", "Event", {"Show"}, {12049}},
        {&config::StopTimePageSpec(), "TimeOut", "", {}, {}},
    };
    for (const Case& c : cases) {
        // The gap of the previous case has to be lifted first, or the complete load that prepares
        // this one would fail.
        device.SetLeftOut("");
        device.SetEmptied("");
        PageValues values = Loaded(*c.spec);
        // Marking the texts with a value the device does not send makes it visible afterwards
        // which of them were replaced.
        for (auto& [name, text] : values.texts) text = "old";
        // Selectors are among these choices, so the request built below asks with 1 where a page
        // has them.
        for (auto& [name, number] : values.choices) number = 1;
        const PageValues before = values;
        device.SetLeftOut(c.leftOut);
        device.SetEmptied(c.emptied);
        tips.clear();
        EXPECT_FALSE(config::LoadValues(*c.spec, *config::BuildGetRequest(*c.spec, values), &values)) << c.spec->key;
        EXPECT_EQ(TipIds(), c.tips) << c.spec->key;
        // Unlike the texts, the choices stay as they were when a load fails.
        EXPECT_EQ(values.choices, before.choices) << c.spec->key;
        for (const auto& [name, text] : values.texts) {
            const bool read = std::find(c.read.begin(), c.read.end(), name) != c.read.end();
            // This holds both ways: a listed text must have changed, and one that is not listed
            // must still be "old".
            EXPECT_EQ(text != "old", read) << c.spec->key << " " << name;
        }
    }
}

TEST_F(PageSpecTest, WifiWithoutPasswordLoadsAgain) {
    // Sent without password and address, the device answers with both empty: still a whole answer.
    const PageSpec& spec = config::WifiPageSpec();
    PageValues values = Loaded(spec);
    // Password type 0 is what lets the empty password through; with type 1 the same save would be
    // refused.
    values.choices["PassType"] = 0;
    values.texts["Password"] = "";
    values.texts["Ip"] = "";
    ASSERT_TRUE(config::SaveValues(spec, values));
    values = Loaded(spec);
    EXPECT_TRUE(values.Text("Password").isEmpty());
    EXPECT_TRUE(values.Text("Ip").isEmpty());
    EXPECT_EQ(values.Choice("PassType"), 0);
    EXPECT_TRUE(tips.empty());
    // Texts that must not be empty still fail the answer.
    device.SetEmptied("Essid");
    EXPECT_FALSE(config::LoadValues(spec, config::kWifiGet, &values));
    EXPECT_EQ(TipIds(), std::vector<uint32_t>{12049});
}

TEST_F(PageSpecTest, DeviceAnswersDecideSuccess) {
    const PageSpec& spec = config::SystemPageSpec();
    const PageValues values = Loaded(spec);
    // The device now answers a SET with result 0, while a GET still loads, as the parking-timeout
    // line below relies on. The exchange itself works, so the refusal is the plug-in's to report,
    // with tip 12051.
    device.SetResult("0");
    EXPECT_FALSE(config::SaveValues(spec, values));
    EXPECT_EQ(TipIds(), std::vector<uint32_t>{12051});
    tips.clear();
    // The parking-timeout page says nothing of it.
    EXPECT_FALSE(config::SaveValues(config::StopTimePageSpec(), Loaded(config::StopTimePageSpec())));
    EXPECT_TRUE(tips.empty());
    // A failing host has told the operator itself.
    silent = true;
    PageValues kept = values;
    // With the callback returning 0, both saving and loading fail without a tip, so the operator
    // does not get two messages for one failure.
    EXPECT_FALSE(config::SaveValues(spec, values));
    EXPECT_FALSE(config::LoadValues(spec, config::kSystemGet, &kept));
    EXPECT_TRUE(tips.empty());
}

TEST(PageTables, RatesAndResolutions) {
    EXPECT_EQ(config::MainStreamRates().size(), 8);
    EXPECT_EQ(config::SubStreamRates().value(9), "512Kbps");
    EXPECT_EQ(config::FrameRates(0).value(0), "25f/s");
    EXPECT_EQ(config::FrameRates(1).value(0), "30f/s");
    EXPECT_EQ(config::FrameRates(1).size(), 10);
    // A standard other than 0 or 1 has no rates, and the list is empty rather than falling back to
    // PAL.
    EXPECT_TRUE(config::FrameRates(2).isEmpty());
    EXPECT_EQ(config::Resolutions(0), (QStringList{"CIF", "HD1", "D1"}));
    EXPECT_EQ(config::Resolutions(1), (QStringList{"CIF", "QCIF"}));
    // An index of -1 is what a list without a selection reports.
    EXPECT_TRUE(config::Resolutions(-1).isEmpty());
    // Only 4, 6 and 8 give their own number of boxes here; other counts, smaller ones included,
    // show all eight.
    for (const auto& [count, shown] : std::vector<std::pair<int, int>>{{4, 4}, {6, 6}, {8, 8}, {9, 8}, {1, 8}})
        EXPECT_EQ(config::VisibleChannelBoxes(count), shown) << count;
}

}  // namespace
