/*
 * Runs the effect, fade and level steps on small RGB24 frames and checks both the bytes and the
 * frame pointer. Each step takes the frame by address, since a read-only frame may have to be
 * swapped for a writeable copy. The fixture supplies one picture object, and a test changes its
 * fade, volume or effect before building an entry at a chosen position. Frames are filled with a
 * single value, so byte 0 stands for the whole picture. Two tables check plain decisions that
 * touch no pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/video/placing/single_effects.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"

namespace {

struct SingleFxFixture : ::testing::Test {
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    SampleInfo media{};
    PlayListEntry object{};

    // The defaults leave the steps nothing to do: full volume, no fade lengths and a span of 0 to
    // 1000, so position 500 lies well inside the object.
    SingleFxFixture() {
        media.si_Flags = kMaterialPicture;
        object.ple_SampleInfo = &media;
        object.ple_Volume = 0xFFFF;
        object.ple_StartZeit = 0;
        object.ple_EndZeit = object.ple_TempEndZeit = 1000;
    }
    // Gives back the allocator reference taken by the member initialiser. The test bodies release
    // their frames before this runs.
    ~SingleFxFixture() override { pool->Release(); }
    // Returns a frame whose one reference belongs to the caller. The bytes are filled before the
    // read-only flag is set, because afterwards the frame counts as one not to be written.
    IQZVideoFrame* Frame(uint8_t value, bool readOnly) {
        VideoFrameFormat f{};
        f.Set(MEDIASUBTYPE_RGB24, 8, 4, -1.0);
        IQZVideoFrame* frame = nullptr;
        EXPECT_EQ(S_OK, pool->AllocateFrame(&frame, &f, 0, __FILE__, __LINE__));
        std::memset(frame->GetBits(), value, frame->GetBitmapInfoHeader()->biSizeImage);
        if (readOnly) frame->SetFlags(0x1);
        return frame;
    }
    SingleFxEntry Entry(int32_t position) {
        SingleFxEntry e;
        e.object = &object;
        e.position = position;
        e.pool = pool;
        e.destRect = {0, 0, 8, 4};
        return e;
    }
};

// Nothing to do: the read-only frame stays the very frame, uncopied.
TEST_F(SingleFxFixture, NothingAppliesLeavesTheFrameUncopied) {
    IQZVideoFrame* original = Frame(201, true);
    IQZVideoFrame* frame = original;
    SingleFxEntry e = Entry(500);
    EXPECT_EQ(0, DoSingleFX(e, &frame, 0));
    EXPECT_EQ(original, frame);
    EXPECT_EQ(1, DoSingleFXLevel(e, &frame, 0)) << "full level";
    EXPECT_EQ(1, DoSingleFXFade(e, &frame, 0)) << "outside the fades";
    EXPECT_EQ(original, frame);
    EXPECT_EQ(201, frame->GetBits()[0]);
    // A null frame is an error, unlike a frame on which nothing applies.
    IQZVideoFrame* none = nullptr;
    EXPECT_EQ(E_INVALIDARG, DoSingleFX(e, &none, 0));
    frame->Release();
}

// An active colour effect runs on a writeable copy of a read-only frame;
// a mixer that renders the entry's effects takes them instead.
TEST_F(SingleFxFixture, ActiveEffectRunsOnACopy) {
    SFXSetValue(&object, 12, 8000, 1);  // brightness
    IQZVideoFrame* original = Frame(100, true);
    // The extra reference keeps the original readable once the call has put a copy into `frame`;
    // without it the comparison below could read a freed frame.
    original->AddRef();
    IQZVideoFrame* frame = original;
    SingleFxEntry e = Entry(500);
    EXPECT_EQ(0, DoSingleFX(e, &frame, 0));
    ASSERT_NE(original, frame);
    EXPECT_NE(100, frame->GetBits()[0]);
    EXPECT_EQ(100, original->GetBits()[0]);
    frame->Release();
    frame = original;
    e.hwFlags = 0x10;
    EXPECT_EQ(1, DoSingleFX(e, &frame, 0));
    EXPECT_EQ(original, frame);
    frame->Release();
}

// In its fade-in at level 128 a picture gets every colour byte halved,
// rounding up, in a copy of the read-only frame.
TEST_F(SingleFxFixture, FadeInAtHalfHalvesAWriteableCopy) {
    // Position 50 of a 100 long fade-in is level 128 of 256, so 201 becomes 100.5 and is rounded
    // up to 101.
    object.ple_FadeIn = 100;
    IQZVideoFrame* original = Frame(201, true);
    IQZVideoFrame* frame = original;
    original->AddRef();
    SingleFxEntry e = Entry(50);
    EXPECT_EQ(0, DoSingleFXFade(e, &frame, 0));
    ASSERT_NE(original, frame);
    EXPECT_EQ(101, frame->GetBits()[0]);
    EXPECT_EQ(201, original->GetBits()[0]) << "the read-only frame is never written";
    frame->Release();
    original->Release();
    // Frame requests, own alpha and a mixer that applies the level leave the level out.
    struct Case {
        const char* name;
        uint32_t hwFlags, flags, request;
        bool allowed;
    };
    // The last two rows differ in bit 0x200 alone: with 0x800 by itself the level is refused, with
    // both bits it is allowed again.
    for (const Case& c : {Case{"plain", 0, 0, 0, true}, Case{"frame request", 0, 0, kSingleFxFrameRequest, false},
                          Case{"mixer applies the level", 0x4, 0, 0, false},
                          Case{"mixes through alpha", 0, 0x800, 0, false},
                          Case{"mixes through premultiplied alpha", 0, 0x800 | 0x200, 0, true}}) {
        SingleFxEntry entry = Entry(50);
        entry.hwFlags = c.hwFlags;
        entry.flags = c.flags;
        EXPECT_EQ(c.allowed, SingleFXAllowed(entry, c.request)) << c.name;
    }
}

TEST_F(SingleFxFixture, LevelBelowFullIsBakedIn) {
    // 0x8000 is about half of the full volume 0xFFFF, so 200 comes out as 100.
    object.ple_Volume = 0x8000;
    IQZVideoFrame* frame = Frame(200, false);
    IQZVideoFrame* original = frame;
    SingleFxEntry e = Entry(500);
    EXPECT_EQ(0, DoSingleFXLevel(e, &frame, 0));
    EXPECT_EQ(original, frame) << "a writeable frame is written in place";
    EXPECT_EQ(100, frame->GetBits()[0]);
    frame->Release();
}

TEST_F(SingleFxFixture, EffectMixModeTable) {
    struct Case {
        int32_t layer;
        uint32_t flags, alphaMode, mode;
    };
    // Alpha mode 0x80 gives 2 on layer 0 with flag 0x10, but 1 on layer 1 without it and on layer
    // 0 with 0x1000. Mode 0x100 gives 3 although 0x10 is set.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{0, 0x10, 0x80, 2}, Case{1, 0, 0x80, 1}, Case{1, 0x10, 0x100, 3},
                          Case{1, 0x10, 0x80 | 0x40, 2}, Case{0, 0x1000, 0x80, 1}}) {
        SingleFxEntry e;
        e.layerIndex = c.layer;
        e.flags = c.flags;
        e.alphaMode = c.alphaMode;
        EXPECT_EQ(c.mode, GetEffectMixMode(e)) << c.layer << " " << c.flags << " " << c.alphaMode;
    }
}

}  // namespace
