// Outside reader modules loaded from a "RegModule" folder made here: a module
// built by the tests enters the import table; a damaged module, one without
// the entry point and a missing one are passed over with a logged reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/reader_modules.h"
#include "platform/base/tests/file_bytes.h"

namespace {
namespace fs = std::filesystem;

// {8A3D2B1C-4E5F-4A6B-9C7D-0E1F2A3B4C5D}
constexpr GUID kTestModuleId = {0x8A3D2B1C, 0x4E5F, 0x4A6B, {0x9C, 0x7D, 0x0E, 0x1F, 0x2A, 0x3B, 0x4C, 0x5D}};

class RegModuleFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vidcraft-regmodule-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        SetReaderModuleFolder(dir_.string());
        ClearSkippedReaderModules();
    }
    void TearDown() override {
        controller_.ReleaseModules();
        SetReaderModuleFolder("");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Install(const char* built, const char* as) {
        fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / built, dir_ / as);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    bool Skipped(const std::string& start) const {
        for (const std::string& line : SkippedReaderModules())
            if (line.rfind(start, 0) == 0) return true;
        return false;
    }
    fs::path dir_;
    FileImportController controller_;
};
}  // namespace

TEST_F(RegModuleFolder, AModuleOfTheFolderBecomesARow) {
    Install(TEST_READER_MODULE, "qzavireader.so");
    ASSERT_EQ(controller_.Init(), S_OK);
    int32_t count = 0;
    ASSERT_EQ(controller_.GetModuleCount(&count), S_OK);
    EXPECT_EQ(count, 23);  // the internal rows, the QZV, visualisation, web stream, AVI, GIF and movie readers and the module
    GUID id = GUID_NULL;
    EXPECT_EQ(controller_.FindImportModule(Write("clip.tst", "TSTR...."), &id, 0), 77);
    EXPECT_EQ(id, kTestModuleId);
    EXPECT_EQ(controller_.FindImportModule(Write("other.tst", "...."), &id, 0), 0);
    EXPECT_TRUE(IsReaderModuleExtension(controller_, "clip.TST"));
    // A reader of its own for a caller, through the module's class.
    IUnknown* reader = nullptr;
    ASSERT_EQ(controller_.CreateReader(kTestModuleId, &reader, 2), S_OK);
    ASSERT_NE(reader, nullptr);
    reader->Release();
    // The other outside modules are absent, and say so.
    EXPECT_TRUE(Skipped("qzmpeg2.dll: "));
    EXPECT_TRUE(Skipped("Qz3dModeler.dll: "));
    EXPECT_FALSE(Skipped("qzavireader.dll"));
}

TEST_F(RegModuleFolder, BrokenModulesArePassedOver) {
    Install(TEST_PLUGIN_MODULE, "qzwmsync.so");             // loads, serves nothing
    std::ofstream(dir_ / "qzmpeg2.so") << "not a shared object";  // does not load
    Install(TEST_READER_MODULE, "libqzqtm.so");             // serves another class only
    ASSERT_EQ(controller_.Init(), S_OK);
    int32_t count = 0;
    ASSERT_EQ(controller_.GetModuleCount(&count), S_OK);
    EXPECT_EQ(count, 22);  // the internal rows and the QZV, visualisation, web stream, AVI, GIF and movie readers alone
    EXPECT_TRUE(Skipped("qzwmsync.dll: "));
    EXPECT_TRUE(Skipped("qzmpeg2.dll: "));
    EXPECT_TRUE(Skipped("qzqtm.dll: "));
    // A media file is never loaded to find out what it is.
    EXPECT_EQ(CreateReaderModuleObject("../clip.dll", GUID_NULL, IID_IUnknown), nullptr);
}

// Plug-ins and synthesizers are known by their exports, read from the file
// (never loaded); damaged copies are simply not taken.
TEST_F(RegModuleFolder, PlugInsAreKnownWithoutLoadingThem) {
    ASSERT_EQ(controller_.Init(), S_OK);
    const fs::path built = fs::read_symlink("/proc/self/exe").parent_path() / TEST_PLUGIN_MODULE;
    fs::copy_file(built, dir_ / "fx.vxx");
    fs::copy_file(built, dir_ / "tone.syn");
    fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / TEST_READER_MODULE, dir_ / "other.syn");
    EXPECT_EQ(controller_.FindImportModule((dir_ / "fx.vxx").string(), nullptr, 0), 104);
    EXPECT_EQ(controller_.FindImportModule((dir_ / "tone.syn").string(), nullptr, 0), 107);
    EXPECT_EQ(controller_.FindImportModule((dir_ / "other.syn").string(), nullptr, 0), 0);  // no such export
    std::string bytes = test_files::ReadFileBytes(built);
    for (size_t cut : {size_t(4), size_t(63), size_t(64), bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_EQ(controller_.FindImportModule(Write("cut.syn", bytes.substr(0, cut)), nullptr, 0), 0) << cut;
    }
    // Section headers pointing far past the end.
    std::string wild = bytes;
    for (size_t at : {size_t(0x28), size_t(0x3C)}) wild[at + 1] = '\x7F';
    EXPECT_EQ(controller_.FindImportModule(Write("wild.syn", wild), nullptr, 0), 0);
}
