// Track heads and their level meters on a real project and a real DIB
// section: the switches show the track's state in their pictures, a low
// track shows none, an empty track takes the alternate frame; the meter's
// steps, its fall, the clip picture, and the peaks the mixer left for it.

#include "app/arranger/drawing/track_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/drawing/gadget_button.h"
#include "app/arranger/track_controls.h"
#include "app/arranger/track_meter.h"
#include "app/skin/frame_skin_elements.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace {

// Two tracks are laid out by hand and their heads painted with pictures of one flat colour each,
// so that a single pixel read back tells which picture was chosen. The fixture owns the project,
// the skin and the canvas; a head test fills the skin with Pictures, gives a track its rectangles
// with Place, and only then draws. Returned counts and redraw flags are checked beside the pixels.
// The meter's arithmetic and the gadget's toggle and hover rules need no project and run on plain
// structures.
constexpr COLORREF kGround = RGB(40, 40, 40);
// No two of the colours in this block are equal; a new one must differ from the rest as well, or a
// pixel check could pass on the wrong picture.
constexpr COLORREF kFrame = RGB(200, 200, 210), kFrameEmpty = RGB(90, 90, 100);
constexpr COLORREF kUp = RGB(0, 160, 0), kDown = RGB(0, 90, 0), kMuteUp = RGB(160, 0, 0), kMuteDown = RGB(90, 0, 0);
constexpr COLORREF kMeterUnlit = RGB(10, 10, 60), kMeterLit = RGB(10, 200, 10), kMeterClip = RGB(250, 20, 20);

std::unique_ptr<CLayerDIB> Solid(int width, int height, COLORREF colour) {
    auto picture = std::make_unique<CLayerDIB>();
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(picture->Create(width, height, 24, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture->GetPixelAddress(x, y);
            // A COLORREF holds red in its lowest byte, while a 24 bit DIB stores blue first, so
            // the bytes are swapped. kMeterClip, RGB(250, 20, 20), is written as 20, 20, 250.
            p[0] = static_cast<uint8_t>((colour >> 16) & 0xFF), p[1] = static_cast<uint8_t>((colour >> 8) & 0xFF), p[2] = static_cast<uint8_t>(colour & 0xFF);
        }
    return picture;
}

class TrackHeader : public testing::Test {
protected:
    void SetUp() override {
        // The sample base comes before the project, and TearDown releases the two in the opposite
        // order.
        ASSERT_TRUE(CreateSampleBase());
        ProjektParams params;
        params.Init();
        params.pp_FileName = "Heads";
        params.pp_TrackCount = 2;
        pi_ = CreateProjekt(&params, 0);
        ASSERT_NE(pi_, nullptr);
        pi_->pi_ViewFirstTrack[0] = 0;
        // The end is one past the last visible track: 0 to 2 covers the tracks 0 and 1.
        pi_->pi_ViewEndTrack[0] = 2;
        Clear();
    }
    void TearDown() override {
        DeleteProjekt(pi_);
        ReleaseSampleBase();
    }
    // Resets every pixel to kGround, so that finding kGround after a draw call proves that nothing
    // was painted there.
    void Clear() { FillRectSolid(dc_, RECT{0, 0, canvas_.width(), canvas_.height()}, kGround); }
    // TRACK_LOCK gets no picture on purpose, since a test relies on the fallback for a switch
    // without one. The frames match the 100 by 60 head and the meter pictures the 6 by 31 meter
    // rectangle that Place sets by default.
    void Pictures() {
        skin_.elements["TRACK_FRAMEBKG"].states[kSkinUp] = Solid(100, 60, kFrame);
        skin_.elements["TRACK_FRAMEBKG_ALT"].states[kSkinUp] = Solid(100, 60, kFrameEmpty);
        skin_.elements["TRACK_SOLO"].states[kSkinUp] = Solid(10, 10, kUp);
        skin_.elements["TRACK_SOLO"].states[kSkinSelected] = Solid(10, 10, kDown);
        skin_.elements["TRACK_MUTE"].states[kSkinUp] = Solid(10, 10, kMuteUp);
        skin_.elements["TRACK_MUTE"].states[kSkinSelected] = Solid(10, 10, kMuteDown);
        skin_.elements["TRACK_PEAKMETER"].states[kSkinUp] = Solid(6, 31, kMeterUnlit);
        skin_.elements["TRACK_PEAKMETER"].states[kSkinSelected] = Solid(6, 31, kMeterLit);
        skin_.elements["TRACK_PEAKMETER_RED"].states[kSkinSelected] = Solid(6, 31, kMeterClip);
    }
    // Lays track `index` out as the view's layout does, `height` tall at `top`.
    SampleInfo* Place(int index, int32_t top, int32_t height = 60) {
        SampleInfo* si = ListFirstAs<SampleInfo>(&pi_->pi_SampleInfoList);
        for (int i = 0; i < index; ++i) si = ListNextAs(si);
        si->si_ViewRecords[0].svr_Rect.Top = top;
        si->si_ViewRecords[0].svr_Rect.Height = height;
        TrackControls* tc = GetTrackControls(pi_, si);
        tc->shown = true;
        tc->areaOrigin = {0, top};
        tc->areaSize = {100, height};
        // The tests read fixed points inside these rectangles. For a track at top 0, (8, 6) is the
        // solo switch, (20, 6) the mute switch, (32, 6) the lock and (93, 30) the meter; moving a
        // rectangle means moving those points too.
        tc->controls[kTrackSoloControl].rect = {4, top + 2, 14, top + 12};
        tc->controls[kTrackOnOff].rect = {16, top + 2, 26, top + 12};
        tc->controls[kTrackLock].rect = {28, top + 2, 38, top + 12};
        tc->controls[kTrackHead4].rect = {4, top + 14, 80, top + 28};
        tc->controls[kTrackHead5].rect = {82, top + 2, 92, top + 12};
        // 31 rows, from top + 20 to top + 50, which gives each of the meter's 31 steps a row of
        // its own.
        tc->controls[kTrackHead6].rect = {90, top + 20, 96, top + 51};
        std::strcpy(tc->controls[kTrackHead5].text, "Voice");
        return si;
    }
    COLORREF At(int x, int y) const { return ::GetPixel(dc_, x, y); }

    ProjektInfo* pi_ = nullptr;
    ArrangerSkin skin_;
    MemoryCanvas canvas_{nullptr, 200, 200};
    // Initialised from canvas_, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    HDC dc_ = canvas_.dc();
};

TEST(TrackMeterSteps, ThresholdsRunFromMinus60DbToFullScaleAndTheLevelFalls) {
    TrackMeter m;
    InitTrackMeter(&m, 1, 2, 3, 4);
    EXPECT_EQ(m.mode, kTrackMeterInHeader);
    EXPECT_DOUBLE_EQ(m.decay, 0.8);
    EXPECT_EQ(m.thresholds[0], 0);
    // The expected values equal 32768 * 10^(dB / 20) with the fraction cut off: -60 dB gives
    // 32.768 and so 32, -20 dB gives 3276, and -0.2 dB gives 32022.
    EXPECT_EQ(m.thresholds[1], 32);      // -60 dB
    EXPECT_EQ(m.thresholds[11], 3276);   // -20 dB
    EXPECT_EQ(m.thresholds[30], 32022);  // -0.2 dB
    EXPECT_EQ(m.thresholds[31], 32767);
    // The colours are COLORREFs with red in the low byte: step 23 is still green, 24 is yellow
    // (0x00FFFF) and the top step a light red.
    EXPECT_EQ(m.colours[23], 0x00FF00u);
    EXPECT_EQ(m.colours[24], 0x00FFFFu);
    EXPECT_EQ(m.colours[31], 0x4040FFu);
    // The lit steps are the thresholds at or below the level. Level 31 reaches only thresholds[0]
    // and lights 1, 32 reaches thresholds[1] too and lights 2. Two cases depart from the count: a
    // level of 0 or less lights nothing although thresholds[0] is 0, and 32767 reaches all 32
    // thresholds but lights 31.
    struct Case {
        int32_t level, steps;
    } cases[] = {{0, 0}, {-5, 0}, {31, 1}, {32, 2}, {3276, 12}, {32021, 30}, {32022, 31}, {32767, 31}};
    for (const Case& c : cases) EXPECT_EQ(TrackMeterLitSteps(m, c.level), c.steps) << c.level;

    RaiseTrackMeter(&m, 1000, 5000, false);
    EXPECT_EQ(m.level, 1000) << "a mono track's second level does not count";
    RaiseTrackMeter(&m, 1000, 5000, true);
    EXPECT_EQ(m.level, 5000);
    RaiseTrackMeter(&m, 10, 10, true);
    EXPECT_EQ(m.level, 5000) << "raising never lowers";
    RaiseTrackMeter(&m, 66000, 0, false);
    EXPECT_EQ(m.level, 32767) << "a clip is full scale";
    // 32767 * 0.8 is 26213.6; the fraction is dropped, which is also what lets a falling level
    // reach 0 in the end.
    DecayTrackMeter(&m);
    EXPECT_EQ(m.level, 26213);
}

TEST_F(TrackHeader, SwitchesShowTheTracksStateAndALowTrackShowsNone) {
    Pictures();
    SampleInfo* track = Place(0, 0);
    track->si_TrackFlags |= kTrackFlagSolo;
    track->si_PlayListEntryCount = 1;  // not empty: the normal frame
    // The last argument forces the drawing, so the track needs no redraw mark here.
    EXPECT_EQ(DrawTrackHeader(dc_, pi_, track, 0, skin_, true), kHeaderGadgetCount);
    EXPECT_EQ(At(60, 50), kFrame);
    EXPECT_EQ(At(8, 6), kDown) << "solo is on";
    EXPECT_EQ(At(20, 6), kMuteUp) << "mute is off";
    EXPECT_NE(At(32, 6), kFrame) << "lock without pictures: a plain button";
    EXPECT_EQ(At(99, 59), kFrame) << "the frame spans the whole head";
    // The head is 100 pixels wide, so x = 99 is its last column and x = 100 the first one outside.
    EXPECT_NE(At(100, 30), kFrame);
    // The name below the switches: dark text on the frame.
    bool text = false;
    for (int y = 30; y < 46; ++y)
        for (int x = 4; x < 40; ++x) text |= At(x, y) != kFrame && At(x, y) != kMeterUnlit;
    EXPECT_TRUE(text);
    EXPECT_EQ(GetTrackControls(pi_, track)->controls[kTrackHead4].flags & kControlHasToolTip, 0u) << "the name fits";
    EXPECT_EQ(At(93, 30), kMeterUnlit) << "a silent meter is unlit";
    // The header mark is clear after drawing, which is why the unforced call below finds nothing
    // to do.
    EXPECT_EQ(track->si_RedrawFlags & SI_REDRAW_HEADER, 0u);

    // Without its header mark and without force nothing is drawn.
    Clear();
    EXPECT_EQ(DrawTrackHeader(dc_, pi_, track, 0, skin_, false), 0);
    EXPECT_EQ(At(60, 50), kGround);
    // Marked, muted and empty: the alternate frame and the pressed mute switch.
    track->si_RedrawFlags |= SI_REDRAW_HEADER;
    // A plain assignment, unlike the |= above: it drops the solo flag as well, so the solo switch
    // must go back to its unpressed picture.
    track->si_TrackFlags = kTrackFlagMuted;
    track->si_PlayListEntryCount = 0;
    EXPECT_EQ(DrawTrackHeader(dc_, pi_, track, 0, skin_, false), kHeaderGadgetCount);
    EXPECT_EQ(At(60, 50), kFrameEmpty);
    EXPECT_EQ(At(8, 6), kUp);
    EXPECT_EQ(At(20, 6), kMuteDown);

    // A track lower than 42 pixels: no gadgets.
    Clear();
    // 41 is the tallest height that still gets no gadgets. The pixel checked below, (8, 106), lies
    // inside this track's solo rectangle, which Place has set all the same.
    SampleInfo* low = Place(1, 100, 41);
    EXPECT_EQ(DrawTrackHeader(dc_, pi_, low, 1, skin_, true), 0);
    EXPECT_EQ(At(8, 106), kGround);
    EXPECT_EQ(DrawTrackHeader(nullptr, pi_, track, 0, skin_, true), 0);
    EXPECT_EQ(DrawTrackHeader(dc_, pi_, nullptr, 0, skin_, true), 0);
}

TEST_F(TrackHeader, MeterLightsFromTheBottomAndShowsTheClipPictureAtFullScale) {
    Pictures();
    TrackMeter m;
    InitTrackMeter(&m, 10, 10, 6, 31);
    // The meter covers the rows 10 to 40. Twelve lit rows counted from the bottom are 29 to 40, so
    // row 28 (10 + 31 - 13) is the last unlit one and row 29 the first lit one.
    m.level = 3276;  // 12 steps of 31 pixels: 12 rows lit
    EXPECT_TRUE(DrawTrackMeter(dc_, &m, skin_, false));
    EXPECT_EQ(At(12, 10), kMeterUnlit);
    EXPECT_EQ(At(12, 10 + 31 - 13), kMeterUnlit);
    EXPECT_EQ(At(12, 10 + 31 - 12), kMeterLit);
    EXPECT_EQ(At(12, 40), kMeterLit);
    EXPECT_FALSE(DrawTrackMeter(dc_, &m, skin_, false)) << "nothing changed, nothing drawn";
    // At full scale the clip picture replaces the lit one over the whole height, not just in the
    // top step.
    m.level = 32767;
    EXPECT_TRUE(DrawTrackMeter(dc_, &m, skin_, false));
    EXPECT_EQ(At(12, 10), kMeterClip);
    EXPECT_EQ(At(12, 40), kMeterClip);

    // A meter not shown in the header is never drawn.
    TrackMeter hidden;
    InitTrackMeter(&hidden, 50, 10, 6, 20);
    hidden.mode = 0;
    // Even the forced call draws nothing, so the mode outranks the force argument.
    EXPECT_FALSE(DrawTrackMeter(dc_, &hidden, skin_, true));
    EXPECT_EQ(At(52, 20), kGround);

    // Without pictures the steps are drawn in their colours.
    ArrangerSkin bare;
    TrackMeter plain;
    InitTrackMeter(&plain, 60, 10, 6, 31);
    plain.level = 32767;
    EXPECT_TRUE(DrawTrackMeter(dc_, &plain, bare, true));
    // Lit steps count from 1: the bottom row takes colours[1] and the top row colours[31].
    EXPECT_EQ(At(62, 40), plain.colours[1]);
    EXPECT_EQ(At(62, 10), plain.colours[31]);
}

TEST_F(TrackHeader, MetersTakeTheMixersPeaksThenFall) {
    Pictures();
    SampleInfo* track = Place(0, 0);
    Place(1, 60);
    EXPECT_EQ(DrawTrackHeader(dc_, pi_, track, 0, skin_, true), kHeaderGadgetCount);
    EXPECT_EQ(DrawTrackHeader(dc_, pi_, ListNextAs(track), 1, skin_, true), kHeaderGadgetCount);
    // The mixer metered the first track at full scale in one of its slots.
    track->si_Mix.tms_Peaks[3][0] = 66000;
    // The peak of 66000 is above full scale, so the meter shows the clip picture. The result
    // counts the meters that were redrawn, not those visited.
    EXPECT_EQ(DecayAndDrawTrackMeters(dc_, pi_, skin_), 1) << "the silent track's meter stays as drawn";
    EXPECT_EQ(At(93, 21), kMeterClip);
    EXPECT_EQ(track->si_Mix.tms_Peaks[3][0], 0) << "the peaks were taken";
    // Without new peaks the level falls refresh by refresh until the meter is dark.
    int refreshes = 0;
    // The limit of 100 ends the loop if the meter never goes dark. At the truncating fall by 0.8
    // checked above, 32767 takes 43 falls to reach 0, well between the two bounds below. The
    // bottom row is watched because it is the last to go out.
    while (At(93, 50) != kMeterUnlit && refreshes < 100) {
        DecayAndDrawTrackMeters(dc_, pi_, skin_);
        ++refreshes;
    }
    EXPECT_GT(refreshes, 5);
    EXPECT_LT(refreshes, 60);
    EXPECT_EQ(At(93, 21), kMeterUnlit);

    // Levels set by index: past the last track goes to the last one.
    SampleInfo* last = ListNextAs(track);
    last->si_Channels = 1;
    // The project has two tracks, so index 7 lands on track 1. Being mono, it takes the 100 and
    // ignores the 20000.
    SetTrackMeterLevel(pi_, 7, 100, 20000);
    EXPECT_EQ(GetTrackControls(pi_, last)->meter.level, 100) << "a mono track";
    last->si_Channels = 2;
    SetTrackMeterLevel(pi_, 1, 100, 20000);
    EXPECT_EQ(GetTrackControls(pi_, last)->meter.level, 20000) << "a stereo track";
    // The mixer's query answers silence without a project or track.
    int32_t left = -1, right = -1;
    TakeMixerTrackPeaks(nullptr, 0, &left, &right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    // An index past the end is answered with silence here; it is not moved to the last track as
    // SetTrackMeterLevel does.
    TakeMixerTrackPeaks(pi_, 99, &left, &right);
    EXPECT_EQ(left, 0);
}

TEST(GadgetToggle, TwoAndThreeStateCyclesAndDisabledGadgetsStay) {
    struct Case {
        bool threeState;
        uint32_t disabled;
        uint32_t states[4];
    } cases[] = {
        {false, 0, {0, kGadgetPressed, 0, kGadgetPressed}},
        {true, 0, {0, kGadgetPressed, kGadgetSecondState, 0}},
        {true, kGadgetDisabled, {kGadgetDisabled, kGadgetDisabled, kGadgetDisabled, kGadgetDisabled}},
    };
    for (const Case& c : cases) {
        GadgetButton g;
        g.State = c.disabled;
        // Each state is compared before the toggle, so the first entry is the starting state and
        // the other three follow from three toggles. With three states the cycle runs from 0 to
        // pressed, to the second state and back to 0.
        for (uint32_t expected : c.states) {
            EXPECT_EQ(g.State, expected) << "three " << c.threeState << " disabled " << c.disabled;
            ToggleGadgetButton(&g, c.threeState);
        }
    }
    // Hover: strictly inside only, never hidden or disabled; the answer says whether it changed.
    GadgetButton g;
    // The gadget spans 10 to 20 both ways, and its border does not count: x = 10 misses, x = 11
    // hits.
    g.X = 10, g.Y = 10, g.Width = 10, g.Height = 10;
    EXPECT_FALSE(UpdateGadgetHover(&g, 10, 15)) << "the edge is outside";
    EXPECT_TRUE(UpdateGadgetHover(&g, 11, 15));
    EXPECT_FALSE(UpdateGadgetHover(&g, 12, 15)) << "still hovered";
    EXPECT_NE(g.State & kGadgetHovered, 0u);
    EXPECT_TRUE(UpdateGadgetHover(&g, 30, 15));
    g.Height = 0;
    EXPECT_FALSE(UpdateGadgetHover(&g, 11, 1));
    g.Height = 10;
    g.State = kGadgetDisabled;
    // The same point turned the hover on above, so only the disabled state can account for the
    // refusal.
    EXPECT_FALSE(UpdateGadgetHover(&g, 11, 15));
}

TEST_F(TrackHeader, HoveringASwitchShowsItsTooltipUntilTheMouseMovesOn) {
    Pictures();
    SampleInfo* track = Place(0, 0);
    Place(1, 60);
    TrackControls* tc = GetTrackControls(pi_, track);
    // Place leaves these texts and tooltip flags unset, so the test supplies both before the mouse
    // moves.
    std::strcpy(tc->controls[kTrackSoloControl].text, "Switch track 1 in solo/normal");
    std::strcpy(tc->controls[kTrackOnOff].text, "Switch track 1 on/off");
    tc->controls[kTrackSoloControl].flags |= kControlHasToolTip;
    tc->controls[kTrackOnOff].flags |= kControlHasToolTip;
    // The mouse handler takes a window handle, not a device context, so this test needs a real
    // window and checks flags and the tooltip rather than the canvas.
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    CQZ_ToolTip tip;
    ASSERT_EQ(tip.Create(&owner, 0, nullptr), 1);

    EXPECT_EQ(TrackHeaderMouseMove(owner.m_hWnd, pi_, skin_, 8, 6, &tip), 1) << "the first head is drawn hovered";
    EXPECT_NE(tc->controls[kTrackSoloControl].flags & kGadgetHovered, 0u);
    EXPECT_TRUE(tip.IsHeld());
    ASSERT_NE(tip.FindTool(0), nullptr);
    EXPECT_EQ(tip.FindTool(0)->text, "Switch track 1 in solo/normal");
    // The same gadget again: one tooltip, nothing drawn.
    EXPECT_EQ(TrackHeaderMouseMove(owner.m_hWnd, pi_, skin_, 9, 7, &tip), 0);
    EXPECT_TRUE(tip.IsHeld());
    // Onto the mute switch: the first tooltip closes, the second shows.
    EXPECT_EQ(TrackHeaderMouseMove(owner.m_hWnd, pi_, skin_, 20, 6, &tip), 1);
    EXPECT_EQ(tc->controls[kTrackSoloControl].flags & kGadgetHovered, 0u);
    EXPECT_TRUE(tip.IsHeld());
    EXPECT_EQ(tip.FindTool(0)->text, "Switch track 1 on/off");
    // Off every gadget: the tooltip closes.
    EXPECT_EQ(TrackHeaderMouseMove(owner.m_hWnd, pi_, skin_, 150, 150, &tip), 1);
    EXPECT_FALSE(tip.IsHeld());
    EXPECT_EQ(tc->controls[kTrackOnOff].flags & kGadgetHovered, 0u);
    // The tooltip was created with the window as its owner, so it is destroyed first.
    tip.DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace
