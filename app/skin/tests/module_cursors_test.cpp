// The program's own cursors: each loads by its id from the program's resources
// as a 32 by 32 picture with its hot spot, and the committed pictures are
// those their description draws.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/skin/tests/committed_artwork.h"
#include "platform/resources/resources.h"

namespace {

struct Expected {
    int id;
    int hotX, hotY;
};
// The pointers point with their tip; the others act at their middle.
constexpr Expected kCursors[] = {
    {534, 15, 15},  {287, 1, 1},    {863, 15, 15},  {1018, 15, 15}, {1019, 1, 1},   {1022, 1, 1},
    {1023, 1, 1},   {1024, 1, 1},   {1025, 1, 1},   {1026, 1, 1},   {1027, 15, 15}, {1028, 1, 1},
    {1031, 15, 15}, {1104, 15, 15}, {2784, 15, 15}, {3702, 1, 1},   {9309, 15, 15},
};

TEST(ModuleCursors, EachLoadsByItsIdAsAPictureWithItsHotSpot) {
    const HINSTANCE module = plat::res::ResourceModule("app_skin");
    ASSERT_NE(module, nullptr);
    std::set<HCURSOR> handles;
    for (const Expected& c : kCursors) {
        SCOPED_TRACE(c.id);
        const HCURSOR cursor = LoadCursor(module, MAKEINTRESOURCE(c.id));
        ASSERT_NE(cursor, nullptr);
        // The program asks with its own module or none; both find the same cursor.
        EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(c.id)), cursor);
        handles.insert(cursor);
        const plat::ui::CursorPicture* picture = plat::ui::CursorPictureOf(cursor);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, 32);
        EXPECT_EQ(picture->height, 32);
        EXPECT_EQ(picture->hotX, c.hotX);
        EXPECT_EQ(picture->hotY, c.hotY);
        // A pointer's tip is drawn; every picture has see-through pixels around it.
        const auto at = [&](int x, int y) {
            return picture->pixels[static_cast<size_t>(y * 32 + x)];
        };
        if (c.hotX == 1) {
            EXPECT_EQ(at(1, 1) >> 24, 0xFFu);
        }
        EXPECT_EQ(at(0, 31), 0u);
        size_t drawn = 0;
        for (uint32_t p : picture->pixels) drawn += p != 0;
        EXPECT_GT(drawn, 40u);
        EXPECT_LT(drawn, 32u * 32u / 2);
    }
    EXPECT_EQ(handles.size(), std::size(kCursors));
    EXPECT_EQ(LoadCursor(module, MAKEINTRESOURCE(1020)), nullptr);
}

TEST(ModuleCursors, TheCommittedPicturesAreThoseTheirDescriptionDraws) {
    vidcraft::skin::testing::ExpectCommittedArtwork(
        std::string(VIDCRAFT_APP_SKIN_SOURCE_FOLDER) + "/cursors/", "module_cursors.txt",
        std::size(kCursors));
}

}  // namespace
