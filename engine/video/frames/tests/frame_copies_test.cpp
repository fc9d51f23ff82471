// Formats of new frames for an entry, copies between frames of one format
// (hidden alpha planes included), clones and writeable frames.

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/video/frames/frame_copies.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/object_effects.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

// Shared setup for the copy tests: one pool, an entry whose work format is 16x8 RGB24 with aspect
// 2.0, and a trace sink that collects engine messages. Some results tested here show up only as a
// trace line, so tests pair a return value with a Traced() check.
class FrameCopies : public ::testing::Test {
protected:
    void SetUp() override {
        pool_ = CreateVideoAllocator("frame copies test");
        entry_.pool = pool_;
        entry_.workFormat.Set(MEDIASUBTYPE_RGB24, 16, 8, 2.0);
        // The sink holds a pointer to this fixture, so it must be removed before the fixture is
        // destroyed. The lock guards the list against Traced() reading while a line is being
        // added.
        SetVideoEngineTraceSink([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(lock_);
            traces_.push_back(line);
        });
    }
    void TearDown() override {
        // Clearing the sink here keeps later traces from writing into a destroyed fixture.
        SetVideoEngineTraceSink(nullptr);
        pool_->Release();
    }
    // Makes a frame directly, not through pool_, and the caller owns the reference. A nonzero
    // rowLength gives a frame of the same size and subtype whose format still doesn't match the
    // others.
    IQZVideoFrame* Frame(const GUID& subtype, uint32_t createFlags, int32_t rowLength = 0) {
        VideoFrameFormat f;
        f.Set(subtype, 16, 8, 2.0, rowLength);
        return CreateVideoFrame(&f, createFlags, kVideoMemType, __FILE__, __LINE__);
    }
    // Sets every colour byte to one value. The alpha value is ignored when the frame offers no
    // alpha bits.
    static void Fill(IQZVideoFrame* frame, uint8_t colour, uint8_t alpha) {
        std::memset(frame->GetBits(), colour, frame->GetBitmapInfoHeader()->biSizeImage);
        if (frame->GetAlphaBits() != nullptr)
            std::memset(frame->GetAlphaBits(), alpha, frame->GetAlphaBitmapInfoHeader()->biSizeImage);
    }
    // Looks for a substring in everything traced since SetUp. The list isn't cleared between
    // calls, so a match may come from an earlier step of the same test.
    bool Traced(const std::string& part) {
        std::lock_guard<std::mutex> hold(lock_);
        for (const std::string& line : traces_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    IQZVideoAllocator* pool_ = nullptr;
    EntryFrameContext entry_;
    std::mutex lock_;
    std::vector<std::string> traces_;
};

TEST_F(FrameCopies, DestinationFormatForASourceSubtype) {
    EXPECT_EQ(DstVideoFrameInfo(entry_, MEDIASUBTYPE_RGB24).subtype, MEDIASUBTYPE_RGB24);
    // An RGB24 entry can't take a YUY2 source: the result is an invalid format plus a trace, not a
    // fallback to the work format.
    const VideoFrameFormat yuy2 = DstVideoFrameInfo(entry_, MEDIASUBTYPE_YUY2);
    EXPECT_FALSE(yuy2.IsValid());
    EXPECT_TRUE(Traced("MediaSubType incompatible"));

    // The other way round is accepted. The row length of 32 belongs to the YUY2 layout, so it is
    // reset to 0 for an RGB24 source and kept for a YUY2 one, while the width of 16 carries over.
    entry_.workFormat.Set(MEDIASUBTYPE_YUY2, 16, 8, 2.0, 32);
    const VideoFrameFormat rgb = DstVideoFrameInfo(entry_, MEDIASUBTYPE_RGB24);
    EXPECT_EQ(rgb.subtype, MEDIASUBTYPE_RGB24);
    EXPECT_EQ(rgb.rowLength, 0);
    EXPECT_EQ(rgb.width, 16);
    EXPECT_EQ(DstVideoFrameInfo(entry_, MEDIASUBTYPE_YUY2).rowLength, 32);
    EXPECT_FALSE(DstVideoFrameInfo(entry_, static_cast<IQZVideoFrame*>(nullptr)).IsValid());
    EXPECT_FALSE(GetVideoFrameInfo(nullptr).IsValid());
    EXPECT_EQ(GetAllocFlags(entry_), VA_FLAG_REUSABLE);
    entry_.entryFlags = kEntryWithAlpha;
    EXPECT_EQ(GetAllocFlags(entry_), VA_FLAG_REUSABLE | VA_FLAG_ALPHA);
}

TEST_F(FrameCopies, CopyKeepsAHiddenAlphaPlaneHiddenOnBothFrames) {
    IQZVideoFrame* source = Frame(MEDIASUBTYPE_RGB24, VIDEOFRAME_CREATE_ALPHA);
    IQZVideoFrame* dest = Frame(MEDIASUBTYPE_RGB24, VIDEOFRAME_CREATE_ALPHA);
    // Source and destination start with different bytes, so 0x40 and 0x99 found later can only
    // have come from the copy.
    Fill(source, 0x40, 0x99);
    Fill(dest, 0, 0);
    const DibRect valid{2, 1, 10, 7};
    source->SetValidRect(&valid);
    ASSERT_EQ(SetVideoFrameAlphaHidden(source, true), S_OK);

    EXPECT_EQ(CopyVideoFrame(dest, source), S_OK);
    EXPECT_NE(source->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN, 0u);
    EXPECT_NE(dest->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN, 0u);
    // The plane is shown again before its bytes are read, which proves that the alpha was copied
    // while hidden and not merely flagged.
    SetVideoFrameAlphaHidden(dest, false);
    EXPECT_EQ(dest->GetAlphaBits()[0], 0x99);
    EXPECT_EQ(dest->GetBits()[5], 0x40);
    DibRect copied{};
    dest->GetValidRect(&copied);
    EXPECT_EQ(copied.left, 2);
    EXPECT_EQ(copied.bottom, 7);

    // Without an alpha plane at the destination the colour still copies.
    IQZVideoFrame* plain = Frame(MEDIASUBTYPE_RGB24, 0);
    // With the source alpha visible, the missing destination plane is reported in a trace, yet the
    // call still returns S_OK.
    SetVideoFrameAlphaHidden(source, false);
    EXPECT_EQ(CopyVideoFrame(plain, source), S_OK);
    EXPECT_TRUE(Traced("CopyVideoFrame ERROR: no dest alpha channel"));
    EXPECT_EQ(plain->GetBits()[0], 0x40);

    // Size and subtype agree, but the row length of 20 makes the formats differ, and that alone
    // fails the copy.
    IQZVideoFrame* other = Frame(MEDIASUBTYPE_RGB24, 0, 20);
    EXPECT_EQ(CopyVideoFrame(other, source), E_FAIL);
    EXPECT_EQ(CopyVideoFrame(nullptr, source), E_INVALIDARG);
    EXPECT_EQ(CopyVideoFrame(dest, nullptr), E_INVALIDARG);
    for (IQZVideoFrame* f : {source, dest, plain, other}) f->Release();
}

TEST_F(FrameCopies, AnyFlagMakesAFrameReadOnly) {
    IQZVideoFrame* clean = Frame(MEDIASUBTYPE_RGB24, VIDEOFRAME_CREATE_ALPHA);
    Fill(clean, 0x11, 0x22);
    // An unflagged frame comes back as itself with an added reference, hence the Release of same
    // while clean stays in use.
    IQZVideoFrame* same = GetWriteableVideoFrame(clean, pool_, __FILE__, __LINE__);
    EXPECT_EQ(same, clean);
    same->Release();

    // Only the hidden-alpha flag: still cloned, alpha plane and mark carried over.
    SetVideoFrameAlphaHidden(clean, true);
    IQZVideoFrame* clone = GetWriteableVideoFrame(clean, pool_, __FILE__, __LINE__);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, clean);
    EXPECT_NE(clone->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN, 0u);
    SetVideoFrameAlphaHidden(clone, false);
    EXPECT_EQ(clone->GetAlphaBits()[3], 0x22);
    EXPECT_EQ(clone->GetBits()[3], 0x11);
    clone->Release();

    IQZVideoFrame* held = clean;
    // MakeVideoFrameWriteable swaps the pointer in place and gives up the reference it held. This
    // extra one pays for that, so clean survives until its own Release below. It is still marked
    // hidden, which is why it gets replaced.
    held->AddRef();
    EXPECT_EQ(MakeVideoFrameWriteable(&held, pool_), S_OK);
    EXPECT_NE(held, clean);
    held->Release();

    // A reader's frame is copied into one of the holder's own, without flags.
    IQZVideoFrame* reader = Frame(MEDIASUBTYPE_RGB24, 0);
    reader->SetFlags(FRAME_FLAG_READER);
    IQZVideoFrame* holder = reader;
    reader->AddRef();
    // The result tells the cases apart: 0 when the holder's frame was replaced by a copy, 1 when
    // it was already writeable, E_FAIL for a null frame. The file and line passed in are the
    // caller's and appear in the error trace.
    EXPECT_EQ(EnsureVideoFrameWriteable(&holder, kVideoMemType, "caller.cpp", 12), 0);
    EXPECT_NE(holder, reader);
    EXPECT_EQ(holder->GetFlags(), 0u);
    EXPECT_EQ(EnsureVideoFrameWriteable(&holder, kVideoMemType, "caller.cpp", 13), 1);
    holder->Release();
    IQZVideoFrame* none = nullptr;
    EXPECT_EQ(EnsureVideoFrameWriteable(&none, kVideoMemType, "caller.cpp", 14), E_FAIL);
    EXPECT_TRUE(Traced("caller.cpp(14) EnsureVideoFrameWriteable ERROR"));
    reader->Release();
    clean->Release();

    // A clone can take another aspect.
    IQZVideoFrame* wide = Frame(MEDIASUBTYPE_RGB24, 0);
    // The source has aspect 2.0; the last argument overrides it for the clone.
    IQZVideoFrame* square = CloneVideoFrame(wide, pool_, __FILE__, __LINE__, 1.0);
    ASSERT_NE(square, nullptr);
    EXPECT_DOUBLE_EQ(square->GetAspectRatio(), 1.0);
    square->Release();
    wide->Release();
}

TEST_F(FrameCopies, NewDestinationsAndCopiesIntoThem) {
    // With no source frame and no object set by the test, the new frame is filled with black.
    IQZVideoFrame* black = NewDstVideoFrame(entry_, nullptr, __FILE__, __LINE__);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->GetBits()[0], 0);
    black->Release();

    // A source whose row length differs from the entry's format.
    IQZVideoFrame* padded = Frame(MEDIASUBTYPE_RGB24, 0, 20);
    // A mismatched row length gives null and a trace, so callers must check the result before
    // using it.
    EXPECT_EQ(CopyToNewDstVideoFrame(entry_, padded, __FILE__, __LINE__), nullptr);
    EXPECT_TRUE(Traced("CopyToNewDstVideoFrame ERROR - incorrect source video frame format"));
    padded->Release();

    // An entry with alpha: the new frame's alpha is the source's, or hidden when it has none.
    entry_.entryFlags = kEntryWithAlpha;
    IQZVideoFrame* source = Frame(MEDIASUBTYPE_RGB24, 0);
    Fill(source, 0x33, 0);
    IQZVideoFrame* copy = CopyToNewDstVideoFrame(entry_, source, __FILE__, __LINE__);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBits()[7], 0x33);
    EXPECT_NE(copy->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN, 0u);
    copy->Release();
    source->Release();
}

// Separate from FrameCopies because these cases need real objects in an arrangement, which the
// query fixture's Add supplies.
class FrameCopiesOfObjects : public query_test::QueryFixture {};

TEST_F(FrameCopiesOfObjects, BackgroundColourEffectAndWhiteTitles) {
    IQZVideoAllocator* pool = CreateVideoAllocator("frame copies objects");
    EntryFrameContext entry;
    entry.pool = pool;
    entry.workFormat.Set(MEDIASUBTYPE_RGB24, 8, 4, 2.0);
    entry.object = Add(0, 0, 1000, SI_FLAG_VIDEO);
    // Each channel has its own value, so a swapped byte order would show up in the checks of bytes
    // 0 and 2.
    SFXSetValue(entry.object, FX_COLOR_BACKGROUND, 0x00203040, 1);
    IQZVideoFrame* coloured = NewDstVideoFrame(entry, nullptr, __FILE__, __LINE__);
    ASSERT_NE(coloured, nullptr);
    EXPECT_EQ(coloured->GetBits()[0], 0x20);  // blue, green, red of 0x00BBGGRR
    EXPECT_EQ(coloured->GetBits()[2], 0x40);
    coloured->Release();

    // The entry is reused with its pool and format, but the new object has no background effect. A
    // title together with the white keying mix word starts from white instead of black.
    entry.object = Add(1, 0, 1000, SI_FLAG_TITLE);
    entry.mixWord = kMixWordWhiteKeying;
    IQZVideoFrame* white = NewDstVideoFrame(entry, nullptr, __FILE__, __LINE__);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->GetBits()[0], 0xFF);
    white->Release();
    pool->Release();
}

}  // namespace
