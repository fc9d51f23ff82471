// The software update's launch: the statistics file is there for the update
// module only while it runs, and only an installed update restarts.

#include "app/frame/software_update.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/zip/info_zip.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the program around the launch: it answers with the result a test sets and records
// the calls. The user folder is the test's own, so the file and the archive are looked up where
// the test puts them.
class RecordingUpdate : public ISoftwareUpdateServices {
public:
    explicit RecordingUpdate(fs::path folder) : folder_(std::move(folder)) {}
    std::vector<std::string> uses;
    // Stays as it is when the module finds no file, which tells a missing file from an empty one.
    std::string seenByModule = "<no file>";
    AutoUpdateResult result = AutoUpdateResult::Missing;
    std::vector<std::vector<std::string>> restarts;
    int moduleRuns = 0;

    void OpenServiceBridge(const std::string&) override {}
    void RefreshServiceData() override {}
    void RecordFeatureUse(const char* section, const char* key) override { uses.push_back(std::string(section) + "/" + key); }
    std::string UserConfigFile(const char* name) override { return (folder_ / name).string(); }
    AutoUpdateResult RunAutoUpdate(std::vector<std::string>* arguments) override {
        ++moduleRuns;
        // Read during the module's run, because the launch deletes the unpacked file afterwards
        // and a look from the test body would come too late.
        std::ifstream in(folder_ / kUsageFileName);
        if (in) seenByModule.assign(std::istreambuf_iterator<char>(in), {});
        *arguments = {"--updated"};
        return result;
    }
    bool RequestRestart(const std::vector<std::string>& arguments) override {
        restarts.push_back(arguments);
        return true;
    }

private:
    fs::path folder_;
};

class SoftwareUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart; the removal below
        // clears what an earlier process with that id left behind.
        folder = fs::temp_directory_path() / ("vidcraft-update-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // The statistics archive holding a crm.ini with the text.
    void MakeArchive(const std::string& text) {
        const fs::path source = folder / "source";
        fs::create_directories(source);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the archive is packed.
        std::ofstream(source / kUsageFileName) << text;
        CInfoZip zip;
        zip.SetRootFolder(source.string());
        const char* all[] = {"*.*"};
        ASSERT_TRUE(zip.Zip((folder / kUsageArchiveName).c_str(), all, 1)) << zip.LastError();
        fs::remove_all(source);
    }
    fs::path folder;
};

}  // namespace

TEST_F(SoftwareUpdateTest, WithoutTheArchiveTheModuleRunsAndNothingIsUnpackedOrDeleted) {
    // A file of the same name without an archive: that it survives shows the deletion is tied to
    // the unpacking, not to the name.
    std::ofstream(folder / kUsageFileName) << "someone else's";
    RecordingUpdate services(folder);
    RunSoftupdate(services);
    EXPECT_EQ(services.moduleRuns, 1);
    EXPECT_EQ(services.uses, (std::vector<std::string>{"MODULES/RunSoftupdate"}));
    EXPECT_TRUE(fs::exists(folder / kUsageFileName));
    EXPECT_TRUE(services.restarts.empty());
}

TEST_F(SoftwareUpdateTest, TheStatisticsAreUnpackedForTheModuleAndDeletedAfterIt) {
    MakeArchive("[Counts]\nStarts=3\n");
    RecordingUpdate services(folder);
    services.result = AutoUpdateResult::NothingInstalled;
    RunSoftupdate(services);
    // The exact text proves the unpacking came before the module's run; the missing file below
    // proves the deletion came after it, while the archive stays.
    EXPECT_EQ(services.seenByModule, "[Counts]\nStarts=3\n");
    EXPECT_FALSE(fs::exists(folder / kUsageFileName));
    EXPECT_TRUE(fs::exists(folder / kUsageArchiveName));
    EXPECT_TRUE(services.restarts.empty());
}

TEST_F(SoftwareUpdateTest, OnlyAnInstalledUpdateRestartsWithItsArguments) {
    RecordingUpdate services(folder);
    services.result = AutoUpdateResult::Installed;
    RunSoftupdate(services);
    // The arguments are those the module filled in, handed on in a single restart request.
    EXPECT_EQ(services.restarts, (std::vector<std::vector<std::string>>{{"--updated"}}));
    // The module of this build is missing: no restart, and no box either
    // (message boxes without a user interface would only be logged).
    ISoftwareUpdateServices absent;
    std::vector<std::string> arguments;
    EXPECT_EQ(absent.RunAutoUpdate(&arguments), AutoUpdateResult::Missing);
}
