#pragma once
// The main screen's skin data, written into a program data folder: the
// artwork of its description file (backgrounds, tabs, pages, the drag
// picture, slides and transition icons), the velocity colour map
// "Bitmaps/velo_vip_map.bmp", the skin file "Bitmaps/Default/surface.ini"
// and "install.cfg". The build writes it beside the program; tests write it
// into a folder of their own, with single files or keys left out.

#include <set>
#include <string>

#include "platform/image/picture.h"

namespace vidcraft::skin {

struct MainScreenSkinOptions {
    // Files by their path in the data folder ("Bitmaps/DragObject.bmp").
    std::set<std::string> leaveOutFiles;
    // Keys of the skin file as "SECTION/key" (names compared exactly).
    std::set<std::string> leaveOutKeys;
    int velocityMapWidth = 128;
};

// The velocity colours: left to right from blue to red, 4 rows.
image::Picture DrawVelocityMap(int width);
// The skin file's text without the lines of the left-out keys.
std::string SkinFileWithout(const std::string& text, const std::set<std::string>& leaveOutKeys);

// The shipped artwork description and skin file, as built into the program.
const char* ShippedMainScreenArtwork();
const char* ShippedSkinFile();

// False with the reason in `error` when the description does not draw or a
// file cannot be read or written.
bool WriteMainScreenSkin(const std::string& artworkFile, const std::string& skinFile, const std::string& installFile,
                         const std::string& dataFolder, const MainScreenSkinOptions& options, std::string* error);

}  // namespace vidcraft::skin
