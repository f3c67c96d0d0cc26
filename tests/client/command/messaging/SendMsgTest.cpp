// The senders of the text command windows: the request each text-settings pair chooses and its room, the
// factory, text-to-speech to several rows and its result lines, and port data to the first known row.

#include "MessagingFixture.h"
#include "command/messaging/SendMsgTTS.h"
#include "command/messaging/SendMsgTranceData.h"
#include "command/messaging/TextRequest.h"
#include "foundation/Language.h"
#include "model/GpsText.h"
#include "platform/CodePage.h"

namespace {

// Each case runs the whole path: the settings pick a request, the request encodes and cuts the
// text, and decoding shows what survives the cut. The byte count is exact, so a cut that comes too
// early fails as well as one that comes too late.
TEST(TextRequestTest, SettingsChooseRequestEncodingAndRoom) {
    // The code page has to be set before anything is encoded, since the byte counts expected for
    // the plain request depend on it.
    platform::SetAnsiCodePage("GBK");
    const QString ascii300(300, QLatin1Char('a'));
    const QString ascii2000(2000, QLatin1Char('a'));
    const QString han128(128, QChar(0x4E2D));  // 2 bytes each in GBK, 3 in UTF-8
    struct Case {
        uint8_t textMode, longText;
        TextRequest request;
        QString text;
        size_t bytes;
    };
    // The Chinese rows tell the encodings apart. 128 characters make 256 bytes in GBK, and the
    // plain request keeps 254, which is 127 whole characters. In UTF-8 they make 384 bytes, and
    // 255 are kept, which is 85 whole characters. Mode 0 stays plain whatever the long-text value
    // is, mode 2 takes the largest request without it, and for mode 1 any nonzero value such as
    // 0x80 counts as set.
    const Case cases[] = {
        {0, 0, TextRequest::Plain, ascii300, 254},  {0, 1, TextRequest::Plain, ascii300, 254},
        {0, 0, TextRequest::Plain, han128, 254},    {1, 0, TextRequest::Ex, ascii300, 255},
        {1, 0, TextRequest::Ex, han128, 255},       {1, 1, TextRequest::MoreEx, ascii2000, 1024},
        {2, 0, TextRequest::MoreEx, ascii300, 300}, {1, 0x80, TextRequest::MoreEx, ascii300, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.textMode) << "/" << int(c.longText) << " " << c.text.size());
        EXPECT_EQ(ChooseTextRequest(c.textMode, c.longText), c.request);
        const std::string bytes = EncodeTextRequest(c.request, c.text);
        EXPECT_EQ(bytes.size(), c.bytes);
        // Cut at a character boundary: the bytes read back as a prefix of the text.
        const QString back = DecodeTextRequest(c.request, bytes);
        EXPECT_TRUE(c.text.startsWith(back));
        EXPECT_FALSE(back.contains(QChar::ReplacementCharacter));
    }
}

using SendMsgTest = MessagingTest;

TEST_F(SendMsgTest, FactoryKinds) {
    // A kind with no sender gives a null pointer rather than a default object, so callers have to
    // test the result.
    for (const int kind : {0, 2, 0x11, 0x1001}) EXPECT_EQ(CreateSendMsg(kind), nullptr) << kind;
    EXPECT_NE(dynamic_cast<CSendMsgTTS*>(CreateSendMsg(SEND_KIND_TTS).get()), nullptr);
    EXPECT_NE(dynamic_cast<CSendMsgTranceData*>(CreateSendMsg(SEND_KIND_TRANCEDATA).get()), nullptr);
    // These two kinds do have a sender, but its Send reaches no library call. FormatResult still
    // takes over the message it is given and releases it, although it returns no text.
    for (const int kind : {SEND_KIND_CMD, SEND_KIND_SMS}) {
        auto sender = CreateSendMsg(kind);
        ASSERT_NE(sender, nullptr);
        lib.releasedMsgs.clear();
        sender->SetText(QStringLiteral("hello"));
        sender->Send({DeviceId("D1")});
        CmdResultMsg* msg = lib.MakeResult(2, "D1", "hello");
        EXPECT_EQ(sender->FormatResult(0, msg), QString());
        EXPECT_EQ(lib.releasedMsgs, std::vector<CmdResultMsg*>{msg});
    }
    // Checked after the loop, so it covers the Send calls of both kinds.
    EXPECT_TRUE(lib.requests.empty());
}

TEST_F(SendMsgTest, SpeechGoesToKnownRowsInOrderWithTheChosenRequest) {
    struct Case {
        uint8_t textMode, longText;
        const char* call;
    };
    for (const Case& c : {Case{0, 0, "text"}, Case{1, 0, "textEx"}, Case{1, 1, "textMoreEx"}}) {
        SetTextMode(c.textMode, c.longText);
        // The recorded requests outlive a round and would otherwise add to the count of the next
        // one.
        lib.requests.clear();
        auto sender = CreateSendMsg(SEND_KIND_TTS);
        sender->SetText(QStringLiteral("hi"));
        // 99999 is no known row. It is skipped without ending the loop, and the others go out in
        // the order given, D2 before D1, not in fleet order.
        sender->Send({DeviceId("D2"), 99999, DeviceId("D1")});
        ASSERT_EQ(lib.requests.size(), 2u);
        EXPECT_EQ(lib.requests[0].idno, "D2");
        EXPECT_EQ(lib.requests[1].idno, "D1");
        for (const auto& request : lib.requests) {
            EXPECT_EQ(request.call, c.call);
            EXPECT_EQ(request.bytes, "hi");
            // The sender passes itself as the user pointer, which is how a result that arrives
            // later is matched to the object that asked for it.
            EXPECT_EQ(request.user, sender.get());
        }
    }
}

TEST_F(SendMsgTest, SpeechResultLines) {
    auto sender = CreateSendMsg(SEND_KIND_TTS);
    const QString failed = CLanguage::Text(39717);
    // A line is built from the vehicle's name, the text sent in brackets, and the failure text.
    EXPECT_EQ(sender->FormatResult(0, lib.MakeResult(2, "D1", "hi")), QStringLiteral("Truck 01:(hi)") + failed);
    EXPECT_EQ(sender->FormatResult(0, lib.MakeResult(0, "D1", "hi")), QString());
    EXPECT_EQ(sender->FormatResult(0, lib.MakeResult(2, "NOPE", "hi")), QString());
    EXPECT_EQ(sender->FormatResult(0, nullptr), QString());
    // Four calls but three releases: the null message has nothing to release, while the success
    // and the unknown device are released although they give no line.
    EXPECT_EQ(lib.releasedMsgs.size(), 3u);

    // A Chinese text sent as GBK reads back in the same code page.
    const std::string gbk = platform::Utf16ToAnsi(u"你好");
    // Code 22 ends in the same failure text as code 2, so the line does not tell one failure from
    // another.
    EXPECT_EQ(sender->FormatResult(0, lib.MakeResult(22, "D1", gbk.c_str())),
              QStringLiteral("Truck 01:(你好)") + failed);
}

TEST_F(SendMsgTest, PortDataGoesToTheFirstKnownRowAndHoldsOneHandle) {
    struct Case {
        int chars;
        size_t sent;
    };
    // 300 characters are cut to 256 bytes, while 10 go out as 10, with no padding up to the limit.
    for (const Case& c : {Case{300, 256}, Case{10, 10}}) {
        lib.requests.clear();
        lib.releasedHandles.clear();
        auto sender = CreateSendMsg(SEND_KIND_TRANCEDATA);
        sender->SetText(QString(c.chars, QLatin1Char('x')));
        // The unknown row is passed over, D2 takes the data, and the known rows after it get
        // nothing.
        sender->Send({99999, DeviceId("D2"), DeviceId("D1"), DeviceId("D4")});
        ASSERT_EQ(lib.requests.size(), 1u);
        EXPECT_EQ(lib.requests[0].call, "port");
        EXPECT_EQ(lib.requests[0].idno, "D2");
        EXPECT_EQ(lib.requests[0].bytes.size(), c.sent);
        // The handle is held from the send until its result is formatted.
        EXPECT_TRUE(sender->HoldsCommand());

        // A failure gives its result text and gives the handle back.
        EXPECT_EQ(sender->FormatResult(0, lib.MakeResult(101)), model::GetResultCodeText(101));
        EXPECT_FALSE(sender->HoldsCommand());
        EXPECT_EQ(lib.releasedHandles.size(), 1u);
    }
    // Success says nothing; a sender deleted while it holds a handle gives it back.
    auto sender = CreateSendMsg(SEND_KIND_TRANCEDATA);
    sender->SetText(QStringLiteral("abc"));
    sender->Send({DeviceId("D1")});
    EXPECT_EQ(sender->FormatResult(0, lib.MakeResult(0)), QString());
    // A second send after the finished first one makes the sender hold a handle again, so that the
    // deletion below has something to give back.
    sender->Send({DeviceId("D1")});
    // Cleared after the last send, so that the one release counted below can only come from the
    // destructor.
    lib.releasedHandles.clear();
    sender.reset();
    EXPECT_EQ(lib.releasedHandles.size(), 1u);
}

TEST_F(SendMsgTest, ResultWithoutWindowIsReleasedByTheCallback) {
    auto sender = CreateSendMsg(SEND_KIND_TTS);
    CmdResultMsg* msg = lib.MakeResult(0, "D1", "hi");
    // The sender has no window to pass the result on to, so the callback itself is the last owner
    // of the message and must release it.
    CSendMsg::OnSendMsgResult(msg, sender.get());
    EXPECT_EQ(lib.releasedMsgs, std::vector<CmdResultMsg*>{msg});
}

}  // namespace
