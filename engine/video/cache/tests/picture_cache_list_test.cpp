// The picture cache: nearest-frame lookups, the 1001-entry bound with the
// least recently used entry going first, one full frame at a time, thumbnail
// sizes, and the project picture slot that frees what it replaces.

#include <gtest/gtest.h>

#include <climits>

#include "engine/video/cache/frame_cache_workers.h"
#include "engine/video/cache/picture_cache_list.h"
#include "engine/video/cache/tests/worker_test_support.h"
#include "model/records/program_settings.h"

namespace picture_cache_list_test {

using worker_test::PatternReader;

// Adds a virtual clock and helpers for making and freeing pictures to the shared worker fixture. A
// picture that a test neither hands over nor frees fails the byte count that the base TearDown
// checks for this memory type.
class PictureCacheList : public worker_test::WorkerFixture {
protected:
    void SetUp() override {
        WorkerFixture::SetUp();
        // The least-recently-used test steps this clock by hand, so its order of use does not
        // depend on real time. The base TearDown switches back to the real clock.
        plat::clock::UseVirtual(true);
    }
    void TearDown() override {
        // The marks are set through a free function and outlive a test, so they are cleared here
        // to keep borders out of later thumbnails.
        SetFrameCacheDebugMarks(0);
        WorkerFixture::TearDown();
    }
    // A 24-bit picture of memory type 19 whose pixels are all `blue`.
    static BitmapInfoHeader* Picture(int32_t width, int32_t height, uint8_t blue) {
        // The fill colour holds blue in its third byte, while a 24-bit pixel stores blue first.
        // Blue 7 is passed as 0x070000 and read back as DibPixels()[0] == 7.
        auto* block = static_cast<BitmapInfoHeader*>(
            CreateFilledPackedDIB(width, height, 24, kPictureCacheMemType, static_cast<uint32_t>(blue) << 16));
        return block;
    }
    // The size is worked out from the header, so a test that alters header fields must restore
    // them before freeing.
    static void Free(BitmapInfoHeader* block) { FreePackedDIB(block, PackedDibSize(*block), kPictureCacheMemType); }
};

TEST_F(PictureCacheList, FindsTheNearestFrameWithinTheTolerance) {
    ProjektInfo* media = Video("clip");
    ProjektInfo* other = Video("other");
    // Each picture's blue is its frame number at 40 ms a frame (400 / 40 = 10), so the colour
    // found tells which entry matched. With the last argument false the cache takes over the
    // bitmap itself, and nothing here frees it.
    for (int64_t ms : {400, 1200, 2000})  // frames 10, 30, 50
        ASSERT_NE(PictureCacheInsert(media, Picture(8, 8, uint8_t(ms / 40)), ms, kPictureThumbnail, false), nullptr);
    struct Case {
        int64_t frame;
        int64_t tolerance;
        int blue;  // -1: none
    };
    // The distance to the nearest frame must not exceed the tolerance: from 100 the nearest is 50,
    // so 49 finds nothing and 50 does. A tolerance of -1 sets no limit, which is why even frame
    // -100 finds frame 10.
    const Case cases[] = {
        {30, 0, 30}, {31, 0, -1}, {33, 3, 30}, {20, 10, 10},  // 20 is as near to 10 as to 30: the first wins
        {100, 49, -1}, {100, 50, 50}, {100, -1, 50}, {-100, -1, 10},
    };
    for (const Case& c : cases) {
        BitmapInfoHeader* found = FindCachedPicture(media, c.frame, c.tolerance, kPictureThumbnail);
        EXPECT_EQ(found == nullptr ? -1 : DibPixels(found)[0], c.blue) << c.frame << " +- " << c.tolerance;
    }
    // Project and kind must match exactly. An unlimited tolerance widens just the frame distance.
    EXPECT_EQ(FindCachedPicture(other, 30, -1, kPictureThumbnail), nullptr);
    EXPECT_EQ(FindCachedPicture(media, 30, -1, kPictureFullFrame), nullptr);

    // Removal needs both the project and the kind to match, so the first two calls leave all three
    // entries in place.
    RemovePictures(other, kPictureThumbnail);
    EXPECT_EQ(PictureCacheCount(), 3);
    RemovePictures(media, kPictureFullFrame);
    EXPECT_EQ(PictureCacheCount(), 3);
    RemovePictures(media, kPictureThumbnail);
    EXPECT_EQ(PictureCacheCount(), 0);
}

// The frame cache flushes a project's thumbnails and full frames through the
// workers' view: only that project's pictures go, and no project removes none.
TEST_F(PictureCacheList, TheFrameCacheRemovesOnlyItsProjectsPicturesOfTheMaskedKinds) {
    ProjektInfo* media = Video("clip");
    ProjektInfo* other = Video("other");
    ASSERT_NE(PictureCacheInsert(media, Picture(8, 8, 1), 400, kPictureThumbnail, false), nullptr);
    ASSERT_NE(PictureCacheInsert(other, Picture(8, 8, 2), 400, kPictureThumbnail, false), nullptr);
    ASSERT_NE(PictureCacheInsert(media, Picture(8, 8, 3), 800, kPictureFullFrame, false), nullptr);
    IFrameCacheWorkers& workers = ProgramPictureCacheWorkers();
    // The mask holds one bit per kind, so 0x3 covers kinds 0 and 1. A null project removes nothing
    // through this interface, unlike RemovePictures, to which the fixture's TearDown passes null
    // to empty a kind.
    workers.RemoveProjectPictures(nullptr, 0x3);
    EXPECT_EQ(PictureCacheCount(), 3);
    // Takes just the full frame of `media` (3 to 2). The wider mask below then takes its thumbnail
    // (2 to 1), and the picture of `other` stays.
    workers.RemoveProjectPictures(media, 1u << kPictureFullFrame);
    EXPECT_EQ(PictureCacheCount(), 2);
    workers.RemoveProjectPictures(media, 0x3);
    EXPECT_EQ(PictureCacheCount(), 1);
    EXPECT_NE(FindCachedPicture(other, 10, 0, kPictureThumbnail), nullptr);
    // The workers' view has to report the same stored settings that LoadThreadingSettings reads.
    EXPECT_EQ(workers.ThreadedArrangerHandlingFlags(), LoadThreadingSettings().flags);
    EXPECT_EQ(workers.BitmapPreloadTimeMs(), LoadThreadingSettings().bitmapPreloadTime);
}

TEST_F(PictureCacheList, NeverHoldsMoreThan1001AndDropsTheLeastRecentlyUsed) {
    ProjektInfo* media = Video("clip");
    for (int i = 0; i < 1001; ++i) {
        ASSERT_NE(PictureCacheInsert(media, Picture(2, 2, 0), int64_t{i} * 40, kPictureThumbnail, false), nullptr);
        // Gives each entry its own time of last use, so which one is oldest is never a tie.
        plat::clock::Advance(1);
    }
    EXPECT_EQ(PictureCacheCount(), 1001);
    BitmapInfoHeader* sample = Picture(2, 2, 0);
    // The byte total counts the list entry as well as the packed bitmap. The sample has the same
    // size as the cached pictures but is never inserted, so the test frees it.
    EXPECT_EQ(PictureCacheBytes(), 1001 * (int64_t{sizeof(PictureCacheEntry)} + PackedDibSize(*sample)));
    Free(sample);
    // Frame 0 is used again, so frame 1 is now the oldest.
    ASSERT_NE(FindCachedPicture(media, 0, 0, kPictureThumbnail), nullptr);
    // Puts the coming inserts later than the lookup that has just refreshed frame 0.
    plat::clock::Advance(1);
    for (int i = 0; i < 5; ++i) {
        // Frames 2000 to 2004 lie clear of 0 to 1000, so the exact lookups below cannot hit a new
        // entry by mistake. Each insert into the full list pushes out one old entry, and the count
        // stays at 1001.
        ASSERT_NE(PictureCacheInsert(media, Picture(2, 2, 0), int64_t{2000 + i} * 40, kPictureThumbnail, false),
                  nullptr);
        EXPECT_EQ(PictureCacheCount(), 1001);
    }
    EXPECT_NE(FindCachedPicture(media, 0, 0, kPictureThumbnail), nullptr);
    for (int64_t dropped = 1; dropped <= 5; ++dropped)
        EXPECT_EQ(FindCachedPicture(media, dropped, 0, kPictureThumbnail), nullptr) << dropped;
    // Five inserts drop exactly five entries, frames 1 to 5, so frame 6 must still be there.
    EXPECT_NE(FindCachedPicture(media, 6, 0, kPictureThumbnail), nullptr);
}

TEST_F(PictureCacheList, AFullFrameReplacesEveryOtherAndConvertingKeepsTheCallersBitmap) {
    ProjektInfo* a = Video("a");
    ProjektInfo* b = Video("b");
    ASSERT_NE(PictureCacheInsert(a, Picture(16, 9, 1), 0, kPictureFullFrame, false), nullptr);
    BitmapInfoHeader* mine = Picture(64, 36, 7);
    // With the last argument true the cache stores a picture of its own and `mine` stays with the
    // caller. The limit of one full frame spans projects: storing one for `b` drops that of `a`.
    BitmapInfoHeader* clone = PictureCacheInsert(b, mine, 400, kPictureFullFrame, true);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, mine);
    EXPECT_EQ(PictureCacheCount(), 1);
    EXPECT_EQ(FindCachedPicture(a, 0, -1, kPictureFullFrame), nullptr);
    EXPECT_EQ(FindCachedPicture(b, 10, 0, kPictureFullFrame), clone);

    // Thumbnails are scaled up as well as down: 64x36 becomes 72 high and 72 * 64 / 36 = 128 wide.
    // The single fill colour survives scaling, so the blue can still be compared.
    BitmapInfoHeader* thumb = PictureCacheInsert(b, mine, 400, kPictureThumbnail, true);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->biWidth, 128);
    EXPECT_EQ(thumb->biHeight, 72);
    EXPECT_EQ(DibPixels(thumb)[0], 7);
    Free(mine);  // still the caller's after both conversions
}

TEST_F(PictureCacheList, RefusedInsertsLeaveTheBitmapWithTheCaller) {
    ProjektInfo* media = Video("clip");
    BitmapInfoHeader* picture = Picture(8, 8, 0);
    // A null result means the cache did not take the bitmap. That is why the same picture can go
    // through three refusals and be freed once at the end.
    EXPECT_EQ(PictureCacheInsert(nullptr, picture, 0, kPictureThumbnail, false), nullptr);
    EXPECT_EQ(PictureCacheInsert(media, picture, 0, kPictureBitmap, true), nullptr) << "no conversion for kind 2";
    picture->biCompression = 3;  // bit fields
    EXPECT_EQ(PictureCacheInsert(media, picture, 0, kPictureThumbnail, false), nullptr);
    // Restored before Free, which works out the size from this header.
    picture->biCompression = 0;
    EXPECT_EQ(PictureCacheCount(), 0);
    Free(picture);
    // Without a reader the frame index is unknown (-1).
    ProjektParams w = WaveParams("still", folder_.c_str(), SI_FLAG_PICTURE, 1, 1000);
    // Made without the Video helper, so no media record or reader is attached. The position of
    // 5000 ms then cannot become a frame number, and the entry is found under frame -1 with
    // tolerance 0.
    ProjektInfo* still = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(PictureCacheInsert(still, Picture(8, 8, 3), 5000, kPictureBitmap, false), nullptr);
    EXPECT_NE(FindCachedPicture(still, -1, 0, kPictureBitmap), nullptr);
}

TEST_F(PictureCacheList, ThumbnailSizesFollowTheSettingsAndThePicturesAspect) {
    struct Case {
        int32_t settingWidth;
        int32_t settingHeight;
        int32_t width;
        int32_t height;
        int32_t expectedWidth;
        int32_t expectedHeight;
    };
    // A width setting of INT32_MIN derives the width from the aspect: 72 * 720 / 576 = 90. For
    // 1x10000 the width would round down to 0, so it becomes 1 and the height is recomputed as
    // 10000. With both settings given, 100x50 is used whatever the picture's shape.
    const Case cases[] = {
        {INT32_MIN, 72, 1920, 1080, 128, 72},  // 16:9
        {INT32_MIN, 72, 720, 576, 90, 72},
        {INT32_MIN, 72, 0, 576, 96, 72},      // no aspect: 4:3
        {INT32_MIN, 72, 1, 10000, 1, 10000},  // too narrow for a column: one, and the height follows
        {100, 50, 1920, 1080, 100, 50},       // a fixed width
        {INT32_MIN, 0, 1920, 1080, 1, 1},     // never an empty bitmap
    };
    for (const Case& c : cases) {
        {
            // The inner block ends the settings access before ThumbnailSizeFor runs.
            ProgramSettingsAccess s;
            s->VideoCacheWidth = c.settingWidth;
            s->VideoCacheHeight = c.settingHeight;
        }
        const ThumbnailSize size = ThumbnailSizeFor(c.width, c.height);
        EXPECT_EQ(size.width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.expectedHeight) << c.width << "x" << c.height;
    }
}

TEST_F(PictureCacheList, DebugMarksPaintAThumbnailBorder) {
    BitmapInfoHeader* picture = Picture(64, 36, 0x11);
    for (uint32_t marks : {0u, 1u}) {
        SetFrameCacheDebugMarks(marks);
        // Called directly, so the thumbnail does not enter the cache and the test frees it.
        auto* thumb = static_cast<BitmapInfoHeader*>(MakeThumbnailDIB(picture, 0x00FF00));
        ASSERT_NE(thumb, nullptr);
        const uint8_t* p = DibPixels(thumb);
        const int64_t row = DibRowBytes(thumb->biWidth, 24);
        // Pixel (3, 3) is the first one inside the border, at three bytes a pixel. Rows are
        // padded, so the step between them comes from DibRowBytes and not from the width.
        const uint8_t* inner = p + 3 * row + 3 * 3;
        EXPECT_EQ(p[1], marks ? 0xFF : 0) << "green corner";
        // The green byte of pixel (2, 2), the innermost one of the border. Together with the
        // unpainted pixel (3, 3) it fixes the border at three pixels.
        EXPECT_EQ(p[2 * row + 2 * 3 + 1], marks ? 0xFF : 0);
        EXPECT_EQ(inner[0], 0x11);
        EXPECT_EQ(inner[1], 0);
        Free(thumb);
    }
    Free(picture);
}

TEST_F(PictureCacheList, ThumbnailsAreReadAtOnceOnlyForKind0WithAReader) {
    PatternReader* reader = nullptr;
    ProjektInfo* media = Video("clip", 32, 18, &reader);
    BitmapInfoHeader* thumb = ReadThumbnailNow(media, 800, kPictureThumbnail);
    ASSERT_NE(thumb, nullptr);
    // The pattern reader paints frame 800 / 40 = 20 with blue 20. The pointer returned is the
    // cache's own entry, as the next lookup shows, so it must not be freed here.
    EXPECT_EQ(DibPixels(thumb)[0], 20);
    EXPECT_EQ(FindCachedPicture(media, 20, 0, kPictureThumbnail), thumb);
    EXPECT_EQ(ReadThumbnailNow(media, 800, kPictureFullFrame), nullptr);
    // Makes the reader fail at exactly this position. A failed read must return null and add no
    // entry, so the count stays at 1.
    reader->failMs = 1200;
    EXPECT_EQ(ReadThumbnailNow(media, 1200, kPictureThumbnail), nullptr);
    EXPECT_EQ(PictureCacheCount(), 1);
}

// The slot owns its picture and frees the one it replaces.
TEST_F(PictureCacheList, ProjectPictureSlotFreesWhatItReplaces) {
    ProjektInfo* media = Video("clip");
    const int64_t before = MemTypeBytes[kPictureCacheMemType].load();
    BitmapInfoHeader* first = Picture(32, 18, 1);
    // Both pictures are 32x18 and cost the same number of bytes. If the total is still `one` after
    // the second store, the first was freed.
    const int64_t one = MemTypeBytes[kPictureCacheMemType].load() - before;
    EXPECT_EQ(StoreProjectPicture(0, media, first, 400, 5, false), first);
    BitmapInfoHeader* second = Picture(32, 18, 2);
    EXPECT_EQ(StoreProjectPicture(0, media, second, 800, 6, false), second);
    EXPECT_EQ(MemTypeBytes[kPictureCacheMemType].load() - before, one) << "the first picture was freed";
    const ProjectPictureSlot* slot = GetProjectPicture(media, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->bitmap, second);
    EXPECT_EQ(slot->frame, 20);
    EXPECT_EQ(slot->value, 6);
    // 32 * 3 = 96 bytes a row is already a multiple of 4, so there is no padding: 1728 bytes of
    // pixels plus the 40-byte header.
    EXPECT_EQ(slot->bytes, 32 * 18 * 3 + 40);
    // Storing the pointer the slot already holds must not free it as a replaced picture. The frame
    // still changes, and position -1 gives frame -1.
    EXPECT_EQ(StoreProjectPicture(0, media, second, -1, 7, false), second) << "storing the same picture again";
    EXPECT_EQ(GetProjectPicture(media, 0)->frame, -1);

    // A thumbnail is made from the picture, which stays the caller's.
    BitmapInfoHeader* third = Picture(64, 36, 3);
    auto* thumb = static_cast<BitmapInfoHeader*>(StoreProjectPicture(0, media, third, 0, 0, true));
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->biWidth, 128);
    Free(third);
    BitmapInfoHeader* refused = Picture(2, 2, 0);
    EXPECT_EQ(StoreProjectPicture(1, media, refused, 0, 0, false), nullptr);
    Free(refused);
    // `thumb` still belongs to slot 0 after this refusal, so the test does not free it. The
    // fixture releases it with the project's pictures.
    EXPECT_EQ(StoreProjectPicture(0, nullptr, thumb, 0, 0, false), nullptr);
    EXPECT_EQ(GetProjectPicture(media, 1), nullptr);
}

// A project made later at the same address must not find the pictures of
// one that was freed.
TEST_F(PictureCacheList, FreeingAProjectDropsItsPicturesAndSlot) {
    ProjektInfo* keep = Video("keep");
    ProjektInfo* gone = Video("gone");
    ASSERT_NE(PictureCacheInsert(keep, Picture(4, 4, 1), 0, kPictureThumbnail, false), nullptr);
    ASSERT_NE(PictureCacheInsert(gone, Picture(4, 4, 2), 0, kPictureThumbnail, false), nullptr);
    ASSERT_NE(PictureCacheInsert(gone, Picture(4, 4, 3), 400, kPictureFullFrame, false), nullptr);
    ASSERT_NE(StoreProjectPicture(0, gone, Picture(4, 4, 4), 0, 0, false), nullptr);
    // Does by hand what TearDown does for each project in `media_`. The project also leaves that
    // list, or TearDown would touch it after it is freed.
    auto* record = static_cast<MediaInfoRecord*>(gone->pi_MediaInfo);
    DeleteMediaInfoRecord(&record);
    gone->pi_MediaInfo = nullptr;
    media_.erase(std::find(media_.begin(), media_.end(), gone));
    // Nothing here removes the pictures explicitly, so deleting the project has to drop its
    // thumbnail, its full frame and its slot. A slot picture left behind would also fail the byte
    // check in TearDown.
    DeleteProjekt(gone);
    EXPECT_EQ(PictureCacheCount(), 1);
    EXPECT_NE(FindCachedPicture(keep, 0, 0, kPictureThumbnail), nullptr);
    EXPECT_EQ(GetProjectPicture(gone, 0), nullptr);
}

}  // namespace picture_cache_list_test
