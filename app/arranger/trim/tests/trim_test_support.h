#pragma once
// Shared by the trim editor's tests: a real movie at 25 fps whose video
// objects play a 20-second clip; only the arranger's neighbour search around
// a cut is answered by the test.

#include <gtest/gtest.h>

#include <string>

#include "app/arranger/trim/trim_editor.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_services.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/views/mouse_mode.h"

namespace trim_test {

class Neighbours : public ITransitionArranger {
public:
    bool FindTransitionNeighbours(ProjektInfo*, int32_t, int32_t, int32_t, int32_t,
                                  TransitionNeighbours* out, bool) override {
        if (a == nullptr) return false;
        *out = TransitionNeighbours{nullptr, a, nullptr, 1, b, nullptr, 1};
        return true;
    }
    bool MakeRoomForTransition(ProjektInfo*, const int32_t*, int32_t, PlayListEntry*, int32_t,
                               PlayListEntry*, int32_t, int32_t) override {
        return false;
    }
    PlayListEntry* a = nullptr;
    PlayListEntry* b = nullptr;
};

class TrimFixture : public query_test::QueryFixture {
public:
    using QueryFixture::Add;
    using QueryFixture::movie_;
    using QueryFixture::On;
    using QueryFixture::CreateMovie;

    void SetUp() override {
        QueryFixture::SetUp();
        SetTransitionArranger(&neighbours_);
        TransitionFolders folders;
        folders.slide = TempFolder();
        SetTransitionFolders(&folders);
        savedMouseMode_ = GetMouseMode();
        SetMouseMode(MouseModeFromCommand(483));  // the plain object mode
        movie_->pi_FrameRate = 25.0;
        f_ = movie_->pi_Periods / 25;
    }
    void TearDown() override {
        CloseTrimEditor(false);
        SetMouseMode(savedMouseMode_);
        SetTransitionFolders(nullptr);
        SetTransitionArranger(nullptr);
        QueryFixture::TearDown();
    }
    // A video object [from, to) in frames on track 1 of a clip 20 s long,
    // played from its frame 100, so its edges have media on both sides.
    PlayListEntry* Video(int32_t from, int32_t to) {
        if (clip_ == nullptr) {
            const std::string folder = TempFolder();
            ProjektParams w = WaveParams("clip", folder.c_str(), SI_FLAG_VIDEO, 1, 500 * f_);
            clip_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        }
        PlayListEntry* ple = projekt_test::AddObjectOfMedia(Track(1), clip_, from * f_, to * f_);
        if (ple == nullptr) return nullptr;
        ple->ple_Flags &= ~PLE_SELECTED;
        ple->ple_StartSample += 100 * f_;
        ple->ple_EndSample += 100 * f_;
        ple->ple_OrigEndSample = ple->ple_EndSample;
        return ple;
    }
    void Markers(int32_t start, int32_t end) {
        SetCursorEntry(movie_, GetCursorKindDefaultName(MARKER_START), MARKER_START, start, 0);
        SetCursorEntry(movie_, GetCursorKindDefaultName(MARKER_END), MARKER_END, end, 0);
    }
    void Cut(PlayListEntry* a, PlayListEntry* b) {
        neighbours_.a = a;
        neighbours_.b = b;
    }
    int32_t Frames(int32_t samples) const { return samples / f_; }

    Neighbours neighbours_;
    uint32_t savedMouseMode_ = 0;
    int32_t f_ = 0;
    ProjektInfo* clip_ = nullptr;
};

}  // namespace trim_test
