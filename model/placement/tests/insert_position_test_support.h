/*
 * Replaces two service interfaces with fakes that answer from plain public fields and note calls
 * in vectors and counters. A test sets the fields, runs the code under test and then reads the
 * recordings. Both snapping fakes share one rounding function, so they agree as long as their
 * separate grid fields are equal. The fixture owns the fakes as members: it registers their
 * addresses after the base set-up and withdraws them after the base tear-down.
 */
#pragma once
// Shared by the insert place tests: the arrangement of the query tests and
// recording fakes of the services around the insert places (snapping to a
// grid of 1000 samples, views, the storyboard and the music features).

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/placement/insert_position.h"
#include "model/placement/insert_position_services.h"
#include "model/records/program_settings.h"

namespace insert_test {

// Rounds up (rounding 1) or down (0) to the grid, else to nearest.
inline int32_t SnapToGrid(int32_t position, double rounding, int32_t grid) {
    // A grid of 1 or less returns the position unchanged, which also keeps zero out of the
    // divisions below.
    if (grid <= 1) return position;
    // The sums are taken in 64 bits, so adding almost a whole grid step to a position near
    // INT32_MAX does not overflow.
    const int64_t p = position;
    // With a grid of 1000, 1001 becomes 2000 while 1000 stays where it is.
    if (rounding == 1.0) return static_cast<int32_t>((p + grid - 1) / grid * grid);
    if (rounding == 0.0) return static_cast<int32_t>(p / grid * grid);
    // A position halfway goes up: with a grid of 1000, 1499 gives 1000 and 1500 gives 2000.
    return static_cast<int32_t>((p + grid / 2) / grid * grid);
}

class FakeInsertServices : public IInsertPositionServices {
public:
    bool IsMouseModeCommandChecked(int command) override { return command == kStoryboardInsertCommand && storyboardMode; }
    bool TryStoryboardInsert(ProjektInfo*, int32_t position, int32_t, ProjektInfo*, int) override {
        // The position is noted even when the insert is declined, so a test can tell being asked
        // from taking the material.
        storyboardPositions.push_back(position);
        return storyboardTakes;
    }
    SampleInfo* FindTrackWithMusicData(ProjektInfo* pi, uint32_t) override {
        // The lookup goes by project alone; a project without an entry has no music track and
        // gives null.
        auto it = musicTracks.find(pi);
        return it != musicTracks.end() ? it->second : nullptr;
    }
    int32_t CountDescriptionStreams(const char*) override { return streams; }
    // The null check matters because loopingImport is null by default and would otherwise match a
    // null import.
    bool MediaReaderAnswersLoopQuery(ProjektInfo* import) override { return import != nullptr && import == loopingImport; }
    int32_t SnapPositionInView(ProjektInfo*, SampleViewRecord*, int32_t position, double rounding,
                               uint32_t flags) override {
        // Only the flags are kept here, since position and rounding already show in the returned
        // value.
        snapFlags.push_back(flags);
        return SnapToGrid(position, rounding, grid);
    }
    bool GetObjectViewRect(ProjektInfo*, SampleViewRecord*, SampleInfo*, PlayListEntry*, ViewPixelRect* rect,
                           int) override {
        // The caller's rectangle stays untouched when there is no visible object.
        if (!objectVisible) return false;
        *rect = objectRect;
        return true;
    }
    int32_t GetViewWidthPixels(ProjektInfo*, SampleViewRecord*) override { return viewWidth; }
    void ScrollViewToPosition(ProjektInfo*, SampleViewRecord*, int32_t position, int anchor) override {
        scrolls.push_back({position, anchor});
    }
    void ZoomViewToProject(ProjektInfo*, bool) override { ++zooms; }
    void SetViewRangeAround(ProjektInfo*, SampleViewRecord*, int32_t length, int32_t position, bool redraw) override {
        viewRanges.push_back({length, position});
        // Redraw requests are counted apart from the ranges, so a range set without redraw still
        // appears in viewRanges.
        rangeRedraws += redraw ? 1 : 0;
    }
    void RefreshProjectViews(ProjektInfo*) override { ++viewRefreshes; }
    std::string CaptureFolder() override { return captureFolder; }
    std::string VideoEffectFolder() override { return videoEffectFolder; }

    int32_t grid = 1000;
    bool storyboardMode = false;
    bool storyboardTakes = false;
    std::vector<int32_t> storyboardPositions;
    std::map<ProjektInfo*, SampleInfo*> musicTracks;
    int32_t streams = 0;
    ProjektInfo* loopingImport = nullptr;
    std::vector<uint32_t> snapFlags;
    bool objectVisible = false;
    ViewPixelRect objectRect{};
    int32_t viewWidth = 0;
    std::vector<std::pair<int32_t, int>> scrolls;
    int zooms = 0;
    std::vector<std::pair<int32_t, int32_t>> viewRanges;
    int rangeRedraws = 0;
    int viewRefreshes = 0;
    std::string captureFolder;
    std::string videoEffectFolder;
};

// The active view's grid for GetAutoInsertPosition.
class GridArranger : public IArrangerServices {
public:
    int32_t SnapToGridInActiveView(ProjektInfo*, int32_t position, double rounding, int snapMode) override {
        // The snap mode is recorded but has no effect on the result.
        modes.push_back(snapMode);
        return SnapToGrid(position, rounding, grid);
    }
    int32_t grid = 1000;
    std::vector<int> modes;
};

// The movie, media and objects of the query tests, with the fakes above
// installed and a range over the whole movie (its start is the play cursor).
class InsertFixture : public query_test::QueryFixture {
protected:
    static constexpr int32_t kMovieLength = 1000000;

    void SetUp() override {
        QueryFixture::SetUp();
        // The services receive addresses of members, so TearDown must withdraw them before the
        // fixture is destroyed.
        SetInsertPositionServices(&insert_);
        SetArrangerServices(&arranger_);
        ASSERT_EQ(movie_->pi_SampleInfoCount, kTrackCount);
        movie_->pi_Size = kMovieLength;
        ASSERT_NE(SetCursorEntry(movie_, nullptr, MARKER_START, 0, 0), nullptr);
        ASSERT_NE(SetCursorEntry(movie_, nullptr, MARKER_END, kMovieLength, 0), nullptr);
    }
    void TearDown() override {
        // The base cleans up first, while the fakes are still installed, so service calls made
        // during that step still reach live objects.
        QueryFixture::TearDown();
        SetArrangerServices(nullptr);
        SetInsertPositionServices(nullptr);
    }

    // Starts and ends of a track's objects, in list order.
    std::vector<std::pair<int32_t, int32_t>> Spans(int32_t track) {
        std::vector<std::pair<int32_t, int32_t>> spans;
        for (auto* o = ListFirstAs<PlayListEntry>(&Track(track)->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o))
            spans.emplace_back(o->ple_StartZeit, o->ple_EndZeit);
        return spans;
    }

    // Draw mode 1 becomes a slot mode (mode 0 is the default mode).
    void UseSlotMode() {
        {
            // The inner block ends the settings access before the movie's draw mode is changed.
            ProgramSettingsAccess settings;
            settings->DrawModeTable[0] = 0x4;
            settings->DrawModeTable[1] = 0x100;
        }
        movie_->pi_DrawMode = 1;
    }

    FakeInsertServices insert_;
    GridArranger arranger_;
};

}  // namespace insert_test
