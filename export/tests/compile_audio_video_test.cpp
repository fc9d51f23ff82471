// "Compile audio and video" below the program: which tracks take the clip
// (a table of track layouts), the master effects out of the mix and back,
// and every way the command can end without a clip leaving the movie as it
// was and no file behind: a cancelled file dialog, a full disk (process
// file-size limit) during the real QZV export, a clip the loader cannot
// insert, a cancelled save question, and an empty movie.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/play/tests/play_test_support.h"
#include "export/compile_audio_video.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/project_save_services.h"
#include "model/undo/undo_history.h"

namespace compile_audio_video_test {
namespace {

using namespace compile_av;
namespace fs = std::filesystem;

// Builds small movies in memory, runs the compile command or one of its helpers on them, and
// compares return codes, object spans, marked ranges, message boxes and files with the state
// before. The fixture stands in for the save dialog, so a test picks between cancelling and going
// on by leaving the chosen path empty or filling it. The mixer, the dialog object and the
// file-size limit act outside the fixture object, so they are set before the command runs, and
// TearDown takes the dialog object and the limit away again.
play_test::RampArrangementMixer g_compileRamp;

// The save dialog: cancelled, or the given path.
class CompileFileChoice final : public IProjektSaveServices {
public:
    // Records the call before deciding, so even a cancelled dialog leaves an entry; tests read an
    // empty `titles` as proof that no dialog opened. With `chosen` empty it returns 0 and leaves
    // `path` untouched.
    int ShowFileDialogById(std::string& path, long titleId, const std::string&, const std::string&, long filterId,
                           int) override {
        titles.push_back(titleId);
        filters.push_back(filterId);
        if (chosen.empty()) return 0;
        path = chosen;
        return 1;
    }
    std::string chosen;
    std::vector<long> titles, filters;
};

// One object's track index with its start and end position. The defaulted comparison lets whole
// vectors of spans be compared with EXPECT_EQ.
struct Span {
    int32_t track, start, end;
    bool operator==(const Span&) const = default;
};

class CompileAudioVideoTest : public play_test::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        SetArrangementMixer(&g_compileRamp);
        SetProjektSaveServices(&files_);
    }
    void TearDown() override {
        // Runs first because a test that stops at a failed ASSERT may leave the limit on, and it
        // would then hold for the rest of the process.
        Unlimit();
        // The registered pointer refers to a member of this fixture and must not outlive it.
        SetProjektSaveServices(nullptr);
        PlayFixture::TearDown();
    }
    // A movie of `tracks` tracks, 64 x 48 at 25 frames/s and 48 kHz, with a
    // second of the ramp's sound on each of `occupied`, unchanged since saved.
    ProjektInfo* Movie(int32_t tracks, const std::vector<int32_t>& occupied) {
        ProjektParams v = VirtualParams("Movie");
        v.pp_TrackCount = tracks;
        v.pp_Rate = 48000;
        ProjektInfo* movie = CreateProjekt(&v, 0);
        // A fatal gtest assertion needs a function returning void, so null goes back to the
        // caller, which asserts on it.
        if (movie == nullptr) return nullptr;
        movie->pi_FrameRate = 25.0;
        movie->pi_Res[0] = 64;
        movie->pi_Res[1] = 48;
        movie->pi_AspectRatio = 4.0 / 3.0;
        ProjektInfo* media = RamProject(48000, 2, 48000);
        for (int32_t t : occupied) projekt_test::AddObjectOfMedia(GetTrack(movie, t), media, 0, 48000);
        movie->pi_Size = 48000;
        // Comes last, after the movie has been filled: with a count of 1 the command asks about
        // unsaved changes before anything else.
        SetChangeCount(movie, 0);
        return movie;
    }
    // Lists the objects track by track in list order, so equal vectors also mean an unchanged
    // order. Changes to an object other than its track, start and end do not show here.
    static std::vector<Span> Objects(ProjektInfo* movie) {
        std::vector<Span> spans;
        for (int32_t t = 0; t < movie->pi_SampleInfoCount; ++t)
            for (auto* ple = ListFirstAs<PlayListEntry>(&GetTrack(movie, t)->si_PlayListEntryList); ple != nullptr;
                 ple = ListNextAs<PlayListEntry>(ple))
                spans.push_back({t, ple->ple_StartZeit, ple->ple_EndZeit});
        return spans;
    }
    void Mark(ProjektInfo* movie, int32_t start, int32_t end) {
        movie->pi_RangeInfo.ri_Left = start;
        movie->pi_RangeInfo.ri_Right = end;
    }
    void LimitFileSize() {
        getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit small = old_;
        // Only the soft limit drops, to 8192 bytes; the hard limit stays, so the process may raise
        // the soft one again.
        small.rlim_cur = 8 << 10;
        // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with EFBIG instead, so it has to be set before the limit.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        limited_ = true;
    }
    void Unlimit() {
        // Makes a second call harmless, as when TearDown follows a test that lifted the limit
        // itself. Without a prior LimitFileSize, `old_` is all zero and would set a limit of 0
        // bytes.
        if (!limited_) return;
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
        limited_ = false;
    }

    CompileFileChoice files_;
    bool limited_ = false;
    struct rlimit old_ {};
    void (*previous_)(int) = nullptr;
};

TEST_F(CompileAudioVideoTest, TheClipGoesOnTheFirstTwoAdjacentEmptyTracks) {
    struct Case {
        const char* what;
        int32_t tracks;
        std::vector<int32_t> occupied, flagged;
        HRESULT result;
        int32_t index;
    };
    // With track 0 used and track 1 flagged out of five, the pair 1 and 2 is refused and 2 and 3
    // is taken, giving index 2. With track 2 flagged out of four, only 1 and 3 remain, which are
    // not adjacent, so the result is 1 and the index 0.
    for (const Case& c : std::vector<Case>{
             {"tracks 0 and 1 used", 4, {0, 1}, {}, S_OK, 2},
             {"one empty track", 3, {0, 1}, {}, 1, 0},
             {"empty tracks apart", 5, {0, 2, 4}, {}, 1, 0},
             {"the empty pair's first track flagged", 5, {0}, {1}, S_OK, 2},
             {"a flagged track between empty ones", 4, {0}, {2}, 1, 0},
             {"all empty", 3, {}, {}, S_OK, 0},
         }) {
        SCOPED_TRACE(c.what);
        ProjektInfo* movie = Movie(c.tracks, c.occupied);
        ASSERT_NE(movie, nullptr);
        for (int32_t t : c.flagged) GetTrack(movie, t)->si_TrackFlags |= 1;
        // Starts at -1 so that the expected 0 shows the function wrote the index even when it
        // found no pair.
        int32_t index = -1;
        EXPECT_EQ(FindTwoEmptyTracks(movie, &index), c.result);
        EXPECT_EQ(index, c.index);
    }
    int32_t index = 5;
    EXPECT_EQ(FindTwoEmptyTracks(nullptr, &index), E_INVALIDARG);
}

TEST_F(CompileAudioVideoTest, MasterEffectsAreSuspendedOnceAndComeBackOnlyToTheSameObject) {
    ProjektInfo* movie = Movie(2, {});
    ASSERT_NE(movie, nullptr);
    MasterEffectsBackup backup;
    // Without a master object nothing is suspended, and the restore says why.
    if (GetFirstMasterObject(movie) == nullptr) {
        EXPECT_EQ(SuspendMasterEffects(movie, &backup), E_FAIL);
        EXPECT_EQ(RestoreMasterEffects(movie, &backup), E_FAIL);
        SampleInfo* master = GetMasterTrack(movie);
        ASSERT_NE(master, nullptr);
        projekt_test::AddObjectOfMedia(master, RamProject(4800, 2, 48000), 0, 4800);
    }
    PlayListEntry* object = GetFirstMasterObject(movie);
    ASSERT_NE(object, nullptr);
    // Sets the first and the last flag word, so clearing or restoring only word 0 would be
    // noticed.
    object->ple_ActiveFXFlags = CEffFlags(5, 0, 0, 1);
    ASSERT_EQ(SuspendMasterEffects(movie, &backup), S_OK);
    EXPECT_EQ(object->ple_ActiveFXFlags.GetDWord(0), 0u);
    EXPECT_EQ(object->ple_ActiveFXFlags.GetDWord(3), 0u);
    ProjektInfo* other = Movie(1, {});
    // The refused call must keep the backup usable, since the restore to the right movie below
    // still has to succeed.
    EXPECT_EQ(RestoreMasterEffects(other, &backup), E_INVALIDARG);
    ASSERT_EQ(RestoreMasterEffects(movie, &backup), S_OK);
    EXPECT_EQ(object->ple_ActiveFXFlags.GetDWord(0), 5u);
    EXPECT_EQ(object->ple_ActiveFXFlags.GetDWord(3), 1u);
    // Restored already: nothing changes again.
    object->ple_ActiveFXFlags = CEffFlags();
    // The flags were cleared by hand just before, so a second write of the backup would show as 5
    // in word 0.
    EXPECT_EQ(RestoreMasterEffects(movie, &backup), 1);
    EXPECT_EQ(object->ple_ActiveFXFlags.GetDWord(0), 0u);
}

TEST_F(CompileAudioVideoTest, ACancelledFileDialogChangesNothing) {
    ProjektInfo* movie = Movie(4, {0, 1});
    ASSERT_NE(movie, nullptr);
    Mark(movie, 12000, 36000);
    const std::vector<Span> before = Objects(movie);
    // `chosen` is still empty, which cancels the dialog. The cast is needed because the literal is
    // unsigned while HRESULT is signed.
    EXPECT_EQ(CompileAudioAndVideo(movie), static_cast<HRESULT>(0x80040006));
    EXPECT_EQ(files_.filters, std::vector<long>{kStringQzvFilter});
    EXPECT_EQ(Objects(movie), before);
    EXPECT_EQ(movie->pi_RangeInfo.ri_Left, 12000);
    EXPECT_EQ(movie->pi_RangeInfo.ri_Right, 36000);
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(CompileAudioVideoTest, AFullDiskDuringTheExportLeavesTheMovieAndNoFile) {
    ProjektInfo* movie = Movie(4, {0, 1});
    ASSERT_NE(movie, nullptr);
    Mark(movie, 12000, 36000);
    const std::vector<Span> before = Objects(movie);
    files_.chosen = TempPath("compiled.qzv");
    LimitFileSize();
    const HRESULT hr = CompileAudioAndVideo(movie);
    // Lifted before the checks, so that nothing written from here on, test output included, meets
    // the 8 KiB limit.
    Unlimit();
    EXPECT_EQ(hr, static_cast<HRESULT>(0x80040007));
    EXPECT_EQ(Objects(movie), before);
    // Lists the whole folder rather than testing one path, so a partial file under another name
    // would fail too.
    EXPECT_EQ(FilesInTempFolder(), std::vector<std::string>{});
}

TEST_F(CompileAudioVideoTest, AClipTheLoaderCannotInsertIsTakenBackWithItsFile) {
    // Below the program no loader reads QZV files: the written clip cannot become an object.
    ProjektInfo* movie = Movie(4, {0, 1});
    ASSERT_NE(movie, nullptr);
    CreateUndoSnapshot(movie);
    // Counted after one snapshot, so both a step left behind by the command and a lost earlier
    // step would change the number.
    const int32_t steps = movie->pi_UndoCount;
    Mark(movie, 12000, 36000);
    // Track 1 is occupied and lies outside the empty pair 2 and 3, so a mark left on the clip's
    // tracks would differ from it.
    movie->pi_FirstMarkedTrack = movie->pi_LastMarkedTrack = 1;
    const std::vector<Span> before = Objects(movie);
    files_.chosen = TempPath("compiled.qzv");
    EXPECT_EQ(CompileAudioAndVideo(movie), E_FAIL);
    EXPECT_EQ(Objects(movie), before);
    EXPECT_EQ(movie->pi_UndoCount, steps);
    EXPECT_EQ(movie->pi_FirstMarkedTrack, 1) << "the user's marked tracks";
    EXPECT_EQ(movie->pi_LastMarkedTrack, 1);
    EXPECT_EQ(movie->pi_RangeInfo.ri_Left, 12000) << "and the marked range";
    EXPECT_EQ(movie->pi_RangeInfo.ri_Right, 36000);
    EXPECT_FALSE(fs::exists(files_.chosen));
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], "The compiled clip could not be inserted into the movie; the movie is unchanged.");
}

TEST_F(CompileAudioVideoTest, AnEmptyMovieSaysThereIsNothingToCompile) {
    ProjektInfo* movie = Movie(2, {});
    ASSERT_NE(movie, nullptr);
    // Movie() sets a size of 48000 even when no track is occupied, so the empty case has to be
    // made here.
    movie->pi_Size = 0;
    EXPECT_EQ(CompileAudioAndVideo(movie), E_FAIL);
    EXPECT_TRUE(files_.titles.empty());
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{"The movie is empty: there is nothing to compile."});
}

TEST_F(CompileAudioVideoTest, UnsavedChangesAskFirstAndCancelStops) {
    ProjektInfo* movie = Movie(4, {0, 1});
    ASSERT_NE(movie, nullptr);
    SetChangeCount(movie, 1);
    // Queued before the call because the question is answered while the command runs; 4 matches
    // the place of "Cancel" among the buttons checked below.
    requesters_.Script(RequesterAction::Press(4));
    EXPECT_EQ(CompileAudioAndVideo(movie), 1);
    const std::vector<ShownRequester> shown = requesters_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Save", "Save as", "Don't save", "Cancel"}));
    // rfind with position 0 can match only at the start, so this checks the beginning of the text
    // and leaves the rest open.
    EXPECT_EQ(shown[0].text.rfind("The \"Compile audio and video\" function renders", 0), 0u);
    // Nothing was asked of the export.
    EXPECT_TRUE(files_.titles.empty());
}

}  // namespace
}  // namespace compile_audio_video_test
