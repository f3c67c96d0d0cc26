/*
 * Checks CMd5 against known digests, fed whole, in pieces and from a stream, and checks
 * PasswordDigest against one of the same digests.
 */
#include "netcommon/Md5.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace netcommon;

TEST(Md5Test, Rfc1321Suite) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "9098b617171e5464c43a69093fed6963"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases) {
        CMd5 md5;
        md5.Update(std::string_view(text));
        EXPECT_EQ(md5.HexDigest(), digest) << text;
    }
}

TEST(Md5Test, DigestKeepsTheStateAndStreamsAddUp) {
    CMd5 md5;
    md5.Update(std::string_view("message "));
    // Reading the digest must leave the running state as it was: the later update with "digest"
    // has to go on from "message " and reach the table's value for "message digest".
    const std::string first = md5.HexDigest();
    EXPECT_EQ(md5.HexDigest(), first);
    md5.Update(std::string_view("digest"));
    EXPECT_EQ(md5.HexDigest(), "f96b697d7cb7938d525a2f31aaf161d0");

    // 3000 bytes are 46 blocks of 64 with 56 left over, so the padding and the 8-byte length no
    // longer fit and spill into one more block.
    std::istringstream in(std::string(3000, 'q'));
    CMd5 fromStream;
    fromStream.Update(in);
    CMd5 direct;
    direct.Update(std::string(3000, 'q'));
    EXPECT_EQ(fromStream.HexDigest(), direct.HexDigest());
    EXPECT_EQ(PasswordDigest(""), "");
    EXPECT_EQ(PasswordDigest("abc"), "9098b617171e5464c43a69093fed6963");
}
