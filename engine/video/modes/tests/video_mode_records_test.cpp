// The fixed records, the base's record handling and the playback handler's
// checks and conversions.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/video/frames/video_allocator.h"
#include "engine/video/modes/tests/mode_test_support.h"
#include "engine/video/modes/video_mode_base.h"
#include "engine/video/modes/video_mode_factory.h"
#include "engine/video/modes/video_mode_lock.h"

namespace records_test {

using namespace mode_tests;

// A mode over the bases that keeps what reaches its paint step.
class RecordingMode final : public CQzVideoModeBase, public CQzPlaybackVideoModeHandler {
public:
    bool IsReady() override { return true; }
    // The class declares neither params_ nor lock_; both are inherited, and these two overrides
    // hand them back to callers.
    VideoModeParams* GetParamsPtr() override { return &params_; }
    IQzVideoModeLock* GetParamsLock() override { return lock_; }
    HRESULT ApplyParams(const VideoModeParams*) override { return failApply ? E_ACCESSDENIED : S_OK; }
    HRESULT Handle_DoPaintVideo(IQZVideoFrame* frame, uint32_t) override {
        // The old frame's reference goes before the new one's is taken, so painting the same frame
        // twice relies on the caller still holding its own reference.
        if (painted != nullptr) painted->Release();
        painted = frame;
        // This reference keeps the frame alive after PaintVideo returns, so a test can still read
        // its bits.
        frame->AddRef();
        return S_OK;
    }
    ~RecordingMode() override {
        if (painted != nullptr) painted->Release();
    }
    bool failApply = false;
    // Null until a frame reaches the paint step, which is how the tests tell a refused frame from
    // a painted one. Otherwise it owns one reference, dropped by the next paint or the destructor.
    IQZVideoFrame* painted = nullptr;
};

// Builds a playback record in which video and target rectangles are equal: 64 by 48 gives right =
// 64 and bottom = 48 in both. Fields not set here, such as the pitch, keep their defaults.
VideoModeParams ModeRecord(const GUID& subtype, int32_t width, int32_t height) {
    VideoModeParams p = DefaultVideoModeParams();
    p.kind = kVideoModeVfW;
    p.usage = kUsagePlayback;
    p.subtype = subtype;
    p.videoRect = p.targetRect = RECT{0, 0, width, height};
    return p;
}

TEST(VideoModeRecords, RecordsOfAnotherSizeAreRefusedEverywhere) {
    auto* mode = new RecordingMode();
    VideoModeParams p = DefaultVideoModeParams();
    ASSERT_EQ(mode->Initialize(&p, nullptr, nullptr), S_OK);
    VideoModeParams bad = p;
    // Only the size differs from the record that was just accepted, so the size alone causes the
    // refusals below.
    bad.size = 140;
    EXPECT_EQ(mode->GetParams(&bad), E_UNEXPECTED);
    EXPECT_EQ(mode->SetParams(&bad), E_UNEXPECTED);
    EXPECT_EQ(mode->StoreParams(&bad), E_UNEXPECTED);
    EXPECT_EQ(mode->Initialize(&bad, nullptr, nullptr), E_UNEXPECTED);
    // A null record has its own answer, E_POINTER, distinct from the E_UNEXPECTED of a wrong size.
    EXPECT_EQ(mode->GetParams(nullptr), E_POINTER);
    mode->Release();

    // The factory wants the kind and the graph kind in the mask.
    IQZVideoMode* made = nullptr;
    // The factory answers a wrong size with E_FAIL, where the mode's own methods answer
    // E_UNEXPECTED.
    EXPECT_EQ(CreateVideoModeObject(&bad, nullptr, &made, nullptr, 1), E_FAIL);
    VideoModeParams noKind = DefaultVideoModeParams();
    noKind.kind = kVideoModeVfW;
    noKind.mask = VMP_ALL & ~VMP_GRAPH_KIND;
    EXPECT_EQ(CreateVideoModeObject(&noKind, nullptr, &made, nullptr, 1), E_FAIL);
    // The kind field still holds kVideoModeVfW, but without its mask bit it counts as not given.
    noKind.mask = VMP_ALL & ~VMP_KIND;
    EXPECT_EQ(CreateVideoModeObject(&noKind, nullptr, &made, nullptr, 1), E_FAIL);
    EXPECT_EQ(made, nullptr);
}

TEST(VideoModeRecords, KindsOutsideTheTableAreUnknownAndRefused) {
    ModeLog log;
    for (int32_t kind : {-1, 1, 2, 7, 1000}) {
        EXPECT_STREQ(VideoModeKindName(kind), "unknown");
        EXPECT_FALSE(IsVideoModeAvailable(kind));
        VideoModeParams p = DefaultVideoModeParams();
        p.kind = kind;
        IQZVideoMode* made = nullptr;
        EXPECT_EQ(CreateVideoModeObject(&p, nullptr, &made, nullptr, 0), E_FAIL) << kind;
        EXPECT_EQ(made, nullptr);
    }
    // Five kinds are refused in the loop, yet this text appears once, so asking for the name or
    // the availability of kind 7 does not log it again.
    EXPECT_EQ(log.Count("unknown video mode kind 7 (unknown)"), 1);
    EXPECT_STREQ(VideoModeKindName(kVideoModeRenderer), "DShowDefaultRenderer");
}

TEST(VideoModeRecords, GettersFillOnlyTheMaskedFieldsAndNullDeinterlacingMeansProgressive) {
    auto* mode = new RecordingMode();
    VideoModeParams p = ModeRecord(MEDIASUBTYPE_YUY2, 640, 360);
    // With a non-null mode the flags 131 are kept; a null mode would turn them into progressive,
    // as the second half of the test shows.
    p.deinterlaceMode = GUID{1, 2, 3, {4}};
    p.interlaceFlags = 131;
    ASSERT_EQ(mode->Initialize(&p, nullptr, nullptr), S_OK);

    VideoModeParams out{};
    // The fill gives untouched fields a recognisable value. Size and mask must be set after it,
    // since it overwrites them too and GetParams checks the size.
    std::memset(&out, 0xEE, sizeof out);
    out.size = sizeof out;
    out.mask = VMP_PITCH | VMP_INTERLACE;
    ASSERT_EQ(mode->GetParams(&out), S_OK);
    EXPECT_EQ(out.pitch, 640);  // a pitch of 0 reads as the video width
    EXPECT_EQ(out.interlaceFlags, 131u);
    EXPECT_EQ(out.kind, static_cast<int32_t>(0xEEEEEEEE));  // not asked for, not touched

    VideoModeParams change = DefaultVideoModeParams();
    // Only the mode is in the mask, yet setting it to null also changes the stored interlace flags
    // from 131 to progressive.
    change.mask = VMP_DEINTERLACE_MODE;
    change.deinterlaceMode = GUID_NULL;
    ASSERT_EQ(mode->SetParams(&change), S_OK);
    out.mask = VMP_INTERLACE;
    mode->GetParams(&out);
    EXPECT_EQ(out.interlaceFlags, kInterlaceProgressive);
    // Interlace flags given while no de-interlacing is set stay progressive.
    change.mask = VMP_INTERLACE;
    change.interlaceFlags = 133;
    mode->SetParams(&change);
    mode->GetParams(&out);
    EXPECT_EQ(out.interlaceFlags, kInterlaceProgressive);
    mode->Release();
}

TEST(VideoModeRecords, AFailedApplyStoresNothing) {
    auto* mode = new RecordingMode();
    VideoModeParams p = ModeRecord(MEDIASUBTYPE_RGB24, 320, 240);
    ASSERT_EQ(mode->Initialize(&p, nullptr, nullptr), S_OK);
    mode->failApply = true;
    VideoModeParams change = p;
    change.mask = VMP_VIDEO_RECT;
    change.videoRect = RECT{0, 0, 10, 10};
    // The error from ApplyParams comes back through SetParams unchanged.
    EXPECT_EQ(mode->SetParams(&change), E_ACCESSDENIED);
    VideoModeParams out = DefaultVideoModeParams();
    out.mask = VMP_VIDEO_RECT;
    mode->GetParams(&out);
    // Still 320 and not 10: the new rectangle must not reach the stored record unless applying it
    // succeeds.
    EXPECT_EQ(out.videoRect.right, 320);
    mode->Release();
}

// The answers of the handler's checks, one row per frame against a mode.
TEST(VideoModePaint, FramesAreCheckedAgainstTheModeBeforeTheyArePainted) {
    struct Case {
        const char* name;
        GUID modeSubtype;
        uint32_t properties;
        double modeAspect;
        int32_t frameWidth, frameHeight;
        double frameAspect;
        HRESULT expected;
        // Null means that the row makes no check on the log.
        const char* logged;
    };
    // Each mode is 64 by 48. With a fixed aspect, 1.335 against 1.3333 differs by about 0.002 and
    // passes, while 1.7778 differs by about 0.44 and fails. The RGB32 row matches in size but
    // still expects the size message, so that text also covers a missing conversion.
    const Case cases[] = {
        {"same subtype and size", MEDIASUBTYPE_RGB24, 0, 4.0 / 3, 64, 48, -1, S_OK, nullptr},
        {"wrong width", MEDIASUBTYPE_RGB24, 0, 4.0 / 3, 62, 48, -1, E_FAIL, "wrong bitmap size (biWidth = 62"},
        {"wrong height", MEDIASUBTYPE_YUY2, 0, 4.0 / 3, 64, 46, -1, E_FAIL, "VideoModeHeight = 48"},
        {"free aspect", MEDIASUBTYPE_RGB24, 0, 16.0 / 9, 64, 48, 4.0 / 3, S_OK, nullptr},
        {"fixed aspect within 0.01", MEDIASUBTYPE_RGB24, kVideoPropertyAspectFixed, 1.335, 64, 48, 4.0 / 3, S_OK,
         nullptr},
        {"fixed aspect off", MEDIASUBTYPE_RGB24, kVideoPropertyAspectFixed, 16.0 / 9, 64, 48, 4.0 / 3, E_FAIL,
         "wrong aspect ratio"},
        {"a subtype pair without a conversion", MEDIASUBTYPE_RGB32, 0, 4.0 / 3, 64, 48, -1, E_FAIL,
         "wrong bitmap size"},
    };
    for (const Case& c : cases) {
        // A new log and mode for each row keep an earlier row's message or painted frame from
        // satisfying this row's checks.
        ModeLog log;
        auto* mode = new RecordingMode();
        VideoModeParams p = ModeRecord(c.modeSubtype, 64, 48);
        p.properties = c.properties;
        p.aspectRatio = c.modeAspect;
        ASSERT_EQ(mode->Initialize(&p, nullptr, nullptr), S_OK);
        IQZVideoFrame* frame = SolidFrame(c.frameWidth, c.frameHeight, 0x808080, c.frameAspect);
        EXPECT_EQ(mode->PaintVideo(frame, 0), c.expected) << c.name;
        // A refused frame must not get as far as Handle_DoPaintVideo; the return code alone would
        // not show that.
        EXPECT_EQ(mode->painted != nullptr, c.expected == S_OK) << c.name;
        if (c.logged != nullptr) {
            EXPECT_EQ(log.Count(c.logged), 1) << c.name;
        }
        frame->Release();
        mode->Release();
    }
}

// RGB24 → YUY2 and → YV12 through the pool: known colours land in the right
// places (the top half red, the bottom half blue; the frame is bottom-up).
TEST(VideoModePaint, RgbFramesAreConvertedIntoPooledFramesOfTheModesSubtype) {
    // Here y counts from the top of the picture: with a height of 8, rows 0 to 3 are red and 4 to
    // 7 blue.
    auto redOverBlue = [](int32_t, int32_t y, int32_t, int32_t h) -> uint32_t {
        return y < h / 2 ? 0xFF0000u : 0x0000FFu;
    };
    IQZVideoFrame* frame = MakeFrame(16, 8, redOverBlue);
    // BT.601 studio range: red 82/90/240, blue 41/240/110 (Y/U/V), one off allowed.
    auto near = [](int value, int expected) { return std::abs(value - expected) <= 1; };

    auto* yuy2 = new RecordingMode();
    VideoModeParams p = ModeRecord(MEDIASUBTYPE_YUY2, 16, 8);
    ASSERT_EQ(yuy2->Initialize(&p, nullptr, nullptr), S_OK);
    ASSERT_EQ(yuy2->PaintVideo(frame, 0), S_OK);
    ASSERT_NE(yuy2->painted, nullptr);
    // A different pointer shows that the mode painted a converted frame and not the source itself.
    ASSERT_NE(yuy2->painted, frame);
    VideoFrameFormat got;
    got.Clear();
    yuy2->painted->GetFormat(&got);
    EXPECT_EQ(got.subtype, MEDIASUBTYPE_YUY2);
    // YUY2 stores two pixels as Y, U, Y, V, so bytes 0, 1 and 3 are the first luma, U and V.
    const uint8_t* y2 = yuy2->painted->GetBits();
    // Top-down YUY2: the first row is the top (red), the last the bottom (blue).
    EXPECT_TRUE(near(y2[0], 82) && near(y2[1], 90) && near(y2[3], 240)) << int(y2[0]) << " " << int(y2[1]);
    // A row of 16 pixels takes 32 bytes, so row 7, the last, starts at byte 224.
    const uint8_t* last = y2 + 7 * 16 * 2;
    EXPECT_TRUE(near(last[0], 41) && near(last[1], 240) && near(last[3], 110)) << int(last[0]);

    auto* yv12 = new RecordingMode();
    p = ModeRecord(MEDIASUBTYPE_YV12, 16, 8);
    ASSERT_EQ(yv12->Initialize(&p, nullptr, nullptr), S_OK);
    ASSERT_EQ(yv12->PaintVideo(frame, 0), S_OK);
    ASSERT_NE(yv12->painted, nullptr);
    const uint8_t* planes = yv12->painted->GetBits();
    // The luma takes 128 bytes and each chroma plane a quarter of that, 32. V therefore fills
    // bytes 128 to 159 and U bytes 160 to 191, and the checks below read the first and last byte
    // of each.
    const int plane = 16 * 8;
    // Y, then V, then U: the V plane follows the luma, U comes last.
    EXPECT_TRUE(near(planes[0], 82)) << int(planes[0]);
    EXPECT_TRUE(near(planes[plane], 240)) << int(planes[plane]);            // V of the top (red)
    EXPECT_TRUE(near(planes[plane + plane / 4], 90)) << int(planes[plane + plane / 4]);  // U of the top
    EXPECT_TRUE(near(planes[plane + plane / 4 - 1], 110));                  // V of the bottom (blue)
    EXPECT_TRUE(near(planes[plane + plane / 2 - 1], 240));                   // U of the bottom

    // The frames come from the pool and go back to it.
    const int64_t before = GetVideoAllocatorNewFrames(GetDefaultVideoAllocator());
    // The mode still holds its previous frame while the next is converted, so one extra frame may
    // be needed. After that the two can alternate, which is why four paints may allocate at most
    // one.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(yuy2->PaintVideo(frame, 0), S_OK);
    EXPECT_LE(GetVideoAllocatorNewFrames(GetDefaultVideoAllocator()) - before, 1);

    // A pair without a conversion is refused by the converter itself.
    IQZVideoFrame* out = nullptr;
    auto* rgb32 = new RecordingMode();
    p = ModeRecord(MEDIASUBTYPE_RGB32, 16, 8);
    rgb32->Initialize(&p, nullptr, nullptr);
    // Called directly, the converter answers E_INVALIDARG; through PaintVideo the same pair of
    // subtypes ends as E_FAIL.
    EXPECT_EQ(rgb32->ConvertFrame(&out, frame), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    rgb32->Release();
    yuy2->Release();
    yv12->Release();
    frame->Release();
}

TEST(VideoModeRecords, InfoQueriesOfTheWrongSizeOrCountAreRefused) {
    IQZVideoMode* mode = nullptr;
    ASSERT_EQ(CreateVfWPlaybackMode(&mode, nullptr, nullptr, nullptr, kCreateObjectOnly), S_OK);
    VideoModeInfoQuery q{};
    q.size = 20;
    q.question = kInfoCaps;
    EXPECT_EQ(mode->GetInfo(&q), E_UNEXPECTED);
    q.size = kVideoModeInfoQuerySize;
    ASSERT_EQ(mode->GetInfo(&q), S_OK);
    // 0x1C is 28, bits 2, 3 and 4.
    EXPECT_EQ(q.caps, 0x1Cu);
    // The guids pointer is still null from the initialisation, so this call only asks how many
    // subtypes there are.
    q.question = kInfoSubtypes;
    ASSERT_EQ(mode->GetInfo(&q), S_OK);
    EXPECT_EQ(q.count, 1u);
    GUID two[2] = {};
    q.guids = two;
    // The count must equal the number of subtypes exactly: room for two when there is one is
    // refused, and the array stays untouched.
    q.count = 2;
    EXPECT_EQ(mode->GetInfo(&q), E_INVALIDARG);
    EXPECT_EQ(two[0], GUID_NULL);
    q.count = 1;
    ASSERT_EQ(mode->GetInfo(&q), S_OK);
    EXPECT_EQ(two[0], MEDIASUBTYPE_RGB24);
    mode->Release();
}

}  // namespace records_test
