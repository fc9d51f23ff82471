// The ad recognition's program-wide values in a real profile file: defaults
// without a profile or with unreadable values, a threshold held to 0..255,
// and what is saved comes back.
#include "app/dialogs/commercials/commercial_search_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/afx/app.h"

namespace {

// Each test gets a profile path of its own in the temp directory; the process id in the name keeps
// test runs going on at the same time apart. SetUp removes a leftover file, so a test starts
// without one.
class CommercialSearchSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() /
                 ("commercial-settings-" + std::to_string(::getpid()) + ".ini")).string();
        std::filesystem::remove(path_);
    }
    void TearDown() override { std::filesystem::remove(path_); }
    std::string path_;
};

TEST_F(CommercialSearchSettingsTest, DefaultsWithoutAProfile) {
    const CommercialSearchSettings s = LoadCommercialSearchSettings();
    EXPECT_EQ(s.cut, 2);
    EXPECT_EQ(s.searchRange, 0);
    EXPECT_EQ(s.blackStripes, 1);
    EXPECT_FLOAT_EQ(s.threshold, 35.0f);
    // This test creates no CWinApp and names no profile, so there is nowhere to write and saving
    // has to report false.
    EXPECT_FALSE(SaveCommercialSearchSettings(s));
}

TEST_F(CommercialSearchSettingsTest, SavedValuesComeBackAndBadOnesKeepTheDefaults) {
    CWinApp app("settings");
    // The app borrows the characters of path_, which therefore must not change while the app is in
    // use.
    app.m_pszProfileName = path_.c_str();
    // All four values differ from the defaults, so a load that fell back to them would be noticed.
    CommercialSearchSettings saved;
    saved.cut = 0;
    saved.searchRange = 1;
    saved.blackStripes = 0;
    saved.threshold = 41.5f;
    ASSERT_TRUE(SaveCommercialSearchSettings(saved));
    CommercialSearchSettings loaded = LoadCommercialSearchSettings();
    EXPECT_EQ(loaded.cut, 0);
    EXPECT_EQ(loaded.searchRange, 1);
    EXPECT_EQ(loaded.blackStripes, 0);
    EXPECT_FLOAT_EQ(loaded.threshold, 41.5f);

    {
        // The block closes the stream, which flushes the text to disk before the next load reads
        // it.
        std::ofstream out(path_, std::ios::trunc);
        out << "[Commercial Search Settings]\nCut=two\nSearchRange=\nBlackStripes=7\nThreshold=300\n";
    }
    // The word, the empty value and the 7 fall back to 2, 0 and 1, while 300 is a readable number
    // and is held to 255.
    loaded = LoadCommercialSearchSettings();
    EXPECT_EQ(loaded.cut, 2);
    EXPECT_EQ(loaded.searchRange, 0);
    EXPECT_EQ(loaded.blackStripes, 1);
    EXPECT_FLOAT_EQ(loaded.threshold, 255.0f);
}

}  // namespace
