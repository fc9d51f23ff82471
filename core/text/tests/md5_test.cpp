/*
 * Checks MD5 hashing against known digests, in one call and in two pieces, and covers the edge
 * cases of hex output and digest comparison. HexOfDigest turns digest bytes back into words and
 * has MD5ToHex print them, so a fault in that conversion fails the digest tests too. The piecewise
 * test calls init, update and final in that order and takes the one-call result for the same
 * message as its reference.
 */
#include "core/text/md5.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// Packs each group of four bytes low byte first, the word order MD5ToHex expects: the bytes d4 1d
// 8c d9 become 0xd98c1dd4, which prints as "d41d8cd9" again.
std::string HexOfDigest(const uint8_t digest[kMD5DigestSize])
{
    uint32_t words[4];
    for (int i = 0; i < 4; ++i) {
        words[i] = static_cast<uint32_t>(digest[i * 4]) | static_cast<uint32_t>(digest[i * 4 + 1]) << 8 |
                   static_cast<uint32_t>(digest[i * 4 + 2]) << 16 |
                   static_cast<uint32_t>(digest[i * 4 + 3]) << 24;
    }
    char hex[33];
    EXPECT_EQ(MD5ToHex(words, hex, sizeof hex), 1);
    return hex;
}

// The test suite of RFC 1321, appendix A.5.
TEST(MD5, ReferenceSuite)
{
    const struct {
        const char* text;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& entry : suite) {
        uint8_t digest[kMD5DigestSize];
        EXPECT_EQ(MD5String(entry.text, digest), 1);
        EXPECT_EQ(HexOfDigest(digest), entry.digest) << '"' << entry.text << '"';
        EXPECT_EQ(MD5HexOf(entry.text), entry.digest);
    }
}

TEST(MD5, PiecewiseUpdatesGiveTheSameDigest)
{
    // Pieces that straddle the 64-byte blocks and the padding boundary at 56.
    const std::string message(200, 'z');
    // Split 0 makes the first update empty, and 199 leaves a single byte for the second.
    for (size_t split : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 199u}) {
        MD5Context context;
        MD5Init(context);
        MD5Update(context, message.data(), split);
        MD5Update(context, message.data() + split, message.size() - split);
        uint8_t digest[kMD5DigestSize];
        MD5Final(digest, context);
        EXPECT_EQ(HexOfDigest(digest), MD5HexOf(message)) << split;
    }
}

TEST(MD5, HexNeedsRoomForTheTerminator)
{
    // These are the state words of the empty message, so the expected text is the first digest of
    // the suite.
    const uint32_t words[4] = {0xd98c1dd4u, 0x04b2008fu, 0x980980e9u, 0x7e42f8ecu};
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(MD5ToHex(words, buffer, 31), 0);
    EXPECT_EQ(MD5ToHex(words, buffer, 32), 0);  // 32 digits leave no room for the terminator
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(MD5ToHex(words, buffer, 33), 1);
    EXPECT_STREQ(buffer, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(buffer[33], '#');  // nothing beyond the terminator
    EXPECT_EQ(MD5ToHex(nullptr, buffer, 33), 0);
    EXPECT_EQ(MD5ToHex(words, nullptr, 33), 0);
}

TEST(MD5, DigestComparison)
{
    uint8_t a[kMD5DigestSize];
    uint8_t b[kMD5DigestSize];
    MD5String("abc", a);
    MD5String("abc", b);
    EXPECT_TRUE(MD5DigestEqual(a, b));
    // One flipped bit in the last byte fails a comparison that stops short of 16 bytes.
    b[15] ^= 1;
    EXPECT_FALSE(MD5DigestEqual(a, b));
    EXPECT_FALSE(MD5DigestEqual(a, nullptr));
    EXPECT_EQ(MD5String(nullptr, a), 0);
}

}  // namespace
