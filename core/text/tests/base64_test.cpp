#include "core/text/base64.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(Base64, DecodedLength) {
    const struct {
        const char* text;
        int length;
    } cases[] = {
        {"QUJD", 3},  {"QUI=", 2},  {"QQ==", 1},  {"QQ", -1},  {"", 0},
        {"QUJDQUJD", 6}, {"QUJD\r\nQUI=", 5}, {"\tQU\nJD\n", 3},  // tabs and line breaks are skipped
        {"QQ=", 1},                 // padding in the third place ends the count
        {"QQ==garbage!", 1},        // nothing after the padding is looked at
        {"QUI=QUJD", 2},
        {"QUJ", -1},  {"QUJDQ", -1},   // the text ends inside a group
        {"=QUJ", -1}, {"Q=JD", -1},   // padding in the first or second place
        {"QU JD", -1}, {"QU*D", -1}, {"QUJD!", -1}, {"QUJ\xC3", -1},
        {"ab+/", 3},  {"ab-_", -1},   // the standard alphabet, not the URL one
    };
    for (const auto& c : cases) EXPECT_EQ(Base64DecodedLength(c.text), c.length) << '"' << c.text << '"';
    EXPECT_EQ(Base64DecodedLength(nullptr), -1);
}

TEST(Base64, DecodeStopsAtTheBufferAndAtBadGroups) {
    uint8_t buffer[8];
    const struct {
        const char* text;
        int length;
        int written;
        const char* bytes;
    } cases[] = {
        {"QUJD", 3, 3, "ABC"},
        {"QUJD", 2, 2, "AB"},         // never beyond the buffer
        {"QUJDREVG", 4, 4, "ABCD"},
        {"QUI=", 8, 2, "AB"},
        {"QQ==QUJD", 8, 1, "A"},      // padding ends decoding
        {"QUJD\r\nREVG", 8, 6, "ABCDEF"},
        {"QUJDR*VG", 8, 3, "ABC"},    // the bad group writes nothing
        {"QUJDRE", 8, 3, "ABC"},      // nor does a group the text ends inside
        {"", 8, 0, ""},
    };
    for (const auto& c : cases) {
        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(DecodeBase64(c.text, buffer, c.length), c.written) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(c.written)), c.bytes);
        EXPECT_EQ(buffer[c.written], 0xEE) << c.text;
    }
    EXPECT_EQ(DecodeBase64("QUJD", nullptr, 3), -1);
    EXPECT_EQ(DecodeBase64("QUJD", buffer, 0), -1);
    EXPECT_EQ(DecodeBase64(nullptr, buffer, 3), -1);
}

TEST(Base64, RoundTripsEveryLengthAndByte) {
    EXPECT_EQ(EncodeBase64("ABC", 3), "QUJD");
    EXPECT_EQ(EncodeBase64("AB", 2), "QUI=");
    EXPECT_EQ(EncodeBase64("A", 1), "QQ==");
    EXPECT_EQ(EncodeBase64("", 0), "");
    EXPECT_EQ(EncodeBase64(nullptr, 5), "");
    for (size_t size = 0; size < 70; ++size) {
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(255 - i * 37);
        const std::string text = EncodeBase64(data.data(), data.size());
        ASSERT_EQ(Base64DecodedLength(text.c_str()), static_cast<int>(size));
        std::vector<uint8_t> back(size + 1, 0xEE);
        ASSERT_EQ(DecodeBase64(text.c_str(), back.data(), static_cast<int>(back.size())), static_cast<int>(size));
        back.pop_back();
        ASSERT_EQ(back, data) << size;
    }
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    const std::string text = EncodeBase64(all.data(), all.size());
    std::vector<uint8_t> back(256);
    EXPECT_EQ(DecodeBase64(text.c_str(), back.data(), 256), 256);
    EXPECT_EQ(back, all);
}

}  // namespace
