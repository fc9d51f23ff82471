/*
 * Tests how CQZIniFile keeps byte blocks as hexadecimal text. Up to 500 bytes go under the plain
 * key; longer blocks are split into pieces of 1000 digits under key_0, key_1 and so on, with no
 * plain key. The tests look at the saved file for this layout and at GetBlob for the bytes, both
 * in the same copy and after a new Open. Rewriting, short buffers, defaults, malformed digits and
 * a file that can't be opened as one are covered as well.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/ini_file.h"
#include "core/config/tests/ini_file_test_support.h"
#include "platform/config/profile.h"

namespace {

using ini_test::TempFolder;

// The seed shifts the whole sequence, so patterns with seeds 1 and 99 differ at every position.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>(i * 7 + seed);
    }
    return v;
}

// Asks for the size with a null buffer, then fetches the bytes; ok, if given, receives the result
// of the last call made.
std::vector<uint8_t> ReadBlob(CQZIniFile& ini, const char* key, bool* ok = nullptr)
{
    DWORD size = 0;
    bool good = ini.GetBlob("Blob", key, nullptr, &size, nullptr, 0);
    std::vector<uint8_t> out(size);
    // An empty vector's data() may be null, which would turn the second call into another size
    // query.
    if (good && size > 0) {
        good = ini.GetBlob("Blob", key, out.data(), &size, nullptr, 0);
    }
    if (ok != nullptr) {
        *ok = good;
    }
    return out;
}

class IniBlob : public ::testing::Test {
protected:
    // Opened here and not in a constructor because a failed ASSERT in SetUp keeps the test body
    // from running.
    void SetUp() override { ASSERT_TRUE(ini.Open(path.c_str())); }
    // The keys as they are in the file after a save.
    std::string FileValue(const std::string& key)
    {
        ini.Save();  // false when nothing changed since the last save
        // The marker tells a missing key from an empty value, which is what a block of zero bytes
        // leaves.
        return plat::ProfileGetString(path, "Blob", key, "<absent>");
    }

    // The order matters: path is built from dir, and ini is destroyed first, while its folder
    // still exists.
    TempFolder dir;
    std::string path = dir.Path("blob.ini");
    CQZIniFile ini;
};

TEST_F(IniBlob, LayoutOfShortAndLongValues)
{
    struct Case {
        size_t bytes;
        std::vector<size_t> pieceDigits;  // empty: one plain key
    };
    // Two digits per byte and 1000 digits per piece: 501 bytes are 1002 digits, so 1000 and 2;
    // 1001 bytes are 2002, so 1000, 1000 and 2.
    const Case cases[] = {
        {0, {}},
        {1, {}},
        {500, {}},
        {501, {1000, 2}},
        {1000, {1000, 1000}},
        {1001, {1000, 1000, 2}},
    };
    for (const Case& c : cases) {
        const std::string key = "v" + std::to_string(c.bytes);
        const std::vector<uint8_t> data = Pattern(c.bytes, 3);
        ASSERT_TRUE(ini.WriteBlob("Blob", key.c_str(), data.data(), static_cast<DWORD>(data.size())));
        if (c.pieceDigits.empty()) {
            EXPECT_EQ(FileValue(key).size(), 2 * c.bytes) << key;
            EXPECT_EQ(FileValue(key + "_0"), "<absent>") << key;
        } else {
            EXPECT_EQ(FileValue(key), "<absent>") << key;
            for (size_t i = 0; i < c.pieceDigits.size(); ++i) {
                EXPECT_EQ(FileValue(key + "_" + std::to_string(i)).size(), c.pieceDigits[i]) << key << " " << i;
            }
            // The number after the last piece must be free, since a reader goes on until a piece
            // is missing.
            EXPECT_EQ(FileValue(key + "_" + std::to_string(c.pieceDigits.size())), "<absent>") << key;
        }
        EXPECT_EQ(ReadBlob(ini, key.c_str()), data) << key;
    }
    // Lower-case digits, a leading zero for small values.
    const uint8_t few[] = {0x0a, 0xff, 0x00};
    ASSERT_TRUE(ini.WriteBlob("Blob", "few", few, 3));
    EXPECT_EQ(FileValue("few"), "0aff00");
}

TEST_F(IniBlob, ARewriteLeavesNothingOfTheOldValue)
{
    struct Case {
        size_t first;
        size_t second;
    };
    // The pairs cross the forms: fewer pieces (3 to 2, 6 to 2), plain to pieces, and pieces to
    // plain, down to the border at 501 and 500.
    for (const Case c : {Case{1200, 600}, Case{300, 1200}, Case{1200, 300}, Case{2600, 501}, Case{501, 500}}) {
        const std::string key = "r" + std::to_string(c.first) + "_" + std::to_string(c.second);
        const std::vector<uint8_t> a = Pattern(c.first, 1);
        const std::vector<uint8_t> b = Pattern(c.second, 99);
        const std::string file = dir.Path("rewrite.ini");
        {
            CQZIniFile w;
            ASSERT_TRUE(w.Open(file.c_str()));
            ASSERT_TRUE(w.WriteBlob("Blob", key.c_str(), a.data(), static_cast<DWORD>(a.size())));
            // Puts the first value on disk, so the rewrite has real keys to remove there and not
            // just in memory.
            ASSERT_TRUE(w.Save());
            ASSERT_TRUE(w.WriteBlob("Blob", key.c_str(), b.data(), static_cast<DWORD>(b.size())));
            EXPECT_EQ(ReadBlob(w, key.c_str()), b) << key;
        }  // the last holder goes: written back, and the next Open reads the file
        CQZIniFile fresh;
        ASSERT_TRUE(fresh.Open(file.c_str()));
        EXPECT_EQ(ReadBlob(fresh, key.c_str()), b) << key;
        // Rounds up to the piece count: 600 bytes give 1099 / 500 = 2, so key_2 must be absent; a
        // plain value gives 0, so key_0 must be.
        const size_t pieces = c.second > 500 ? (c.second + 499) / 500 : 0;
        EXPECT_EQ(plat::ProfileGetString(file, "Blob", key + "_" + std::to_string(pieces), "<absent>"), "<absent>");
        if (pieces > 0) {
            EXPECT_EQ(plat::ProfileGetString(file, "Blob", key, "<absent>"), "<absent>");
        }
    }
}

TEST_F(IniBlob, BufferSizesDefaultsAndMalformedValues)
{
    const std::vector<uint8_t> data = Pattern(10, 5);
    ASSERT_TRUE(ini.WriteBlob("Blob", "ten", data.data(), 10));

    DWORD size = 0;
    ASSERT_TRUE(ini.GetBlob("Blob", "ten", nullptr, &size, nullptr, 0));
    EXPECT_EQ(size, 10u);
    uint8_t small[4] = {};
    // A short buffer is not an error: 4 of the 10 bytes are copied and size says 4.
    size = sizeof small;
    ASSERT_TRUE(ini.GetBlob("Blob", "ten", small, &size, nullptr, 0));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::vector<uint8_t>(small, small + 4), std::vector<uint8_t>(data.begin(), data.begin() + 4));

    const uint8_t def[] = {1, 2, 3};
    uint8_t out[2] = {};
    // The default is cut the same way, three bytes into two.
    size = sizeof out;
    EXPECT_TRUE(ini.GetBlob("Blob", "missing", out, &size, def, sizeof def));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_FALSE(ini.GetBlob("Blob", "missing", out, &size, nullptr, 0));

    bool ok = true;
    // Three digits don't make whole bytes, and "zz" below holds no hexadecimal digits; both fail
    // in place of giving part of a value.
    ASSERT_TRUE(ini.SetString("Blob", "odd", "abc"));
    ReadBlob(ini, "odd", &ok);
    EXPECT_FALSE(ok);
    ASSERT_TRUE(ini.SetString("Blob", "nothex", "zz"));
    ReadBlob(ini, "nothex", &ok);
    EXPECT_FALSE(ok);
    // An odd piece spoils the whole value.
    ASSERT_TRUE(ini.SetString("Blob", "split_0", "00"));
    ASSERT_TRUE(ini.SetString("Blob", "split_1", "0"));
    ReadBlob(ini, "split", &ok);
    EXPECT_FALSE(ok);
    // Gaps end the value: piece 2 is not read without piece 1.
    ASSERT_TRUE(ini.SetString("Blob", "gap_0", "01"));
    ASSERT_TRUE(ini.SetString("Blob", "gap_2", "02"));
    EXPECT_EQ(ReadBlob(ini, "gap", &ok), std::vector<uint8_t>{1});
    EXPECT_TRUE(ok);
    // A null pointer with a length other than zero is refused.
    EXPECT_FALSE(ini.WriteBlob("Blob", "null", nullptr, 3));
}

TEST_F(IniBlob, SubstituteWritesBlocksStraightToTheFile)
{
    TempFolder other;
    // Open still succeeds on such a path, but the object has no copy behind it, so the first write
    // fails for want of a file.
    other.Folder("f.ini");  // a folder in the way: no copy, writes fail
    CQZIniFile sub;
    ASSERT_TRUE(sub.Open(other.Path("f.ini").c_str()));
    const std::vector<uint8_t> data = Pattern(700, 2);
    EXPECT_FALSE(sub.WriteBlob("Blob", "k", data.data(), 700));
    // A blob naming a real file through the file argument goes to its copy.
    ASSERT_TRUE(sub.WriteBlob("Blob", "k", data.data(), 700, path.c_str()));
    // The fixture's ini has the same path open and sees the block without opening it again.
    EXPECT_EQ(ReadBlob(ini, "k"), data);
}

}  // namespace
