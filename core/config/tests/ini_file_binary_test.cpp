/*
 * Tests storing a block of bytes as Base64 text under an INI key and reading it back through
 * WriteIniBinary and ReadIniBinary. The fixture registers its own configuration manager, so the
 * program's own INI file lies in the temporary environment. Reading goes in two calls, one with a
 * null buffer for the size and one for the bytes, and results are compared as HRESULT codes.
 */
#include "core/config/ini_file_binary.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/tests/config_manager_test_support.h"

namespace {

class IniBinary : public config_test::ConfigEnvironment {
protected:
    // The base class has already set up the environment when the factory is registered.
    IniBinary() { SetConfigManFactory(&factory); }
    // Runs before the member factory is destroyed, so the registered pointer doesn't outlive its
    // object.
    ~IniBinary() override { SetConfigManFactory(nullptr); }

    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
};

// Gives 255, 252, 249 and so on; past i = 85 the subtraction wraps and the cast keeps the low
// byte, so i = 86 gives 253.
std::vector<uint8_t> PatternBytes(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>(255 - i * 3);
    }
    return v;
}

TEST_F(IniBinary, ValuesReadBackExactlyWhatWasWrittenLast)
{
    const std::string file = dir.Path("export.ini");
    // Sizes 1, 2 and 3 cover the three Base64 paddings; 4000 bytes become 1334 groups of four,
    // 5336 characters.
    for (size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{100}, size_t{4000}}) {
        // The first value is seven bytes longer under the same key, so a leftover tail would show
        // in the size or the bytes.
        const std::vector<uint8_t> first = PatternBytes(n + 7);
        const std::vector<uint8_t> data = PatternBytes(n);
        ASSERT_EQ(WriteIniBinary(file.c_str(), "Export", "Settings", first.data(), static_cast<int>(first.size())),
                  S_OK);
        ASSERT_EQ(WriteIniBinary(file.c_str(), "Export", "Settings", data.data(), static_cast<int>(n)), S_OK);
        int size = static_cast<int>(n);
        ASSERT_EQ(ReadIniBinary(file.c_str(), "Export", "Settings", nullptr, &size), S_OK) << n;
        EXPECT_EQ(size, static_cast<int>(n));
        std::vector<uint8_t> back(n);
        ASSERT_EQ(ReadIniBinary(file.c_str(), "Export", "Settings", back.data(), &size), S_OK) << n;
        EXPECT_EQ(back, data) << n;
    }
    // Written on disk at once, as Base64 text.
    EXPECT_EQ(plat::ProfileGetString(file, "Export", "Settings", "").size(), 4 * ((4000 + 2) / 3));
}

TEST_F(IniBinary, TheProgramsOwnFileGoesThroughItsCopy)
{
    CQZIniFilePtr own = factory.manager.GetUserIni();
    const std::string path = factory.manager.GetUserIniPath();
    const std::vector<uint8_t> data = PatternBytes(10);
    ASSERT_EQ(WriteIniBinary(path.c_str(), "Export", "Last", data.data(), 10), S_OK);
    // Seen through the held copy without a save. Ten bytes are three full groups and one byte
    // over, hence the two "=".
    EXPECT_EQ(own->GetStringText("Export", "Last", ""), "//z59vPw7ern5A==");
    std::vector<uint8_t> back(10);
    int size = 10;
    ASSERT_EQ(ReadIniBinary(path.c_str(), "Export", "Last", back.data(), &size), S_OK);
    EXPECT_EQ(back, data);
}

TEST_F(IniBinary, BadArgumentsAndValues)
{
    // "QQ" lacks its padding, "QUJD" is ABC and "QUJDRA==" is ABCD, one byte more than the size of
    // 3 asked for.
    const std::string file = dir.Write("bad.ini",
                                       "[S]\nodd=QQ\nthree=QUJD\nnotb64=!!!!\nlong=QUJDRA==\n");
    uint8_t buffer[8] = {};
    int size = 3;
    EXPECT_EQ(ReadIniBinary("", "S", "three", buffer, &size), E_INVALIDARG);
    EXPECT_EQ(ReadIniBinary(file.c_str(), "", "three", buffer, &size), E_INVALIDARG);
    EXPECT_EQ(ReadIniBinary(file.c_str(), "S", nullptr, buffer, &size), E_INVALIDARG);
    size = 0;
    EXPECT_EQ(ReadIniBinary(file.c_str(), "S", "three", buffer, &size), E_INVALIDARG);
    size = 3;
    EXPECT_EQ(ReadIniBinary(file.c_str(), "S", "three", buffer, &size), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "ABC");
    EXPECT_EQ(ReadIniBinary(file.c_str(), "S", "missing", buffer, &size), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ReadIniBinary(file.c_str(), "S", "odd", buffer, &size), E_FAIL);
    EXPECT_EQ(ReadIniBinary(file.c_str(), "S", "notb64", buffer, &size), E_FAIL);
    EXPECT_EQ(ReadIniBinary(file.c_str(), "S", "long", buffer, &size), E_FAIL);  // 4 bytes, 3 expected
    // A buffer smaller than the value fails too: the size must match exactly, and nothing is cut
    // to fit.
    size = 2;
    EXPECT_EQ(ReadIniBinary(file.c_str(), "S", "three", buffer, &size), E_FAIL);

    EXPECT_EQ(WriteIniBinary(file.c_str(), "S", "k", nullptr, 3), E_INVALIDARG);
    EXPECT_EQ(WriteIniBinary(file.c_str(), "S", "", buffer, 3), E_INVALIDARG);
    EXPECT_EQ(WriteIniBinary(dir.Path("no/such/folder.ini").c_str(), "S", "k", buffer, 3), E_FAIL);
}

}  // namespace
