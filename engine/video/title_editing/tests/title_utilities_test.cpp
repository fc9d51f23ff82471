// Title placement within the frame or title-safe area, the title utilities
// (alignment, settings copy, media project duplicate, title data from files,
// files given to objects) and the timed title preview.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/video/pictures/picture_cache.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/title_editing/title_combined.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_editing.h"
#include "engine/video/title_editing/title_from_plugin.h"
#include "engine/video/title_editing/title_generated.h"
#include "engine/video/title_editing/title_placement.h"
#include "engine/video/title_editing/title_preset_apply.h"
#include "engine/video/title_editing/title_presets.h"
#include "engine/video/title_editing/title_preview.h"
#include "engine/video/titles/title_text.h"
#include "engine/video/title_editing/title_utilities.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_records.h"
#include "model/records/model_text.h"
#include "model/media/file_kinds_services.h"
#include "model/projects/takes/effect_files.h"
#include "model/projects/takes/object_files.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "platform/base/clock.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/message_queue.h"

namespace title_utilities_test {

// Drives the title functions against a small fixed project and checks what they leave in the
// object, its media project and its title data. Title() supplies titles with data and a known
// size. Much of the tested code is reached through process-wide hooks (trace sink, geometry,
// wizard, editor, preview drawing), so a test that installs its own must take it out again before
// the local object behind it dies. The preview tests build on the same fixture but replace real
// time with a virtual clock, so a tick comes only when a test advances the clock and dispatches
// messages.
class TitleUtilities : public query_test::QueryFixture {
protected:
    // The base set-up has to come first because movie_ is written right after it. The expected
    // numbers below rest on these values: 720 x 576 gives the pixel room for placement, and 25
    // frames a second gives 40 ms and 1920 samples at 48000 for a preview frame.
    void SetUp() override {
        QueryFixture::SetUp();
        RegisterTitleDataHooks();
        movie_->pi_Res[0] = 720;
        movie_->pi_Res[1] = 576;
        movie_->pi_AspectRatio = 4.0 / 3.0;
        movie_->pi_FrameRate = 25.0;
        // The sink captures this fixture and collects trace lines in log_, which some tests search
        // for a message. It outlives the test unless TearDown clears it.
        SetTitleUtilityTraceSink([this](const std::string& line) { log_ += line; });
    }
    // The sink goes first, so nothing writes to log_ during the rest of the tear-down. The title
    // data hooks are emptied only after the base tear-down, so they are still registered while
    // that runs.
    void TearDown() override {
        SetTitleUtilityTraceSink({});
        QueryFixture::TearDown();
        RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, {});
    }
    // A title of w x h pixels on track 3.
    PlayListEntry* Title(int32_t w = 200, int32_t h = 100, int32_t start = 0, int32_t end = 1000) {
        // Returns null when either the object or its title data cannot be made. The size is set by
        // hand because placement needs it: the default 200 x 100 leaves 520 pixels of horizontal
        // and 476 of vertical room in the full frame.
        PlayListEntry* ple = Add(3, start, end, SI_FLAG_TITLE);
        if (ple == nullptr || !CreateTitleData(ple)) return nullptr;
        ple->ple_SourceWidth = w;
        ple->ple_SourceHeight = h;
        return ple;
    }
    // Switches the safe area on in two places, the project and the object's own effect, with the
    // same margin on the four sides. The project part stays on for later titles of the same test
    // until it is reset.
    void SafeArea(PlayListEntry* ple, int32_t margin) {
        movie_->pi_AntiCropOn = 1;
        for (int32_t& m : movie_->pi_AntiCrop) m = margin;
        SFXSetActive(ple, RFX_ANTI_CROPPING);
    }
    std::string log_;
};

// ---- Placement -----------------------------------------------------------------

TEST_F(TitleUtilities, RelativePositionRoundTripsWithinFrameAndSafeArea) {
    // One position to set and the position expected back. The scale runs against the screen
    // coordinates: x is 1 at the left edge and 0 at the right, y is 1 at the top and 0 at the
    // bottom.
    struct Case {
        int32_t margin;  // 0: whole frame
        float x, y;
        double expectX, expectY;  // after clamping
    };
    // Values outside 0 to 1 check the clamping: with no margin, x 1.5 and y -0.5 must end as 1 and
    // 0, which puts the title in the bottom left corner.
    const Case cases[] = {
        {0, 0.0f, 1.0f, 0.0, 1.0},   {0, 0.25f, 0.75f, 0.25, 0.75}, {0, 0.5f, 0.5f, 0.5, 0.5},
        {0, 1.5f, -0.5f, 1.0, 0.0},  {10, 0.0f, 0.0f, 0.0, 0.0},    {10, 0.3f, 0.9f, 0.3, 0.9},
        {10, 1.0f, 1.0f, 1.0, 1.0},  {20, 2.0f, 0.6f, 1.0, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "margin " << c.margin << " x " << c.x << " y " << c.y);
        PlayListEntry* ple = Title();
        ASSERT_NE(ple, nullptr);
        // The title is new in each round but the project is shared, so a case without a margin has
        // to switch the project's safe area off explicitly.
        if (c.margin != 0) SafeArea(ple, c.margin);
        else movie_->pi_AntiCropOn = 0;
        TitlePlacement p(ple);
        p.SetRelX(c.x);
        p.SetRelY(c.y);
        // One unit of the position effect moves the edge by 720/32767 pixels.
        EXPECT_NEAR(p.GetRelX(), c.expectX, 2e-4);
        EXPECT_NEAR(p.GetRelY(), c.expectY, 2e-4);
        // The free functions build their answer from the object alone and must agree with the
        // placement object that wrote the position.
        EXPECT_NEAR(GetTitleRelX(ple), c.expectX, 2e-4);
        EXPECT_NEAR(GetTitleRelY(ple), c.expectY, 2e-4);
        // The edges lie where the relative position says within the frame.
        const DoubleRect f = p.Frame(), r = p.ObjectRect();
        // Worked through for x 0.25 with no margin: 0 + (720 - 200) * (1 - 0.25) = 390 pixels. The
        // tolerance of 0.05 pixels is a little over two steps of the effect, each about 0.022
        // pixels.
        EXPECT_NEAR(r.left, f.left + (f.right - f.left - 200) * (1 - c.expectX), 0.05);
        EXPECT_NEAR(r.top, f.top + (f.bottom - f.top - 100) * (1 - c.expectY), 0.05);
        // With a margin the frame used for the calculation must itself lie inside the 720 pixels;
        // otherwise the relative checks above would also pass against the whole frame.
        if (c.margin != 0) {
            EXPECT_GT(f.left, 0);
            EXPECT_LT(f.right, 720);
        }
    }
}

TEST_F(TitleUtilities, PlacementWithoutPositionEffectOrRoomStaysCentred) {
    PlayListEntry* ple = Title();
    // The last argument decides whether the effect is switched on: 0 stores the value only, 1
    // stores and activates it.
    SFXSetValue(ple, RFX_X_POSITION, 9000, 0);  // a value, but the effect is off
    EXPECT_FALSE(SFXIsActive(ple, RFX_X_POSITION));
    EXPECT_DOUBLE_EQ(TitlePlacement(ple).GetRelX(), 0.5);

    // A geometry that finds the title at the left edge of the frame (as a
    // measured picture may be): without the X position effect the place is
    // still 0.5; with it switched on, the left end (1).
    struct LeftEdge : TitleGeometry {
        // Reports the same rectangle whatever the object or frame, so a change in the relative
        // position can only come from the effect switches.
        bool ObjectRect(PlayListEntry*, FrameSize frame, double, DoubleRect& rect) override {
            rect = {0, 0, 200, 100};
            (void)frame;
            return true;
        }
    } leftEdge;
    // The geometry is a process-wide pointer to a local object. It must be reset to null before
    // the function ends, or later placements would call into a dead object.
    SetTitleGeometry(&leftEdge);
    EXPECT_DOUBLE_EQ(TitlePlacement(ple).GetRelX(), 0.5);
    EXPECT_DOUBLE_EQ(TitlePlacement(ple).GetRelY(), 0.5);
    // Only X is switched on, which shows that the two axes are judged separately: X now reads the
    // rectangle's left edge as 1, while Y keeps answering 0.5 although the rectangle also touches
    // the top.
    SFXSetActive(ple, RFX_X_POSITION);
    EXPECT_DOUBLE_EQ(TitlePlacement(ple).GetRelX(), 1.0);
    EXPECT_DOUBLE_EQ(TitlePlacement(ple).GetRelY(), 0.5);  // Y still off
    // Off again, so that the next check can tell whether the setter switches the effect on.
    SFXSetPassive(ple, RFX_X_POSITION);
    SetTitleGeometry(nullptr);

    // A frame narrower than the title: nothing moves.
    TitlePlacement narrow(ple, 150, 576, 4.0 / 3.0);
    // The room is 150 - 200 = -50 pixels, so there is no position to compute. The setter must
    // leave both the switch and the stored 9000 untouched.
    narrow.SetRelX(0.0f);
    EXPECT_FALSE(SFXIsActive(ple, RFX_X_POSITION));
    EXPECT_EQ(ple->ple_FXValues[RFX_X_POSITION], 9000);

    // A title of unknown size has no place to report or change.
    PlayListEntry* unknown = Title(0, 0);
    TitlePlacement u(unknown);
    u.SetRelY(0.0f);
    EXPECT_DOUBLE_EQ(u.GetRelY(), 0.5);
    EXPECT_FALSE(SFXIsActive(unknown, RFX_Y_POSITION));
    // A placement without an object is allowed: setting does nothing and reading answers the
    // centre.
    TitlePlacement none(nullptr);
    none.SetRelX(1.0f);
    EXPECT_DOUBLE_EQ(none.GetRelX(), 0.5);
}

// Being brought back means going to the nearest end of the range, 0 or 1, not to the centre. The
// exemption works per axis: a ticker keeps its X and a roll keeps its Y.
TEST_F(TitleUtilities, KeepInsideMovesBackButNeverTickersOrRolls) {
    PlayListEntry* ple = Title();
    SafeArea(ple, 10);
    // 30000 units are about 30000 * 720 / 32767 = 659 pixels, more than the title's whole room of
    // 520, so it lies outside wherever it started.
    SFXSetValue(ple, RFX_X_POSITION, 30000, 1);  // far right: beyond 0
    SFXSetValue(ple, RFX_Y_POSITION, 30000, 1);  // far up: beyond 1
    // The placement object reports the real position, even outside 0 to 1, while the free getter
    // below limits it. Code that has to detect a title outside the area needs the unclamped one.
    ASSERT_LT(TitlePlacement(ple).GetRelX(), 0.0);
    ASSERT_GT(TitlePlacement(ple).GetRelY(), 1.0);
    EXPECT_DOUBLE_EQ(GetTitleRelX(ple), 0.0);  // clamped getters

    // With both flags set neither axis may change, so the raw effect values are compared rather
    // than the derived positions.
    ple->ple_TitleTextFlags = kTitleTicker | kTitleRoll;
    KeepTitleInsideSafeArea(ple, -1, -1, -1);
    EXPECT_EQ(ple->ple_FXValues[RFX_X_POSITION], 30000);
    EXPECT_EQ(ple->ple_FXValues[RFX_Y_POSITION], 30000);

    ple->ple_TitleTextFlags = kTitleTicker;  // still a ticker: only Y comes back
    KeepTitleInsideSafeArea(ple, -1, -1, -1);
    EXPECT_EQ(ple->ple_FXValues[RFX_X_POSITION], 30000);
    EXPECT_NEAR(TitlePlacement(ple).GetRelY(), 1.0, 2e-4);

    ple->ple_TitleTextFlags = 0;
    // The project's switch is still on here. The object's own effect being off is enough to stop
    // the correction.
    SFXSetPassive(ple, RFX_ANTI_CROPPING);  // without anti-cropping nothing is kept inside
    KeepTitleInsideSafeArea(ple, -1, -1, -1);
    EXPECT_EQ(ple->ple_FXValues[RFX_X_POSITION], 30000);
    SFXSetActive(ple, RFX_ANTI_CROPPING);
    KeepTitleInsideSafeArea(ple, -1, -1, -1);
    EXPECT_NEAR(TitlePlacement(ple).GetRelX(), 0.0, 2e-4);
}

TEST_F(TitleUtilities, ATitleCoveringAVideoIsAlignedWithIt) {
    // The title overlaps the video but starts later and ends later. It takes over the video's
    // start, and its length of 75000 would reach 85000, so the video's end at 50000 cuts it.
    PlayListEntry* video = Add(1, 10000, 50000, SI_FLAG_VIDEO);
    PlayListEntry* title = Add(3, 15000, 90000, SI_FLAG_TITLE);
    ASSERT_TRUE(AlignTitleWithVideo(movie_, video));
    EXPECT_EQ(title->ple_StartZeit, 10000);
    EXPECT_EQ(title->ple_EndZeit, 50000);
    EXPECT_EQ(FindTrackIndexOfObject(movie_, title), 3);

    // The next object of the video's track ends the room; a short title keeps its length.
    PlayListEntry* video2 = Add(1, 100000, 160000, SI_FLAG_VIDEO);
    Add(1, 130000, 170000, SI_FLAG_VIDEO);
    PlayListEntry* longTitle = Add(4, 110000, 200000, SI_FLAG_TITLE);
    ASSERT_TRUE(AlignTitleWithVideo(movie_, video2));
    EXPECT_EQ(longTitle->ple_StartZeit, 100000);
    EXPECT_EQ(longTitle->ple_EndZeit, 130000);
    PlayListEntry* video3 = Add(1, 300000, 400000, SI_FLAG_VIDEO);
    // Only 10000 long, so after moving to 300000 it ends at 310000 and is not stretched to the
    // video's 400000.
    PlayListEntry* shortTitle = Add(2, 310000, 320000, SI_FLAG_TITLE);
    ASSERT_TRUE(AlignTitleWithVideo(movie_, video3));
    EXPECT_EQ(shortTitle->ple_StartZeit, 300000);
    EXPECT_EQ(shortTitle->ple_EndZeit, 310000);

    EXPECT_FALSE(AlignTitleWithVideo(movie_, Add(1, 500000, 600000, SI_FLAG_VIDEO)));  // nothing covers it
    EXPECT_FALSE(AlignTitleWithVideo(movie_, Add(0, 0, 1000)));                       // not visual
}

TEST(TitleFromPluginPlace, PluginPositionsBecomeTitlePlaces) {
    const double wide = 16.0 / 9.0, narrow = 4.0 / 3.0, wider = 21.0 / 9.0;
    // Lowest x, lowest y, highest x and highest y that a point may take. The limit is applied
    // before x is mirrored: x 0.05 is raised to 0.1 and comes out as 0.9, y 0.99 is lowered to
    // 0.95.
    const TitleRange range{0.1, 0.05, 0.9, 0.95};
    struct Case {
        const char* what;
        double x, y;
        PluginTextArea area;
        double source;
        bool ticker;
        // Empty means the function must return no value for that axis, which is different from
        // returning 0.5.
        std::optional<double> relX, relY;
    };
    const PluginTextArea none;
    // After the automatic flag come left, lower, right and upper limits as shares of the frame.
    // This one touches the right edge, the next the left edge, the third no edge and the last the
    // top.
    const PluginTextArea right{false, 0.6, 0.1, 1.0, 0.3};
    const PluginTextArea left{false, 0.0, 0.1, 0.4, 0.3};
    const PluginTextArea middle{false, 0.3, 0.1, 0.5, 0.3};
    const PluginTextArea top{false, 0.3, 0.7, 0.5, 1.0};
    // A 21:9 source fitted into a 16:9 frame fills 16/21 of its height, so (1 - 16/21) / 2, about
    // 0.119, stays free above it. An area at the top then ends at 1 - k, about 0.881, instead of
    // 1.
    const double k = (1.0 - wide / wider) / 2;
    const Case cases[] = {
        {"centred: left alone", 0.5, 0.5, none, wide, false, {}, {}},
        {"ticker: x left alone", 0.2, 0.5, none, wide, true, {}, {}},
        {"plain point", 0.3, 0.2, none, wide, false, 0.7, 0.2},
        {"limited to the range", 0.05, 0.99, none, wide, false, 0.9, 0.95},
        {"area at the right edge", 0.7, 0.5, right, wide, false, 0.0, {}},
        {"right edge, narrower source", 0.7, 0.5, right, narrow, false, 1.0 - (0.2 + 0.75 * (0.2 + 0.6)), {}},
        {"area at the left edge", 0.3, 0.5, left, wide, false, 1.0, {}},
        {"left edge, narrower source", 0.3, 0.5, left, narrow, false, 1.0 - 0.375, {}},
        {"raised to the area", 0.1, 0.05, middle, wide, false, 0.7, 0.1},
        {"area at the top", 0.5, 0.8, top, wide, false, {}, 1.0},
        {"top, wider source", 0.5, 0.8, top, wider, false, {}, 1.0 - k},
        {"ticker: no edge rule", 0.5, 0.8, top, wide, true, {}, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PluginTextFormat format;
        format.x = c.x;
        format.y = c.y;
        const TitlePlace p = ComputeTitlePlaceFromArea(format, c.area, range, c.source, wide, c.ticker);
        // Presence is compared with an assertion before the values, so the expected optional is
        // known to be filled when it is dereferenced below.
        ASSERT_EQ(p.x.has_value(), c.relX.has_value());
        ASSERT_EQ(p.y.has_value(), c.relY.has_value());
        if (p.x) {
            EXPECT_NEAR(*p.x, *c.relX, 1e-9);
        }
        if (p.y) {
            EXPECT_NEAR(*p.y, *c.relY, 1e-9);
        }
    }
}

// An automatic area leaves the text as it is and only yields a range for the position. A fixed
// area makes the font smaller until the text fits, then shrinks the area itself to the text, so
// the area argument is both input and output.
TEST(TitleFromPluginPlace, TextIsShrunkToItsAreaUnlessTheAreaIsAutomatic) {
    auto control = [] {
        auto re = std::make_unique<plat::richtext::RichEdit>();
        re->SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs96 A rather long plugin text\\par}");
        re->SetRect(RECT{0, 0, 320, 180});
        // Without wrapping the text stays on one line. At the control's own width of 320 it could
        // break into several lines, and its measured width would no longer follow the font size.
        re->SetTargetDevice(nullptr, plat::richtext::kNoWrapWidth);
        return re;
    };
    auto width = [](plat::richtext::RichEdit& re) {
        const RECT b = GetTextBounds(re);
        return b.right - b.left;
    };
    PluginTextFormat format;
    format.x = 0.3;
    auto a = control();
    const LONG before = width(*a);
    PluginTextArea automatic;
    const TitleRange kept = FitTextToArea(*a, 320, 180, automatic, format, 16.0 / 9, 16.0 / 9);
    EXPECT_EQ(width(*a), before);
    // The lowest x is half the text's share of the width, so that a text centred there still
    // starts at the left edge. A text 160 pixels wide would give 160 / 320 / 2 = 0.25.
    EXPECT_NEAR(kept[0], before / 320.0 / 2, 1e-9);

    auto b = control();
    PluginTextArea half{false, 0.0, 0.0, 0.5, 0.2};
    FitTextToArea(*b, 320, 180, half, format, 16.0 / 9, 16.0 / 9);
    const LONG fitted = width(*b);
    // Half of 320 is 160 pixels, the widest the text may be. The lower bound makes sure it was not
    // shrunk far more than needed.
    EXPECT_LT(fitted, 161);
    EXPECT_GT(fitted, 120);  // 5-twip steps stop just inside
    EXPECT_NEAR(half.right, fitted / 320.0, 1e-9);  // the area shrinks to the text from its left edge
    EXPECT_EQ(half.left, 0.0);
    EXPECT_EQ(format.x, 0.3);

    auto c = control();
    PluginTextArea whole{false, 0.0, 0.0, 1.0, 0.2};
    // The source is 4:3 in a 16:9 project, so the usable width is 0.75 * 320 = 240 pixels although
    // the area spans the whole frame.
    FitTextToArea(*c, 320, 180, whole, format, 4.0 / 3, 16.0 / 9);  // project wider: 3/4 of the width
    EXPECT_LT(width(*c), 241);
    // For this full-width area x is reset from 0.3 to the centre and the area keeps its right
    // edge, with its left edge moved in to the text. In the half-width case above, x stayed and
    // the left edge was kept.
    EXPECT_EQ(format.x, 0.5);
    EXPECT_NEAR(whole.left, 1.0 - width(*c) / 320.0, 1e-9);
}

TEST_F(TitleUtilities, CombinedPresetsMakeRoomAboveAndFindTheirMusicObject) {
    const std::string preset = TempFolder() + "/three.cfx";
    const std::string single = TempFolder() + "/one.tfx";
    TitleData look;
    // The last argument is the object count stored in the file; without it the file counts as one
    // object. A file that cannot be found counts as 0.
    ASSERT_TRUE(WriteTitleFile(preset, look, 3));
    ASSERT_TRUE(WriteTitleFile(single, look));
    EXPECT_EQ(GetCombinedPresetObjectCount(preset), 3);
    EXPECT_EQ(GetCombinedPresetObjectCount(single), 1);
    EXPECT_EQ(GetCombinedPresetObjectCount(TempFolder() + "/missing.cfx"), 0);

    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> above;  // (track, link number) overlapping the object
        int32_t expectedTrack;
    };
    // The object sits on track 2 and the preset holds three objects, so two free tracks are needed
    // above it. With track 1 taken it must go to 4, leaving 3 and 2 free; with only track 0 taken,
    // 3 is enough, leaving 2 and 1.
    const Case cases[] = {
        {"nothing above: stays", {}, 2},
        {"the next track taken: two down", {{1, 0}}, 4},
        {"one free track passed: one down", {{0, 0}}, 3},
        {"own link numbers do not count", {{1, 7}}, 2},
    };
    int32_t start = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own stretch of time, so that objects added for earlier cases do not
        // overlap this one.
        start += 100000;
        PlayListEntry* ple = Add(2, start, start + 1000, SI_FLAG_TITLE);
        ple->ple_LinkNumber = 7;
        // Overlaps only the second half of the object, which already counts as taking the track.
        // Link number 7 is the object's own, so that neighbour is ignored.
        for (auto [track, link] : c.above) Add(track, start + 500, start + 2000)->ple_LinkNumber = link;
        MakeRoomForCombinedPreset(movie_, ple, preset);
        EXPECT_EQ(FindTrackIndexOfObject(movie_, ple), c.expectedTrack);
    }
    PlayListEntry* alone = Add(2, 900000, 901000, SI_FLAG_TITLE);
    Add(1, 900000, 901000);
    EXPECT_FALSE(MakeRoomForCombinedPreset(movie_, alone, single));  // one object needs no room

    // The music object under a title: audio with a text, not the title's own link.
    PlayListEntry* title = Add(3, 2000000, 2010000, SI_FLAG_TITLE);
    title->ple_LinkNumber = 4;
    PlayListEntry* untagged = Add(0, 2000000, 2010000);
    PlayListEntry* linked = Add(1, 2000000, 2010000);
    linked->ple_LinkNumber = 4;
    linked->ple_Title = DuplicateModelText("Linked");
    EXPECT_EQ(FindOverlappingEffectObject(movie_, title), nullptr);
    PlayListEntry* song = Add(4, 2005000, 2020000);
    song->ple_Artist = DuplicateModelText("Someone");
    EXPECT_EQ(FindOverlappingEffectObject(movie_, title), song);
    (void)untagged;
}

// ---- Alignment and settings ----------------------------------------------------

TEST_F(TitleUtilities, AlignmentAnyLeftWinsElseRightOverCentre) {
    struct Case {
        const char* body;
        uint16_t expected;
    };
    // The answers are 1 for left, 2 for right and 3 for centre. The first case begins with an
    // empty paragraph that is left-aligned by default; it must not count, or the answer would be 1
    // instead of 2.
    const Case cases[] = {
        {"\\pard\\par\\pard\\qr Right\\par", 2},
        {"\\pard\\qc One\\par\\pard\\qr Two\\par\\pard\\qc Three\\par", 2},
        {"\\pard\\qc One\\par\\pard\\ql Two\\par\\pard\\qr Three\\par", 1},
        {"\\pard\\qc One\\par\\pard\\qc Two\\par", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        PlayListEntry* ple = Title();
        SetTitleRtf(*GetTitleData(ple), std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs40 ") + c.body + "}");
        EXPECT_EQ(TTL_GetAlignment(ple), c.expected);
    }
    // 0 stands for no alignment at all and covers both a title without text and an object that is
    // not a title.
    EXPECT_EQ(TTL_GetAlignment(Title()), 0);                 // no text
    EXPECT_EQ(TTL_GetAlignment(Add(1, 0, 1000)), 0);         // not a title
    PlayListEntry* ticker = Title();
    SetTitleRtf(*GetTitleData(ticker), "{\\rtf1\\ansi\\pard\\qc One\\par\\pard\\qr Two\\par}");
    LeftAlignScrollingTitle(ticker);  // not scrolling: unchanged
    EXPECT_EQ(TTL_GetAlignment(ticker), 2);
    // The same call now takes effect because the object scrolls: its centred and right-aligned
    // paragraphs become left-aligned, so the answer changes from 2 to 1.
    ticker->ple_TitleTextFlags = kTitleTicker;
    LeftAlignScrollingTitle(ticker);
    EXPECT_EQ(TTL_GetAlignment(ticker), 1);
}

TEST_F(TitleUtilities, SettingsCopyKeepsEditorMarksAndOwnsTheText) {
    PlayListEntry* ple = Title();
    // The object and the record hold different high bits and different low flags, so the check
    // below can tell which side each came from: the object's 0x41000000 stays, the record's
    // 0x80000000 is dropped, and the record's shadow replaces the object's border.
    GetTitleData(ple)->td_Flags = 0x41000000u | kTitleBorder;
    ple->ple_TitleEditFlags = kTitleEditOnBlack;
    TitleData record;
    record.td_Flags = 0x80000000u | kTitleShadow;
    record.td_ShadowX = 4;
    record.td_DepthX = 7;
    record.td_TickerStep = 3;
    SetTitleRtf(record, "{\\rtf1\\ansi Hello\\par}");
    SetObjectTitleSettings(ple, &record, true);
    const TitleData& d = *GetTitleData(ple);
    EXPECT_EQ(d.td_Flags, 0x41000000u | kTitleShadow);
    EXPECT_EQ(d.td_ShadowX, 4);
    EXPECT_EQ(d.td_DepthX, 7);
    EXPECT_EQ(d.td_TickerStep, 3);
    // The object must hold its own copy of the text, because the record's buffer is deleted
    // further down while the object's text is still read after that.
    ASSERT_NE(d.td_pText, record.td_pText);
    plat::richtext::RichEdit control;
    ASSERT_NE(LoadTitleIntoRichEdit(ple, control), nullptr);
    EXPECT_EQ(control.GetText().substr(0, 5), "Hello");
    // The background colour is a character format, so some characters have to be selected before
    // it can be asked for.
    control.SetSel(0, 5);
    plat::richtext::CHARFORMAT2 cf{};
    control.GetCharFormat(plat::richtext::SCF_SELECTION, cf);
    EXPECT_EQ(cf.crBackColor, 0x000000u);  // edited on black
    // The record's text is released by hand here, and pointer and length are cleared together so
    // that the record does not describe freed memory.
    delete[] record.td_pText;
    record.td_pText = nullptr;
    record.td_TextLength = 0;

    // And back: every field as it is, editor marks included, text copied.
    TitleData out;
    // In this direction the flags are not merged: the record receives the object's flags whole.
    // The text is a new buffer that the caller has to delete.
    GetObjectTitleSettings(ple, &out, true);
    EXPECT_EQ(out.td_Flags, d.td_Flags);
    EXPECT_EQ(out.td_ShadowX, 4);
    EXPECT_EQ(out.Text(), d.Text());
    EXPECT_NE(out.td_pText, d.td_pText);
    delete[] out.td_pText;

    // A record for an object without title data gives it one.
    PlayListEntry* bare = Add(3, 5000, 6000, SI_FLAG_TITLE);
    TitleData look;
    look.td_BorderWidth = 2;
    SetObjectTitleSettings(bare, &look, false);
    ASSERT_NE(GetTitleData(bare), nullptr);
    EXPECT_EQ(GetTitleData(bare)->td_BorderWidth, 2);
    SetObjectTitleSettings(nullptr, &look, true);
    GetObjectTitleSettings(Add(1, 0, 1000), &out, true);
}

// Look, text and position are taken from the source, while the movement values go back to rest:
// the ticker step 12 becomes 0 and the centre 0.25 becomes 0.5.
TEST_F(TitleUtilities, CopiedTitleOwnsItsTextAndTakesThePlaceNotTheMovement) {
    PlayListEntry* source = Title();
    PlayListEntry* target = Title();
    TitleData& s = *GetTitleData(source);
    SetTitleRtf(s, "{\\rtf1 Copied}");
    s.td_ShadowColor = 0x123456;
    s.td_DepthY = 5;
    s.td_TickerStep = 12;
    s.td_CenterX = 0.25f;
    SetTitleRelX(source, 0.2f);
    // The source has only an X position. The target's Y effect must end switched off, because the
    // source's place replaces the target's as a whole instead of being merged into it.
    SFXSetValue(target, RFX_Y_POSITION, 4000, 1);  // the target's own place goes
    ASSERT_TRUE(CopyObjectTitleData(target, source));
    const TitleData& t = *GetTitleData(target);
    EXPECT_EQ(t.td_ShadowColor, 0x123456u);
    EXPECT_EQ(t.td_DepthY, 5);
    EXPECT_EQ(t.td_TickerStep, 0);
    EXPECT_FLOAT_EQ(t.td_CenterX, 0.5f);
    EXPECT_NEAR(GetTitleRelX(target), 0.2, 2e-4);
    EXPECT_FALSE(SFXIsActive(target, RFX_Y_POSITION));
    // Freeing the source leaves the target's text alone (ASan would tell).
    DeleteTrackObject(Track(3), source);
    EXPECT_EQ(GetTitleData(target)->Text(), "{\\rtf1 Copied}");
}

TEST_F(TitleUtilities, PropertiesOfATitleForTheOnlineServices) {
    PlayListEntry* ple = Title();
    SetTitleRtf(*GetTitleData(ple),
                "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red255\\green0\\blue0;}"
                "\\f0\\b\\cf1\\fs48 Hello}");
    TitleData& d = *GetTitleData(ple);
    d.td_Flags |= kTitleShadow;
    d.td_ShadowX = 3;
    d.td_BorderWidth = 2;
    d.td_DepthY = 4;
    TitleProperties p;
    ASSERT_TRUE(GetTitleProperties(ple, p));
    EXPECT_EQ(p.text.substr(0, 5), "Hello");
    EXPECT_EQ(p.face, "DejaVu Sans");
    EXPECT_EQ(p.weight, "BOLD");
    EXPECT_EQ(p.height, 48);  // 24 points: 480 twips
    // Colours are stored as 0x00BBGGRR, so the pure red of the colour table reads 0x0000FF.
    EXPECT_EQ(p.textColour, 0x0000FFu);
    EXPECT_EQ(p.shadow, "TRUE");
    EXPECT_EQ(p.shadowX, 3);
    EXPECT_EQ(p.borderWidth, 2);
    EXPECT_EQ(p.depthY, 4);
    // Both failures are covered: an object that is not a title, and a title object without title
    // data.
    EXPECT_FALSE(GetTitleProperties(Add(1, 0, 1000), p));
    EXPECT_FALSE(GetTitleProperties(Add(3, 9000, 9500, SI_FLAG_TITLE), p));
}

// ---- The title media project ---------------------------------------------------

TEST_F(TitleUtilities, DuplicatedTitleProjectSharesPicturesAndIsItsOwn) {
    const std::string path = TempFolder() + "/dup.tfx";
    ProjektInfo* source = CreateTitleProject(path.c_str(), movie_);
    ASSERT_NE(source, nullptr);
    // Distinct numbers in the source, so that the copy can be seen to carry them and not just
    // defaults.
    source->pi_SourceValues[0] = 11;
    source->pi_SourceValues[1] = 22;
    ProjektInfo* copy = DuplicateTitleMediaProject(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_STREQ(copy->pi_FileName, source->pi_FileName);
    EXPECT_STREQ(copy->pi_DirName, source->pi_DirName);
    EXPECT_STREQ(copy->pi_SourceFileName, path.c_str());
    EXPECT_EQ(copy->pi_Periods, source->pi_Periods);
    EXPECT_EQ(copy->pi_Size, source->pi_Size);
    EXPECT_EQ(copy->pi_SourceValues[1], 22);
    // The copy starts with no changes counted and has a picture cache object of its own, so it can
    // be deleted independently of the source.
    EXPECT_EQ(copy->pi_ChangeCount, 0);
    ASSERT_NE(GetProjektPictureCache(copy), nullptr);
    EXPECT_NE(GetProjektPictureCache(copy), GetProjektPictureCache(source));

    // Through the model's entry once registered; null before and for a
    // project without pictures (logged).
    SetTitleProjectDuplicator(nullptr);
    EXPECT_EQ(DuplicateTTLProject(source), nullptr);
    RegisterTitleProjectHooks();
    ProjektInfo* viaModel = DuplicateTTLProject(source);
    EXPECT_NE(viaModel, nullptr);
    EXPECT_EQ(DuplicateTTLProject(Media(SI_FLAG_TITLE)), nullptr);
    EXPECT_NE(log_.find("DuplicateTTLProject called for a project without a BMP object"), std::string::npos);
    EXPECT_EQ(DuplicateTTLProject(nullptr), nullptr);
    SetTitleProjectDuplicator(nullptr);
    // Three separate projects exist by now, and each has to be deleted on its own.
    DeleteProjekt(viaModel);
    DeleteProjekt(copy);
    DeleteProjekt(source);
}

// ---- Title data from files -----------------------------------------------------

TEST_F(TitleUtilities, RichTextFilesBecomeTheTitleTextOrNothing) {
    const std::string folder = TempFolder() + "/";
    const std::string rtf = "{\\rtf1\\ansi\\pard\\qr From a file\\par}";
    // Binary mode keeps the bytes exactly as given, which matters for the length checks on the
    // damaged and binary files.
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder + name, std::ios::binary) << bytes;
    };
    write("good.rtf", rtf);
    write("GOOD.TTL", rtf);
    write("empty.rtf", "");
    write("cut.rtf", rtf.substr(0, 9));           // damaged: stored as it is
    // The length is passed explicitly because the first byte is zero and would otherwise end the
    // string at once. The seven bytes are the zero, 0xff and the five characters that follow.
    write("binary.ttl", std::string("\0\xff{\\rtf", 7));
    std::filesystem::create_directory(folder + "folder.rtf");  // opens, but cannot be read
    write("plain.txt", "text");
    struct Case {
        const char* name;
        // Whether the call must answer non-zero, together with the text length expected
        // afterwards. A file of another kind succeeds with length 0: fresh title data is made but
        // nothing is read into it.
        bool done;
        size_t length;
    };
    const Case cases[] = {
        {"good.rtf", true, rtf.size()}, {"GOOD.TTL", true, rtf.size()}, {"cut.rtf", true, 9},
        {"binary.ttl", true, 7},        {"empty.rtf", false, 0},        {"folder.rtf", false, 0},
        {"missing.rtf", false, 0},      {"plain.txt", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayListEntry* ple = Title();
        std::snprintf(ple->ple_Projekt->pi_DirName, kProjektPathSize, "%s", folder.c_str());
        std::snprintf(ple->ple_Projekt->pi_FileName, kProjektPathSize, "%s", c.name);
        GetTitleData(ple)->td_ShadowX = 9;  // fresh data replaces the old
        const int answer = CreateTitleDataFromObjectFile(ple);
        EXPECT_EQ(answer != 0, c.done);
        if (c.done) {
            // On success the answer is the object's edit flags themselves and not a plain 1, so
            // callers should only test it against zero.
            EXPECT_EQ(answer, static_cast<int>(ple->ple_TitleEditFlags));
        }
        // These checks also run for the failing files: the object still ends with fresh, empty
        // title data and the edit-on-white flag, so a failure does not leave the old look behind.
        EXPECT_NE(ple->ple_TitleEditFlags & kTitleEditOnWhite, 0u);
        ASSERT_NE(GetTitleData(ple), nullptr);
        EXPECT_EQ(GetTitleData(ple)->td_ShadowX, 0);
        EXPECT_EQ(static_cast<size_t>(GetTitleData(ple)->td_TextLength), c.length);
    }
    PlayListEntry* ple = Title();
    // The file name alone does not bring in any text. The alignment changes from 0 to 2 only once
    // the folder is set and the title data is made from the file.
    std::snprintf(ple->ple_Projekt->pi_FileName, kProjektPathSize, "%s", "good.rtf");
    EXPECT_EQ(TTL_GetAlignment(ple), 0);
    std::snprintf(ple->ple_Projekt->pi_DirName, kProjektPathSize, "%s", folder.c_str());
    ASSERT_NE(CreateTitleDataFromObjectFile(ple), 0);
    EXPECT_EQ(TTL_GetAlignment(ple), 2);
    std::filesystem::remove(folder + "folder.rtf");
}

TEST_F(TitleUtilities, PresetsAndTitleEffectsReachTheirCode) {
    PlayListEntry* ple = Title();
    std::snprintf(ple->ple_Projekt->pi_DirName, kProjektPathSize, "%s", TempFolder().c_str());
    std::snprintf(ple->ple_Projekt->pi_FileName, kProjektPathSize, "%s", "look.tpt");
    // A preset file that is not there, or is cut short, is not reported done.
    EXPECT_EQ(CreateTitleDataFromObjectFile(ple), 0);
    EXPECT_EQ(LoadTitleOrEffectFile(ple, "/x/look.tpt", 0), 0);
    // The shadow offset 7 and the text are the marks that show below which parts of the preset
    // reached the title.
    CTitlePreset preset;
    preset.SetBackground(0);
    preset.SetShadow(1);
    preset.SetShadowX(7);
    preset.SetRtf("{\\rtf1\\ansi from the preset}", 0);
    const std::string path = TempFolder() + "/look.tpt";
    ASSERT_TRUE(WriteTitlePresetFile(path, preset));
    const std::string cut = TempFolder() + "/cut.tpt";
    std::filesystem::copy_file(path, cut);
    // Only the first 20 bytes remain, so the file exists and opens but its content is incomplete.
    std::filesystem::resize_file(cut, 20);
    EXPECT_EQ(LoadTitleOrEffectFile(ple, cut.c_str(), 0), 0);

    // Made of the file: the preset's words and text become the title's.
    EXPECT_NE(CreateTitleDataFromObjectFile(ple), 0);
    EXPECT_EQ(GetTitleData(ple)->td_ShadowX, 7);
    EXPECT_EQ(GetTitleData(ple)->Text(), "{\\rtf1\\ansi from the preset}");
    // Given to the object (any case of the extension): the words, not the text.
    const std::string good = TempFolder() + "/good.TPT";
    std::filesystem::copy_file(path, good);
    // The title gets a text of its own and loses its shadow offset first. After loading, the
    // offset must be 7 again while the text is still the title's own.
    SetTitleRtf(*GetTitleData(ple), "{\\rtf1\\ansi mine}");
    GetTitleData(ple)->td_ShadowX = 0;
    EXPECT_EQ(LoadTitleOrEffectFile(ple, good.c_str(), 0), 1);
    EXPECT_EQ(GetTitleData(ple)->td_ShadowX, 7);
    EXPECT_NE(GetTitleData(ple)->Text().find("mine"), std::string::npos);
    EXPECT_EQ(LoadTitleOrEffectFile(nullptr, path.c_str(), 0), 0);

    // Title effects: a file dropped without an object becomes one (2); a
    // missing file given to an object is not applied; other kinds are not ours.
    std::snprintf(ple->ple_Projekt->pi_FileName, kProjektPathSize, "%s", "fx.tfx");
    EXPECT_EQ(CreateTitleDataFromObjectFile(ple), 0);
    // Without an object the answer 2 is given for a path that does not exist, so it reflects the
    // kind of file only and does not promise that the file can be read.
    EXPECT_EQ(LoadTitleOrEffectFile(nullptr, "/x/fx.tfx", 0), 2);
    EXPECT_EQ(LoadTitleOrEffectFile(ple, (TempFolder() + "/missing.tfx").c_str(), 0), 0);
    EXPECT_EQ(LoadTitleOrEffectFile(ple, "/x/a.rtf", 0), 0);
    EXPECT_EQ(LoadTitleOrEffectFile(ple, nullptr, 0), 0);
    EXPECT_NE(log_.find("Filename: /x/fx.tfx\n"), std::string::npos);
}

// A program's own combined-effect file given to an object of the current
// project: the style wizard fits the object's length first, and the object's
// group becomes the only selection. Other files, or no current project,
// leave length and selection alone. The arrangement is redrawn unless told
// not to.
class ProgramFxFolder : public IFileKindServices {
public:
    // A file counts as the program's own by lying in one of these folders. The test points this at
    // a folder of its own, which ends in a slash like the rendered folder.
    std::vector<std::string> ProgramEffectFolders() override { return {folder}; }
    std::string RenderedMediaFolder() override { return rendered; }
    std::string folder, rendered = "/nonexistent/rendered/";
};
class FittingWizard : public TitleStyleWizard {
public:
    // Only notes the call and reports success; the object's length is not changed, so the test
    // checks that fitting was asked for, not its result.
    bool FitObjectToCombinedEffectLength(PlayListEntry* ple, const std::string& path) override {
        fitted.emplace_back(ple, path);
        return true;
    }
    // Counts the calls and returns the new count, so the answer is non-zero from the first call
    // on.
    int PlaceCompanionVideo(PlayListEntry*, const std::string&) override { return ++placed; }
    std::vector<std::pair<PlayListEntry*, std::string>> fitted;
    int placed = 0;
};

TEST_F(TitleUtilities, ProgramEffectFilesAreFittedAndSelectTheObjectsGroup) {
    ProgramFxFolder folders;
    folders.folder = TempFolder() + "/fx/";
    std::filesystem::create_directories(folders.folder);
    // This and the wizard are process-wide pointers to locals of the test, taken out again at its
    // end.
    SetFileKindServices(&folders);
    FittingWizard wizard;
    SetTitleStyleWizard(&wizard);
    PlayListEntry* source = Title();
    // The brightness of 140 is what the effect file carries, and finding it on the target later
    // proves that the file was applied.
    SFXSetValue(source, RFX_BRIGHTNESS, 140, 1);
    const std::string own = folders.folder + "look.cfx", other = TempFolder() + "/look.tfx";
    std::string error;
    ASSERT_TRUE(WriteObjectEffectsFileAt(movie_, Track(3), source, own, kTitlePresetHeaderId, 0, nullptr, &error))
        << error;
    // The same content outside the program's folder and with the other extension, so that a
    // difference in behaviour cannot come from the content.
    std::filesystem::copy_file(own, other);
    PlayListEntry* target = Title(200, 100, 2000, 3000);
    // The target and its mate share group 7 and must be selected together; the bystander is in no
    // such group and must lose its selection when they gain theirs.
    target->ple_GroupNumber = 7;
    PlayListEntry* mate = Add(1, 2000, 3000, SI_FLAG_RAM, 7);
    PlayListEntry* bystander = Add(2, 0, 1000);

    const struct {
        const char* name;
        std::string path;
        bool current;
        uint32_t flags;
        bool fitsAndSelects;
        int redraws;
    } cases[] = {
        {"another effect file", other, true, 0, false, 1},
        {"the program's own file", own, true, kTitleLoadNoRedraw, true, 0},
        {"no current project", own, false, 0, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wizard.fitted.clear();
        // The state is put back before each case, with the selection reversed from what a fitted
        // file should produce: the bystander selected, the group not. Brightness 0 makes sure that
        // 140 comes from this very load.
        target->ple_FXValues[RFX_BRIGHTNESS] = 0;
        target->ple_Flags &= ~PLE_SELECTED;
        mate->ple_Flags &= ~PLE_SELECTED;
        bystander->ple_Flags |= PLE_SELECTED;
        host_.current = c.current ? movie_ : nullptr;
        // The host's counter runs on through the cases, so only the difference is compared.
        const int redraws = host_.redraws;
        EXPECT_EQ(LoadTitleOrEffectFile(target, c.path.c_str(), c.flags), 1);
        // The effects must arrive in each of the three cases; the folder and the current project
        // decide only about fitting and selection.
        EXPECT_EQ(target->ple_FXValues[RFX_BRIGHTNESS], 140);
        EXPECT_EQ(wizard.fitted.size(), c.fitsAndSelects ? 1u : 0u);
        EXPECT_EQ((target->ple_Flags & PLE_SELECTED) != 0, c.fitsAndSelects);
        EXPECT_EQ((mate->ple_Flags & PLE_SELECTED) != 0, c.fitsAndSelects);
        EXPECT_EQ((bystander->ple_Flags & PLE_SELECTED) != 0, !c.fitsAndSelects);
        EXPECT_EQ(host_.redraws - redraws, c.redraws);
    }
    EXPECT_EQ(wizard.placed, 0);
    // A ".cfx" in the rendered-media folder has its rendered video placed instead.
    EXPECT_EQ(LoadTitleOrEffectFile(target, (folders.rendered + "clip.cfx").c_str(), 0), 1);
    EXPECT_EQ(wizard.placed, 1);
    host_.current = nullptr;
    SetTitleStyleWizard(nullptr);
    SetFileKindServices(nullptr);
}

// ---- The timed preview ---------------------------------------------------------

class TitlePreview : public TitleUtilities {
protected:
    void SetUp() override {
        TitleUtilities::SetUp();
        // Ticks now depend on Advance alone, so frame counts do not vary with the machine's speed.
        plat::clock::UseVirtual(true);
        MSG m;
        // Peeking without removing is the usual Win32 way to give a thread its message queue
        // before timers post to it.
        PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
        SetTitlePreviewDraw([this](PlayListEntry* ple, int32_t position) { frames_.emplace_back(ple, position); });
    }
    void TearDown() override {
        // If the name of the last title stayed behind, the first toggle of a following test could
        // merely clear it instead of starting a preview.
        StopTitleFilePreview();
        StopTitleFilePreview();  // forget the name too
        SetTitlePreviewDraw({});
        plat::clock::UseVirtual(false);
        TitleUtilities::TearDown();
    }
    // Moves the clock in steps of ms, dispatching due ticks.
    void Run(int steps, int ms) {
        // Messages are drained after every step, so a tick is handled at the clock time at which
        // it fell due. One large step would not show the individual frames in this way.
        for (int i = 0; i < steps; ++i) {
            plat::clock::Advance(ms);
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        }
    }
    // A loose copy of a title for the preview (not on a track), locking its media.
    PlayListEntry* Loose(PlayListEntry* title) {
        // The copy belongs to the caller until it is handed to the preview with free set to true;
        // a copy given with false has to be deleted by the test.
        PlayListEntry* ple = DuplicatePlayListEntryWithFlags(title, 0);
        return ple;
    }
    std::vector<std::pair<PlayListEntry*, int32_t>> frames_;
};

TEST_F(TitlePreview, PlaysFramesOnTheClockAndStopsAtTheEnd) {
    // The title lasts 9600 samples, from 1000 to 10600. At 25 frames a second a frame is 48000 /
    // 25 = 1920 samples.
    PlayListEntry* title = Title(200, 100, 1000, 1000 + 48000 / 5);  // 0.2 s at 48000
    ProjektInfo* media = title->ple_Projekt;
    media->pi_Periods = 48000;
    const uintptr_t timer = ToggleTitleFilePreview(title, false);
    ASSERT_NE(timer, 0u);
    EXPECT_TRUE(IsTitleFilePreviewRunning());
    // 20 steps of 40 ms make 800 ms, well past the 200 ms of the title, so the preview has to stop
    // by itself and must not draw in the remaining steps.
    Run(20, 40);  // 25 frames a second: 40 ms each
    // Frames 0..5 at 0, 1920, ... 9600 samples after the start; the sixth
    // would lie beyond the end.
    ASSERT_EQ(frames_.size(), 6u);
    for (size_t i = 0; i < frames_.size(); ++i) {
        EXPECT_EQ(frames_[i].first, title);
        // The frame with i = 5 is at 1000 + 9600 = 10600, exactly the object's end, and is still
        // drawn; the next would be at 12520.
        EXPECT_EQ(frames_[i].second, 1000 + static_cast<int32_t>(i) * 1920);
    }
    EXPECT_FALSE(IsTitleFilePreviewRunning());
    // Played to its end, the next toggle for it only clears the name; the
    // one after plays again. The object was not the preview's to free.
    EXPECT_EQ(ToggleTitleFilePreview(title, false), 0u);
    EXPECT_NE(ToggleTitleFilePreview(title, false), 0u);
    EXPECT_EQ(title->ple_StartZeit, 1000);
    (void)media;
}

TEST_F(TitlePreview, SecondToggleStopsAndFreesOnlyWhatItWasGiven) {
    PlayListEntry* title = Title();
    PlayListEntry* first = Loose(title);
    ASSERT_NE(ToggleTitleFilePreview(first, true), 0u);
    Run(1, 40);
    // A second object of the same media with free = false stops the first
    // (freed: it was handed over) and is left alone itself (ASan would see
    // a use after free below otherwise).
    PlayListEntry* second = Loose(title);
    EXPECT_EQ(ToggleTitleFilePreview(second, false), 0u);
    EXPECT_FALSE(IsTitleFilePreviewRunning());
    EXPECT_EQ(second->ple_StartZeit, title->ple_StartZeit);
    // Further ticks after the stop must not draw, in particular not with the first object, which
    // has been freed.
    const size_t drawn = frames_.size();
    Run(5, 40);
    EXPECT_EQ(frames_.size(), drawn);
    // Started again and toggled with free = true: that object is freed.
    ASSERT_NE(ToggleTitleFilePreview(second, false), 0u);
    PlayListEntry* third = Loose(title);
    // The third object is freed although it only served to stop the preview. The second was
    // playing but was given with false, so the test still owns it and deletes it.
    EXPECT_EQ(ToggleTitleFilePreview(third, true), 0u);
    DeletePlayListEntry(second);
    EXPECT_EQ(ToggleTitleFilePreview(nullptr, true), 0u);
}

TEST_F(TitlePreview, OpeningTheTitleEditorStopsThePreview) {
    struct Cancelling final : TitleEditor {
        bool Available() const override { return true; }
        bool Run(PlayListEntry*&, ProjektInfo*) override {
            // Records the preview's state at the moment the editor runs, then reports a cancelled
            // edit. The field starts as true, so the test also fails if the editor is not called
            // at all.
            running = IsTitleFilePreviewRunning();
            return false;
        }
        bool running = true;
    } editor;
    SetTitleEditor(&editor);
    PlayListEntry* title = Title();
    ASSERT_NE(ToggleTitleFilePreview(title, false), 0u);
    // The editor takes the pointer by reference and could replace it, so a separate variable is
    // passed and title keeps pointing at the original.
    PlayListEntry* edited = title;
    RunTitleEditor(edited, movie_);
    EXPECT_FALSE(editor.running);
    SetTitleEditor(nullptr);
}

// A preset given to a title stops the running preview first; its position
// goes through the placement over the title's project and is read back the same way.
TEST_F(TitlePreview, APresetStopsThePreviewAndPlacesTheTitleInItsProject) {
    PlayListEntry* title = Title();
    ASSERT_NE(ToggleTitleFilePreview(title, false), 0u);
    CTitlePreset preset;
    preset.m_dPosX = 0.25;
    preset.m_dPosY = 0.75;
    EXPECT_EQ(ApplyTitlePresetToObject(title, &preset, false), 1);
    EXPECT_FALSE(IsTitleFilePreviewRunning());
    EXPECT_NEAR(GetTitleRelX(title), 0.25, 2e-4);
    EXPECT_NEAR(GetTitleRelY(title), 0.75, 2e-4);

    // Only X is changed by hand. Reading back must give the new 0.125 for X and the preset's 0.75
    // for Y, which shows that the reader takes both from the object and not from the preset
    // applied before.
    SetTitleRelX(title, 0.125f);
    CTitlePreset read;
    ASSERT_EQ(ReadTitlePresetFromObject(title, &read), 1);
    EXPECT_NEAR(read.m_dPosX, 0.125, 2e-4);
    EXPECT_NEAR(read.m_dPosY, 0.75, 2e-4);
}

TEST_F(TitlePreview, FrameRateZeroFallsBackToTheProjectOr25) {
    PlayListEntry* title = Title(200, 100, 0, 48000);
    // With both rates unusable, 48000 samples and 25 frames a second are assumed, which again
    // gives 1920 samples and 40 ms a frame.
    title->ple_Projekt->pi_Periods = 0;  // bad media data too: 48000 assumed
    movie_->pi_FrameRate = 0.0;
    ASSERT_NE(ToggleTitleFilePreview(title, false), 0u);
    // One millisecond short of a frame. The first frame is drawn on the first tick, not when the
    // preview starts, so nothing may have appeared yet.
    Run(1, 39);
    EXPECT_EQ(frames_.size(), 0u);
    Run(1, 1);  // 25 frames a second
    ASSERT_EQ(frames_.size(), 1u);
    Run(1, 40);
    ASSERT_EQ(frames_.size(), 2u);
    EXPECT_EQ(frames_[1].second, 1920);
    // The preview is still running here. The first call stops it and the second forgets the title,
    // so that the next toggle starts a new preview.
    StopTitleFilePreview();
    StopTitleFilePreview();

    // The project's rate is usable again and must win over the assumed 25: a frame now lasts 20
    // ms, so one step of that length already draws.
    movie_->pi_FrameRate = 50.0;
    frames_.clear();
    ASSERT_NE(ToggleTitleFilePreview(title, false), 0u);
    Run(1, 20);
    ASSERT_EQ(frames_.size(), 1u);
}

}  // namespace title_utilities_test
