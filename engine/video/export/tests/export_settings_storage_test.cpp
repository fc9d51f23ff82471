// Export settings blobs through the real stores: the registry's file-backed
// hive, settings files and RIFF chunks. What goes in comes back, and stored
// text that is too long, cut or of another size is refused without touching
// more than the caller's buffer.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/config/tests/config_manager_test_support.h"
#include "engine/video/export/export_settings_storage.h"
#include "engine/video/readers/reader_wrapper.h"
#include "platform/config/profile.h"
#include "platform/config/registry.h"
#include "platform/fs/tests/test_folder.h"
#include "platform/riff/mmio.h"

namespace {

// The tests for the registry blobs share this key. SetUp moves the registry's root into the test's
// own folder, so the user's real settings are not touched.
constexpr const char* kKey = "Software\\Tovek\\vidcraft\\ExportTest\\Module";

// A module whose settings are an 8-byte blob; it counts its resets.
class BlobModule final : public IQZStatus {
public:
    // The starting bytes differ from those the tests save and from the zeros a reset leaves. The
    // content alone thus tells whether a module was left alone, loaded or reset.
    std::array<uint8_t, 8> blob{1, 2, 3, 4, 5, 6, 7, 8};
    int resets = 0;
    bool failGet = false;

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IQZStatus) return E_NOINTERFACE;
        *out = this;
        return S_OK;
    }
    // The modules live on the stack of the tests, so references are not counted and giving one
    // back destroys nothing.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // A size query with a null block comes first, then the copy into a block of exactly that size.
    // Any other size is refused, so a caller cannot get a partial blob.
    HRESULT GetStatus(void* block, int64_t* size, uint32_t) override {
        if (failGet) return E_UNEXPECTED;
        if (block == nullptr) {
            *size = int64_t(blob.size());
            return S_OK;
        }
        if (*size != int64_t(blob.size())) return E_INVALIDARG;
        std::memcpy(block, blob.data(), blob.size());
        return S_OK;
    }
    HRESULT SetStatus(const void* block, int64_t size, uint32_t flags) override {
        // The reset flag is looked at before the block and its size, so a reset works with a null
        // block and with other flag bits set beside it.
        if (flags & kSettingsResetFlag) {
            ++resets;
            blob.fill(0);
            return S_OK;
        }
        if (block == nullptr || size != int64_t(blob.size())) return E_INVALIDARG;
        std::memcpy(blob.data(), block, blob.size());
        return S_OK;
    }
};

// An object without settings.
class Plain final : public IUnknown {
public:
    // Every id is refused, even IUnknown, so the storage functions find no settings face and have
    // to pass on E_NOINTERFACE.
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

class ExportSettingsStorageTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetRegistryRootForTests(dir.Path()); }
    void TearDown() override { plat::SetRegistryRootForTests(""); }
    // Writes the bytes straight into the key's default value, past the module, to store blobs that
    // no module would produce. A failed assertion in here leaves only this helper; the test itself
    // runs on.
    void StoreRaw(const std::vector<uint8_t>& bytes) {
        auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, kKey, true);
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->SetBinary("", bytes));
    }
    TestFolder dir;
};

// One module saves and a fresh one loads, then the stored value is spoilt in several ways. The
// point to keep is the difference between having no key, which leaves the settings as they are,
// and having an unusable value, which resets them.
TEST_F(ExportSettingsStorageTest, RegistryBlobsRoundTripAndUnusableOnesResetTheModule) {
    BlobModule saved;
    saved.blob = {9, 8, 7, 6, 5, 4, 3, 2};
    ASSERT_EQ(VidXSaveSettingsToRegistry(&saved, kKey, 0), S_OK);
    BlobModule loaded;
    ASSERT_EQ(VidXExportSettingsFromRegistry(&loaded, kKey, 0), S_OK);
    EXPECT_EQ(loaded.blob, saved.blob);
    EXPECT_EQ(loaded.resets, 0);

    struct Case {
        const char* what;
        std::function<void()> arrange;
        HRESULT expected;
        int resets;
    };
    const std::array<uint8_t, 8> untouched{1, 2, 3, 4, 5, 6, 7, 8};
    // The module expects 8 bytes, so 12 and 3 are both refused, with S_FALSE and one reset. An
    // empty value also resets but is reported as E_FAIL. The rows share one key, and each brings
    // it into the state it needs before the load.
    const Case cases[] = {
        {"a missing key: nothing stored, the settings stay",
         [] { plat::RegistryKey::DeleteKey(plat::Hive::CurrentUser, kKey); }, S_FALSE, 0},
        {"a key without a default value",
         [&] {
             // Deleting the key first gets rid of any default value, so that only the unrelated
             // entry is left in it.
             plat::RegistryKey::DeleteKey(plat::Hive::CurrentUser, kKey);
             auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, kKey, true);
             key->SetDword("Other", 1);
         },
         S_FALSE, 1},
        {"a default value that is not binary",
         [] {
             auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, kKey, true);
             key->SetString("", "text");
         },
         S_FALSE, 1},
        {"an empty blob", [&] { StoreRaw({}); }, E_FAIL, 1},
        {"a blob above the module's size", [&] { StoreRaw(std::vector<uint8_t>(12, 0xAB)); }, S_FALSE, 1},
        {"a blob below it", [&] { StoreRaw({1, 2, 3}); }, S_FALSE, 1},
    };
    for (const Case& c : cases) {
        // The module is made anew for each row, so its reset count starts at 0 and its blob at the
        // known bytes.
        c.arrange();
        BlobModule m;
        EXPECT_EQ(VidXExportSettingsFromRegistry(&m, kKey, 0), c.expected) << c.what;
        EXPECT_EQ(m.resets, c.resets) << c.what;
        // A reset fills the blob with zeros, so the starting bytes can be expected only where none
        // took place.
        if (c.resets == 0) {
            EXPECT_EQ(m.blob, untouched) << c.what;
        }
    }

    // A reset asked for never reads the registry, even where the key is missing.
    plat::RegistryKey::DeleteKey(plat::Hive::CurrentUser, kKey);
    BlobModule reset;
    EXPECT_EQ(VidXExportSettingsFromRegistry(&reset, kKey, kSettingsResetFlag | 0x12), S_OK);
    EXPECT_EQ(reset.resets, 1);
    // Opened without creating it: the reset must not have brought the deleted key back.
    EXPECT_FALSE(plat::RegistryKey::Open(plat::Hive::CurrentUser, kKey, false));

    // A null subkey resets; a null module or one without settings is refused.
    EXPECT_EQ(VidXExportSettingsFromRegistry(&reset, nullptr, 0), E_INVALIDARG);
    // The same module is used again, so its count goes from 1 to 2. The call resets it even though
    // it reports an invalid argument.
    EXPECT_EQ(reset.resets, 2);
    EXPECT_EQ(VidXExportSettingsFromRegistry(nullptr, kKey, 0), E_INVALIDARG);
    Plain plain;
    EXPECT_EQ(VidXExportSettingsFromRegistry(&plain, kKey, 0), E_NOINTERFACE);
    EXPECT_EQ(VidXSaveSettingsToRegistry(&plain, kKey, 0), E_NOINTERFACE);
    EXPECT_EQ(VidXSaveSettingsToRegistry(&saved, nullptr, 0), E_INVALIDARG);

    // A module that cannot give its blob leaves the stored one in place.
    ASSERT_EQ(VidXSaveSettingsToRegistry(&saved, kKey, 0), S_OK);
    BlobModule broken;
    broken.failGet = true;
    // The module's own E_UNEXPECTED is turned into E_FAIL. The load that follows shows that the
    // earlier blob was neither deleted nor overwritten.
    EXPECT_EQ(VidXSaveSettingsToRegistry(&broken, kKey, 0), E_FAIL);
    BlobModule again;
    ASSERT_EQ(VidXExportSettingsFromRegistry(&again, kKey, 0), S_OK);
    EXPECT_EQ(again.blob, saved.blob);
}

TEST_F(ExportSettingsStorageTest, SettingsFileTextsRoundTripWithinTheirLimit) {
    const std::string ini = dir.Path() + "/settings.ini";
    // Zero, 0xFF and 0x80 are among the bytes, so a text that stopped at a zero or mishandled the
    // high bit would not come back equal.
    const uint8_t blob[8] = {0, 1, 2, 0xFF, 0x80, 7, 8, 9};
    ASSERT_EQ(WriteBase64BlobToIni(ini.c_str(), "Export", "Blob", blob, 8), S_OK);
    // Base64 turns each started group of 3 bytes into 4 characters: 8 bytes make 3 groups and so
    // 12 characters.
    EXPECT_EQ(plat::ProfileGetString(ini, "Export", "Blob", "").size(), 12u);  // 8 bytes, 12 characters

    uint8_t back[8] = {};
    int size = 8;
    ASSERT_EQ(ReadBase64BlobFromIni(ini.c_str(), "Export", "Blob", back, &size), S_OK);
    EXPECT_EQ(std::memcmp(back, blob, 8), 0);
    size = 7;
    // For 7 bytes the length limit is 3 x 7 - 2 = 19, which 12 characters pass. The refusal comes
    // from the decoded size, 8, not being the size asked for.
    EXPECT_EQ(ReadBase64BlobFromIni(ini.c_str(), "Export", "Blob", back, &size), E_FAIL);
    size = 8;
    // With a null buffer nothing is copied; the size goes in as an upper bound and comes back as
    // the blob's real size.
    ASSERT_EQ(ReadBase64BlobFromIni(ini.c_str(), "Export", "Blob", nullptr, &size), S_OK);
    EXPECT_EQ(size, 8);
    size = 64;  // an upper bound gives the exact size
    ASSERT_EQ(ReadBase64BlobFromIni(ini.c_str(), "Export", "Blob", nullptr, &size), S_OK);
    EXPECT_EQ(size, 8);

    // Texts checked before they are decoded: 3 x size - 2 characters or more are refused.
    struct Case {
        const char* what;
        std::string text;
        int size;
        HRESULT expected;
    };
    // For size 4 the limit is 10 characters. Four letters, a tab and four more make 9 and decode
    // to 4 bytes; a second tab makes 10 and is refused, though the data is the same. The rows with
    // a bad character and a cut group are short enough for their limits, so it is the decoding
    // that turns them down.
    const Case cases[] = {
        {"3 x size - 3 characters", "QUJD\tRA==", 4, S_OK},             // 9 characters with a tab
        {"3 x size - 2 characters", "QUJD\t\tRA==", 4, E_FAIL},         // 10
        {"far too long", std::string(400, 'A'), 8, E_FAIL},
        {"not Base64", "QU*D", 3, E_FAIL},
        {"cut inside a group", "QUJ", 2, E_FAIL},
        {"missing: empty", "", 4, E_FAIL},
    };
    for (const Case& c : cases) {
        // The row without text writes nothing and reads a name that was never stored, which tests
        // a missing entry.
        if (!c.text.empty()) {
            ASSERT_TRUE(WritePrivateProfileStringA("Raw", "Value", c.text.c_str(), ini.c_str()));
        }
        // Four extra bytes of 0xEE stand behind the size told to the reader. They are compared
        // after every row, successful or not, to catch a write past the end.
        std::vector<uint8_t> buffer(size_t(c.size) + 4, 0xEE);
        int want = c.size;
        const HRESULT hr = ReadBase64BlobFromIni(ini.c_str(), "Raw", c.text.empty() ? "Absent" : "Value",
                                                 buffer.data(), &want);
        EXPECT_EQ(hr, c.expected) << c.what;
        for (size_t i = size_t(c.size); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << c.what;  // nothing past it
    }
    uint8_t four[4];
    size = 4;
    ASSERT_EQ(ReadBase64BlobFromIni(ini.c_str(), "Export", "Blob", nullptr, &size), E_FAIL);  // 12 >= 3 x 4 - 2

    // Empty names, null blobs and sizes of 0 are refused.
    size = 0;
    // A size of 0 is refused even though the stored blob is valid. The calls below go back to size
    // 4 and spoil one argument at a time.
    EXPECT_EQ(ReadBase64BlobFromIni(ini.c_str(), "Export", "Blob", four, &size), E_FAIL);
    size = 4;
    EXPECT_EQ(ReadBase64BlobFromIni("", "Export", "Blob", four, &size), E_FAIL);
    EXPECT_EQ(ReadBase64BlobFromIni(ini.c_str(), "", "Blob", four, &size), E_FAIL);
    EXPECT_EQ(WriteBase64BlobToIni(ini.c_str(), "Export", "Blob", nullptr, 4), E_FAIL);
    EXPECT_EQ(WriteBase64BlobToIni(ini.c_str(), "Export", "Blob", blob, 0), E_FAIL);
    EXPECT_EQ(WriteBase64BlobToIni(ini.c_str(), "Export", "", blob, 4), E_FAIL);
}

TEST_F(ExportSettingsStorageTest, TextsInMemoryAreReadNoFurtherThanTheirLimit) {
    uint8_t out[3] = {};
    int size = 3;
    // Four characters give exactly the three bytes asked for, and stay below the limit of 3 x 3 =
    // 9.
    ASSERT_EQ(DecodeBase64Blob("QUJD", out, &size), S_OK);
    EXPECT_EQ(std::memcmp(out, "ABC", 3), 0);
    // A text of 3 x size characters or more, with or without its end in reach.
    const char nine[] = {'Q', 'U', 'J', 'D', 'Q', 'U', 'J', 'D', 'Q'};  // no terminating zero
    // The array has nine characters and no terminating zero. The limit of 9 is reached with the
    // last of them, so the text has to be refused without looking at a tenth. This limit is 3 x
    // size, not the 3 x size - 2 of the settings files.
    EXPECT_EQ(DecodeBase64Blob(nine, out, &size), E_FAIL);
    EXPECT_EQ(DecodeBase64Blob(nullptr, out, &size), E_FAIL);
    size = 0;
    EXPECT_EQ(DecodeBase64Blob("QUJD", out, &size), E_FAIL);
}

TEST_F(ExportSettingsStorageTest, RiffChunksHoldTheBlobAsText) {
    const std::string path = dir.Path() + "/settings.riff";
    const FOURCC id = MAKEFOURCC('E', 'X', 'S', 'T');
    const FOURCC other = MAKEFOURCC('O', 'T', 'H', 'R');
    const uint8_t blob[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    {
        // The file is written and closed in a scope of its own, before the rows below open it for
        // reading.
        HMMIO f = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_WRITE);
        ASSERT_NE(f, nullptr);
        MMCKINFO form{};
        form.fccType = MAKEFOURCC('V', 'X', 'S', 'T');
        // The form has to be open before the chunks go into it. Each chunk is ascended from after
        // its data, which settles its size, and the form is left last.
        ASSERT_EQ(mmioCreateChunk(f, &form, MMIO_CREATERIFF), 0u);
        ASSERT_EQ(WriteBase64BlobChunk(f, id, blob, sizeof blob), S_OK);
        // A chunk cut short and one far too long for a 20-byte blob.
        MMCKINFO cut{};
        cut.ckid = MAKEFOURCC('C', 'U', 'T', ' ');
        ASSERT_EQ(mmioCreateChunk(f, &cut, 0), 0u);
        // These characters decode to 1 to 6, the start of the real blob. The content is right as
        // far as it goes, so only the missing length and terminator can give the chunk away.
        ASSERT_EQ(mmioWrite(f, "AQIDBAUG", 8), 8);  // no terminating zero, 6 of 20 bytes
        ASSERT_EQ(mmioAscend(f, &cut, 0), 0u);
        // 200 characters are far more than a 20-byte blob can need, yet they are valid Base64 and
        // the chunk is properly terminated, so it is the length that has to be refused.
        const std::string longText(200, 'A');
        MMCKINFO big{};
        big.ckid = other;
        ASSERT_EQ(mmioCreateChunk(f, &big, 0), 0u);
        ASSERT_EQ(mmioWrite(f, longText.c_str(), LONG(longText.size() + 1)), LONG(longText.size() + 1));
        ASSERT_EQ(mmioAscend(f, &big, 0), 0u);
        ASSERT_EQ(mmioAscend(f, &form, 0), 0u);
        // A null file, a chunk id of 0 and a size of 0 are each refused while the other arguments
        // are valid.
        EXPECT_EQ(WriteBase64BlobChunk(nullptr, id, blob, 20), E_FAIL);
        EXPECT_EQ(WriteBase64BlobChunk(f, 0, blob, 20), E_FAIL);
        EXPECT_EQ(WriteBase64BlobChunk(f, id, blob, 0), E_FAIL);
        mmioClose(f);
    }
    struct Case {
        const char* what;
        FOURCC chunk;
        int size;
        HRESULT expected;
    };
    const Case cases[] = {
        {"the blob", id, 20, S_OK},
        {"the blob read as another size", id, 19, E_FAIL},
        {"a cut chunk", MAKEFOURCC('C', 'U', 'T', ' '), 20, E_FAIL},
        {"an over-long chunk", other, 20, E_FAIL},
        {"a chunk that is not there", MAKEFOURCC('N', 'O', 'N', 'E'), 20, E_FAIL},
    };
    for (const Case& c : cases) {
        // Each row opens the file afresh, so its search starts at the beginning and does not
        // depend on where the row before stopped.
        HMMIO f = mmioOpen(path.c_str(), MMIO_READ);
        ASSERT_NE(f, nullptr);
        MMCKINFO form{};
        form.fccType = MAKEFOURCC('V', 'X', 'S', 'T');
        // The form found here is handed to the reader as the parent in which it looks for the
        // chunk.
        ASSERT_EQ(mmioDescend(f, &form, nullptr, MMIO_FINDRIFF), 0u);
        std::vector<uint8_t> buffer(size_t(c.size) + 4, 0xEE);
        int size = c.size;
        EXPECT_EQ(ReadBase64BlobChunk(f, &form, c.chunk, buffer.data(), &size), c.expected) << c.what;
        if (c.expected == S_OK) {
            EXPECT_EQ(std::memcmp(buffer.data(), blob, sizeof blob), 0);
        }
        // Checked for refused chunks too: the over-long one must not have spilled past the 20
        // bytes on its way to being turned down.
        for (size_t i = size_t(c.size); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << c.what;
        mmioClose(f);
    }
}

// The configurator's key is created with a subkey, so removing it has to take the whole branch.
// The logging key beside it must outlive the first removal and goes only with the second, which
// clears the program's entire key.
TEST_F(ExportSettingsStorageTest, UnregisteringRemovesTheProgramsAndTheExportsKeys) {
    const std::string base = "Software\\Tovek\\vidcraft";
    ASSERT_TRUE(plat::RegistryKey::Open(plat::Hive::CurrentUser, base + "\\ExportConfigurator\\Presets", true));
    ASSERT_TRUE(plat::RegistryKey::Open(plat::Hive::CurrentUser, base + "\\Logging", true));
    EXPECT_EQ(RemoveExportRegistrySettings(), S_OK);
    EXPECT_FALSE(plat::RegistryKey::Open(plat::Hive::CurrentUser, base + "\\ExportConfigurator", false));
    EXPECT_TRUE(plat::RegistryKey::Open(plat::Hive::CurrentUser, base + "\\Logging", false));
    EXPECT_EQ(RemoveExportRegistrySettings(), S_OK);  // nothing left to remove
    EXPECT_EQ(RemoveProgramRegistrySettings(), S_OK);
    EXPECT_FALSE(plat::RegistryKey::Open(plat::Hive::CurrentUser, base, false));
}

class OwnSettingsFileTest : public config_test::ConfigEnvironment {
protected:
    config_test::OwnConfigManager own;
};

// The program's settings file is addressed by a path that differs only in case. Writing and
// reading have to recognise it and use the configuration manager's loaded copy, or that copy and
// the disk would drift apart.
TEST_F(OwnSettingsFileTest, TheProgramsOwnFileNamedInAnotherCaseGoesThroughItsCopy) {
    const std::string path = own.manager.GetUserIniPath();
    ASSERT_FALSE(path.empty());
    std::string shouted = path;
    // Only the part after the last slash is changed to capitals. The folder keeps its spelling, so
    // on a file system that tells case apart a stray second file would turn up in the same place.
    const size_t name = shouted.find_last_of('/') + 1;
    std::transform(shouted.begin() + long(name), shouted.end(), shouted.begin() + long(name),
                   [](unsigned char c) { return char(std::toupper(c)); });
    // A name with no small letters would come out unchanged, and the test would then prove
    // nothing.
    ASSERT_NE(shouted, path);
    const uint8_t blob[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    ASSERT_EQ(WriteBase64BlobToIni(shouted.c_str(), "Export", "Module", blob, 4), S_OK);
    // The program's copy has it at once, and no second file was made.
    EXPECT_EQ(own.manager.GetUserIni()->GetStringText("Export", "Module", ""), "3q2+7w==");
    // The text found in the copy above is the four bytes in Base64: three of them give 3q2+ and
    // the last one 7w==.
    EXPECT_FALSE(std::filesystem::exists(shouted));
    uint8_t back[4] = {};
    int size = 4;
    // The same odd spelling is used for reading. The 8 stored characters stay below the limit of 3
    // x 4 - 2 = 10.
    ASSERT_EQ(ReadBase64BlobFromIni(shouted.c_str(), "Export", "Module", back, &size), S_OK);
    EXPECT_EQ(std::memcmp(back, blob, 4), 0);
}

}  // namespace
