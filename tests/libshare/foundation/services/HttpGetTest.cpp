/*
 * Tests the HTTP GET code at two levels. The fixture sends real requests to a scripted local
 * server, whose answers arrive whole, in pieces, too slowly or broken, and checks the head and
 * body handed back. The plain tests call the parts directly: request text, choice of body mode,
 * completeness, dechunking and buffer growth. The timing settings are shared by the whole program,
 * so the fixture sets them before each test and puts the defaults back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestHttpServer.h"
#include "foundation/HttpGet.h"
#include "foundation/SocketUtil.h"

namespace {

// Uses the stored size rather than the closing NUL, so a NUL inside the data would not shorten the
// text.
std::string Text(const HttpBuffer& buffer) {
    return std::string(buffer.Data(), buffer.Size());
}

class HttpGetTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpGetTiming timing;
        timing.nRecvWaitMs = 10000;  // every case here ends by data or by the server closing
        SetHttpGetTiming(timing);
    }
    void TearDown() override { SetHttpGetTiming(HttpGetTiming{}); }

    // Connects to the server and runs one GET of target.
    bool Get(const std::string& target) {
        // Head and body are fixture members reused by each call, so a test can also see whether
        // anything of an earlier answer is left in them.
        SOCKET s = INVALID_SOCKET;
        EXPECT_EQ(ConnectToHost(&s, "127.0.0.1", server.Port(), 5000), 0);
        const bool ok = HttpGet(s, target.c_str(), "127.0.0.1", head, body);
        CloseSocket(s);
        return ok;
    }

    testhttp::TestHttpServer server;
    HttpBuffer head;
    HttpBuffer body;
};

TEST_F(HttpGetTest, BodiesOfEveryShape) {
    std::string big(70 * 1024, 'x');
    // Every 97th byte gets a changing letter (a at 0, t at 97, m at 194), so that a lost or
    // repeated stretch does not vanish among equal bytes.
    for (size_t i = 0; i < big.size(); i += 97) big[i] = static_cast<char>('a' + i % 26);
    // A head of more than one 256-byte piece, whose blank line is split between pieces.
    testhttp::Answer longHead = testhttp::Ok("0123456789");
    std::string extra;
    // Twenty lines of 54 or 55 bytes add 1090 bytes, which alone takes more than four pieces of
    // 256.
    for (int i = 0; i < 20; ++i) extra += "X-Filler-" + std::to_string(i) + ": " + std::string(40, 'f') + "\r\n";
    longHead.pieces[0].insert(longHead.pieces[0].find("Connection"), extra);
    const std::string fullHead = longHead.pieces[0];
    // The first piece ends after the last header line. The CR LF that makes the blank line comes
    // with the first five body bytes, so the end of the head must be found across two receives and
    // the bytes behind it kept for the body.
    longHead.pieces = {fullHead.substr(0, fullHead.size() - 2), fullHead.substr(fullHead.size() - 2) + "01234",
                       "56789"};
    longHead.nPauseMs = 20;
    testhttp::Answer twoPieces = testhttp::Ok("abcdefghij");
    twoPieces.pieces = {twoPieces.pieces[0] + "abcd", "efghij"};
    twoPieces.nPauseMs = 20;
    // The last chunk holds a blank line as data, which must not be taken for the end of the body.
    testhttp::Answer lateChunks = testhttp::Chunked({"Hello, ", std::string(600, 'w'), "!\r\n\r\n"}, false);
    lateChunks.nPauseMs = 10;

    struct Case {
        const char* target;
        testhttp::Answer answer;
        std::string body;
    };
    const Case cases[] = {
        {"/two", twoPieces, "abcdefghij"},
        {"/longhead", longHead, "0123456789"},
        {"/big", testhttp::Ok(big), big},
        {"/chunked-one", testhttp::Chunked({"Hello, ", "chunks"}, true), "Hello, chunks"},
        {"/chunked-late", lateChunks, "Hello, " + std::string(600, 'w') + "!\r\n\r\n"},
        {"/empty", testhttp::Ok(""), ""},
    };
    for (const Case& c : cases) {
        server.Set(c.target, c.answer);
        ASSERT_TRUE(Get(c.target)) << c.target;
        EXPECT_EQ(Text(body), c.body) << c.target;
        EXPECT_EQ(body.Data()[body.Size()], '\0');
        EXPECT_EQ(Text(head).substr(0, 15), "HTTP/1.1 200 OK") << c.target;
        EXPECT_TRUE(EndsWithBlankLine(head)) << c.target;
    }
    EXPECT_EQ(Text(head).find("X-Filler"), std::string::npos);  // the last case has a short head
}

TEST_F(HttpGetTest, FailuresHandOutNothing) {
    testhttp::Answer badChunk = testhttp::Chunked({"abc"}, true);
    // The size now claims nine bytes: abc, CR LF, 0, CR LF and one more CR. The next two bytes are
    // LF and z, not the CR LF that must close a chunk.
    badChunk.pieces[0].replace(badChunk.pieces[0].find("3\r\nabc"), 6, "9\r\nabc\r\n0\r\n\r\nzz");
    const testhttp::Answer cases[] = {
        testhttp::CutOff(100, "only part"),                       // the connection ends early
        testhttp::CutOff(HttpBuffer::kMaxBytes + 1, "too long"),  // above the cap
        badChunk,                                                 // a chunk whose end is not CR LF
        testhttp::Answer{{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nno length"}, 0, false},  // never complete
        testhttp::Answer{{"HTTP/1.1 200 OK\r\n"}, 0, false},                                    // no blank line
    };
    int i = 0;
    for (const testhttp::Answer& answer : cases) {
        const std::string target = "/fail" + std::to_string(i++);
        server.Set(target, answer);
        EXPECT_FALSE(Get(target)) << target;
        EXPECT_EQ(head.Size(), 0u) << target;
        EXPECT_EQ(body.Size(), 0u) << target;
    }
}

TEST_F(HttpGetTest, ManyTinyChunksAreDecodedAsTheyArrive) {
    // 2.4 MB of coding for 400,000 bytes of data: the cap applies to the data.
    constexpr size_t kChunks = 400000;
    std::vector<std::string> chunks(kChunks);
    std::string expected(kChunks, '\0');
    // Assigning a char to a string makes it one character long, so every chunk carries one byte
    // and takes six when coded: the size digit, CR LF, the byte, CR LF.
    for (size_t i = 0; i < kChunks; ++i) chunks[i] = expected[i] = static_cast<char>('a' + i % 26);
    server.Set("/tiny", testhttp::Chunked(chunks, true));
    ASSERT_TRUE(Get("/tiny"));
    EXPECT_EQ(Text(body), expected);
}

TEST_F(HttpGetTest, ATricklingAnswerEndsAtTheRequestDeadline) {
    // Starts from the fixture's timing, so the receive wait stays at 10 seconds and only the limit
    // for the whole request drops to 300 ms.
    HttpGetTiming timing = GetHttpGetTiming();
    timing.nRequestMs = 300;
    SetHttpGetTiming(timing);
    // Every piece comes well within the receive wait, but each answer takes 4 s in all.
    testhttp::Answer byLength = testhttp::CutOff(40, "");
    byLength.pieces.resize(1);
    // The forty bytes match the announced length, so the answer would be complete if it were given
    // the time; only the deadline can make it fail.
    byLength.pieces.insert(byLength.pieces.end(), 40, "x");
    const std::pair<const char*, testhttp::Answer> cases[] = {
        {"/trickle-length", byLength},
        {"/trickle-chunked", testhttp::Chunked(std::vector<std::string>(40, "x"), false)},
    };
    for (const auto& [target, scripted] : cases) {
        testhttp::Answer answer = scripted;
        answer.nPauseMs = 100;
        server.Set(target, answer);
        EXPECT_FALSE(Get(target)) << target;
        EXPECT_EQ(body.Size(), 0u);
    }
}

TEST(HttpGetTextTest, RequestTextRefusesWhatWouldChangeTheRequest) {
    char buffer[kHttpRequestBytes];
    EXPECT_GT(FormatHttpGetRequest(buffer, "/a/b?c=1", "example.org"), 0);
    EXPECT_STREQ(buffer, "GET /a/b?c=1 HTTP/1.1\r\nHost: example.org\r\nConnection: keep-alive\r\n\r\n");
    const std::string longPath = "/" + std::string(2100, 'p');
    // A space would end the path early in the request line, and a line break would start a header
    // of the caller's making. An empty path, a null host and an overlong path are refused as well,
    // the last one whole rather than cut short.
    for (auto [path, host] : {std::pair<const char*, const char*>{"/a\r\nX: 1", "h"},
                              {"/a b", "h"},
                              {"/a", "h\nX"},
                              {"", "h"},
                              {"/a", nullptr},
                              {longPath.c_str(), "h"}}) {
        EXPECT_EQ(FormatHttpGetRequest(buffer, path, host), -1) << path;
        // A refusal also empties the buffer, so the valid request written above does not remain in
        // it.
        EXPECT_STREQ(buffer, "");
    }
}

TEST(HttpGetTextTest, BodyModeCompletenessAndDechunking) {
    HttpBuffer head;
    size_t length = 0;
    // Both headers are present: chunked coding wins over the length.
    const char chunkedHead[] = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n";
    head.Append(chunkedHead, strlen(chunkedHead));
    EXPECT_EQ(GetHttpBodyMode(head, &length), kHttpBodyChunked);
    // Append adds to what is there, so without clearing, the chunked header would still decide the
    // next check.
    head.Clear();
    const char lengthHead[] = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n";
    head.Append(lengthHead, strlen(lengthHead));
    EXPECT_EQ(GetHttpBodyMode(head, &length), kHttpBodyLength);
    EXPECT_EQ(length, 10u);
    head.Clear();
    const char lowerHead[] = "HTTP/1.1 200 OK\r\ncontent-length: 10\r\n\r\n";
    head.Append(lowerHead, strlen(lowerHead));
    EXPECT_EQ(GetHttpBodyMode(head, &length), kHttpBodyNone);  // case-sensitive, as the servers write it

    HttpBuffer body;
    body.Append("12345", 5);
    EXPECT_FALSE(IsHttpBodyComplete(body, 5, 10, kHttpBodyLength));
    body.Append("67890", 5);
    EXPECT_TRUE(IsHttpBodyComplete(body, 10, 10, kHttpBodyLength));
    EXPECT_TRUE(IsHttpBodyComplete(body, 0, 0, 1));
    // Without a known mode, even matching counts do not complete a body. This is why the answer
    // without a length fails in the fixture's tests.
    EXPECT_FALSE(IsHttpBodyComplete(body, 10, 10, kHttpBodyNone));

    struct Case {
        std::string coded;
        bool ok;
        std::string plain;
    };
    // In the first case 3 takes abc, the extension after 2 is skipped, 2 takes de, and the size 0
    // ends the body. Trailer lines after the 0 are not part of the result.
    const Case cases[] = {
        {"3\r\nabc\r\n2;ext=1\r\nde\r\n0\r\n\r\n", true, "abcde"},
        {"3\r\nabc\r\n0\r\nTrailer: x\r\n\r\n", true, "abc"},
        {"5\r\nab", false, ""},                       // chunk beyond the received data
        {"ffffffffffffffffff\r\nab\r\n", false, ""},  // size overflows
        {"zz\r\nab\r\n0\r\n\r\n", false, ""},         // no size
        {"3\r\nabcXY0\r\n\r\n", false, ""},           // chunk not closed by CR LF
        {"3\r\nabc\r\n0\r\n", true, "abc"},           // terminator read, its blank line still missing
        {"3;a\nb\r\nabc\r\n0\r\n\r\n", true, "abc"},  // a lone LF inside an extension
        {"", false, ""},
    };
    for (const Case& c : cases) {
        HttpBuffer coded;
        coded.Append(c.coded.data(), c.coded.size());
        EXPECT_EQ(DechunkHttpBody(coded), c.ok) << c.coded;
        // Decoding works in place, and what the buffer holds after a failure is left unchecked.
        if (c.ok) {
            EXPECT_EQ(Text(coded), c.plain);
        }
    }
}

TEST(HttpGetTextTest, BufferGrowthAndCap) {
    HttpBuffer buffer;
    EXPECT_TRUE(buffer.Append("abcdefg", 7));
    EXPECT_EQ(buffer.Capacity(), 4u + 10240u);  // (0 + 7) down to a multiple of 4, plus 10,240
    EXPECT_EQ(buffer.Data()[7], '\0');
    // Together with the seven bytes above this reaches the cap exactly, which is still accepted.
    // The closing NUL comes on top, so the storage must be larger than the cap.
    std::string big(HttpBuffer::kMaxBytes - 7, 'b');
    EXPECT_TRUE(buffer.Append(big.data(), big.size()));
    EXPECT_EQ(buffer.Size(), HttpBuffer::kMaxBytes);
    EXPECT_EQ(buffer.Data()[buffer.Size()], '\0');
    // One byte over the cap is refused, and the size stays as it was.
    EXPECT_FALSE(buffer.Append("x", 1));
    EXPECT_EQ(buffer.Size(), HttpBuffer::kMaxBytes);
}

}  // namespace
