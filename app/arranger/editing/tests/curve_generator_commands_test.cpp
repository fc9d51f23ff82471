// The curve generator through the document's commands: "Generate a curve
// from the wave object" runs the generator dialog and fills the curve track's
// edited curve, from the loudness of its audio or with a rhythmic pattern, in
// one undo step; Cancel changes nothing; "Generates a rhythmic envelope"
// shows the dialog once for the tracks of the selected objects.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/dialogs/curves/rubber_dialogs.h"
#include "app_dialogs_resource_ids.h"
#include "core/dialogs/progress_ui.h"
#include "model/arrangement/sample_pointer.h"
#include "model/markers/envelope_generator.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"
#include "model/records/rubber_list_entry.h"
#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window.h"

namespace curve_generator_commands_test {

namespace ids = app_dialogs_ids;

constexpr UINT kGenerateFromWave = 33187;
constexpr UINT kRhythmicEnvelope = 33270;
constexpr int32_t kVolume = 0;
constexpr int32_t kEnvelope = 10;

// Each generator dialog that opens gets the clicks of one step: (id, a
// command of the dialog itself rather than a button click).
std::vector<std::vector<std::pair<int, bool>>> g_steps;
std::set<HWND> g_seen;
int g_dialogs = 0;

LRESULT ClickGeneratorDialog(int code, WPARAM wParam, LPARAM lParam) {
    const HWND w = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && g_seen.insert(w).second && ::GetDlgItem(w, ids::IDC_RUBBER_RECTANGLE) != nullptr) {
        ++g_dialogs;
        if (!g_steps.empty()) {
            for (const auto& [id, command] : g_steps.front()) {
                if (command)
                    ::PostMessage(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
                else
                    ::PostMessage(::GetDlgItem(w, id), BM_CLICK, 0, 0);
            }
            g_steps.erase(g_steps.begin());
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class CurveGeneratorCommands : public editing_test::EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        plat::desktop::RegisterStandardControls();
        CCreateRubberDialog::ForgetRememberedSettings();
        AfxSetMessageBoxHandler([](const char* text, UINT, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
        HeadlessProgressBoxes().Reset();
        hook_ = ::SetWindowsHookEx(WH_CBT, &ClickGeneratorDialog, nullptr, 0);
        movie_->pi_Periods = 48000;
        movie_->pi_BPM = 120.0;
        movie_->pi_CurveTrack = 0;
        Track(0)->si_TrackFlags |= kTrackEffectsOn;
        SetEditedTrackCurve(Track(0), kVolume);
    }
    void TearDown() override {
        ::UnhookWindowsHookEx(hook_);
        g_steps.clear();
        g_seen.clear();
        g_dialogs = 0;
        messages_.clear();
        AfxSetMessageBoxHandler({});
        HeadlessProgressBoxes().Reset();
        CCreateRubberDialog::ForgetRememberedSettings();
        EditingFixture::TearDown();
    }
    // The media of the audio objects holds a square wave of +-a over its
    // first `frames`, silence behind.
    void FillMedia(int16_t a, int32_t frames) {
        SampleInfo* media = ListFirstAs<SampleInfo>(&Media(SI_FLAG_RAM)->pi_SampleInfoList);
        VPointer* vp = CreateShortVPointer(media, 0, VP_WRITE);
        ASSERT_NE(vp, nullptr);
        for (int32_t i = 0; i < frames; ++i) {
            *reinterpret_cast<int16_t*>(vp->vp_Cur) = (i / 24) % 2 == 0 ? a : static_cast<int16_t>(-a);
            AdvanceVPointer(vp);
        }
        FreeVPointer(vp);
    }
    std::vector<std::pair<int32_t, int32_t>> Points(int32_t id, int32_t track = 0) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (auto* p = ListFirstAs<RubberListEntry>(&Track(track)->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p))
            out.emplace_back(p->rle_StartZeit, p->rle_Upper);
        return out;
    }

    static inline std::vector<std::string> messages_;
    HHOOK hook_ = nullptr;
};

TEST_F(CurveGeneratorCommands, GenerateFromTheWaveFollowsTheTracksAudioInOneUndoStep) {
    FillMedia(8192, 48000);  // one loud second, then silence
    Add(0, 0, 96000);
    InsertTrackCurveNode(Track(0), 500, 123, kVolume);
    const int32_t undo = movie_->pi_UndoCount;

    g_steps = {{{IDCANCEL, true}}};
    ASSERT_TRUE(Command(kGenerateFromWave, movie_));
    EXPECT_EQ(g_dialogs, 1);
    EXPECT_EQ(Points(kVolume), (std::vector<std::pair<int32_t, int32_t>>{{500, 123}})) << "Cancel changes nothing";
    EXPECT_EQ(movie_->pi_UndoCount, undo);

    g_steps = {{{ids::IDC_RUBBER_SCAN, false}, {IDOK, true}}};
    ASSERT_TRUE(Command(kGenerateFromWave, movie_));
    const auto points = Points(kVolume);
    ASSERT_EQ(points.size(), 100u);  // 50 blocks a second over two seconds
    for (size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(points[k].first, static_cast<int32_t>(k + 1) * 960);
        EXPECT_EQ(points[k].second, k < 50 ? 8192 * 2 - 32768 : -32768);
    }
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    ASSERT_EQ(HeadlessProgressBoxes().Records().size(), 1u);
    EXPECT_EQ(HeadlessProgressBoxes().Records()[0].caption, "Analyzing...");
    EXPECT_TRUE(messages_.empty());
}

TEST_F(CurveGeneratorCommands, ScanningATrackWithoutAudioSaysSoAndChangesNothing) {
    InsertTrackCurveNode(Track(0), 500, 123, kVolume);
    const int32_t undo = movie_->pi_UndoCount;
    g_steps = {{{ids::IDC_RUBBER_SCAN, false}, {IDOK, true}}};
    ASSERT_TRUE(Command(kGenerateFromWave, movie_));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("no audio"), std::string::npos);
    EXPECT_EQ(Points(kVolume), (std::vector<std::pair<int32_t, int32_t>>{{500, 123}}));
    EXPECT_EQ(movie_->pi_UndoCount, undo);
}

TEST_F(CurveGeneratorCommands, TheRhythmicEnvelopeAsksOnceForTheTracksOfTheSelectedObjects) {
    // Track 1 shows no curves: the command shows its envelope, as it fills it.
    Track(1)->si_TrackFlags &= ~kTrackEffectsOn;
    for (int32_t t : {0, 1}) {
        PlayListEntry* o = Add(t, 0, 50000);
        o->ple_Flags |= PLE_SELECTED;
        o = Add(t, 60000, 70000);
        o->ple_Flags |= PLE_SELECTED;
    }
    const int32_t undo = movie_->pi_UndoCount;
    g_steps = {{{ids::IDC_RUBBER_RECTANGLE, false}, {ids::IDC_RUBBER_QUARTER, false}, {IDOK, true}}};
    ASSERT_TRUE(Command(kRhythmicEnvelope, movie_));
    EXPECT_EQ(g_dialogs, 1);
    // Quarters of 24000 samples over the movie: a square wave on both tracks.
    const int32_t lo = RhythmicLevel(0), hi = RhythmicLevel(100);
    for (int32_t t : {0, 1}) {
        SCOPED_TRACE(t);
        const auto points = Points(kEnvelope, t);
        ASSERT_GE(points.size(), 4u);
        EXPECT_EQ(points[0], std::make_pair(0, lo));
        EXPECT_EQ(points[1], std::make_pair(11998, lo));
        EXPECT_EQ(points[2], std::make_pair(11999, hi));
        EXPECT_EQ(points[3], std::make_pair(23999, hi));
    }
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    EXPECT_NE(Track(1)->si_TrackFlags & kTrackEffectsOn, 0u) << "the filled envelope is shown";

    // Cancel: nothing.
    ClearTrackCurve(Track(0), kEnvelope);
    g_steps = {{{IDCANCEL, true}}};
    ASSERT_TRUE(Command(kRhythmicEnvelope, movie_));
    EXPECT_TRUE(Points(kEnvelope).empty());
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
}

}  // namespace curve_generator_commands_test
