// The document's zoom, scroll and navigation commands on a real movie,
// through the document's own route: the zoom of the active view's record
// with its limits (7 samples, 3 pixels per sample, 2^30 samples), one table
// of command x project state -> the arranger's view calls and the update
// state, the frame zoom's arithmetic, jump markers, the transport's
// update rules and the playing project's change.
#include <gtest/gtest.h>

#include <string>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/arranger_view_services.h"
#include "app/arranger/view_zoom.h"
#include "app/commands/navigation_commands.h"
#include "app/commands/tests/command_family_test_support.h"
#include "app/frame/frame_services.h"
#include "app/preview/transport_services.h"
#include "app/views/project_view.h"
#include "app/views/view_keys.h"
#include "app/views/view_services.h"
#include "gui/Spindo/tests/kit_playback_fake.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"

namespace navigation_commands_test {

using command_family_test::CallLog;
using command_family_test::CommandFamilyFixture;
using command_family_test::RecordingCmdUI;

class RecordingViews : public IArrangerViewServices {
public:
    CallLog log;
    std::string label;     // the ruler's text; empty: no ruler
    int32_t labelWidth = 0;
    bool windowZooms = false;

    bool ScrollViewToPosition(ProjektInfo*, int32_t position, int anchor) override {
        return Done("Scroll:" + std::to_string(position) + "@" + std::to_string(anchor));
    }
    bool ScrollViewByPercent(ProjektInfo*, int percent) override { return Done("Percent:" + std::to_string(percent)); }
    bool ScrollViewByStep(ProjektInfo*, int mode, int direction, int32_t kind1, int32_t kind2) override {
        return Done("Step:" + std::to_string(mode) + "," + std::to_string(direction) + "," + std::to_string(kind1) +
                    "," + std::to_string(kind2));
    }
    bool SetViewWidthSeconds(ProjektInfo*, double seconds, int) override {
        char text[32];
        std::snprintf(text, sizeof text, "Seconds:%.3f", seconds);
        return Done(text);
    }
    int32_t RulerLabelWidth(ProjektInfo*, const std::string& text) override {
        measured = text;
        return labelWidth;
    }
    std::string FormatPositionText(ProjektInfo*, int32_t) override { return label; }
    bool DrawModeWindowZoom(ProjektInfo*, bool in) override {
        log.Add(in ? "WindowZoomIn" : "WindowZoomOut");
        return windowZooms;
    }
    void ExplorerRunCommand(int operation) override { log.Add("Explorer:" + std::to_string(operation)); }

    std::string measured;

private:
    bool Done(const std::string& call) {
        log.Add(call);
        return true;
    }
};

class RecordingTracks : public IArrangerMouseServices {
public:
    CallLog* log = nullptr;
    void ZoomTracksIn(ProjektInfo*) override { log->Add("TracksIn"); }
    void ZoomTracksOut(ProjektInfo*) override { log->Add("TracksOut"); }
    void ScrollTracksUp(ProjektInfo*, int step, int) override { log->Add("TracksUp:" + std::to_string(step)); }
    void ScrollTracksDown(ProjektInfo*, int step, int) override { log->Add("TracksDown:" + std::to_string(step)); }
};

class RecordingTransport : public ITransportServices {
public:
    CallLog* log = nullptr;
    uint32_t state = 0;
    int rangeMode = 0;
    bool HandleTransportKeys(MSG*) override { return false; }
    void TransportToStart(ProjektInfo*) override { log->Add("ToStart"); }
    void TransportFastForward(ProjektInfo*) override { log->Add("FastForward"); }
    void TransportRewind(ProjektInfo*) override { log->Add("Rewind"); }
    uint32_t PreviewState() override { return state; }
    int PlayRangeMode() override { return rangeMode; }
    void ClearOneShotRangeFlag() override { log->Add("ClearOneShot"); }
};

class RecordingArranger : public IArrangerServices {
public:
    CallLog* log = nullptr;
    void MarkPlayingProjectChanged(ProjektInfo*) override { log->Add("PlayingChanged"); }
    void DrawMarkers(ProjektInfo*) override { log->Add("DrawMarkers"); }
};

class PreviewWindow : public IFrameServices {
public:
    ProjektInfo* shown = nullptr;
    ProjektInfo* GetGraphicsProject() override { return shown; }
};

enum class State { kNoProject, kStoryboard, kMovie, kOtherPreview };

class NavigationCommands : public CommandFamilyFixture {
protected:
    void SetUp() override {
        CommandFamilyFixture::SetUp();
        tracks_.log = transport_.log = arranger_.log = &views_.log;
        SetArrangerViewServices(&views_);
        SetArrangerMouseServices(&tracks_);
        SetTransportServices(&transport_);
        SetArrangerServices(&arranger_);
        InstallFrameServices(&preview_);
        other_ = CreateMovie("Other");
        rect_ = &GetCurrentViewTrackRecord(movie_)->svr_Rect;
    }
    void TearDown() override {
        InstallFrameServices(nullptr);
        SetArrangerServices(nullptr);
        SetTransportServices(nullptr);
        SetArrangerMouseServices(nullptr);
        SetArrangerViewServices(nullptr);
        CommandFamilyFixture::TearDown();
    }
    void ShowView(int32_t start, int32_t end, int32_t width) {
        rect_->StartSample = start;
        rect_->EndSample = end;
        rect_->Width = width;
    }
    ProjektInfo* Enter(State state) {
        movie_->pi_DrawMode = state == State::kStoryboard ? kStoryboardMode : 0;
        preview_.shown = state == State::kOtherPreview ? other_ : movie_;
        return state == State::kNoProject ? nullptr : movie_;
    }

    RecordingViews views_;
    RecordingTracks tracks_;
    RecordingTransport transport_;
    RecordingArranger arranger_;
    PreviewWindow preview_;
    ViewRect* rect_ = nullptr;
    ProjektInfo* other_ = nullptr;
};

TEST_F(NavigationCommands, ZoomHalvesAndDoublesTheActiveViewWithinItsLimits) {
    struct Case {
        UINT id;
        int32_t start, end, width;  // the view before
        int32_t cursor, rangeEnd;   // play cursor (range start) and range end
        int32_t wantStart, wantEnd;
        const char* message;
    };
    constexpr int32_t kNearLimit = (1 << 30) - 10;
    const Case cases[] = {
        {32963, 0, 4000, 100, 1000, 1000, 0, 2000, ""},     // the cursor inside, an empty range at it
        {32963, 0, 4000, 100, 500, 500, 0, 2000, ""},       // 500 - 1000 is below 0: 0 .. half
        {32963, 1000, 5000, 100, 0, 3000, 2000, 4000, ""},  // the cursor left of the view: around the range end
        {32963, 1000, 5000, 100, 9000, 9500, 9000, 11000, ""},  // both outside: from the cursor
        {32963, 0, 7, 1, 3, 3, 0, 7, ""},                   // 7 samples: finest already
        {32963, 0, 100, 301, 50, 50, 0, 100, ""},           // more than 3 pixels per sample
        {32963, 0, 100, 300, 50, 50, 25, 75, ""},           // exactly 3 pixels per sample still zooms
        {32965, 100, 300, 100, 0, 0, 0, 400, ""},
        {32965, kNearLimit - 1000, kNearLimit, 100, 0, 0, kNearLimit - 1000, kNearLimit, "Maximum zoom level!"},
        {34596, 0, 4000, 100, 1000, 1000, 0, 2000, ""},     // no draw-mode window takes it
        {34597, 100, 300, 100, 0, 0, 0, 400, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " on " + std::to_string(c.start) + ".." + std::to_string(c.end));
        movie_->pi_Size = 1 << 20;
        ShowView(c.start, c.end, c.width);
        movie_->pi_RangeInfo.ri_Left = c.cursor;
        movie_->pi_RangeInfo.ri_Right = c.rangeEnd;
        boxes_.texts.clear();
        EXPECT_TRUE(Command(c.id, movie_));
        EXPECT_EQ(rect_->StartSample, c.wantStart);
        EXPECT_EQ(rect_->EndSample, c.wantEnd);
        if (c.message[0] == '\0')
            EXPECT_EQ(Messages(), "");
        else
            EXPECT_NE(Messages().find(c.message), std::string::npos) << Messages();
    }
    // Zooming out past the movie's end lets it grow; the 2^30 refusal left its length alone.
    ShowView(1 << 19, 1 << 20, 100);
    Command(32965, movie_);
    EXPECT_EQ(movie_->pi_Size, (1 << 20) + (1 << 18));
    // A wave project's view stops at its length.
    ProjektInfo* wave = Media(SI_FLAG_RAM);
    ViewRect& waveRect = GetCurrentViewTrackRecord(wave)->svr_Rect;
    waveRect.StartSample = 0;
    waveRect.EndSample = wave->pi_Size;
    EXPECT_FALSE(ZoomOutView(wave, false));
    EXPECT_EQ(waveRect.EndSample, wave->pi_Size);
}

TEST_F(NavigationCommands, EachCommandByProjectState) {
    struct Row {
        UINT id;
        State state;
        const char* calls;
        int enabled;  // -1: no update row of its own, or left as it was
    };
    using enum State;
    const Row rows[] = {
        {32959, kNoProject, "", -1},
        {32959, kMovie, "Scroll:0@0", -1},
        {32969, kMovie, "Scroll:1048576@2", -1},
        {32960, kMovie, "Percent:-100", -1},
        {32961, kMovie, "Percent:-50", -1},
        {32967, kMovie, "Percent:50", -1},
        {32968, kMovie, "Percent:100", -1},
        {33372, kMovie, "Scroll:1000@1", -1},
        {33373, kMovie, "Scroll:5000@1", -1},
        {34649, kMovie, "Step:1,1,0,0", -1},
        {34652, kMovie, "Step:2,2,0,0", -1},
        {33075, kMovie, "Step:3,1,0,0", -1},
        {33074, kStoryboard, "Step:2,2,0,0", -1},  // an object edge is a snap unit there
        {34653, kMovie, "Step:4,1,6,0", 1},
        {34653, kStoryboard, "Step:4,1,6,0", 0},
        {34658, kMovie, "Step:4,2,9,10", 1},
        {34660, kStoryboard, "Step:4,2,5,0", 0},
        // Scene markers and any marker: on the project of the main preview window.
        {34655, kOtherPreview, "Step:4,1,4,0", 1},
        {33077, kOtherPreview, "Step:4,1,23,0", -1},  // the update goes on to that project's document
        {33076, kMovie, "Step:4,2,23,0", 1},
        {34655, kNoProject, "Step:4,1,4,0", 1},
        {33091, kNoProject, "", -1},
        {34598, kMovie, "TracksIn", -1},
        {34599, kMovie, "TracksOut", -1},
        {34732, kMovie, "TracksUp:1", -1},
        {34733, kMovie, "TracksDown:1", -1},
        {34596, kMovie, "WindowZoomIn", -1},
        {33255, kNoProject, "", -1},
        {52370, kMovie, "ToStart", 1},
        {52371, kMovie, "FastForward", 1},
        {52372, kNoProject, "Rewind", 1},
        {33257, kMovie, "DrawMarkers", -1},
        {33366, kMovie, "", 1},
        {33366, kNoProject, "", 0},
        {33102, kNoProject, "Explorer:15", -1},
        {33102, kMovie, "Explorer:15", -1},  // nothing plays
    };
    SetRange(movie_, 1000, 5000);
    Add(0, 0, 3000);
    // A chapter marker, so the marker rules have something to find.
    CursorDescription chapter{2000, 2000, 0x7FFF, -0x8000, nullptr};
    NewCursorEntry(movie_, MARKER_CHAPTER, &chapter, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " in state " + std::to_string(static_cast<int>(row.state)));
        ProjektInfo* pi = Enter(row.state);
        ShowView(0, 4000, 100);
        EXPECT_EQ(Update(row.id, pi).enabled, row.enabled);
        views_.log.Clear();
        EXPECT_TRUE(Command(row.id, pi));
        EXPECT_EQ(views_.log.Line(), row.calls);
    }
    EXPECT_TRUE(commandServices_.notAvailable.empty());
}

TEST_F(NavigationCommands, FrameZoomsMeasureTheRulerLabel) {
    movie_->pi_FrameRate = 25.0;
    ShowView(0, 48000, 500);
    // No ruler to measure: the view stays.
    Command(33367, movie_);
    EXPECT_EQ(views_.log.Line(), "");
    // One second per label of 50 pixels on 500 pixels: ten seconds less a millisecond.
    views_.label = "00:00:01:00";
    views_.labelWidth = 50;
    struct Case {
        UINT id;
        const char* seconds;
    };
    const Case cases[] = {{33367, "Seconds:9.999"}, {33384, "Seconds:0.399"}, {33366, "Seconds:1.999"},
                          {33251, "Seconds:99.999"}, {33252, "Seconds:599.999"}, {33253, "Seconds:5999.999"}};
    for (const Case& c : cases) {
        views_.log.Clear();
        Command(c.id, movie_);
        EXPECT_EQ(views_.log.Line(), c.seconds) << c.id;
    }
    EXPECT_EQ(views_.measured, "00:00:01:000");
    // Zoom 5 frames is offered only above ten frames per second.
    movie_->pi_FrameRate = 10.0;
    EXPECT_EQ(Update(33366, movie_).enabled, 0);
    // Nine lengths of the first video or picture object (two seconds at the movie's rate).
    views_.log.Clear();
    Add(3, 0, 2 * movie_->pi_Periods, SI_FLAG_VIDEO);
    Command(33385, movie_);
    EXPECT_EQ(views_.log.Line(), "Seconds:18.000");
}

TEST_F(NavigationCommands, OneSamplePerPixelContentRangeAndProject) {
    Add(1, 0, 9000);
    ShowView(1000, 5000, 640);
    Command(32962, movie_);
    EXPECT_EQ(rect_->EndSample, 1640);
    Command(33383, movie_);
    EXPECT_EQ(rect_->StartSample, 0);
    EXPECT_EQ(rect_->EndSample, 9000);
    SetRange(movie_, 2000, 3000);
    Command(33255, movie_);
    EXPECT_EQ(rect_->StartSample, 2000);
    EXPECT_EQ(rect_->EndSample, 3000);
    // An empty range is only centred.
    views_.log.Clear();
    SetRange(movie_, 2500, 2500);
    Command(32964, movie_);
    EXPECT_EQ(views_.log.Line(), "Scroll:2500@1");
}

TEST_F(NavigationCommands, JumpMarkersAtThePlayPosition) {
    SetRange(movie_, 1200, 1200);
    Command(33092, movie_);
    Command(33101, movie_);
    int positions = 0;
    for (auto* mle = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList); mle != nullptr; mle = ListNextAs(mle)) {
        if (mle->mle_Kind != MARKER_POSITION) continue;
        ++positions;
        EXPECT_EQ(mle->mle_StartSample, 1200);
    }
    EXPECT_EQ(positions, 2);
}

TEST_F(NavigationCommands, TransportEntriesBelongToThePreviewWhileItOwnsThem) {
    struct Case {
        uint32_t state;
        int rangeMode;
        UINT id;
        bool answered;  // false: the request goes on to the next command target
        int enabled, checked;
        const char* calls;
    };
    const Case cases[] = {
        {0x100000, 0, 52371, false, -1, -1, ""},
        {0x100001, 0, 1012, false, -1, -1, ""},
        {0x100000, 0, 52375, true, 1, -1, ""},
        {0, 0, 52371, true, 1, -1, ""},
        {0, 0, 33394, true, 1, -1, ""},
        {0x40000, 0, 52373, true, 1, 1, "ClearOneShot"},
        {0x40001, 2, 52373, true, 1, 1, "ClearOneShot"},
        {0x40001, 0, 52373, true, 1, 0, "ClearOneShot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        transport_.state = c.state;
        transport_.rangeMode = c.rangeMode;
        views_.log.Clear();
        bool answered = false;
        const RecordingCmdUI ui = Update(c.id, movie_, &answered);
        EXPECT_EQ(answered, c.answered);
        EXPECT_EQ(ui.enabled, c.enabled);
        EXPECT_EQ(ui.checked, c.checked);
        EXPECT_EQ(views_.log.Line(), c.calls);
    }
    // While a playback or preview runs, its project is told of the change instead.
    transport_.state = 0x40001;
    views_.log.Clear();
    Command(33102, movie_);
    EXPECT_EQ(views_.log.Line(), "PlayingChanged");
}

class EditStops : public IProjectViewServices {
public:
    CallLog* log = nullptr;
    void StopPlaybackForEdit(ProjektInfo*, int) override { log->Add("StopForEdit"); }
};

TEST_F(NavigationCommands, FastForwardDuringPlaybackStopsItFirstAndArmsTheRestart) {
    CWem4View view;  // the project's view (no window: its restart timer is not started)
    movie_->pi_View = &view;
    spindo_test::FakePlayback playback;  // installs itself
    EditStops stops;
    stops.log = &views_.log;
    SetProjectViewServices(&stops);
    ViewKeys().restartAfterKey = false;
    playback.playing = movie_;
    Command(52371, movie_);
    EXPECT_EQ(views_.log.Line(), "StopForEdit FastForward");
    EXPECT_TRUE(ViewKeys().restartAfterKey);
    // Nothing plays: only the transport moves.
    views_.log.Clear();
    ViewKeys().restartAfterKey = false;
    playback.playing = nullptr;
    Command(52372, movie_);
    EXPECT_EQ(views_.log.Line(), "Rewind");
    EXPECT_FALSE(ViewKeys().restartAfterKey);
    SetProjectViewServices(nullptr);
    movie_->pi_View = nullptr;
}

// The range commands move the range through the document's command table:
// within 0 .. the project's length, a step by the range's own length only
// when it fits, playback told before the range is stored, and the START and
// END entries showing the new ends.
TEST_F(NavigationCommands, RangeCommandsMoveTheRangeWithinTheProject) {
    struct Case {
        UINT id;
        int32_t left, right;
        int32_t wantLeft, wantRight;
    };
    const Case cases[] = {
        {33112, 10, 100, 0, 80},      // both ends back by 20, each at least 0
        {32975, 0, 100, 0, 99},       // back by 1
        {33113, 990, 995, 1000, 1000},  // on by 20, each at most the length
        {32976, 10, 100, 11, 101},
        {32970, 100, 300, 100, 300},  // back by its own length would pass 0: not done
        {32970, 300, 500, 100, 300},
        {32971, 0, 400, 400, 800},    // on by its own length
        {32971, 400, 800, 400, 800},  // would pass the end: not done
        {32973, 300, 500, 0, 0},
        {32974, 300, 500, 1000, 1000},
        {32972, 300, 500, 0, 1000},   // the whole project
        {33090, 100, 200, 100, 100},  // collapsed onto the start
        {33091, 100, 200, 200, 200},  // onto the end
    };
    ProjektInfo* pi = Enter(State::kMovie);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " on " + std::to_string(c.left) + ".." + std::to_string(c.right));
        pi->pi_Size = 1000;
        SetRange(pi, c.left, c.right);
        views_.log.Clear();
        EXPECT_TRUE(Command(c.id, pi));
        EXPECT_EQ(pi->pi_RangeInfo.ri_Left, c.wantLeft);
        EXPECT_EQ(pi->pi_RangeInfo.ri_Right, c.wantRight);
        // Moved or not, the range is remembered as the command left it.
        EXPECT_EQ(pi->pi_LastRangeInfo.ri_Left, c.wantLeft);
        EXPECT_EQ(pi->pi_LastRangeInfo.ri_Right, c.wantRight);
        const bool moved = c.wantLeft != c.left || c.wantRight != c.right;
        EXPECT_EQ(views_.log.Line(), moved ? "PlayingChanged DrawMarkers" : "");
        if (moved) {
            EXPECT_EQ(GetStartCursorPos(pi), c.wantLeft);
            EXPECT_EQ(GetEndCursorPos(pi), c.wantRight);
        }
    }
    // The end stops at 0 and the start follows it.
    SetRange(pi, 100, 200);
    EXPECT_TRUE(OffsetRangeSelection(pi, kRangeMoveRight, -300));
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 0);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 0);
    // A project of length 0 keeps its range, and so does one whose range the ruler drags.
    pi->pi_Size = 0;
    SetRange(pi, 0, 0);
    views_.log.Clear();
    EXPECT_TRUE(Command(32972, pi));
    EXPECT_TRUE(Command(33113, pi));
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 0);
    EXPECT_EQ(views_.log.Line(), "");
    pi->pi_Size = 1000;
    SetRange(pi, 100, 200);
    pi->pi_LastRangeInfo = RangeInfo{};
    SetRulerDragging(true);
    EXPECT_FALSE(ExtendRangeSelection(pi, kRangeMoveWhole, 0));
    SetRulerDragging(false);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 200);
    EXPECT_EQ(pi->pi_LastRangeInfo.ri_Left, 100);  // during the drag only the copy is made
    EXPECT_EQ(pi->pi_LastRangeInfo.ri_Right, 200);
    EXPECT_FALSE(OffsetRangeSelection(nullptr, kRangeMoveBoth, 5));
}

// The play cursor is the range start, or in separate mode the PLAY entry
// once it exists; the range stays where it is when that entry moves.
TEST_F(NavigationCommands, PlayCursorFollowsTheStartOrThePlayEntry) {
    ProjektInfo* pi = Enter(State::kMovie);
    SetRange(pi, 1000, 8000);
    SetSeparatePlayCursorMode(pi, false);
    SetPlayCursorPosition(pi, 5000, -1, 0);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 5000);
    EXPECT_EQ(GetPlayCursorPosition(pi), 5000);
    EXPECT_EQ(GetStartCursorPos(pi), 5000);

    const RangeInfo before = pi->pi_RangeInfo;  // a grouped END moves along with START

    SetSeparatePlayCursorMode(pi, true);
    if (MarkerListEntry* play = FindCursorEntry(pi, MARKER_PLAY, nullptr)) DeleteCursorEntry(pi, play);
    EXPECT_EQ(GetPlayCursorPosition(pi), 5000);  // no PLAY entry yet: the range start
    SetPlayCursorPosition(pi, 6000, -1, 0);
    ASSERT_NE(FindCursorEntry(pi, MARKER_PLAY, nullptr), nullptr);
    EXPECT_EQ(GetPlayCursorPosition(pi), 6000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, before.ri_Left);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, before.ri_Right);
    SetSeparatePlayCursorMode(pi, false);
    EXPECT_EQ(GetPlayCursorPosition(nullptr), 0);
}

// The range markers lie beyond the content when either of them lies after
// the end of the last object; without an END entry they do not.
TEST_F(NavigationCommands, RangeMarkersBeyondTheContent) {
    ProjektInfo* pi = Enter(State::kMovie);
    Add(0, 0, 3000);
    const struct {
        int32_t left, right;
        bool beyond;
    } cases[] = {{1000, 2000, false}, {1000, 3000, false}, {1000, 3001, true}, {3500, 4000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + ".." + std::to_string(c.right));
        SetRange(pi, c.left, c.right);
        EXPECT_EQ(AreRangeMarkersBeyondContent(pi), c.beyond);
    }
    DeleteCursorEntry(pi, FindCursorEntry(pi, MARKER_END, nullptr));
    EXPECT_FALSE(AreRangeMarkersBeyondContent(pi));
    EXPECT_FALSE(AreRangeMarkersBeyondContent(nullptr));
}

}  // namespace navigation_commands_test
