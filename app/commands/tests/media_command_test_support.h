#pragma once
// Shared by the tests of the video, title and marker command families: a
// real movie of six tracks (the object query fixture), commands and update
// requests sent through the document's dispatch, the option bit of computed
// states switched on, and a recording arranger in place of the views.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/document_commands.h"
#include "app/commands/tests/document_command_test_support.h"
#include "core/dialogs/small_dialogs_ui.h"
#include "core/text/string_table.h"
#include "gui/program/gui_app_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/program_settings.h"
#include "platform/afx/cmd_target.h"

namespace media_command_test {

using document_command_test::RecordingCmdUI;

// The option bit of computed states on.
class Options : public document_command_test::OptionFlags {
public:
    Options() { flags = 0x80; }
};

// The views as far as the commands ask them: markers drawn, arrangements
// redrawn, a view of `samplesPerPixel` samples per pixel showing
// [viewStart, viewEnd), the grid snapping to `gridStep` samples.
class RecordingArranger : public IArrangerServices {
public:
    void DrawMarkers(ProjektInfo*) override { ++markerDraws; }
    void RedrawArrangement(ProjektInfo*, int) override { ++redraws; }
    void DrawPreviewFrame(ProjektInfo*, int32_t, bool) override { ++previewFrames; }
    int32_t SampleToPixelInView(ProjektInfo*, int32_t position) override { return position / samplesPerPixel; }
    bool GetCurrentViewRange(ProjektInfo*, int32_t* start, int32_t* end) override {
        if (viewEnd <= viewStart) return false;
        *start = viewStart;
        *end = viewEnd;
        return true;
    }
    void ScrollViewToPosition(ProjektInfo*, int32_t position, int) override { scrolls.push_back(position); }
    int32_t GetPlaybackPosition() override { return playbackPosition; }
    int32_t SnapToGridInActiveView(ProjektInfo*, int32_t position, double, int) override {
        return gridStep > 1 ? (position + gridStep / 2) / gridStep * gridStep : position;
    }

    int markerDraws = 0;
    int redraws = 0;
    int previewFrames = 0;
    int32_t samplesPerPixel = 1;
    int32_t viewStart = 0;
    int32_t viewEnd = 0;
    int32_t gridStep = 1;
    int32_t playbackPosition = 0;
    std::vector<int32_t> scrolls;
};

class CommandFixture : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        SetGuiAppServices(&options);
        SetArrangerServices(&arranger);
        SetSmallDialogsUi(&smallDialogs);
        smallDialogs.Reset();
    }
    void TearDown() override {
        SetSmallDialogsUi(nullptr);
        SetArrangerServices(nullptr);
        SetGuiAppServices(nullptr);
        QueryFixture::TearDown();
    }

    // Through the document's dispatch, as a menu or key sends it: true when the document took it.
    bool Run(UINT id, ProjektInfo* pi) { return DispatchDocumentCommand(nullptr, pi, id, CN_COMMAND, nullptr, nullptr); }
    bool Run(UINT id) { return Run(id, movie_); }
    RecordingCmdUI Update(UINT id, ProjektInfo* pi) {
        RecordingCmdUI ui(id);
        DispatchDocumentCommand(nullptr, pi, id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    }
    RecordingCmdUI Update(UINT id) { return Update(id, movie_); }

    std::vector<std::string> Messages() const { return boxes_.texts; }
    // The text a message by string id shows.
    static std::string Message(long id) { return LoadMessageText(id); }

    // The range markers a loaded movie has; the play cursor is the range's
    // start, and the range then lasts a second (an end at the project's end
    // would keep the start from moving right).
    void AddRangeMarkers() {
        movie_->pi_Size = 100 * movie_->pi_Periods;
        Marker(MARKER_START, 0);
        Marker(MARKER_END, 0);
    }
    void PlayCursorAt(int32_t position) {
        SetRangeCursors(movie_, position, position + movie_->pi_Periods);
        ASSERT_EQ(GetPlayCursorPosition(movie_), position);
    }
    MarkerListEntry* Marker(int32_t kind, int32_t at, const char* name = "") {
        const CursorDescription d{at, at, 0x7FFF, -0x8000, name};
        return NewCursorEntry(movie_, kind, &d, nullptr);
    }

    PlayListEntry* Current(PlayListEntry* ple) {
        services_.focus = ple;
        return Select(ple);
    }

    Options options;
    RecordingArranger arranger;
    HeadlessSmallDialogs smallDialogs;
};

}  // namespace media_command_test
