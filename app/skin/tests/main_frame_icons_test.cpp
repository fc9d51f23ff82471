// The main frame's icons: each loads by its id from the program's resources,
// and the committed pictures are those their description draws.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "gui/skin/skin_artwork.h"
#include "platform/gdi/gdi.h"
#include "platform/image/picture_file.h"
#include "platform/resources/resources.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(MainFrameIcons, EachIconLoadsByItsIdWithItsSeeThroughKey) {
    const HINSTANCE module = plat::res::ResourceModule("app_skin");
    ASSERT_NE(module, nullptr);
    for (int id : {874, 6670, 6671, 6672, 6673, 6674, 6675}) {
        HICON icon = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(id), IMAGE_ICON, 0, 0, 0));
        ASSERT_NE(icon, nullptr) << id;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info)) << id;
        BITMAP bitmap{};
        ASSERT_NE(GetObject(info.hbmColor, sizeof bitmap, &bitmap), 0) << id;
        EXPECT_EQ(bitmap.bmWidth, 32) << id;
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    EXPECT_EQ(LoadImage(module, MAKEINTRESOURCE(6676), IMAGE_ICON, 0, 0, 0), nullptr);
}

TEST(MainFrameIcons, TheCommittedPicturesAreThoseTheirDescriptionDraws) {
    const std::string folder = std::string(VIDCRAFT_APP_SKIN_SOURCE_FOLDER) + "/icons/";
    std::vector<vidcraft::skin::ArtworkBitmap> drawn;
    std::string error;
    ASSERT_TRUE(vidcraft::skin::DrawSkinArtwork(ReadAll(folder + "main_frame_icons.txt"), drawn, &error)) << error;
    ASSERT_EQ(drawn.size(), 7u);
    const std::string out = std::filesystem::temp_directory_path() / ("vidcraft-icons-" + std::to_string(getpid()));
    std::filesystem::create_directories(out);
    for (const auto& bitmap : drawn) {
        const std::string path = out + "/" + bitmap.fileName;
        ASSERT_EQ(vidcraft::image::SaveBmpFile(path, bitmap.picture), vidcraft::image::Status::Ok);
        EXPECT_EQ(ReadAll(path), ReadAll(folder + bitmap.fileName)) << bitmap.fileName << " differs: draw it again";
    }
    std::filesystem::remove_all(out);
}

}  // namespace
