// The RTSP session's text helpers and its stream key.

#include <gtest/gtest.h>

#include <string>

#include "RtspText.h"
#include "SessRTSP.h"

namespace {

using namespace streamora;

std::string B64(const std::string& s) {
    return Base64Encode(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(RtspText, Base64OfTheStandardVectorsAndBack) {
    // The lengths run through all three remainders by 3, hence two, one or no padding signs. The
    // last pair has bytes above 0x7F, which go wrong if they are sign-extended, and needs the
    // digit '/'.
    const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {"\xff\xfe", "//4="}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(B64(plain), encoded);
        const auto back = Base64Decode(encoded);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(std::string(back->begin(), back->end()), plain);
    }
    // A null pointer gives an empty text even with a length beside it.
    EXPECT_EQ(Base64Encode(nullptr, 3), "");
    // A character outside the alphabet fails the whole decode; the good part in front of it is not
    // returned.
    EXPECT_FALSE(Base64Decode("Zm9v!").has_value());
}

TEST(RtspText, HeadersEndAndValues) {
    const std::string response =
        "RTSP/1.0 200 OK\r\nCSeq: 7\r\nsession:\t  ABC;timeout=60\r\nContent-Length: 3\r\n\r\nv=0";
    // The result is the offset of the first body byte, here the three of "v=0" from the end; 0
    // means that the blank line has not come yet.
    EXPECT_EQ(FindHeadersEnd(response), response.size() - 3);
    EXPECT_EQ(FindHeadersEnd("RTSP/1.0 200 OK\r\nCSeq: 7\r\n"), 0u);
    // Names match in either case, and the blanks and the tab in front of a value are cut off.
    EXPECT_EQ(FindHeaderValue(response, "cseq").value(), "7");
    EXPECT_EQ(FindHeaderValue(response, "Session").value(), "ABC;timeout=60");
    EXPECT_FALSE(FindHeaderValue(response, "Sess").has_value());  // a prefix of a name is not the name
    EXPECT_FALSE(FindHeaderValue(response, "v=0").has_value());   // the body is not searched
    EXPECT_EQ(ParseStatusLine(response).value(), 200);
    EXPECT_EQ(ParseStatusLine("RTSP/1.0 454 Session Not Found\r\n\r\n").value(), 454);
    EXPECT_FALSE(ParseStatusLine("HTTP/1.0 200 OK\r\n\r\n").has_value());
    // A status code needs three digits.
    EXPECT_FALSE(ParseStatusLine("RTSP/1.0 20\r\n\r\n").has_value());
}

TEST(RtspText, StreamKeyOfDeviceChannelAndStreamType) {
    EXPECT_EQ(CSessRTSP::MakeStreamKey("S", "D1", 2, 1, 0), "S,3,D1,2,1,0,0");
    // 0x1FF keeps its low byte 0xFF, which is -1 when signed; 5 is written as 1.
    EXPECT_EQ(CSessRTSP::MakeStreamKey("S", "D1", 2, 0x1FF, 5), "S,3,D1,2,-1,1,0");  // low byte, signed; flag
}

}  // namespace
