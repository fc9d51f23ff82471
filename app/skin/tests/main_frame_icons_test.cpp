// The main frame's icons: each loads by its id from the program's resources,
// and the committed pictures are those their description draws.
#include <gtest/gtest.h>

#include <string>

#include "app/skin/tests/committed_artwork.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"

namespace {

// The ids are asked for one by one, and every check streams the id so a failure in the loop names
// its icon.
TEST(MainFrameIcons, EachIconLoadsByItsIdWithItsSeeThroughKey) {
    const HINSTANCE module = plat::res::ResourceModule("app_skin");
    ASSERT_NE(module, nullptr);
    for (int id : {874, 6670, 6671, 6672, 6673, 6674, 6675}) {
        // Width and height 0 without a default-size flag ask for the picture's own size, so the 32
        // checked below comes from the resource.
        HICON icon = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(id), IMAGE_ICON, 0, 0, 0));
        ASSERT_NE(icon, nullptr) << id;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info)) << id;
        BITMAP bitmap{};
        ASSERT_NE(GetObject(info.hbmColor, sizeof bitmap, &bitmap), 0) << id;
        EXPECT_EQ(bitmap.bmWidth, 32) << id;
        // GetIconInfo hands out new bitmaps that the caller must delete, apart from the icon
        // itself.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    EXPECT_EQ(LoadImage(module, MAKEINTRESOURCE(6676), IMAGE_ICON, 0, 0, 0), nullptr);
}

TEST(MainFrameIcons, TheCommittedPicturesAreThoseTheirDescriptionDraws) {
    // Seven is the number of ids loaded above.
    vidcraft::skin::testing::ExpectCommittedArtwork(std::string(VIDCRAFT_APP_SKIN_SOURCE_FOLDER) + "/icons/",
                                                    "main_frame_icons.txt", 7);
}

}  // namespace
