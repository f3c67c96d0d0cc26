// The five pages' tables and flows: get requests, set requests with their checks, replies applied.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Page808.h"
#include "PageSpec808.h"

namespace {

using Bytes = std::vector<uint8_t>;
using jt808::CheckFailure;
using jt808::CPage808;
using jt808::PageSpec;

// Drives the pages through their byte format with lambdas as the host. Item writes one parameter
// as a four-byte identifier, high byte first, a one-byte length and the value; List puts a
// one-byte count in front. Set requests and replies share this layout, while a get request holds
// only the count and the identifiers. The tests fill boxes by control id and inspect what RunSet
// sends, or feed a reply in and read back fields, list entry and choices.
Bytes Item(uint32_t id, Bytes value) {
    Bytes out{static_cast<uint8_t>(id >> 24), static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 8),
              static_cast<uint8_t>(id), static_cast<uint8_t>(value.size())};
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

Bytes List(std::vector<Bytes> items) {
    // The leading byte counts items, not bytes.
    Bytes out{static_cast<uint8_t>(items.size())};
    for (const Bytes& item : items) out.insert(out.end(), item.begin(), item.end());
    return out;
}

bool Contains(const Bytes& haystack, const Bytes& needle) {
    // Looks for the bytes anywhere and knows nothing of item borders, so a match could also span
    // two items.
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

std::string Hex(const Bytes& bytes) {
    std::string out;
    // Two hex digits, a blank and the terminator fill the four characters exactly.
    char buf[4];
    for (const uint8_t b : bytes) {
        snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    return out;
}

TEST(Page808Test, GetRequestsAskForEachPagesIdentifiersInOrder) {
    struct Case {
        const PageSpec* page;
        size_t length;
    };
    // The length is 1 + 4 × the number of identifiers: 17 bytes ask for 4, 41 for 10, 73 for 18
    // and 33 for 8.
    const Case cases[] = {{&jt808::DevicePage(), 17},
                          {&jt808::CallPage(), 41},
                          {&jt808::VehiclePage(), 73},
                          {&jt808::ServerPage(), 41},
                          {&jt808::AlarmPage(), 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page->navId);
        const Bytes request = CPage808(*c.page).GetRequest();
        ASSERT_EQ(request.size(), c.length);
        EXPECT_EQ(request[0], c.page->getIds.size());
        // Offset 4 + 4 * i is the low byte of identifier i. It is compared with the full
        // identifier, so one above 0xFF would fail here.
        for (size_t i = 0; i < c.page->getIds.size(); ++i) EXPECT_EQ(request[4 + 4 * i], c.page->getIds[i]);
        // Every identifier asked for or set has its row; the check order numbers run 1, 2, 3 ... without gaps.
        for (const uint32_t id : c.page->getIds) EXPECT_NE(c.page->Item(id), nullptr) << id;
        for (const uint32_t id : c.page->setOrder) EXPECT_NE(c.page->Item(id), nullptr) << id;
        const auto order = c.page->CheckOrder();
        for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i]->checkOrder, static_cast<int>(i + 1));
    }
    EXPECT_EQ(CPage808(jt808::DevicePage()).GetRequest(),
              (Bytes{4, 0, 0, 0, 0x81, 0, 0, 0, 0x82, 0, 0, 0, 0x83, 0, 0, 0, 0x84}));
}

// One set: the boxes filled (by control id), then either the request's bytes (whole, or items it must hold
// and must not hold) or the check that fails.
struct SetCase {
    const char* what;
    const PageSpec* page;
    std::map<int, QString> fields;
    // Left unset, the full request is not compared; an empty vector would instead demand an empty
    // request.
    std::optional<Bytes> whole;
    std::vector<Bytes> holds;
    // Identifiers that must be absent; only the low byte is used in the search.
    std::vector<uint32_t> lacks;
    // When set, the request must never reach the host, and the three expectations above are not
    // looked at.
    std::optional<CheckFailure> failure;
};

// An untouched vehicle page is refused with 12026, so cases about its other boxes start from these
// values to get past the checks for above 0.
const std::map<int, QString> kVehicleRequired = {{1151, "1"}, {1154, "1"}, {1157, "1"}, {1161, "1"},
                                                 {1166, "1"}, {1168, "1"}, {1167, "1"}, {1169, "1"}};

std::map<int, QString> Vehicle(std::map<int, QString> more) {
    std::map<int, QString> fields = kVehicleRequired;
    // The case's own values win over the defaults: {1157, "0"} replaces that box's "1" and leaves
    // the other seven.
    for (auto& [control, text] : more) fields[control] = text;
    return fields;
}

CheckFailure Invalid(uint32_t text) {
    // The empty third member means no range hint; cases that expect "(>0)" write the failure out
    // in full.
    return {text, jt808::kTextInvalid, {}};
}

TEST(Page808Test, SetsEncodeTheFilledBoxesOrRefuseTheFirstBadOne) {
    const auto* device = &jt808::DevicePage();
    const auto* call = &jt808::CallPage();
    const auto* vehicle = &jt808::VehiclePage();
    const auto* server = &jt808::ServerPage();
    const auto* alarm = &jt808::AlarmPage();
    // The literal is split because a hex escape takes as many hex digits as follow: joined, \xa4
    // would swallow B12345 as well.
    const QString gbkPlate = QString::fromUtf8(
        "\xe7\xb2\xa4"
        "B12345");
    // The cases sit on both sides of each limit: 65535 fills two bytes as FF FF and 65536 is
    // refused. Empty input is not handled alike: the device page leaves empty text boxes out but
    // still sends its colour and both radio values, while the server page sends 0x13 and 0x17 with
    // length 0. With two bad boxes, the one earlier in the check order is reported, so the city
    // (12045) comes before the heartbeat.
    const SetCase cases[] = {
        {"device empty",
         device,
         {},
         Bytes{3, 0, 0, 0, 0x84, 1, 1, 0, 0, 0, 0x20, 4, 0, 0, 0, 0, 0, 0, 0, 0x21, 4, 0, 0, 0, 0},
         {},
         {},
         {}},
        {"province 65535", device, {{1031, "65535"}}, {}, {Item(0x81, {0xFF, 0xFF})}, {}, {}},
        {"province 65536", device, {{1031, "65536"}}, {}, {}, {}, Invalid(12044)},
        {"city before heartbeat", device, {{1033, "x"}, {1211, "y"}}, {}, {}, {}, Invalid(12045)},
        {"plate in GBK",
         device,
         {{1035, gbkPlate}},
         {},
         {Item(0x83, {0xD4, 0xC1, 'B', '1', '2', '3', '4', '5'})},
         {},
         {}},
        {"heartbeat", device, {{1211, "30"}}, {}, {Item(0x01, {0, 0, 0, 30})}, {}, {}},
        {"per-call 4294967295", call, {{1084, "4294967295"}}, {}, {Item(0x46, {0xFF, 0xFF, 0xFF, 0xFF})}, {}, {}},
        {"per-call 4294967296", call, {{1084, "4294967296"}}, {}, {}, {}, Invalid(12062)},
        {"per-call 0100", call, {{1084, "0100"}}, {}, {}, {}, Invalid(12062)},
        {"brightness 256", call, {{1097, "256"}}, {}, {}, {}, Invalid(12068)},
        {"contrast 128", call, {{1104, "128"}}, {}, {}, {}, Invalid(12069)},
        {"monitoring platform with a blank", call, {{1259, "123 4"}}, {}, {}, {}, Invalid(12108)},
        {"reset number with a plus", call, {{1257, "+861"}}, {}, {}, {}, Invalid(12109)},
        {"factory-reset number", call, {{1260, "1-2"}}, {}, {}, {}, Invalid(12110)},
        {"platform SMS number", call, {{1095, "+86"}}, {}, {}, {}, Invalid(12111)},
        {"SMS alarm number", call, {{1261, " 1"}}, {}, {}, {}, Invalid(12112)},
        {"0x0048 and 0x0049 unchecked, sent apart from 0x0043",
         call,
         {{1091, "+86 1"}, {1094, "+86 2"}, {1095, "123"}},
         {},
         {Item(0x48, {'+', '8', '6', ' ', '1'}), Item(0x49, {'+', '8', '6', ' ', '2'}), Item(0x43, {'1', '2', '3'})},
         {},
         {}},
        {"no quality chosen leaves 0x0070 out", call, {}, Bytes{1, 0, 0, 0, 0x45, 4, 0, 0, 0, 0}, {}, {0x70}, {}},
        {"server empty", server, {}, Bytes{2, 0, 0, 0, 0x13, 0, 0, 0, 0, 0x17, 0}, {}, {}, {}},
        {"server 192.168.1.10",
         server,
         {{1168, "192.168.1.10"}},
         {},
         {Item(0x13, {'1', '9', '2', '.', '1', '6', '8', '.', '1', '.', '1', '0'})},
         {},
         {}},
        {"server abc.def2",
         server,
         {{1168, "abc.def2"}},
         {},
         {Item(0x13, {'a', 'b', 'c', '.', 'd', 'e', 'f', '2'})},
         {},
         {}},
        {"server a-b.c", server, {{1168, "a-b.c"}}, {}, {}, {}, CheckFailure{12144, jt808::kTextBadAddress, {}}},
        {"server a.b:80", server, {{1168, "a.b:80"}}, {}, {}, {}, CheckFailure{12144, jt808::kTextBadAddress, {}}},
        {"backup address", server, {{1176, "x"}}, {}, {}, {}, CheckFailure{12148, jt808::kTextBadAddress, {}}},
        {"password and backup user",
         server,
         {{1166, "pw"}, {1172, "us"}, {1015, "6608"}},
         {},
         {Item(0x12, {'p', 'w'}), Item(0x15, {'u', 's'}), Item(0x18, {0, 0, 0x19, 0xD0})},
         {0x10, 0x11},
         {}},
        {"TCP port 65536", server, {{1015, "65536"}}, {}, {}, {}, Invalid(12127)},
        {"fence radius 65535", alarm, {{1215, "65535"}}, {}, {Item(0x31, {0xFF, 0xFF})}, {0x5D, 0x5E}, {}},
        {"fence radius 65536", alarm, {{1215, "65536"}}, {}, {}, {}, Invalid(16603)},
        {"alarm mask", alarm, {{1200, "1x"}}, {}, {}, {}, Invalid(12003)},
        {"seven boxes above 0 empty", vehicle, {}, {}, {}, {}, CheckFailure{12026, jt808::kTextInvalid, "(>0)"}},
        {"default interval 0",
         vehicle,
         Vehicle({{1157, "0"}}),
         {},
         {},
         {},
         CheckFailure{12024, jt808::kTextInvalid, "(>0)"}},
        {"speed 301", vehicle, Vehicle({{1181, "301"}}), {}, {}, {}, Invalid(16500)},
        {"angle 181", vehicle, Vehicle({{1175, "181"}}), {}, {}, {}, Invalid(12031)},
        {"speed 300 and angle 180",
         vehicle,
         Vehicle({{1181, "300"}, {1175, "180"}, {1186, "9"}}),
         {},
         {Item(0x55, {0, 0, 1, 0x2C}), Item(0x30, {0, 0, 0, 180})},
         {0x5B, 0x5C},
         {}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new page for each case, so no box filled earlier can leak into the next request.
        CPage808 page(*c.page);
        for (const auto& [control, text] : c.fields) page.SetField(control, text);
        Bytes sent;
        bool called = false;
        CheckFailure failure;
        const auto outcome = page.RunSet(
            [&](int type, std::span<const uint8_t> request, Bytes&) {
                called = true;
                // The host callback is told 1 for a set and 0 for a get.
                EXPECT_EQ(type, 1);
                // The span only refers to the request, so the bytes are copied for the checks made
                // after RunSet returns.
                sent.assign(request.begin(), request.end());
                return 1;
            },
            &failure);
        if (c.failure) {
            EXPECT_EQ(outcome, jt808::SetOutcome::CheckFailed);
            // Checks run before anything is sent, so one bad box holds back the whole page and not
            // just its own item.
            EXPECT_FALSE(called);
            EXPECT_EQ(failure, *c.failure) << failure.textId;
            continue;
        }
        ASSERT_EQ(outcome, jt808::SetOutcome::Sent);
        if (c.whole) {
            EXPECT_EQ(sent, *c.whole) << Hex(sent);
        }
        for (const Bytes& item : c.holds) {
            EXPECT_TRUE(Contains(sent, item)) << Hex(item) << "in " << Hex(sent);
        }
        for (const uint32_t id : c.lacks) {
            // Searches for the four identifier bytes anywhere. A four-byte number equal to the
            // identifier would match too, so a case must not list an identifier that also occurs
            // as a value.
            EXPECT_FALSE(Contains(sent, Bytes{0, 0, 0, static_cast<uint8_t>(id)})) << id;
        }
    }
}

TEST(Page808Test, ServerTextsThatDoNotFitAreRefusedAndNothingIsSent) {
    struct Case {
        const char* what;
        std::map<int, QString> fields;
        jt808::SetOutcome outcome;
    };
    const QString b255(255, 'a');
    const QString han128 = QString::fromUtf8("\xe4\xb8\xad").repeated(128);  // 256 bytes in GBK, 384 in UTF-8
    // An item's length is a single byte, so a text may take 255 bytes at most, counted after
    // conversion: 128 Chinese characters are 256 bytes in GBK. Four texts of 255 bytes pass that
    // limit one by one, but with their 5-byte headers they need 4 × 260 = 1040 bytes, more than
    // the 1024 a request may hold.
    const Case cases[] = {
        {"255 bytes fit", {{1163, b255}}, jt808::SetOutcome::Sent},
        {"256 bytes", {{1163, QString(256, 'a')}}, jt808::SetOutcome::TextTooLong},
        {"counted in GBK bytes", {{1161, han128}}, jt808::SetOutcome::TextTooLong},
        {"four long texts pass 1024 bytes",
         {{1163, b255}, {1161, b255}, {1166, b255}, {1170, b255}},
         jt808::SetOutcome::RequestTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPage808 page(jt808::ServerPage());
        for (const auto& [control, text] : c.fields) page.SetField(control, text);
        bool called = false;
        // The comma expression notes the call and returns 1, so the host accepts whatever reaches
        // it. The failure argument is left out here, as only the outcome matters.
        EXPECT_EQ(page.RunSet([&](int, std::span<const uint8_t>, Bytes&) { return called = true, 1; }), c.outcome);
        EXPECT_EQ(called, c.outcome == jt808::SetOutcome::Sent);
    }
}

TEST(Page808Test, RepliesFillTheirFieldsRadiosAndLists) {
    struct Case {
        const char* what;
        const PageSpec* page;
        Bytes reply;
        std::map<int, QString> fields;  // expected after the reply
        // Index of the selected list entry, where -1 stands for none.
        int listEntry;
        std::map<uint32_t, uint32_t> choices;
    };
    const auto* device = &jt808::DevicePage();
    // Numbers are read high byte first: 01 2C is 300. The collision value is split over two boxes,
    // the low byte 05 into 1217 and the high byte 1A, 26, into 1219. In the reply that claims nine
    // items, the second announces two bytes but has one: it is dropped and the first, 20, stays. A
    // count of 0 ends the reading even though bytes follow. Colour 9 selects entry 4, while the
    // unlisted colour 5 leaves entry 0.
    const Case cases[] = {
        {"odometer 01 2C", &jt808::VehiclePage(), List({Item(0x80, {0x01, 0x2C})}), {{1182, "300"}}, -1, {}},
        {"colour 9", device, List({Item(0x84, {9})}), {}, 4, {}},
        {"colour 5 keeps the list", device, List({Item(0x84, {5})}), {}, 0, {}},
        {"strategy 2", device, List({Item(0x20, {0, 0, 0, 2})}), {}, 0, {{0x20, 2}}},
        {"strategy 7", device, List({Item(0x20, {0, 0, 0, 7})}), {}, 0, {{0x20, 7}}},
        {"collision 0x1A05",
         &jt808::AlarmPage(),
         List({Item(0x5D, {0, 0, 0x1A, 0x05})}),
         {{1217, "5"}, {1219, "26"}},
         -1,
         {}},
        {"count beyond the length",
         device,
         Bytes{9, 0, 0, 0, 0x82, 2, 0, 20, 0, 0, 0, 0x81, 2, 0},
         {{1033, "20"}, {1031, "old"}},
         0,
         {}},
        {"unknown ids skipped",
         device,
         List({Item(0x99, {1}), Item(0x55, {0, 0, 0, 1}), Item(0x82, {0, 7})}),
         {{1033, "7"}, {1181, ""}},
         0,
         {}},
        {"0x0001 applied though not asked", device, List({Item(0x01, {0, 0, 0, 30})}), {{1211, "30"}}, 0, {}},
        {"count 0", device, Bytes{0, 0, 0, 0, 0x81, 2, 0, 1}, {{1031, "old"}}, 0, {}},
        {"4-byte STRING plate", device, List({Item(0x83, {'A', 'B', 'C', 'D'})}), {{1035, "ABCD"}}, 0, {}},
        {"GBK plate",
         device,
         List({Item(0x83, {0xD4, 0xC1, 'B', '1'})}),
         {{1035, QString::fromUtf8("\xe7\xb2\xa4"
                                   "B1")}},
         0,
         {}},
        {"quality 3", &jt808::CallPage(), List({Item(0x70, {0, 0, 0, 3})}), {}, 2, {}},
        {"quality 11", &jt808::CallPage(), List({Item(0x70, {0, 0, 0, 11})}), {}, -1, {}},
        {"phone number", &jt808::CallPage(), List({Item(0x40, {'1', '2'})}), {{1259, "12"}}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPage808 page(*c.page);
        // A marker for the cases where 1031 must survive: a cut-off item or a count of 0 has to
        // leave "old" in place.
        page.SetField(1031, "old");
        page.ApplyReply(c.reply);
        // A box that was never filled reads as empty. That is how the device case shows that 0x55,
        // a vehicle parameter, did not end up in 1181.
        for (const auto& [control, text] : c.fields) EXPECT_EQ(page.Field(control), text) << control;
        EXPECT_EQ(page.ListEntry(), c.listEntry);
        for (const auto& [id, value] : c.choices) EXPECT_EQ(page.Choice(id), value);
    }
}

TEST(Page808Test, RadioValuesTravelBackUnchanged) {
    CPage808 page(jt808::DevicePage());
    EXPECT_EQ(page.CheckedRadio(0x20), -1);  // 0 at start, but no radio checked
    page.ApplyReply(List({Item(0x20, {0, 0, 0, 2})}));
    EXPECT_EQ(page.CheckedRadio(0x20), 1221);
    // 7 belongs to no radio, so none is shown as checked, but the number itself stays stored for
    // the next set.
    page.ApplyReply(List({Item(0x20, {0, 0, 0, 7}), Item(0x21, {0, 0, 0, 1})}));
    EXPECT_EQ(page.CheckedRadio(0x20), -1);
    EXPECT_EQ(page.CheckedRadio(0x21), 1224);
    Bytes sent;
    page.RunSet([&](int, std::span<const uint8_t> request, Bytes&) {
        sent.assign(request.begin(), request.end());
        return 1;
    });
    // The stored 7 goes back as it came. Building the item from the checked radio would lose a
    // value the page cannot show.
    EXPECT_TRUE(Contains(sent, Item(0x20, {0, 0, 0, 7}))) << Hex(sent);
    EXPECT_TRUE(Contains(sent, Item(0x21, {0, 0, 0, 1}))) << Hex(sent);
}

TEST(Page808Test, FailedOrMissingHostKeepsTheValues) {
    CPage808 page(jt808::DevicePage());
    page.SetField(1031, "44");
    int calls = 0;
    EXPECT_FALSE(page.RunGet([&](int type, std::span<const uint8_t>, Bytes& reply) {
        ++calls;
        EXPECT_EQ(type, 0);
        // The reply is filled in although the call returns 0, so the test shows that the result
        // decides: 1031 keeps "44" and does not become "1".
        reply = List({Item(0x81, {0, 1})});
        return 0;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(page.Field(1031), "44");
    EXPECT_FALSE(page.RunGet(nullptr));
    // A missing host and one that returns 0 give the same outcome. The page's "44" passes the
    // checks, so the failure comes from the host step.
    EXPECT_EQ(page.RunSet(nullptr), jt808::SetOutcome::HostFailed);
    EXPECT_EQ(page.RunSet([](int, std::span<const uint8_t>, Bytes&) { return 0; }), jt808::SetOutcome::HostFailed);
    // The same kind of reply with result 1 does replace the field, which shows that the earlier
    // one was ignored because of its result and not its form.
    EXPECT_TRUE(page.RunGet([](int, std::span<const uint8_t>, Bytes& reply) {
        reply = List({Item(0x81, {0, 45})});
        return 1;
    }));
    EXPECT_EQ(page.Field(1031), "45");
}

}  // namespace
