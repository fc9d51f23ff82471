// The transition commands on a movie of pictures: menu choices, one
// transition everywhere, random transitions, transition and object lengths,
// each undone by one step; the cut of the transitions menu; and the length
// the load services answer for a movie read back from its file.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/video/loading/vfx_scan_services.h"
#include "engine/video/transitions/transition_commands.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/transitions/transition_menu.h"
#include "engine/video/transitions/transition_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_file_load.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/projects/project_close.h"
#include "model/projects/project_file.h"
#include "model/records/marker_list_entry.h"
#include "model/records/program_settings.h"
#include "model/records/tests/support/riff_fixture.h"
#include "model/undo/undo_history.h"

namespace transition_commands_test {

namespace fs = std::filesystem;

// Answers the commands' questions from plain fields that a test sets and counts what the commands
// ask the window to do. The fixture registers one instance for each test, so counts and answers
// start from the defaults below.
class RecordingCommandServices : public ITransitionCommandServices {
public:
    bool IsStyleWizardVisible() override { return wizard; }
    bool GetTrimEditorTransition(int32_t* relation, PlayListEntry** a, PlayListEntry** b,
                                 PlayListEntry** t) override {
        // Without a first object there is no trim editor entry: the result is false and the
        // outputs stay as they were. With one, the transition object is reported as null.
        if (trimA == nullptr) return false;
        *relation = trimRelation;
        *a = trimA;
        *b = trimB;
        *t = nullptr;
        return true;
    }
    void RedrawArrangement(ProjektInfo*) override { ++redraws; }
    // Keeps a balance instead of a count. It is back at zero only if each showing of the wait
    // cursor was matched by a hiding, which TearDown checks after every test.
    void ShowWaitCursor(bool on) override { waitCursor += on ? 1 : -1; }
    uint32_t RandomSeed() override { return seed; }

    bool wizard = false;
    int32_t trimRelation = 0;
    PlayListEntry* trimA = nullptr;
    PlayListEntry* trimB = nullptr;
    int redraws = 0;
    int waitCursor = 0;
    // A fixed seed makes the random commands give the same choices on each run.
    uint32_t seed = 7;
};

// Where each object of a track stands: start, end and both fades.
using Layout = std::vector<std::array<int32_t, 4>>;

// Sets up a movie at 25 frames a second with its own transition folders and the recording
// services. Tests lay out pictures, run a command and compare kinds, lengths and layouts.
// Positions are in samples, so frame counts are multiplied by frame_. The folders and services are
// registered by pointer to members, which is why TearDown takes them back before the fixture goes
// away.
class TransitionCommandsTest : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        root_ = fs::path(TempFolder()) / ("transition-commands-" + std::to_string(getpid()));
        // The folder names end with a slash. Only the slide folder is created, so the series and
        // plug-in folders contribute no entries to the menu unless a test makes them.
        folders_.slide = (root_ / "slides").string() + "/";
        folders_.seriesRoot = (root_ / "series").string() + "/";
        folders_.standardPlugins = (root_ / "standard").string() + "/";
        folders_.commonPlugins = (root_ / "common").string() + "/";
        fs::create_directories(folders_.slide);
        SetTransitionFolders(&folders_);
        SetTransitionCommandServices(&services_);
        movie_->pi_FrameRate = 25.0;
        movie_->pi_RasterOn = 1;
        // The number of samples in one frame; at 44100 samples a second it would be 1764. The
        // division is in whole numbers, and lengths in the tests are multiples of this result so
        // that they compare exactly.
        frame_ = movie_->pi_Periods / 25;
        movie_->pi_Size = 5000 * frame_;
    }
    void TearDown() override {
        EXPECT_EQ(services_.waitCursor, 0);
        // The pointers are taken back before the base class tears down the movie, so nothing can
        // call into this fixture after its members are gone.
        SetTransitionCommandServices(nullptr);
        SetTransitionFolders(nullptr);
        QueryFixture::TearDown();
    }

    // n pictures of `frames` frames each, touching, on the first track.
    std::vector<PlayListEntry*> Pictures(int n, int32_t frames = 100) {
        std::vector<PlayListEntry*> out;
        // Each end equals the next start. With the default length the second picture runs from
        // frame 100 to 200, and there is a plain cut without overlap between neighbours.
        for (int i = 0; i < n; ++i) out.push_back(Add(0, i * frames * frame_, (i + 1) * frames * frame_, SI_FLAG_PICTURE));
        return out;
    }
    // Crossfades of the given frames at every cut behind the objects given.
    void Crossfade(PlayListEntry* ple, int32_t frames) {
        // Menu index 1 is the crossfade. Applying it makes the neighbours overlap by pulling the
        // following object to the left: for pictures of 100 frames and a crossfade of 20, the
        // second picture then starts at frame 80.
        CTransitionInfo cross;
        ASSERT_TRUE(cross.SetTypeByMenuIndex(1));
        ASSERT_TRUE(cross.ApplyToObject(ple, frames * frame_, false));
    }
    // Takes the positions and fades as plain numbers, in track order. Two layouts can therefore be
    // compared across undo and redo without holding on to object pointers.
    Layout LayoutOf(int32_t track = 0) {
        Layout out;
        for (auto* o = ListFirstAs<PlayListEntry>(&Track(track)->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            out.push_back({o->ple_StartZeit, o->ple_EndZeit, o->ple_StartOffset, o->ple_EndOffset});
        return out;
    }
    // Fetches the head of the list anew each time round, since the object just deleted cannot lead
    // to its successor.
    void ClearTrack(SampleInfo* track) {
        while (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList)) DeleteTrackObject(track, o);
    }
    // Reads the object pointers as they are now. Tests call this again after an undo or redo
    // instead of going on with the pointers they got while building the track.
    std::vector<PlayListEntry*> Objects() {
        std::vector<PlayListEntry*> out;
        for (auto* o = ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            out.push_back(o);
        return out;
    }
    // Runs the command, checks it recorded exactly `steps` undo steps and
    // that undoing them brings back the layout before it.
    template <typename Command>
    void ExpectUndoable(Command command, int steps, const char* what) {
        // The snapshot makes the test's own preparations part of the state to return to; otherwise
        // undoing could go back past them. The command runs exactly once, and the difference in
        // the undo count must equal the steps given.
        CreateUndoSnapshot(movie_);
        const Layout before = LayoutOf();
        const int32_t count = movie_->pi_UndoCount;
        command();
        EXPECT_EQ(movie_->pi_UndoCount - count, steps) << what;
        // A command that records nothing must also have changed nothing, and there is nothing to
        // undo.
        if (steps == 0) {
            EXPECT_EQ(LayoutOf(), before) << what;
            return;
        }
        EXPECT_NE(LayoutOf(), before) << what;
        // The movie is left in its undone state. A caller that wants to look at the command's
        // result has to call RedoProjekt first.
        for (int i = 0; i < steps; ++i) UndoProjekt(movie_);
        EXPECT_EQ(LayoutOf(), before) << what;
    }
    int32_t Kind(PlayListEntry* ple) { return GetObjectTransitionKind(ple, nullptr); }
    int32_t Length(PlayListEntry* ple) { return GetObjectTransitionLength(movie_, ple); }

    fs::path root_;
    TransitionFolders folders_;
    RecordingCommandServices services_;
    int32_t frame_ = 0;
};

// ---- Menu choices --------------------------------------------------------------

TEST_F(TransitionCommandsTest, MenuChoiceReplacesTheTransitionAndKeepsItsLength) {
    // A template with a default length puts one entry for a 3D series into the menu. The folders
    // are registered again once the file is there.
    fs::create_directories(fs::path(folders_.slide) / "Series");
    std::ofstream(fs::path(folders_.slide) / "Series" / "Flight.S3D") << "DefaultLength=3000\n";
    SetTransitionFolders(&folders_);
    const int32_t second = movie_->pi_Periods;
    constexpr int32_t kSeries = -1;  // the menu index of the 3D series
    // Each row gives the transition before the choice and what must stand at the first cut after
    // it. A replacement keeps the length, so a crossfade of one and a half seconds becomes a fade
    // through black of the same length. From a plain cut there is no length to keep, and the test
    // only asks for more than zero.
    struct Case {
        const char* what;
        int32_t crossfade;  // samples at the first cut before; 0: a plain cut
        int32_t menuIndex;
        bool changes;
        int32_t kind;
        int32_t length;  // -1: only more than 0
    } cases[] = {
        {"the same crossfade again", 30 * frame_, 1, false, kTransitionCrossfade, 30 * frame_},
        {"through black replaces a 1.5 s crossfade", second * 3 / 2, 2, true, kTransitionThroughBlack, second * 3 / 2},
        {"a crossfade at a cut gets its own length", 0, 1, true, kTransitionCrossfade, -1},
        {"a 3D series cannot be inserted yet", 10 * frame_, kSeries, false, kTransitionCrossfade, 10 * frame_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearTrack(Track(0));
        std::vector<PlayListEntry*> p = Pictures(3);
        if (c.crossfade > 0) {
            CTransitionInfo cross;
            ASSERT_TRUE(cross.SetTypeByMenuIndex(1));
            ASSERT_TRUE(cross.ApplyToObject(p[0], c.crossfade, false));
        }
        int32_t index = c.menuIndex;
        if (index == kSeries) {
            // The place of the series in the menu depends on the entries in front of it, so it is
            // looked up by kind. Indexes 1 and 2 are the crossfade and the fade through black; the
            // search starts behind them.
            CTransitionInfo probe;
            for (index = 3; index < 100; ++index)
                if (probe.SetTypeByMenuIndex(index) && probe.m_nKind == kTransition3DSeries) break;
            ASSERT_LT(index, 100);
        }
        const int32_t changes = movie_->pi_ChangeCount;
        // The command returns true in all four cases, even when it changes nothing. The missing
        // undo step and the unchanged change count tell those cases apart.
        ExpectUndoable([&] { EXPECT_TRUE(CreateTransitionForSelection(movie_, p[0], index, true)); }, c.changes ? 1 : 0,
                       c.what);
        if (c.changes) {
            EXPECT_GT(movie_->pi_ChangeCount, changes);
            // ExpectUndoable ended with an undo, so the change is brought back before it is
            // examined. Where no step was recorded there is nothing to redo.
            RedoProjekt(movie_);
        } else {
            EXPECT_EQ(movie_->pi_ChangeCount, changes);
        }
        PlayListEntry* first = Objects()[0];
        EXPECT_EQ(Kind(first), c.kind);
        if (c.length >= 0) {
            EXPECT_EQ(Length(first), c.length);
        } else {
            EXPECT_GT(Length(first), 0);
        }
    }
}

// Alpha video transitions come as objects of a video file 40 frames long.
class AlphaVideoLoader : public ITransitionServices {
public:
    // Hands out the one prepared media object under the requested name instead of reading the
    // file. This lets the tests work with an empty video file.
    ProjektInfo* LoadTransitionMedia(const char* path, ProjektInfo*) override {
        if (media != nullptr) std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", path);
        return media;
    }
    int32_t GetVideoFileLength(ProjektInfo*, const char*) override { return length; }
    ProjektInfo* media = nullptr;
    int32_t length = 0;
};

// Lengths are kept between ordinary transitions but not to or from an alpha video. A crossfade in
// its place gets 25 frames, one second, instead of the video's 40, and an alpha video in place of
// a crossfade of 30 frames lasts the 40 frames of its file.
TEST_F(TransitionCommandsTest, AnAlphaVideoTransitionHandsOnNoLength) {
    // An empty file is enough: the entry is found by its name, and the loader below supplies both
    // the media and its length.
    std::ofstream(fs::path(folders_.slide) / "Curtain.avi") << "";
    SetTransitionFolders(&folders_);
    AlphaVideoLoader loader;
    loader.media = Media(SI_FLAG_VIDEO);
    loader.length = 40 * frame_;
    SetTransitionServices(&loader);
    constexpr int32_t kAlphaIndex = 3;  // no plug-ins, no templates: the alpha list comes first
    struct Case {
        const char* what;
        int32_t beforeIndex;
        int32_t beforeFrames;
        int32_t chosenIndex;
        int32_t kind;
        int32_t frames;
    } cases[] = {
        {"a crossfade replaces an alpha video", kAlphaIndex, -1, 1, kTransitionCrossfade, 25},
        {"an alpha video replaces a crossfade", 1, 30, kAlphaIndex, kTransitionAlphaVideo, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearTrack(Track(0));
        std::vector<PlayListEntry*> p = Pictures(2);
        CTransitionInfo before;
        ASSERT_TRUE(before.SetTypeByMenuIndex(c.beforeIndex));
        // -1 asks for the transition's own length, which for the alpha video is the one the loader
        // reports.
        ASSERT_TRUE(before.ApplyToObject(p[0], c.beforeFrames > 0 ? c.beforeFrames * frame_ : -1, false));
        EXPECT_TRUE(CreateTransitionForSelection(movie_, p[0], c.chosenIndex, false));
        EXPECT_EQ(Kind(p[0]), c.kind);
        EXPECT_EQ(Length(p[0]), c.frames * frame_);
    }
    // The loader is a local variable, so it must be unregistered before the test function ends.
    SetTransitionServices(nullptr);
}

// A menu choice is previewed when the setting asks for it, else the tracks are redrawn.
class CountingTransport : public ITransitionServices {
public:
    // Counts the request and reports that nothing was played, so the command goes on at once.
    bool PlayMarkedRange(ProjektInfo*) override {
        ++plays;
        return false;
    }
    void DrawInvalidatedTracks(ProjektInfo*) override { ++draws; }
    int plays = 0;
    int draws = 0;
};

TEST_F(TransitionCommandsTest, MenuChoiceIsPreviewedAsTheSettingSays) {
    // The markers enclose most of the three pictures. The preview works on the marked range, so
    // the test checks after each case that the user's own range of 0 to 250 frames is there again.
    ASSERT_NE(SetCursorEntry(movie_, "S", MARKER_START, 0, 0), nullptr);
    ASSERT_NE(SetCursorEntry(movie_, "E", MARKER_END, 250 * frame_, 0), nullptr);
    // The setting belongs to the whole program, not to the movie. It is saved here and put back at
    // the end so that other tests find it as it was.
    const int32_t saved = ProgramSettingsSnapshot().PreviewTransitions;
    // A preview needs the setting, the redraw request and a view state of 0 together. With the
    // setting on but no redraw asked for, the command neither plays nor draws; with the view state
    // at 1 only the draw of the apply is left.
    struct Case {
        int32_t setting;
        bool redraw;
        int32_t viewState;
        int plays, draws;
    } cases[] = {
        // The apply redraws when asked; without a preview the command redraws too.
        {0, true, 0, 0, 2},
        {0, false, 0, 0, 1},
        {1, true, 0, 1, 1},
        {1, false, 0, 0, 0},
        {1, true, 1, 0, 1},  // the view state holds previews back
    };
    for (const Case& c : cases) {
        ClearTrack(Track(0));
        std::vector<PlayListEntry*> p = Pictures(3);
        ProgramSettingsAccess()->PreviewTransitions = c.setting;
        movie_->pi_ViewState = c.viewState;
        // A new transport for each case starts both counts at zero. It is unregistered before the
        // counts are read and before it goes out of scope.
        CountingTransport transport;
        SetTransitionServices(&transport);
        EXPECT_TRUE(CreateTransitionForSelection(movie_, p[0], 1, c.redraw));
        SetTransitionServices(nullptr);
        EXPECT_EQ(transport.plays, c.plays) << c.setting << c.redraw << c.viewState;
        EXPECT_EQ(transport.draws, c.draws)
            << c.setting << c.redraw << c.viewState;
        EXPECT_EQ(GetStartCursorPos(movie_), 0);  // the range comes back after the preview
        EXPECT_EQ(GetEndCursorPos(movie_), 250 * frame_);
    }
    ProgramSettingsAccess()->PreviewTransitions = saved;
}

TEST_F(TransitionCommandsTest, MenuChoiceForTheTrimEditorEntryAppliesBetweenItsObjects) {
    std::vector<PlayListEntry*> p = Pictures(2);
    Crossfade(p[0], 20);
    // The trim editor reports the cut between both pictures, while the commands below are given
    // the second picture. The result shows which of the two was used.
    services_.trimA = p[0];
    services_.trimB = p[1];
    services_.trimRelation = 2;  // not a transition entry: the object's cut
    // With relation 2 the reported pair is ignored and the choice goes to the second picture.
    // Nothing follows it, so the fade through black becomes a fade-out, and the crossfade in front
    // stays.
    EXPECT_TRUE(CreateTransitionForSelection(movie_, p[1], 2, false));
    EXPECT_EQ(Kind(p[0]), kTransitionCrossfade);
    EXPECT_EQ(Kind(p[1]), kTransitionFadeOut);
    // With relation 3 the same call acts between the reported objects: the first picture's
    // crossfade turns into a fade through black and keeps its 20 frames.
    services_.trimRelation = 3;
    ExpectUndoable([&] { EXPECT_TRUE(CreateTransitionForSelection(movie_, p[1], 2, false)); }, 1, "trim entry");
    RedoProjekt(movie_);
    std::vector<PlayListEntry*> back = Objects();
    EXPECT_EQ(Kind(back[0]), kTransitionThroughBlack);
    EXPECT_EQ(Length(back[0]), 20 * frame_);
}

// ---- One transition everywhere ------------------------------------------------------

TEST_F(TransitionCommandsTest, TransitionToAllReachesEveryCutTheLoopMayChange) {
    // The second picture's crossfade of 10 frames is the one to spread. Options 0 covers the three
    // cuts and the start of the track. Options 1 begins at the given object, so the first cut
    // stays plain. With the style wizard open only marked objects are changed: the third gets the
    // crossfade and the second keeps its own.
    struct Case {
        const char* what;
        uint32_t options;
        bool wizard;
        std::array<int32_t, 3> crossfades;  // frames at the three cuts afterwards
        bool startFades;
    } cases[] = {
        {"all cuts and the start", 0, false, {10, 10, 10}, true},
        {"from the object on", 1, false, {0, 10, 10}, false},
        {"only what the style wizard selected", 0, true, {0, 10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearTrack(Track(0));
        std::vector<PlayListEntry*> p = Pictures(4);
        Crossfade(p[1], 10);
        // This view flag marks the object as selected for the style wizard. It is set in each case
        // but has an effect only while the wizard is visible; in the first row the unmarked first
        // picture is changed too.
        p[2]->ple_ViewFlags |= 0x100;
        services_.wizard = c.wizard;
        ExpectUndoable([&] { EXPECT_TRUE(ApplyTransitionToAll(movie_, Objects()[1], c.options)); }, 1, c.what);
        RedoProjekt(movie_);
        std::vector<PlayListEntry*> o = Objects();
        ASSERT_EQ(o.size(), 4u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Length(o[i]), c.crossfades[i] * frame_) << i;
            if (c.crossfades[i] != 0) {
                EXPECT_EQ(Kind(o[i]), kTransitionCrossfade) << i;
            }
        }
        // The fade-in of the first object comes only with the row that covers the whole track. The
        // last object gets its fade-out in both rows without the wizard, as it is behind the given
        // object too.
        EXPECT_EQ(o[0]->ple_StartOffset > 0, c.startFades);
        EXPECT_EQ(o[3]->ple_EndOffset > 0, !c.wizard);  // the last object fades out
    }
    services_.wizard = false;
    // Nothing to change: no undo step, false.
    ClearTrack(Track(0));
    // The source here is a plain cut and so are the others. The command has nothing to do, says so
    // with false and records no undo step.
    std::vector<PlayListEntry*> p = Pictures(3);
    ExpectUndoable([&] { EXPECT_FALSE(ApplyTransitionToAll(movie_, p[0], 1)); }, 0, "cuts to cuts");
    EXPECT_FALSE(ApplyTransitionToAll(movie_, nullptr, 0));
}

// ---- Random transitions -------------------------------------------------------------

TEST_F(TransitionCommandsTest, RandomIndexesKeepToTheirRangesAndTheShareOfExtras) {
    // Ordinary indexes run from 0 to count - 1 and extras start at count + offset. For 5, 3, 4 a
    // draw gives 0 to 4 or 8 to 11, and the gap 5 to 7 must not come up. With a count of 0 a draw
    // that does not pick an extra gives -1.
    struct Case {
        int32_t count, offset, extra;
    } cases[] = {{5, 3, 4}, {5, 3, 0}, {0, 3, 4}, {0, 0, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        SeedTransitionRandom(99);
        int extras = 0;
        const int draws = 20000;
        std::vector<int32_t> first;
        for (int i = 0; i < draws; ++i) {
            const int32_t index = RandomTransitionIndex(c.count, c.offset, c.extra);
            if (i < 16) first.push_back(index);
            const int32_t base = c.count + c.offset;
            if (index >= base && index < base + c.extra && c.extra > 0 && (index >= c.count || c.count == 0)) {
                ++extras;
            } else if (c.count <= 0) {
                // There is no ordinary entry to fall back on, so -1 tells the caller that nothing
                // was drawn.
                ASSERT_EQ(index, -1) << c.count << " " << c.extra;
            } else {
                ASSERT_GE(index, 0);
                ASSERT_LT(index, c.count);
            }
        }
        // Extras should make up about 15 percent, whatever their number: between 2600 and 3400 of
        // the 20000 draws. The fixed seed keeps this check from failing by chance on some runs.
        if (c.extra > 0) {
            EXPECT_GT(extras, draws * 13 / 100) << c.count << " " << c.extra;
            EXPECT_LT(extras, draws * 17 / 100) << c.count << " " << c.extra;
        } else {
            EXPECT_EQ(extras, 0);
        }
        // The same seed gives the same sequence.
        SeedTransitionRandom(99);
        // The sequence is replayed from the same seed with the same ranges, and its first 16 draws
        // are compared.
        for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(RandomTransitionIndex(c.count, c.offset, c.extra), first[i]);
    }
}

TEST_F(TransitionCommandsTest, RandomTransitionsRepeatWithTheSeedAndFadeAtBothEnds) {
    std::ofstream(fs::path(folders_.slide) / "Soft.TRP") << "";  // counted, cannot be applied
    auto kinds = [&] {
        std::vector<int32_t> out;
        for (PlayListEntry* o : Objects()) out.push_back(Kind(o));
        return out;
    };
    // No object is given, and the command works through the eight pictures as a whole. It takes
    // its seed from the recording services, so the test does not seed the generator itself.
    Pictures(8);
    std::vector<int32_t> firstRun;
    ExpectUndoable([&] { EXPECT_TRUE(ApplyRandomTransitions(movie_, nullptr)); }, 1, "random");
    RedoProjekt(movie_);
    firstRun = kinds();
    std::vector<PlayListEntry*> o = Objects();
    EXPECT_EQ(firstRun.back(), kTransitionFadeOut);
    EXPECT_EQ(o.back()->ple_EndOffset, Length(o.back()));
    EXPECT_EQ(o.front()->ple_StartOffset, movie_->pi_Periods);  // a fade-in of one second
    // The loop leaves out the last object, whose fade-out was checked above. At least one cut has
    // to differ from the first, otherwise a command that used one kind everywhere would pass as
    // well.
    bool mixed = false;
    for (size_t i = 0; i + 1 < firstRun.size(); ++i) {
        EXPECT_TRUE(firstRun[i] == kTransitionCut || firstRun[i] == kTransitionCrossfade ||
                    firstRun[i] == kTransitionThroughBlack)
            << i << ": " << firstRun[i];
        mixed = mixed || firstRun[i] != firstRun[0];
    }
    EXPECT_TRUE(mixed);
    // Kept as numbers because the track is emptied next. The second run must match in positions
    // and fades, not only in kinds.
    const Layout layout = LayoutOf();

    // The same seed on the same pictures gives the same movie.
    ClearTrack(Track(0));
    Pictures(8);
    EXPECT_TRUE(ApplyRandomTransitions(movie_, nullptr));
    EXPECT_EQ(kinds(), firstRun);
    EXPECT_EQ(LayoutOf(), layout);
}

// ---- Lengths ----------------------------------------------------------------------

TEST_F(TransitionCommandsTest, TransitionLengthsChangeWithinTheObjects) {
    std::vector<PlayListEntry*> p = Pictures(4);
    for (int i = 0; i < 3; ++i) Crossfade(p[static_cast<size_t>(i)], 10);
    ExpectUndoable([&] { SetAllTransitionLengths(movie_, 20 * frame_); }, 1, "all to 20 frames");
    RedoProjekt(movie_);
    // The three cuts were changed by a single command and a single undo step; the objects are read
    // again after the redo.
    std::vector<PlayListEntry*> o = Objects();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Length(o[i]), 20 * frame_) << i;

    // Far too long: every transition stays inside its objects.
    SetAllTransitionLengths(movie_, 1000 * frame_);
    o = Objects();
    for (size_t i = 0; i + 1 < o.size(); ++i) {
        // The overlap must not fall below the 20 frames set before. Together with the overlap in
        // front it must also stay shorter than the object: in a picture of 100 frames 40 and 50
        // would fit, 50 and 50 would not, since the two transitions would meet.
        const int32_t overlap = o[i]->ple_EndZeit - o[i + 1]->ple_StartZeit;
        EXPECT_GE(overlap, 20 * frame_) << i;
        EXPECT_LT(overlap + (i > 0 ? o[i - 1]->ple_EndZeit - o[i]->ple_StartZeit : 0),
                  o[i]->ple_EndZeit - o[i]->ple_StartZeit)
            << i;
        EXPECT_GT(o[i + 1]->ple_StartZeit, o[i]->ple_StartZeit) << i;
    }

    // A range: only the object ending in it.
    SetAllTransitionLengths(movie_, 10 * frame_);
    o = Objects();
    // The end is read after the lengths were set, because changing a transition moves the objects
    // behind it. Used as both limits it makes a range of one position, which contains the end of
    // the second object alone.
    const int32_t end1 = o[1]->ple_EndZeit;
    ExpectUndoable([&] { EXPECT_TRUE(SetTransitionLengthForAll(movie_, 30 * frame_, end1, end1)); }, 1, "range");
    RedoProjekt(movie_);
    o = Objects();
    EXPECT_EQ(Length(o[0]), 10 * frame_);
    EXPECT_EQ(Length(o[1]), 30 * frame_);
    EXPECT_EQ(Length(o[2]), 10 * frame_);

    // The transition in front: through the previous object, or the start of the first.
    CTransitionInfo current;
    // The transition in front of the third object is stored with the second one, so the
    // description is read from there. Setting the incoming length of the third therefore shows up
    // as the length of the second.
    current.ReadFromObject(o[1], movie_);
    EXPECT_TRUE(SetIncomingTransitionLength(movie_, o[2], 15 * frame_, current, false));
    EXPECT_EQ(Length(o[1]), 15 * frame_);
    EXPECT_EQ(GetIncomingTransitionLength(movie_, o[2]), 15 * frame_);
    CTransitionInfo third;
    third.ReadFromObject(o[2], movie_);
    const Layout kept = LayoutOf();
    // A request for the present length succeeds without moving anything, so true does not mean
    // that the layout changed.
    EXPECT_TRUE(SetTransitionLength(movie_, o[2], 10 * frame_, third, false));  // already that long
    EXPECT_EQ(LayoutOf(), kept);
    // Without an object the calls fail quietly: false for the change, -1 for both lengths, since 0
    // is a valid length, and the kind that stands for no transition.
    EXPECT_FALSE(ReapplyObjectTransition(movie_, nullptr, 10, false));
    EXPECT_EQ(GetObjectTransitionLength(movie_, nullptr), -1);
    EXPECT_EQ(GetIncomingTransitionLength(movie_, nullptr), -1);
    EXPECT_EQ(GetObjectTransitionKind(nullptr, nullptr), kTransitionNone);
}

TEST_F(TransitionCommandsTest, ObjectLengthsMoveWhatFollowsAndRefuseWhatTheyMust) {
    std::vector<PlayListEntry*> p = Pictures(3);
    PlayListEntry* video = Add(1, 0, 100 * frame_, SI_FLAG_VIDEO);
    ASSERT_NE(SetCursorEntry(movie_, "E", MARKER_END, 300 * frame_, 0), nullptr);
    // Lengths are given in samples and the expected results in frames. The rows work on the same
    // objects one after another, so each starts from what the earlier ones left. The row past the
    // largest position would overflow when the length is added to the second picture's start, and
    // it is refused without a change.
    struct Case {
        const char* what;
        PlayListEntry* object;
        int32_t length;
        int force;
        bool result;
        int32_t newLength;
    } cases[] = {
        {"no object", nullptr, 10, 1, false, 0},
        {"zero length", p[0], 0, 1, false, 100},
        {"negative length", p[0], -5, 1, false, 100},
        {"the same length", p[0], 100 * frame_, 0, true, 100},
        {"video without force", video, 50 * frame_, 0, false, 100},
        {"video with force", video, 50 * frame_, 1, true, 50},
        {"past the largest position", p[1], INT_MAX - 10, 0, false, 100},
        {"a picture made longer", p[1], 150 * frame_, 0, true, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SetObjectLength(movie_, c.object, c.length, 0, c.force), c.result);
        if (c.object != nullptr) {
            EXPECT_EQ(c.object->ple_EndZeit - c.object->ple_StartZeit, c.newLength * frame_);
        }
    }
    EXPECT_FALSE(SetObjectLength(nullptr, p[0], 10, 0, 1));
    // What follows moved along, END with it.
    EXPECT_EQ(p[2]->ple_StartZeit, 250 * frame_);
    // The second picture grew by 50 frames, so the third moved from 200 to 250 and the end marker
    // from 300 to 350.
    EXPECT_EQ(GetEndCursorPos(movie_), 350 * frame_);

    // All objects of a range, from the last to the first.
    ExpectUndoable([&] { EXPECT_TRUE(SetObjectLengthForAll(movie_, 60 * frame_, 0, 250 * frame_)); }, 1, "range");
    RedoProjekt(movie_);
    const Layout layout = LayoutOf();
    // Before the command the pictures stood at 0 to 100, 100 to 250 and 250 to 350 frames. The
    // first two become 60 frames long. The third starts right at the range's end and keeps its 100
    // frames, moving up to 120.
    EXPECT_EQ(layout, (Layout{{0, 60 * frame_, 0, 0}, {60 * frame_, 120 * frame_, 0, 0},
                              {120 * frame_, 220 * frame_, 0, 0}}));
}

TEST_F(TransitionCommandsTest, ScalingChangesThePartOutsideTheNextTransition) {
    std::vector<PlayListEntry*> p = Pictures(2);
    Crossfade(p[0], 20);  // p[1] now starts at 80 frames
    PlayListEntry* video = Add(1, 0, 100 * frame_, SI_FLAG_VIDEO);
    // The factor applies to the part of the object in front of its transition. The first picture
    // has 100 frames, 20 of them in the crossfade; half of the other 80 is 40, and with the 20
    // this makes 60. A factor within a tiny distance of one counts as one and succeeds, while one
    // that close to zero is refused.
    struct Case {
        const char* what;
        PlayListEntry* object;
        double factor;
        bool force;
        bool result;
        int32_t frames;  // the object's length afterwards
    } cases[] = {
        {"a factor of zero", p[0], 1e-9, true, false, 100},
        {"a factor of one", p[0], 1.0 + 1e-9, false, true, 100},
        {"not finite", p[0], std::numeric_limits<double>::quiet_NaN(), true, false, 100},
        {"video made longer without force", video, 2.0, false, false, 100},
        {"video made shorter", video, 0.5, false, true, 50},
        {"half of the picture's own part", p[0], 0.5, false, true, 60},
        {"at least a frame remains", video, 1e-5, true, true, 1},
    };
    // The cases build on each other: the video is already down to 50 frames when the last row
    // scales it, and the result is held at one frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScaleObjectLength(movie_, c.object, c.factor, false, c.force), c.result);
        EXPECT_EQ(c.object->ple_EndZeit - c.object->ple_StartZeit, c.frames * frame_);
    }
    // The transition itself stays.
    EXPECT_EQ(Length(p[0]), 20 * frame_);
    // The first picture now ends at frame 60, and the overlap of 20 frames puts the start of the
    // second at 40.
    EXPECT_EQ(p[1]->ple_StartZeit, 40 * frame_);
}

// ---- The cut of the transitions menu ---------------------------------------------

TEST_F(TransitionCommandsTest, PendingMarkNamesTheCutInFrontOfTheObject) {
    // Three tracks give the kinds of neighbours to tell apart: pictures on the first, a 3D effect
    // at the start of the second, and two sounds in a row on the third.
    PlayListEntry* effect = Add(1, 0, 50 * frame_, SI_FLAG_3D_EFFECT);
    PlayListEntry* sound = Add(2, 0, 50 * frame_, SI_FLAG_RAM);
    PlayListEntry* after = Add(2, 50 * frame_, 90 * frame_, SI_FLAG_RAM);
    std::vector<PlayListEntry*> p = Pictures(3);
    // A transition belongs to the object in front of the cut, so clicking the second picture marks
    // the first. The first object of a track has nothing in front and is marked itself.
    struct Case {
        PlayListEntry* clicked;
        PlayListEntry* marked;  // null: none
    } cases[] = {
        {p[1], p[0]},
        {p[2], p[1]},
        {p[0], p[0]},       // the first object: its start
        {effect, nullptr},  // a 3D effect at a track's start has no cut
        {after, nullptr},   // sound in front: no transition
        {sound, sound},
    };
    for (const auto& c : cases) {
        // Marks are not cleared between cases. The effect's row follows one that left a mark, so
        // finding none there also shows that a click without a cut removes the old mark.
        MarkTransitionPending(movie_, c.clicked);
        EXPECT_EQ(FindTransitionPending(movie_), c.marked);
    }
    // One mark at a time; the first object, selected, is read at its start.
    MarkTransitionPending(movie_, p[0]);
    Select(p[0]);
    EXPECT_EQ(FindTransitionPending(movie_), p[0]);
    EXPECT_NE(p[0]->ple_Flags3 & kPleReadAsFirst, 0u);
    // The flag is cleared by hand so that reading the first object at its start does not carry
    // over into the checks below.
    p[0]->ple_Flags3 &= ~kPleReadAsFirst;
    // Clicking the third picture puts the mark on the second, and the first loses the one it had.
    MarkTransitionPending(movie_, p[2]);
    EXPECT_EQ(p[0]->ple_ViewFlags & kViewTransitionPending, 0u);
    EXPECT_EQ(FindTransitionPending(nullptr), nullptr);

    // The menu's commands apply at the marked cut.
    EXPECT_FALSE(RunTransitionMenuCommand(movie_, kTransitionMenuMoreFades));
    // The command number is the first id plus the menu index, so + 2 is the fade through black. It
    // lands on the second picture, which carries the mark, and the cut behind the first stays
    // plain.
    EXPECT_TRUE(RunTransitionMenuCommand(movie_, kTransitionMenuFirstId + 2));
    EXPECT_EQ(Kind(p[1]), kTransitionThroughBlack);
    EXPECT_EQ(Kind(p[0]), kTransitionCut);
    // Marking with no object takes the mark away. A menu command then has no cut to work on and
    // returns false.
    MarkTransitionPending(movie_, nullptr);
    EXPECT_FALSE(RunTransitionMenuCommand(movie_, kTransitionMenuFirstId + 1));
}

// ---- A movie read back from its file ---------------------------------------------

TEST_F(TransitionCommandsTest, LoadServicesAnswerTheLengthOfALoadedMovie) {
    // The wave has the movie's sample rate and 400 frames of sound, more than the 100 frames each
    // object needs, so positions in samples mean the same in both.
    const std::string wave = (root_ / "tone.wav").string();
    ASSERT_TRUE(riff_fixture::WriteBytes(
        wave, riff_fixture::MonoRampWave(static_cast<uint32_t>(movie_->pi_Periods), static_cast<uint32_t>(400 * frame_))));
    ProjektParams params = VirtualParams("Cuts.ZUZ");
    params.pp_TrackCount = 2;
    // The parameters hold just a pointer to these characters, so the string is kept in a variable
    // that outlives the call creating the movie.
    const std::string folder = root_.string();
    params.pp_DirName = folder.c_str();
    ProjektInfo* cuts = CreateProjekt(&params, 0);
    ASSERT_NE(cuts, nullptr);
    ProjektInfo* media = LoadProject(wave.c_str(), 2, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(media, nullptr);
    SampleInfo* track = ListFirstAs<SampleInfo>(&cuts->pi_SampleInfoList);
    PlayListEntry* a = projekt_test::PlaceObject(media, track, 0, 100 * frame_, 0);
    PlayListEntry* b = projekt_test::PlaceObject(media, track, 100 * frame_, 100 * frame_, 0);
    projekt_test::PlaceObject(media, track, 200 * frame_, 100 * frame_, 0);
    Crossfade(a, 12);
    // The crossfade of 12 frames pulled the second object from 100 back to 88. This is checked
    // before saving, so that a difference found later can be put down to the file.
    ASSERT_EQ(b->ple_StartZeit, 88 * frame_);
    const std::string path = (root_ / "Cuts.ZUZ").string();
    std::string error;
    ASSERT_TRUE(SaveProjectFile(cuts, path, 0, &error)) << error;
    // The movie is deleted first, as the wave counts as used while its objects refer to it.
    // Closing the unused waves afterwards makes the load below start from the files.
    DeleteProjekt(cuts);
    CloseUnusedWaveProjekte();

    ProjektInfo* back = LoadVirtualProjectFile(path, 0, &error);
    ASSERT_NE(back, nullptr) << error;
    // Pointers from before the save belong to the deleted movie, so the objects are collected
    // again from the first track of the loaded one.
    std::vector<PlayListEntry*> o;
    for (auto* ple = ListFirstAs<PlayListEntry>(&ListFirstAs<SampleInfo>(&back->pi_SampleInfoList)->si_PlayListEntryList);
         ple != nullptr; ple = ListNextAs(ple))
        o.push_back(ple);
    ASSERT_EQ(o.size(), 3u);
    VideoLoadFileServices& services = VideoLoadServices();
    // Only the first object has a transition behind it. A plain cut, the end of the track without
    // a fade and a missing object are all answered with 0, unlike GetObjectTransitionLength, which
    // gives -1 for a missing object.
    EXPECT_EQ(services.GetTransitionLength(o[0]), 12 * frame_);
    EXPECT_EQ(services.GetTransitionLength(o[1]), 0);  // a cut
    EXPECT_EQ(services.GetTransitionLength(o[2]), 0);  // the end, no fade
    EXPECT_EQ(services.GetTransitionLength(nullptr), 0);
    DeleteProjekt(back);
}

}  // namespace transition_commands_test
