#pragma once
// The transport bar's skin in a test's data folder: the bar's state
// pictures and the program's skin file as it ships.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/preview/ui/transport_bar_pictures.h"
#include "gui/skin/main_screen_skin.h"

namespace transport_bar_test_support {

inline void WriteSkinFile(const std::string& dataFolder, const std::string& text) {
    std::filesystem::create_directories(dataFolder + "/Bitmaps/Default");
    std::ofstream(dataFolder + "/Bitmaps/Default/surface.ini", std::ios::binary | std::ios::trunc) << text;
}

inline void WriteBarSkin(const std::string& dataFolder) {
    std::string error;
    ASSERT_TRUE(WriteTransportBarPictures(dataFolder, &error)) << error;
    WriteSkinFile(dataFolder, vidcraft::skin::ShippedSkinFile());
}

}  // namespace transport_bar_test_support
