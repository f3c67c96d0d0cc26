// Request texts, the attribute readers and the GET/SET exchanges, against a fake host that answers with a
// fixed reply and records the request.

#include <gtest/gtest.h>

#include <vector>

#include "config/ParamText.h"
#include "config/PluginState.h"
#include "foundation/StringUtil.h"

namespace {

using config::DigitsToInt;
using config::GetIntAttr;
using config::GetStrAttr;

// Runs the request formatting, the attribute readers and the RunGet/RunSet exchanges without a
// real host. The tests for layout and readers call pure functions, while the fixture tests go
// through the callback in config::State(). That callback is a plain function pointer, so it finds
// the fixture's host through g_host. A test sets the reply and result first, runs an exchange,
// then looks at the recorded request and tips. State, handler and g_host are global, so SetUp and
// TearDown must stay paired.
struct FakeHost {
    int result = 1;
    QByteArray reply;
    QByteArray lastRequest;
    std::vector<uint32_t> tips;
};
// Non-null only between SetUp and TearDown; Answer dereferences it without a check, so no exchange
// may run outside a fixture test.
FakeHost* g_host = nullptr;

int Answer(int type, ParamBuf* request, ParamBuf* reply, void*) {
    EXPECT_EQ(type, 0);
    g_host->lastRequest = QByteArray(request->szParam, request->nLength);
    // The copy stops at 1024 bytes and nLength carries the shortened count. No terminator is
    // written, so the length alone marks the end of the reply.
    const auto n = std::min<qsizetype>(g_host->reply.size(), 1024);
    std::memcpy(reply->szParam, g_host->reply.constData(), static_cast<size_t>(n));
    reply->nLength = static_cast<int>(n);
    // The result is independent of the reply: the bytes are filled in even when a test makes the
    // host report failure.
    return g_host->result;
}

class ParamTextTest : public testing::Test {
protected:
    void SetUp() override {
        config::ResetState();
        g_host = &m_host;
        config::State().param = &Answer;
        // The handler captures this, so it must be removed before the fixture is destroyed;
        // TearDown does that first.
        config::SetMsgTipHandler([this](uint32_t id, int) {
            m_host.tips.push_back(id);
            return 1;
        });
    }
    void TearDown() override {
        config::SetMsgTipHandler(nullptr);
        config::ResetState();
        g_host = nullptr;
    }
    FakeHost m_host;
};

TEST(ParamTextLayout, FixedRequestsAreByteExact) {
    EXPECT_EQ(std::strlen(config::kInitParamGet), 84u);
    EXPECT_EQ(std::strlen(config::kSystemGet), 187u);
    EXPECT_EQ(std::strlen(config::kTimeoutGet), 73u);
    const std::string vehicle = config::kVehicleGet;
    // The last 14 characters are the closing bracket, the 12-character end tag and one trailing
    // blank, which is part of the request.
    EXPECT_EQ(vehicle.substr(vehicle.size() - 14), "></Parameter> ");
    // The blank before the equals sign belongs to the exact text, so tidying the constant would
    // break this check.
    EXPECT_NE(std::string(config::kNet3G4GGet).find("Password =\"?\""), std::string::npos);
    const auto other = config::FormatRequest(config::kNet3G4GOtherGetFormat, {"2"});
    ASSERT_TRUE(other);
    EXPECT_NE(other->indexOf("Other = \"2\""), -1);
}

TEST(ParamTextLayout, SetRequestsTakeValuesInOrderAndCountBytes) {
    const auto timeout = config::FormatRequest(config::kTimeoutSetFormat, {"1", "30"});
    ASSERT_TRUE(timeout);
    EXPECT_EQ(*timeout, "<Parameter><TIMEOUT_SET Action=\"set\" Enable=\"1\" TimeOut=\"30\" ></Parameter>");

    const QString plate = QStringLiteral("粤B12345");
    const auto vehicle = config::FormatRequest(config::kVehicleSetFormat, {"1", "n", plate, "4", "5"});
    ASSERT_TRUE(vehicle);
    const qsizetype formatBytes = static_cast<qsizetype>(std::strlen(config::kVehicleSetFormat));
    // Five two-character placeholders go (10 bytes), four one-character values come in (4), and
    // the plate adds its converted length. The plate is measured after conversion because a
    // Chinese character is one QChar but can take more than one byte.
    EXPECT_EQ(vehicle->size(), formatBytes - 10 + 4 + static_cast<qsizetype>(QStringToAnsi(plate).size()));
    EXPECT_EQ(config::RequestOf(*vehicle).nLength, vehicle->size());

    // Too long after conversion: refused, never cut.
    EXPECT_FALSE(config::FormatRequest(config::kTimeoutSetFormat, {"1", QString(1000, u'车')}));
    // The fixed text with Enable takes 72 bytes, so 900 one-byte digits make a request of 972
    // bytes, which still fits.
    EXPECT_TRUE(config::FormatRequest(config::kTimeoutSetFormat, {"1", QString(900, u'9')}));
}

TEST(ParamTextReaders, DigitsToInt) {
    struct Case {
        const char* chars;
        int value;
    };
    // A character that is no digit counts as the digit 0; it neither ends the number nor drops
    // out. "1a2" runs 1, 10, 102. A minus sign is therefore a leading 0, and "-1" reads as 1.
    for (const Case& c : {Case{"", 0}, Case{"-5", 5}, Case{"1a2", 102}, Case{"30", 30}, Case{"-1", 1}}) {
        EXPECT_EQ(DigitsToInt(c.chars), c.value) << c.chars;
    }
}

TEST(ParamTextReaders, AttributesMatchOnlyWholeNames) {
    // Each attribute sets one trap: IpType stands before Ip, Password and Other have blanks around
    // the equals sign, xResult ends in another key, Essid is empty, Mask has no quotes and Gateway
    // never closes its quote.
    const QByteArray reply =
        "<Parameter><WIFI_GET IpType=\"1\" Ip=\"10.0.0.2\" Password =\"x\" Other = \"2\" xResult=\"9\" "
        "Essid=\"\" Mask=10 Gateway=\"open></Parameter>";
    struct StrCase {
        const char* key;
        bool found;
        const char* value;
    };
    for (const StrCase& c :
         {StrCase{"Ip", true, "10.0.0.2"}, StrCase{"IpType", true, "1"}, StrCase{"Password", true, "x"},
          StrCase{"Essid", false, ""}, StrCase{"Mask", false, ""}, StrCase{"Gateway", false, ""},
          StrCase{"Enable", false, ""}, StrCase{"Parameter", false, ""}}) {
        // A preset value shows that a failed read leaves the output alone, so callers keep their
        // default.
        QString value = QStringLiteral("kept");
        EXPECT_EQ(GetStrAttr(reply, c.key, &value), c.found) << c.key;
        EXPECT_EQ(value, c.found ? QString::fromUtf8(c.value) : QStringLiteral("kept")) << c.key;
    }
    int number = -7;
    // The key is written with its equals sign, yet it still matches Other = "2", where a blank
    // stands between the name and the sign.
    EXPECT_TRUE(GetIntAttr(reply, "Other=", &number));
    EXPECT_EQ(number, 2);
    number = -7;
    // Only xResult is in the reply. Matching a name's tail would return 9 here.
    EXPECT_FALSE(GetIntAttr(reply, "Result=", &number));
    EXPECT_EQ(number, -7);
    EXPECT_FALSE(GetIntAttr("", "Result=", &number));
    // A name at the very start of the text counts as whole although nothing precedes it.
    EXPECT_TRUE(GetIntAttr("Result=\"1\"", "Result=", &number));
    EXPECT_EQ(number, 1);

    // 8-bit replies in the code page.
    QString name;
    const std::string gbk = QStringToAnsi(QStringLiteral("粤B"));
    EXPECT_TRUE(GetStrAttr(QByteArray("<a VehicleNumber=\"") + gbk.c_str() + "\"", "VehicleNumber", &name));
    EXPECT_EQ(name, QStringLiteral("粤B"));
}

TEST_F(ParamTextTest, SetSucceedsOnlyOnNonZeroResult) {
    struct Case {
        const char* reply;
        bool ok;
    };
    // The host returns 1 in these cases, so the Result attribute alone decides. Zero, an empty
    // value, a missing attribute and an empty reply all fail; -1 passes because it is not zero.
    for (const Case& c :
         {Case{"<R Result=\"1\" >", true}, Case{"<R Result=\"-1\" >", true}, Case{"<R Result=\"0\" >", false},
          Case{"<R Result=\"\" >", false}, Case{"<R Other=\"1\" >", false}, Case{"", false}}) {
        m_host.tips.clear();
        m_host.reply = c.reply;
        EXPECT_EQ(config::RunSet("req"), c.ok) << c.reply;
        // The braces build a list holding the single id 12051, so a failure must show exactly one
        // tip, and a success none.
        EXPECT_EQ(m_host.tips, c.ok ? std::vector<uint32_t>{} : std::vector<uint32_t>{12051}) << c.reply;
        EXPECT_EQ(m_host.lastRequest, "req");
    }
    // A failed callback: the host has told the operator already.
    m_host.tips.clear();
    m_host.result = 0;
    EXPECT_FALSE(config::RunSet("req"));
    EXPECT_TRUE(m_host.tips.empty());
    // So does a missing one.
    config::State().param = nullptr;
    EXPECT_FALSE(config::RunSet("req"));
    EXPECT_TRUE(m_host.tips.empty());
}

TEST_F(ParamTextTest, GetShowsIncompleteAnswersOnly) {
    m_host.reply = "<P Standard=\"1\" >";
    int standard = -1;
    // The parser's return value is RunGet's verdict on the reply: false means that a needed
    // attribute was missing.
    const auto parse = [&standard](const QByteArray& reply) { return GetIntAttr(reply, "Standard=", &standard); };
    EXPECT_TRUE(config::RunGet(config::kInitParamGet, parse));
    EXPECT_EQ(standard, 1);
    EXPECT_EQ(m_host.lastRequest, config::kInitParamGet);

    m_host.reply = "<P >";
    EXPECT_FALSE(config::RunGet(config::kInitParamGet, parse));
    // The host answered but Standard was absent, so one tip, 12049, appears. When the callback
    // itself returns 0, as below, no tip is added.
    EXPECT_EQ(m_host.tips, std::vector<uint32_t>{12049});

    m_host.tips.clear();
    m_host.result = 0;
    EXPECT_FALSE(config::RunGet(config::kInitParamGet, parse));
    EXPECT_TRUE(m_host.tips.empty());
}

}  // namespace
