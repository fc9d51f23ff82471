// The allocator debug dialog: frame lines and kinds, pool sections with
// their handed-out and free frames, picture caches of arrangements apart
// from those only undo keeps, and the monitor's two halves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "engine/video/pictures/picture_cache.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/ui/allocator_debug_dialog.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/frames/video_frame_format.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/undo/undo_history.h"
#include "platform/base/media_subtypes.h"

namespace allocator_debug_dialog_test {

// The aspect ratio handed over is the plain w / h, so pixels are square. A nonzero rowLength asks
// for rows longer than the picture, such as 736 for a width of 720. The caller owns the returned
// frame, has to check it for null and must release it.
IQZVideoFrame* MakeFrame(const GUID& subtype, int32_t w, int32_t h, uint32_t flags, int32_t rowLength = 0) {
    VideoFrameFormat format;
    format.Set(subtype, w, h, static_cast<double>(w) / h, rowLength);
    return CreateVideoFrame(&format, flags, kVideoMemType, __FILE__, __LINE__);
}

// Cuts off everything up to the first ')' and the blank behind it, because the address in that
// prefix differs from run to run. What stays, kind, size and bytes, can be compared exactly.
std::string Tail(const std::string& line) { return line.substr(line.find(')') + 2); }

TEST(AllocatorDebugDialog, FrameLinesAndKinds) {
    EXPECT_EQ(VideoFrameKind(nullptr), "EROR");
    IQZVideoFrame* plain = MakeFrame(MEDIASUBTYPE_RGB24, 720, 576, 0);
    IQZVideoFrame* wide = MakeFrame(MEDIASUBTYPE_RGB24, 720, 576, 0, 736);
    IQZVideoFrame* alpha = MakeFrame(MEDIASUBTYPE_RGB24, 64, 48, VIDEOFRAME_CREATE_ALPHA);
    IQZVideoFrame* yuy2 = MakeFrame(MEDIASUBTYPE_YUY2, 64, 48, 0);
    ASSERT_TRUE(plain && wide && alpha && yuy2);
    const std::string line = VideoFrameLine(plain, "");
    EXPECT_EQ(line.rfind("pvf(0x", 0), 0u) << line;
    EXPECT_EQ(Tail(line), "RGB  720x576(" + std::to_string(plain->GetSize()) + ")");
    // A longer row shows as the stored width with the picture width in brackets, 736(720), while
    // equal widths give the single number above.
    EXPECT_EQ(Tail(VideoFrameLine(wide, "a.jpg")), "RGB  736(720)x576(" + std::to_string(wide->GetSize()) + ")");
    EXPECT_EQ(VideoFrameKind(alpha), "RGBA");
    EXPECT_EQ(VideoFrameKind(yuy2), "YUY2");
    // A hidden alpha plane is named and still counts; the flag stays as it was.
    ASSERT_EQ(SetVideoFrameAlphaHidden(alpha, true), S_OK);
    EXPECT_EQ(Tail(VideoFrameLine(alpha, "x")), "RGBA(alpha hidden) 64x48(" + std::to_string(alpha->GetSize()) + ")");
    EXPECT_NE(alpha->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN, 0u);
    for (IQZVideoFrame* f : {plain, wide, alpha, yuy2}) f->Release();
}

// The target's header, bits and rectangle come first, the source's after them. Each refused call
// spoils one argument and keeps the others usable, so the result can be traced to that argument.
TEST(AllocatorDebugDialog, CopyRefusesWhatItCannotShow) {
    IQZVideoFrame* into = MakeFrame(MEDIASUBTYPE_RGB24, 16, 16, 0);
    IQZVideoFrame* rgb32 = MakeFrame(MEDIASUBTYPE_RGB32, 8, 8, 0);
    IQZVideoFrame* yv12 = MakeFrame(MEDIASUBTYPE_YV12, 8, 8, 0);
    // yv12 is left out of this check on purpose: its case further down runs only when such a frame
    // could be made.
    ASSERT_TRUE(into && rgb32);
    const DibRect all{0, 0, 8, 8};
    EXPECT_EQ(CopyFrameRectInto24(nullptr, into->GetBits(), all, into->GetBitmapInfoHeader(), into->GetBits(), all), E_INVALIDARG);
    // Only the target has to be 24 bit. The same 32 bit frame is refused here as target and
    // accepted below as source.
    EXPECT_EQ(CopyFrameRectInto24(rgb32->GetBitmapInfoHeader(), rgb32->GetBits(), all, into->GetBitmapInfoHeader(),
                                  into->GetBits(), all),
              E_INVALIDARG);
    // A target rectangle without width is an argument error, not an empty copy that succeeds.
    EXPECT_EQ(CopyFrameRectInto24(into->GetBitmapInfoHeader(), into->GetBits(), DibRect{0, 0, 0, 8},
                                  into->GetBitmapInfoHeader(), into->GetBits(), all),
              E_INVALIDARG);
    EXPECT_EQ(CopyFrameRectInto24(into->GetBitmapInfoHeader(), into->GetBits(), all, nullptr, nullptr, all), E_INVALIDARG);
    EXPECT_EQ(CopyFrameRectInto24(into->GetBitmapInfoHeader(), into->GetBits(), all, rgb32->GetBitmapInfoHeader(),
                                  rgb32->GetBits(), all),
              S_OK);
    if (yv12 != nullptr) {
        // The arguments are well formed here and only the source's pixel format cannot be copied,
        // hence E_FAIL and not E_INVALIDARG.
        EXPECT_EQ(CopyFrameRectInto24(into->GetBitmapInfoHeader(), into->GetBits(), all, yv12->GetBitmapInfoHeader(),
                                      yv12->GetBits(), all),
                  E_FAIL);
        yv12->Release();
    }
    into->Release();
    rgb32->Release();
}

TEST(AllocatorDebugDialog, PoolSectionsListHandedOutAndFreeFrames) {
    IQZVideoAllocator* pool = CreateVideoAllocator("Debug test");
    VideoFrameFormat format;
    format.Set(MEDIASUBTYPE_RGB24, 32, 16, 2.0, 0);
    IQZVideoFrame* a = nullptr;
    IQZVideoFrame* b = nullptr;
    ASSERT_EQ(pool->AllocateFrame(&a, &format, VA_FLAG_REUSABLE, __FILE__, __LINE__), S_OK);
    ASSERT_EQ(pool->AllocateFrame(&b, &format, VA_FLAG_REUSABLE, __FILE__, __LINE__), S_OK);
    b->Release();  // back into the pool's free list
    // Both frames have the same format, so the size of one serves for both, and the section's
    // total is twice this value.
    const int64_t bytes = a->GetSize();
    {
        // The block ends the dialog, and with it the holds its items have on frames, before the
        // pool is released.
        CVideoAllocatorDebugDlg dialog("allocator-test.ini");
        dialog.Refresh();
        // FindItem answers an index into Items(), or a negative number when no item has the text.
        // Handed-out and free frames both count towards the total in the title.
        const int section = dialog.FindItem("Video Allocator - Debug test (" + std::to_string(2 * bytes) + ")");
        ASSERT_GE(section, 0);
        // Children are indices into Items() too. These references point into the dialog's own
        // list, so they are used up before the second Refresh.
        const auto& children = dialog.Items()[static_cast<size_t>(section)].children;
        ASSERT_EQ(children.size(), 2u);
        const auto& used = dialog.Items()[static_cast<size_t>(children[0])];
        const auto& free = dialog.Items()[static_cast<size_t>(children[1])];
        EXPECT_EQ(used.text, "Allocated (" + std::to_string(bytes) + ")");
        EXPECT_EQ(free.text, "Free (" + std::to_string(bytes) + ")");
        ASSERT_EQ(used.children.size(), 1u);
        EXPECT_EQ(dialog.Items()[static_cast<size_t>(used.children[0])].frame, a);
        // Items hold their frames: the handed-out frame outlives its owner's release.
        a->Release();
        a = nullptr;
        dialog.Refresh();
        // Both frames are free now: the total stays at 2 * bytes and the "Allocated" item is gone.
        // Had the old items still held the frame while the pool was read, it would be listed as
        // handed out.
        EXPECT_GE(dialog.FindItem("Video Allocator - Debug test (" + std::to_string(2 * bytes) + ")"), 0);
        EXPECT_LT(dialog.FindItem("Allocated (" + std::to_string(bytes) + ")"), 0);
    }
    pool->Release();
    // A pool without frames has no section.
    CVideoAllocatorDebugDlg empty("allocator-test.ini");
    empty.Refresh();
    EXPECT_LT(empty.FindItem("Video Allocator - Debug test (0)"), 0);
}

TEST(AllocatorDebugDialog, MonitorShowsColourAndAlphaSideBySide) {
    // Each half is 20 pixels wide, so the picture's pixel (2, 2) appears at x 2 in colour and at x
    // 22 as alpha.
    CSimpleVideoMonitor monitor(40, 20);
    IQZVideoFrame* frame = MakeFrame(MEDIASUBTYPE_RGB24, 8, 8, VIDEOFRAME_CREATE_ALPHA);
    ASSERT_NE(frame, nullptr);
    {
        const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
        uint8_t* bits = frame->GetBits();
        // Bytes lie in the order blue, green, red, so this is pure red. A row of 8 pixels takes 24
        // bytes, already a multiple of 4, so without padding the step of 3 stays on pixel starts.
        for (int64_t i = 0; i < DibImageBytes(h->biWidth, h->biHeight, 24); i += 3) bits[i] = 0, bits[i + 1] = 0, bits[i + 2] = 255;
        const BitmapInfoHeader* ah = frame->GetAlphaBitmapInfoHeader();
        uint8_t* alpha = frame->GetAlphaBits();
        for (int64_t i = 0; i < DibImageBytes(ah->biWidth, ah->biHeight, 8); ++i) alpha[i] = 128;
    }
    // With the plane hidden beforehand, the grey expected at (22, 2) proves that the monitor draws
    // it all the same.
    SetVideoFrameAlphaHidden(frame, true);
    monitor.ShowFrame(frame);
    EXPECT_NE(frame->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN, 0u);  // hidden again afterwards
    IQZVideoFrame* back = monitor.BackBuffer();
    ASSERT_NE(back, nullptr);
    const BitmapInfoHeader* bh = back->GetBitmapInfoHeader();
    const int64_t row = DibRowBytes(bh->biWidth, 24);
    // A positive height means rows are stored bottom up: with 20 rows, y 2 is stored row 17. The
    // bits are read at each call, so the later check sees the new drawing, provided the monitor
    // keeps this back buffer.
    auto pixel = [&](int x, int y) {
        const int rows = bh->biHeight < 0 ? -bh->biHeight : bh->biHeight;
        const uint8_t* p = back->GetBits() + row * (bh->biHeight < 0 ? y : rows - 1 - y) + 3 * x;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(2, 2), (std::vector<int>{0, 0, 255}));       // colour at its own size, top left of the left half
    EXPECT_EQ(pixel(22, 2), (std::vector<int>{128, 128, 128}));  // the alpha plane as grey
    EXPECT_NE(pixel(2, 15), (std::vector<int>{0, 0, 255}));      // below the picture: the button face
    const int draws = monitor.DrawCount();
    monitor.ShowFrame(frame);  // the same frame again: nothing redrawn
    EXPECT_EQ(monitor.DrawCount(), draws);
    // Null differs from the frame shown, so it costs exactly one draw, and that draw has to wipe
    // the red picture.
    monitor.ShowFrame(nullptr);
    EXPECT_EQ(monitor.DrawCount(), draws + 1);
    EXPECT_NE(pixel(2, 2), (std::vector<int>{0, 0, 255}));
    frame->Release();
}

// Picture caches of two media projects: one on a track, one only in an undo snapshot.
class AllocatorDebugCaches : public ple_test::ObjectFixture {};

// The second media must be reachable through the undo snapshot alone. An object is pointed at it,
// the snapshot is taken, and then the object is removed from the track.
TEST_F(AllocatorDebugCaches, UndoOnlyCachesGoUnderTheirOwnLastItem) {
    PlayListEntry* onTrack = AddObject(0, 100, 0);
    ASSERT_NE(onTrack, nullptr);
    auto* cache = new BMProject(mediaFolder_ + "/holiday.jpg", 8, 8, 0, 5);
    IQZVideoFrame* f1 = MakeFrame(MEDIASUBTYPE_RGB24, 8, 8, 0);
    ASSERT_TRUE(cache->InsertFrame(f1, BMKEY_BASE, 8, 8, 1.0, -1, 0));
    ASSERT_TRUE(SetProjektPictureCache(media_, cache));

    ProjektParams w = WaveParams("old", mediaFolder_.c_str(), SI_FLAG_RAM, 1, 8000);
    ProjektInfo* old = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(old, nullptr);
    auto* oldCache = new BMProject(mediaFolder_ + "/old.png", 4, 4, 0, 5);
    IQZVideoFrame* f2 = MakeFrame(MEDIASUBTYPE_RGB24, 4, 4, 0);
    ASSERT_TRUE(oldCache->InsertFrame(f2, BMKEY_BASE, 4, 4, 1.0, -1, 0));
    ASSERT_TRUE(SetProjektPictureCache(old, oldCache));
    PlayListEntry* gone = AddObject(200, 300, 0);
    ASSERT_NE(gone, nullptr);
    // This has to happen before the snapshot, which would otherwise record the object with the
    // media it was created with.
    gone->ple_Projekt = old;
    movie_->pi_Size = 1000;  // the snapshot copies the arrangement's length
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    ListRemove(&gone->ple_Node, &track_->si_PlayListEntryCount, kListLockGlobal);
    // The object gets its first media back before it is deleted, so the deletion does not touch
    // old, which the snapshot still uses.
    gone->ple_Projekt = media_;
    DeleteUnlinkedPlayListEntry(gone);
    int where = -1;
    // Both media are found in the same arrangement, so only the place reported tells them apart.
    // This confirms the setup before the dialog is tested on it.
    EXPECT_EQ(FindArrangementUsingMedia(old, &where), movie_);
    EXPECT_EQ(where, kMediaUsedByUndo);
    EXPECT_EQ(FindArrangementUsingMedia(media_, &where), movie_);
    EXPECT_EQ(where, kMediaUsedOnTracks);

    CVideoAllocatorDebugDlg dialog("allocator-test.ini");
    dialog.Refresh();
    int top = -1;
    // The title ends in a byte count, so only its start is compared. Matching at position 0 also
    // keeps out "Undo Bitmap Cache (", which contains the same words.
    for (int r : dialog.RootItems())
        if (dialog.Items()[static_cast<size_t>(r)].text.rfind("Bitmap Cache (", 0) == 0) top = r;
    ASSERT_GE(top, 0);
    const auto& children = dialog.Items()[static_cast<size_t>(top)].children;
    // One child is the cache in use on the track, the other the undo group as a whole; old.png
    // must not stand beside holiday.jpg.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(dialog.Items()[static_cast<size_t>(children[0])].text.rfind("holiday.jpg(0x", 0), 0u);
    const auto& undo = dialog.Items()[static_cast<size_t>(children[1])];
    // The group's total covers the undo-only frame f2 and leaves out f1.
    EXPECT_EQ(undo.text, "Undo Bitmap Cache (" + std::to_string(f2->GetSize()) + ")");
    ASSERT_EQ(undo.children.size(), 1u);
    EXPECT_EQ(dialog.Items()[static_cast<size_t>(undo.children[0])].frame, f2);
    dialog.OnSelectionChanged(undo.children[0]);
    // The refresh's clearing found nothing shown yet; the frame is drawn.
    EXPECT_EQ(dialog.Monitor().DrawCount(), 1);
    // The items go while the test still has its own references, which kept f1 and f2 valid for the
    // comparisons above.
    dialog.DeleteAllItems();
    f1->Release();
    f2->Release();
}

}  // namespace allocator_debug_dialog_test
