#pragma once
// A program data folder of the test's own holding the main screen's skin as
// the build's generator writes it (optionally with files or keys left out),
// with $VIDCRAFT_DATA_DIR pointing at it and the skin's once-read tables
// forgotten, for the fixture's life.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/skin/marker_skin.h"
#include "app/skin/skin_colours.h"
#include "app/skin/skin_variants.h"
#include "gui/skin/main_screen_skin.h"

namespace skin_test {

class MainScreenSkin : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vidcraft-app-skin-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv("VIDCRAFT_DATA_DIR", root_.c_str(), 1);
        Reset();
    }
    void TearDown() override {
        Reset();
        unsetenv("VIDCRAFT_DATA_DIR");
        std::filesystem::remove_all(root_);
    }
    static void Reset() {
        SetSkinNumber(0);
        ForgetSkinTables();
        ForgetSkinBackgroundCount();
        ForgetMarkerSkin();
    }
    // The generator's output into the folder; the folder emptied first.
    void Generate(const vidcraft::skin::MainScreenSkinOptions& options = {}) {
        for (const auto& entry : std::filesystem::directory_iterator(root_)) std::filesystem::remove_all(entry);
        const std::string source = VIDCRAFT_SKIN_SOURCE_FOLDER;
        std::string error;
        ASSERT_TRUE(vidcraft::skin::WriteMainScreenSkin(source + "/mainscreen_artwork.txt", source + "/surface.ini",
                                                        source + "/install.cfg", root_, options, &error))
            << error;
        Reset();
    }
    void GenerateWithout(std::set<std::string> files, std::set<std::string> keys = {}) {
        vidcraft::skin::MainScreenSkinOptions options;
        options.leaveOutFiles = std::move(files);
        options.leaveOutKeys = std::move(keys);
        Generate(options);
    }
    // Adds "key=value" lines at the start of a section of the generated skin
    // file (the section made at its end when it has none).
    void AddToSkin(const std::string& section, const std::string& lines) {
        const std::string path = root_ + "/Bitmaps/Default/surface.ini";
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string header = "[" + section + "]\n";
        const size_t at = text.find(header);
        if (at == std::string::npos)
            text += "\n" + header + lines;
        else
            text.insert(at + header.size(), lines);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        Reset();
    }
    void WriteFile(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(root_) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    std::string root_;
};

}  // namespace skin_test
