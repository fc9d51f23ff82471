// The display format, grid and tempo commands of the document through the
// document's dispatch, on a real movie: the time display formats and their
// check marks, the grid switches, the tempo raster menu as a table, finer and
// coarser grid of the project being played, the tempo steps at their limits,
// and the option, view-mode, mouse-operation and audio-output switches.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/arranger/arranger_display_services.h"
#include "app/arranger/draw_mode_table.h"
#include "app/commands/command_availability.h"
#include "app/commands/display_command_services.h"
#include "app/commands/display_format_commands.h"
#include "app/commands/document_commands.h"
#include "app/commands/tests/document_command_test_support.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/work_display_hints.h"
#include "engine/audio/play/ring_output.h"
#include "gui/Spindo/tests/kit_playback_fake.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_displays.h"
#include "model/objects/project_tempo.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/program_settings.h"
#include "model/records/sample_memory_playback.h"
#include "model/timecode/time_units.h"
#include "platform/afx/mdi.h"

namespace display_format_commands_test {

using document_command_test::RecordingCmdUI;
using document_command_test::RecordingCommandServices;

class DisplayServices : public IDisplayCommandServices {
public:
    void FormatProjektTempo(ProjektInfo* pi) override { tempoTexts.push_back(pi); }
    bool ToggleRunningPlaybackOption(ProjektInfo*, uint32_t bits) override {
        playbackToggles.push_back(bits);
        return true;
    }
    std::vector<ProjektInfo*> tempoTexts;
    std::vector<uint32_t> playbackToggles;
};

class Arranger : public IArrangerDisplayServices {
public:
    int state = 0;
    int MouseOperationState() override { return state; }
    void SetMouseOperationState(int s) override { state = s; }
};

// The program's answer to the grid displays' refresh.
projekt_test::RecordingHost& ShownGridHost() {
    static class : public projekt_test::RecordingHost {
    public:
        void RefreshGridDisplays(ProjektInfo* pi) override { ShowGridUnit(pi); }
    } host;
    return host;
}

class DisplayFormatCommands : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        SetDisplayCommandServices(&display_);
        SetDocumentCommandServices(&notBuilt_);
        SetGuiAppServices(&options_);
        movie_->pi_FrameRate = 25.0;
        movie_->pi_RasterOn = 0;
        movie_->pi_GridShown = 0;
    }
    void TearDown() override {
        SetGuiAppServices(nullptr);
        SetArrangerDisplayServices(nullptr);
        SetDocumentCommandServices(nullptr);
        SetDisplayCommandServices(nullptr);
        QueryFixture::TearDown();
    }
    static bool Command(UINT id, ProjektInfo* pi) { return document_command_test::RunCommand(id, pi); }
    bool Command(UINT id) { return Command(id, movie_); }
    static RecordingCmdUI Update(UINT id, ProjektInfo* pi) { return document_command_test::RunUpdate(id, pi); }
    RecordingCmdUI Update(UINT id) { return Update(id, movie_); }
    double FrameLength() const { return movie_->pi_Periods / 25.0; }

    spindo_test::FakePlayback playback_;
    DisplayServices display_;
    RecordingCommandServices notBuilt_;
    document_command_test::OptionFlags options_;
};

TEST_F(DisplayFormatCommands, TimeDisplayFormatsAndTheirCheckMarks) {
    const struct {
        UINT id;
        int32_t format;
    } choices[] = {{33041, TDF_SAMPLES},  {33042, TDF_MILLISECONDS}, {33046, TDF_BARS_BEATS}, {33043, TDF_SMPTE_24},
                   {33044, TDF_SMPTE_25}, {33045, TDF_SMPTE_30},     {33595, TDF_VIDEO_FRAMES}};
    const UINT updates[] = {33041, 33042, 33043, 33044, 33045, 33046};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(Command(c.id));
        EXPECT_EQ(GetTimeDisplayFormat(movie_), c.format);
        EXPECT_EQ(movie_->pi_GridMode, c.format);  // the grid's format follows
        // Only the plain formats check their own entry: a time code variant
        // chosen directly carries no check mark.
        for (UINT u : updates) {
            const bool plain = c.format == TDF_SAMPLES || c.format == TDF_MILLISECONDS || c.format == TDF_BARS_BEATS;
            EXPECT_EQ(Update(u).checked, plain && u == c.id ? 1 : 0) << u;
        }
    }
    // The time code that follows the project's rate checks the entry of that rate exactly.
    SetTimeDisplayFormat(movie_, TDF_SMPTE);
    const struct {
        double rate;
        UINT checked;
    } rates[] = {{24.0, 33043}, {25.0, 33044}, {30.0, 33045}, {29.97, 0}};
    for (const auto& r : rates) {
        movie_->pi_FrameRate = r.rate;
        for (UINT u : {33043u, 33044u, 33045u}) EXPECT_EQ(Update(u).checked, u == r.checked ? 1 : 0) << r.rate << " " << u;
    }
    // Without a project nothing changes and nothing is checked.
    EXPECT_TRUE(Command(33041, nullptr));
    EXPECT_EQ(Update(33046, nullptr).checked, 0);
    EXPECT_TRUE(notBuilt_.notAvailable.empty());
}

TEST_F(DisplayFormatCommands, GridSwitchesAndTheToggleRedrawsOnlyOnceTheGridIsShown) {
    // The toggle of a project no grid command has touched switches without redrawing.
    ASSERT_TRUE(Command(33107));
    EXPECT_EQ(movie_->pi_RasterOn, 1);
    EXPECT_EQ(host_.redraws, 0);
    const struct {
        UINT id;
        int32_t rasterOn;
    } switches[] = {{33061, 0}, {33106, 1}, {33181, 0}, {33107, 1}, {33107, 0}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.id);
        const int redraws = host_.redraws;
        ASSERT_TRUE(Command(s.id));
        EXPECT_EQ(movie_->pi_RasterOn, s.rasterOn);
        EXPECT_EQ(movie_->pi_GridShown, 1);
        EXPECT_EQ(host_.redraws, redraws + 1);
        EXPECT_EQ(Update(33061).checked, s.rasterOn == 0 ? 1 : 0);
        for (UINT on : {33062u, 33106u, 33107u}) EXPECT_EQ(Update(on).checked, s.rasterOn) << on;
    }
    // 33181 has no state of its own to show.
    EXPECT_EQ(Update(33181).checked, -1);
    EXPECT_EQ(Update(33181).enabled, -1);
    for (UINT id : {33061u, 33106u, 33107u}) EXPECT_TRUE(Command(id, nullptr));
    EXPECT_EQ(Update(33106, nullptr).checked, 0);
}

TEST_F(DisplayFormatCommands, TempoRasterMenu) {
    struct Row {
        UINT id;
        int32_t division;  // 0: as before (4)
        int32_t format;
        int32_t gridMode;
        bool frameUnit;
        UINT checked;      // the entry the menu checks afterwards
    };
    const Row rows[] = {
        {35157, 1, TDF_BARS_BEATS, 2, false, 35157},  {35160, 6, TDF_BARS_BEATS, 2, false, 35160},
        {35163, 16, TDF_BARS_BEATS, 2, false, 35163}, {35164, 0, TDF_SMPTE_25, 2, true, 35164},
        {35165, 0, TDF_SMPTE_25, 1, false, 35165},    {35167, 32, TDF_BARS_BEATS, 2, false, 35167},
        {35168, 64, TDF_BARS_BEATS, 2, false, 35168}, {35171, 0, TDF_SMPTE_25, 1, false, 35165},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        movie_->pi_GridDivision = 4;
        movie_->pi_RasterOn = 0;
        movie_->pi_GridShown = 0;
        ASSERT_TRUE(Command(r.id));
        EXPECT_EQ(movie_->pi_RasterOn, 1);
        EXPECT_EQ(movie_->pi_GridShown, 1);
        EXPECT_EQ(movie_->pi_GridDivision, r.division != 0 ? r.division : 4);
        EXPECT_EQ(GetTimeDisplayFormat(movie_), r.format);
        EXPECT_EQ(movie_->pi_RasterUnit, r.gridMode);
        EXPECT_DOUBLE_EQ(movie_->pi_SamplesPerUnit, r.frameUnit ? FrameLength() : GetBeatLengthSamples(movie_, -1));
        for (UINT id = 35157; id <= 35172; ++id) EXPECT_EQ(Update(id).checked, id == r.checked ? 1 : 0) << id;
    }
    EXPECT_GE(host_.redraws, static_cast<int>(std::size(rows)));

    // The raster's own toggle on a project without grid switches it on and
    // checks the entry of the raster now in force (1/4 beat here).
    SetTimeDisplayFormat(movie_, TDF_BARS_BEATS);
    movie_->pi_GridMode = TDF_BARS_BEATS;
    movie_->pi_GridDivision = 4;
    movie_->pi_RasterOn = 0;
    ASSERT_TRUE(Command(35166));
    EXPECT_EQ(movie_->pi_RasterOn, 1);
    EXPECT_EQ(Update(35159).checked, 1);
    EXPECT_EQ(Update(35166).checked, 0);
    ASSERT_TRUE(Command(35166));
    EXPECT_EQ(movie_->pi_RasterOn, 0);
    EXPECT_EQ(Update(35166).checked, 1);  // grid off
    EXPECT_EQ(GetTimeDisplayFormat(movie_), TDF_BARS_BEATS);
    EXPECT_TRUE(notBuilt_.notAvailable.empty());
}

TEST_F(DisplayFormatCommands, TheRasterInForceIsNamedInTheHintLine) {
    CMDIFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr, nullptr));
    MainFrameHints hints;
    ASSERT_TRUE(SetMainFrame(MainFrameParts{nullptr, &frame, &hints, nullptr}));
    // The name of the raster the menu then checks (the objects raster is
    // named as such, not after its position in the menu).
    const struct {
        UINT id;
        const char* name;
    } rows[] = {{35157, " 1  Bar"}, {35162, "1/8 Triplet"}, {35164, "Frames"}, {35165, "Objects"},
                {35172, "Objects"}, {35168, "1/64 Bar"},    {35166, "Off"}};
    for (const auto& r : rows) {
        ASSERT_TRUE(Command(r.id));
        EXPECT_STREQ(hints.State().hintText, r.name) << r.id;
    }
    // A tempo step names the unit again through the grid displays' refresh.
    SetProjectServices(&ShownGridHost());
    movie_->pi_BPM = 120;
    movie_->pi_GridDivision = 16;
    ASSERT_TRUE(Command(33183));
    EXPECT_STREQ(hints.State().hintText, "1/16 Bar");
    SetProjectServices(&host_);
    ClearMainFrame();
    frame.DestroyWindow();
}

TEST_F(DisplayFormatCommands, FinerAndCoarserGridChangeTheProjectBeingPlayed) {
    ProjektInfo* played = CreateMovie("Played", 1);
    ASSERT_NE(played, nullptr);
    played->pi_FrameRate = 25.0;
    // Nothing plays: nothing changes.
    ASSERT_TRUE(Command(33185));
    ASSERT_TRUE(Command(33186));
    EXPECT_EQ(host_.redraws, 0);

    playback_.playing = played;
    struct Step {
        UINT id;
        int32_t before;  // the unit index before (8: grid off)
        int32_t after;
    };
    const Step steps[] = {{33185, 8, 8}, {33186, 8, 7}, {33186, 7, 6}, {33185, 6, 7},
                          {33185, 7, 8}, {33186, 1, 0}, {33186, 0, 0}, {33185, 0, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.id) + " from " + std::to_string(s.before));
        SetGridUnit(played, s.before);
        ASSERT_EQ(GetGridUnitIndex(played), s.before);
        const int redraws = host_.redraws;
        ASSERT_TRUE(Command(s.id));  // the document's own project is not the one played
        EXPECT_EQ(GetGridUnitIndex(played), s.after);
        EXPECT_EQ(host_.redraws, redraws + (s.after != s.before ? 1 : 0));
        if (s.after == 7) {
            EXPECT_EQ(GetTimeDisplayFormat(played), TDF_SMPTE);
            EXPECT_DOUBLE_EQ(played->pi_SamplesPerUnit, played->pi_Periods / 25.0);
        }
    }
    EXPECT_EQ(movie_->pi_RasterOn, 0);
    EXPECT_EQ(GridUnitName(0), " 1  Bar");
    EXPECT_EQ(GridUnitName(5), "1/8 Triplet");
    EXPECT_EQ(RasterName(11), "1/64 Bar");
}

TEST_F(DisplayFormatCommands, TempoStepsStopAt200And60) {
    struct Row {
        UINT id;
        double before;
        double after;
    };
    // The test is made before the step: 195 goes up to 205.
    const Row rows[] = {{33183, 120, 130}, {33183, 195, 205}, {33183, 200, 200}, {33183, 205, 205},
                        {33184, 65, 55},   {33184, 60, 60},   {33184, 55, 55},   {33184, 120, 110}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + " at " + std::to_string(r.before));
        movie_->pi_BPM = r.before;
        movie_->pi_RasterOn = 0;
        const int redraws = host_.redraws;
        const int gridRefreshes = host_.gridRefreshes;
        display_.tempoTexts.clear();
        ASSERT_TRUE(Command(r.id));
        EXPECT_DOUBLE_EQ(movie_->pi_BPM, r.after);
        const bool changed = r.after != r.before;
        EXPECT_EQ(movie_->pi_RasterOn, changed ? 1 : 0);
        EXPECT_EQ(host_.redraws, redraws + (changed ? 1 : 0));
        EXPECT_EQ(host_.gridRefreshes, gridRefreshes + (changed ? 1 : 0));
        if (changed) {
            EXPECT_DOUBLE_EQ(movie_->pi_SamplesPerUnit, GetBeatLengthSamples(movie_, -1));
        }
        // The tempo text is shown again in every case.
        EXPECT_EQ(display_.tempoTexts, std::vector<ProjektInfo*>{movie_});
    }
    display_.tempoTexts.clear();
    EXPECT_TRUE(Command(33183, nullptr));
    EXPECT_TRUE(display_.tempoTexts.empty());
}

TEST_F(DisplayFormatCommands, OptionViewModeAndMouseOperationSwitches) {
    movie_->pi_DisplayFlags = 0;
    ASSERT_TRUE(Command(33089));
    EXPECT_EQ(movie_->pi_DisplayFlags, kDisplayOptionBit10);
    ASSERT_TRUE(Command(35146));
    EXPECT_EQ(movie_->pi_DisplayFlags, kDisplayOptionBit10 | kDisplayOptionPlayRangeOnce);
    EXPECT_TRUE(display_.playbackToggles.empty());  // nothing plays
    playback_.playing = movie_;
    ASSERT_TRUE(Command(35146));
    EXPECT_EQ(movie_->pi_DisplayFlags, kDisplayOptionBit10);
    EXPECT_EQ(display_.playbackToggles, std::vector<uint32_t>{kDisplayOptionPlayRangeOnce});
    playback_.playing = nullptr;

    // The view-mode toggle steps to the next draw mode; the entry is checked in draw mode 0.
    SetDrawModeTable({{{0x53, 0}, {0x2, 0}, {0, 0}, {0, 0}}});
    movie_->pi_DrawMode = 0;
    EXPECT_EQ(Update(33466).checked, 1);
    ASSERT_TRUE(Command(33466));
    EXPECT_EQ(movie_->pi_DrawMode, 1);
    EXPECT_EQ(Update(33466).checked, 0);
    movie_->pi_DrawMode = 0;

    // The mouse operation: greyed while no arranger keeps the state; with
    // one, enabled for a movie in state 0 (only while computed states are shown).
    options_.flags = kProgramOptionComputedStates;
    EXPECT_EQ(Update(33104).enabled, 0);
    Arranger arranger;
    SetArrangerDisplayServices(&arranger);
    EXPECT_EQ(Update(33104).enabled, 1);
    EXPECT_EQ(Update(33104, nullptr).enabled, 0);
    ASSERT_TRUE(Command(33104));
    EXPECT_EQ(arranger.state, 1);
    EXPECT_EQ(Update(33104).enabled, 0);
    options_.flags = 0;
    EXPECT_EQ(Update(33104).enabled, -1);
    arranger.state = 0;
    ASSERT_TRUE(Command(33104, nullptr));
    EXPECT_EQ(arranger.state, 0);
}

TEST_F(DisplayFormatCommands, AudioOutputSwitchIsRefusedWhilePlaying) {
    ProgramSettingsAccess()->Flags2 &= ~kAudioFlagRingOutput;
    playback_.playing = movie_;
    RecordingCmdUI playing = Update(33266);
    EXPECT_EQ(playing.enabled, 0);
    EXPECT_EQ(playing.checked, 0);
    ASSERT_TRUE(Command(33266));
    EXPECT_EQ(ProgramSettingsAccess()->Flags2 & kAudioFlagRingOutput, 0);
    playback_.playing = nullptr;

    // Stopped: the low-latency output is selected when this machine offers
    // it; the flag names the output really in use either way.
    ASSERT_TRUE(Command(33266));
    const bool ring = (ProgramSettingsAccess()->Flags2 & kAudioFlagRingOutput) != 0;
    EXPECT_EQ(ring, IsDirectSoundOutputOn());
    EXPECT_EQ(Update(33266).checked, ring ? 1 : 0);
    EXPECT_EQ(Update(33266).enabled, 1);
    ProgramSettingsAccess()->Flags2 |= kAudioFlagRingOutput;
    ASSERT_TRUE(Command(33266));
    EXPECT_EQ(ProgramSettingsAccess()->Flags2 & kAudioFlagRingOutput, 0);
    EXPECT_FALSE(IsDirectSoundOutputOn());
}

}  // namespace display_format_commands_test
