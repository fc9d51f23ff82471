// The marker, range and ad-break commands on a real movie through the
// document's dispatch: chapter markers one second apart, deleted within ten
// pixels of the play cursor and all at once, the current marker's delete and
// rename (names cut at 29 bytes without splitting a character), the marker
// lock, jump markers set, moved and jumped to, numbered ranges from the
// selection, the stretches without pictures, the generator's dialog and
// defaults, the ad-break moves and the update states of the family.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/commands/tests/media_command_test_support.h"
#include "app/preview/transport_services.h"
#include "core/usage/feature_use.h"
#include "disc/chapter_generator_services.h"
#include "gui/Spindo/tests/kit_playback_fake.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/marker_undo_services.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/placement/target_track.h"
#include "model/undo/range_list.h"
#include "model/undo/undo_history.h"

namespace marker_commands_test {

using media_command_test::RecordingCmdUI;

// Stands in for the generator's dialog and its run. Only the two calls below are replaced, so the
// defaults the tests set and read by block number are handled by the base interface.
class Generator : public IChapterGeneratorServices {
public:
    // The parameters are copied before the edit, so shownWith holds what the dialog was opened
    // with and not what the user made of it. Only S_OK writes the edited value back, and only into
    // slot 0.
    HRESULT RunDialog(ProjektInfo*, ChapterGeneratorParams& params) override {
        shownWith.push_back(params);
        if (answer == S_OK) params[0] = edited;
        return answer;
    }
    bool Generate(ProjektInfo*, const ChapterGeneratorParams& params) override {
        generated.push_back(params);
        return generates;
    }
    // E_ABORT acts as Cancel, so a test that runs the generator must set S_OK itself.
    HRESULT answer = E_ABORT;
    int32_t edited = 0;
    bool generates = true;
    std::vector<ChapterGeneratorParams> shownWith, generated;
};

class Transport : public ITransportServices {
public:
    bool HandleTransportKeys(MSG*) override { return false; }
    // Records the source number, which lets a test tell a source switch from a jump of the play
    // cursor.
    bool SelectMulticamSource(ProjektInfo*, int n) override {
        sources.push_back(n);
        return true;
    }
    std::vector<int> sources;
};

class MarkerCommands : public media_command_test::CommandFixture {
protected:
    // The base comes first because AddRangeMarkers works on its movie_ and through the arranger it
    // installs. Each service set here is a member of the fixture or a global object, and the
    // program keeps only a pointer to it.
    void SetUp() override {
        CommandFixture::SetUp();
        AddRangeMarkers();
        // As the program's model index does: markers record their steps in the undo history.
        SetMarkerUndoServices(&UndoHistoryMarkerServices());
        SetChapterGeneratorServices(&generator);
        SetTransportServices(&transport);
    }
    // The generator and the transport die with the fixture, so their global pointers are cleared
    // here, before the base takes the movie down.
    void TearDown() override {
        SetTransportServices(nullptr);
        SetChapterGeneratorServices(nullptr);
        SetMarkerUndoServices(nullptr);
        CommandFixture::TearDown();
    }
    // One second in samples. Tests reckon in this unit, so their positions follow the movie's own
    // rate.
    int32_t Second() const { return movie_->pi_Periods; }
    // Gives the start samples of one kind in list order. Tests compare whole vectors, so they also
    // check the order: a marker set at 12345 and then one at 100 are expected as {100, 12345}.
    std::vector<int32_t> Positions(int32_t kind) {
        std::vector<int32_t> out;
        for (auto* m = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList); m != nullptr; m = ListNextAs(m))
            if (m->mle_Kind == kind) out.push_back(m->mle_StartSample);
        return out;
    }

    Generator generator;
    Transport transport;
};

// Tries both sides of the limit: a marker 990 ms away on either side refuses the new one with a
// message, while one exactly 1000 ms away lets it in.
TEST_F(MarkerCommands, AChapterMarkerKeepsOneSecondFromTheOthers) {
    struct Case {
        int32_t existingMs;  // distance of the existing chapter marker from the play cursor
        bool set;
    };
    for (const Case c : {Case{990, false}, Case{1000, true}, Case{-990, false}, Case{-1000, true}}) {
        SCOPED_TRACE(c.existingMs);
        // Messages() returns everything shown so far, so the texts of the last case must go before
        // this one is compared.
        boxes_.texts.clear();
        while (MarkerListEntry* old = FindCursorEntry(movie_, MARKER_CHAPTER, nullptr)) DeleteCursorEntry(movie_, old);
        // Ten seconds in leaves room for a marker on the left as well as on the right of the
        // cursor.
        const int32_t cursor = 10 * Second();
        // Multiplying before dividing keeps the fraction of a second. At 48000 samples per second,
        // 990 ms gives 990 * 48000 / 1000 = 47520, where 990 / 1000 first would give 0.
        Marker(MARKER_CHAPTER, cursor + static_cast<int32_t>(int64_t{c.existingMs} * Second() / 1000));
        PlayCursorAt(cursor);
        // Read after the setup, so that only a step taken by the command itself is counted.
        const int32_t undo = movie_->pi_UndoCount;
        // True means that the document took the command, which holds for the refused cases too.
        // The refusal shows in the marker count, the message and the missing undo step.
        EXPECT_TRUE(Run(33512));
        EXPECT_EQ(Positions(MARKER_CHAPTER).size(), c.set ? 2u : 1u);
        EXPECT_EQ(Messages(), c.set ? std::vector<std::string>{} : std::vector<std::string>{Message(5410)});
        EXPECT_EQ(movie_->pi_UndoCount, undo + (c.set ? 1 : 0));
    }
}

// The marker at 0 takes chapter id 1 and lies more than four seconds away, so it blocks the id but
// not the new marker.
TEST_F(MarkerCommands, ANewChapterMarkerSnapsToTheGridWithAFreeChapterId) {
    arranger.gridStep = 1000;
    PlayCursorAt(4 * Second() + 400);
    Marker(MARKER_CHAPTER, 0)->mle_ChapterId = 1;
    EXPECT_TRUE(Run(33512));
    MarkerListEntry* made = nullptr;
    for (auto* m = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList); m != nullptr; m = ListNextAs(m))
        if (m->mle_Kind == MARKER_CHAPTER && m->mle_StartSample != 0) made = m;
    ASSERT_NE(made, nullptr);
    // The arranger rounds to the nearest multiple of 1000. At 48000 samples per second, 192400 +
    // 500 = 192900, and the division and multiplication by 1000 leave 192000, so the marker lands
    // 400 samples before the cursor.
    EXPECT_EQ(made->mle_StartSample, (4 * Second() + 400 + 500) / 1000 * 1000);
    EXPECT_STREQ(made->mle_Name, "");
    // Id 1 is taken, and any higher one will do; the test does not fix which.
    EXPECT_GT(made->mle_ChapterId, 1);
    EXPECT_GT(movie_->pi_ChangeCount, 0);
    EXPECT_EQ(arranger.redraws, 1);
}

TEST_F(MarkerCommands, DeletingAtThePlayCursorTakesEveryChapterMarkerWithinTenPixels) {
    // At 100 samples per pixel the cursor at 20000 is pixel 200. The markers fall on 191, 209 and
    // 210, so the last is exactly ten pixels away and outside the reach.
    arranger.samplesPerPixel = 100;
    const int32_t cursor = 20000;
    Marker(MARKER_CHAPTER, cursor - 900);   // 9 pixels left
    Marker(MARKER_CHAPTER, cursor + 900);   // 9 pixels right
    Marker(MARKER_CHAPTER, cursor + 1000);  // 10 pixels: stays
    Marker(MARKER_POSITION, cursor, "1");   // not a chapter
    PlayCursorAt(cursor);
    const int draws = arranger.markerDraws;
    EXPECT_TRUE(Run(33514));
    EXPECT_EQ(Positions(MARKER_CHAPTER), std::vector<int32_t>{cursor + 1000});
    EXPECT_EQ(Positions(MARKER_POSITION).size(), 1u);
    // Two markers went, but they are drawn anew once for the whole command.
    EXPECT_EQ(arranger.markerDraws, draws + 1);
    EXPECT_TRUE(Messages().empty());

    // Nothing close enough: the message, and nothing changes.
    const int32_t undo = movie_->pi_UndoCount;
    // The one chapter marker left is ten pixels away, so the same command now finds nothing.
    EXPECT_TRUE(Run(33514));
    EXPECT_EQ(Messages(), std::vector<std::string>{Message(5229)});
    EXPECT_EQ(Positions(MARKER_CHAPTER).size(), 1u);
    EXPECT_EQ(movie_->pi_UndoCount, undo);
}

// The jump marker lies between the chapter markers, so a delete that went by position and not by
// kind would take it as well. Three deletions still cause a single redraw.
TEST_F(MarkerCommands, DeleteAllChapterMarkersLeavesTheOtherKinds) {
    for (int32_t at : {1000, 5000, 9000}) Marker(MARKER_CHAPTER, at);
    Marker(MARKER_POSITION, 3000, "2");
    EXPECT_TRUE(Run(33515));
    EXPECT_TRUE(Positions(MARKER_CHAPTER).empty());
    EXPECT_EQ(Positions(MARKER_POSITION), std::vector<int32_t>{3000});
    EXPECT_EQ(arranger.redraws, 1);
}

TEST_F(MarkerCommands, TheCurrentMarkersDeleteAndRename) {
    // Rename: at most 29 bytes, cut before a character that would not fit whole.
    const std::string name = std::string(28, 'a') + "\xC3\xA4" + std::string(10, 'b');  // 40 bytes
    MarkerListEntry* chapter = Marker(MARKER_CHAPTER, 4000);
    // Rename and delete work on pi_FocusCursor, not on the marker nearest to the play cursor.
    movie_->pi_FocusCursor = chapter;
    smallDialogs.Script(SmallDialogAnswer::Ok(name));
    EXPECT_TRUE(Run(34207));
    // The two-byte character takes bytes 29 and 30. A plain cut at 29 would keep its first half,
    // so the name ends after 28 letters.
    EXPECT_EQ(std::string(chapter->mle_Name), std::string(28, 'a'));
    ASSERT_EQ(smallDialogs.Shown().size(), 1u);
    EXPECT_EQ(smallDialogs.Shown()[0].text, "");  // the name it had

    const std::string plain(40, 'x');
    smallDialogs.Script(SmallDialogAnswer::Ok(plain));
    EXPECT_TRUE(Run(34207));
    // With one-byte letters the full 29 bytes are used, which shows that the 28 above came from
    // the character and not from a lower limit.
    EXPECT_EQ(std::string(chapter->mle_Name), plain.substr(0, 29));

    // A cancelled dialog changes nothing, and takes no undo step.
    const int32_t undo = movie_->pi_UndoCount;
    smallDialogs.Script(SmallDialogAnswer::Cancel());
    EXPECT_TRUE(Run(34207));
    EXPECT_EQ(std::string(chapter->mle_Name), plain.substr(0, 29));
    EXPECT_EQ(movie_->pi_UndoCount, undo);

    // A jump marker is renamed by the name it shows.
    MarkerListEntry* jump = SetPositionMarker(movie_, 4, false);
    ASSERT_NE(jump, nullptr);
    movie_->pi_FocusCursor = jump;
    smallDialogs.Script(SmallDialogAnswer::Ok("Intro"));
    EXPECT_TRUE(Run(34207));
    EXPECT_STREQ(GetCursorDisplayName(jump), "Intro");

    // Delete takes the current marker; without one nothing happens.
    movie_->pi_FocusCursor = chapter;
    EXPECT_TRUE(Run(34206));
    EXPECT_TRUE(Positions(MARKER_CHAPTER).empty());
    movie_->pi_FocusCursor = nullptr;
    // The count takes in the range markers and the jump marker, so a wrong deletion of any kind
    // would show.
    const size_t markers = static_cast<size_t>(movie_->pi_CursorCount);
    EXPECT_TRUE(Run(34206));
    EXPECT_EQ(static_cast<size_t>(movie_->pi_CursorCount), markers);
}

// The wave project has no current marker either, yet both commands show message 1509. The check
// for a movie therefore reports before a missing marker could end the command in silence.
TEST_F(MarkerCommands, CurrentMarkerCommandsNeedAMovie) {
    ProjektInfo* wave = Media(SI_FLAG_RAM);
    Marker(MARKER_CHAPTER, 100);
    wave->pi_FocusCursor = nullptr;
    EXPECT_TRUE(Run(34206, wave));
    EXPECT_TRUE(Run(34207, wave));
    EXPECT_EQ(Messages(), (std::vector<std::string>{Message(1509), Message(1509)}));
    EXPECT_TRUE(smallDialogs.Shown().empty());
}

// The last digit of the id picks the marker: 33013 sets number 3, 33023 jumps to 3 and 33027 jumps
// to 7.
TEST_F(MarkerCommands, JumpMarkersAreSetMovedAndJumpedTo) {
    PlayCursorAt(3000);
    EXPECT_TRUE(Run(33013));  // jump marker 3
    PlayCursorAt(7000);
    EXPECT_TRUE(Run(33013));  // moved, not doubled
    EXPECT_EQ(Positions(MARKER_POSITION), std::vector<int32_t>{7000});
    EXPECT_STREQ(GetCursorDisplayName(FindCursorEntry(movie_, MARKER_POSITION, "3")), "3");

    // The cursor is moved away from the marker at 7000, or a jump that did nothing would look like
    // one that worked.
    PlayCursorAt(100);
    EXPECT_TRUE(Run(33027));  // marker 7 does not exist: nothing
    EXPECT_EQ(GetPlayCursorPosition(movie_), 100);
    EXPECT_TRUE(Run(33023));
    EXPECT_EQ(GetPlayCursorPosition(movie_), 7000);

    // The multicam keys: a jump, or in multicam mode the source.
    PlayCursorAt(100);
    EXPECT_TRUE(Run(36822));  // n = 3
    EXPECT_EQ(GetPlayCursorPosition(movie_), 7000);
    movie_->pi_Flags2 |= PI_FLAG2_MULTICAM;
    PlayCursorAt(100);
    EXPECT_TRUE(Run(36822));
    EXPECT_TRUE(Run(33023));  // jumps are off in multicam mode
    EXPECT_EQ(GetPlayCursorPosition(movie_), 100);
    // A single entry, although 36822 ran twice: the run before multicam mode only jumped and left
    // the source alone.
    EXPECT_EQ(transport.sources, std::vector<int>{3});
}

// Playback exists as long as the fake engine does. The played position and the play cursor differ,
// 12345 against 100, so the marker's place shows which of them was used.
TEST_F(MarkerCommands, AJumpMarkerSetWhilePlayingTakesThePlayedPositionAndNoUndoStep) {
    auto engine = std::make_unique<spindo_test::FakePlayback>();
    engine->playing = movie_;
    arranger.playbackPosition = 12345;
    PlayCursorAt(100);
    const int32_t undo = movie_->pi_UndoCount;
    const int32_t changes = movie_->pi_ChangeCount;
    EXPECT_TRUE(Run(33015));
    EXPECT_EQ(Positions(MARKER_POSITION), std::vector<int32_t>{12345});
    EXPECT_EQ(movie_->pi_UndoCount, undo);
    EXPECT_EQ(movie_->pi_ChangeCount, changes);
    // Destroying the fake ends the playback, and the next marker takes the play cursor again.
    engine.reset();
    EXPECT_TRUE(Run(33016));  // stopped: the play cursor, with an undo step
    EXPECT_EQ(Positions(MARKER_POSITION), (std::vector<int32_t>{100, 12345}));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
}

TEST_F(MarkerCommands, TheMarkerLockFlipsOnlyItsBit) {
    // Another bit is set beforehand, so a command that wrote the whole word instead of flipping
    // its own bit would lose it.
    movie_->pi_Flags = 0x10;
    EXPECT_TRUE(Run(34971));
    EXPECT_EQ(movie_->pi_Flags, 0x10u | PI_FLAG_MARKERS_LOCKED);
    RecordingCmdUI on = Update(34971);
    EXPECT_EQ(on.enabled, 1);
    EXPECT_EQ(on.checked, 1);
    EXPECT_TRUE(Run(34971));
    EXPECT_EQ(movie_->pi_Flags, 0x10u);
    EXPECT_EQ(Update(34971).checked, 0);
}

TEST_F(MarkerCommands, NumberedRangesFromTheSelection) {
    // Four seconds are selected. An empty selection would make no range, as the next test shows.
    SetRangeCursors(movie_, 2 * Second(), 6 * Second());
    struct Case {
        UINT id;
        const char* text;  // empty: the range table's default text
    };
    // The ids count up from F1: 32990 is F1 and 32999, nine further, is F10. 33000 has no such
    // text and falls back to the default that belongs to its short name.
    for (const Case c : {Case{32990, "F1"}, Case{32999, "F10"}, Case{33000, ""}}) {
        SCOPED_TRACE(c.id);
        // Ranges pile up over the cases, so the count is taken anew each round.
        const int32_t before = movie_->pi_RangeCount;
        EXPECT_TRUE(Run(c.id));
        ASSERT_EQ(movie_->pi_RangeCount, before + 1);
        RangeListEntry* last = nullptr;
        // Walks to the tail of the list, where the new range is expected.
        for (auto* r = ListFirstAs<RangeListEntry>(&movie_->pi_RangeList); r != nullptr; r = ListNextAs(r)) last = r;
        ASSERT_NE(last, nullptr);
        if (*c.text != '\0') EXPECT_STREQ(last->ble_Text, c.text);
        else EXPECT_STREQ(last->ble_Text, GetRangeDefaultText(FindRangeShortNameIndex(last->ble_ShortName)).c_str());
        // The short name stays one of the range table's keys.
        EXPECT_GE(FindRangeShortNameIndex(last->ble_ShortName), 1);
    }
}

TEST_F(MarkerCommands, AnEmptySelectionMakesNoRange) {
    // Both range markers at one place (as after a click in the ruler).
    for (int32_t kind : {MARKER_START, MARKER_END}) FindCursorEntry(movie_, kind, nullptr)->mle_StartSample = 2 * Second();
    // The range is held in the markers and in pi_RangeInfo, so both are set. The assertion below
    // makes sure that the getters really see an empty selection before the command runs.
    movie_->pi_RangeInfo.ri_Left = movie_->pi_RangeInfo.ri_Right = 2 * Second();
    ASSERT_EQ(GetEndCursorPos(movie_), GetStartCursorPos(movie_));
    const int32_t undo = movie_->pi_UndoCount;
    EXPECT_TRUE(Run(32990));
    EXPECT_EQ(movie_->pi_RangeCount, 0);
    EXPECT_EQ(movie_->pi_UndoCount, undo);
}

TEST_F(MarkerCommands, ThePlayCursorGoesToTheStretchesWithoutPictures) {
    // Pictures and film at [1000, 2000) and [3000, 4000); sound between them does not count.
    Add(1, 1000, 2000, SI_FLAG_VIDEO);
    Add(2, 3000, 4000, SI_FLAG_PICTURE);
    Add(3, 2000, 3000, SI_FLAG_RAM);
    struct Case {
        UINT id;
        int32_t from, to;
    };
    // The stretches begin at 0, 2000 and behind the last picture at 4000. From 500 the next is
    // 2000, but from 2500 the cursor stays, since the space behind the last object is not offered.
    // Going back from 3500 finds 2000 and from 1500 finds 0, and nothing begins before 0.
    const Case cases[] = {
        {36847, 500, 2000},   // next: the stretch behind the play cursor
        {36847, 2500, 2500},  // none behind it: stays
        {36848, 3500, 2000},  // previous: the last one that begins before it
        {36848, 1500, 0},
        {36848, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " from " + std::to_string(c.from));
        PlayCursorAt(c.from);
        EXPECT_TRUE(Run(c.id));
        EXPECT_EQ(GetPlayCursorPosition(movie_), c.to);
    }
}

TEST_F(MarkerCommands, ResetRangeToTheContent) {
    Add(1, 1000, 9000, SI_FLAG_VIDEO);
    // The content runs from 1000 to 9000, so the 0 expected as the start shows that the range
    // begins at the movie's start and not at the first object.
    SetRangeCursors(movie_, 2000, 3000);
    EXPECT_EQ(Update(36814).enabled, 1);
    EXPECT_TRUE(Run(36814));
    EXPECT_EQ(GetStartCursorPos(movie_), 0);
    EXPECT_EQ(GetEndCursorPos(movie_), 9000);
    // The range already covers the content, so there is nothing left to reset.
    EXPECT_EQ(Update(36814).enabled, 0);
}

TEST_F(MarkerCommands, TheGeneratorsDialogDecidesAndItsAnswerBecomesTheDefault) {
    ChapterGeneratorParams defaults{};
    defaults[0] = 5;
    generator.SetDefaults(1, defaults);
    // The count may hold uses from earlier tests in the same process, so it is compared by
    // difference.
    const int64_t uses = vidcraft::FeatureUseCount("MODULES", "GenerateChapterMarkers_BUTTON");

    generator.answer = E_ABORT;  // Cancel: nothing runs, the defaults stay
    EXPECT_TRUE(Run(33513));
    EXPECT_EQ(generator.GetDefaults(1)[0], 5);
    EXPECT_TRUE(generator.generated.empty());

    // A dialog that fails is handled like Cancel: nothing is generated and the defaults stay.
    generator.answer = E_FAIL;
    EXPECT_TRUE(Run(33513));
    EXPECT_TRUE(generator.generated.empty());

    generator.answer = S_OK;
    generator.edited = 9;
    EXPECT_TRUE(Run(33513));
    ASSERT_EQ(generator.shownWith.size(), 3u);
    // Still 5 in the third dialog, so neither the cancelled nor the failed one touched the
    // defaults.
    EXPECT_EQ(generator.shownWith[2][0], 5);
    EXPECT_EQ(generator.GetDefaults(1)[0], 9);
    EXPECT_EQ(generator.GetDefaults(3)[0], 0);  // the other block is untouched
    ASSERT_EQ(generator.generated.size(), 1u);
    EXPECT_EQ(generator.generated[0][0], 9);
    EXPECT_EQ(arranger.redraws, 1);
    // The dialog opened three times, but only the accepted run counts as a use.
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "GenerateChapterMarkers_BUTTON"), uses + 1);

    // Without disc authoring: no dialog, nothing changes.
    SetChapterGeneratorServices(nullptr);
    EXPECT_TRUE(Run(33513));
    EXPECT_EQ(arranger.redraws, 1);
}

TEST_F(MarkerCommands, AdMarkerStepsFromTheMiddleOfTheView) {
    // A local int serves as the view, because the commands need a pointer that is not null here.
    // It must be cleared again before the variable goes out of scope.
    int view = 1;
    movie_->pi_View = &view;
    Marker(MARKER_COMM_START, 2000);
    Marker(MARKER_COMM_END, 6000);
    Marker(MARKER_CHAPTER, 5000);
    arranger.viewStart = 0;
    arranger.viewEnd = 8000;  // middle 4000
    // From the cursor at 100 the next ad marker would be 2000. The expected 6000 shows that the
    // search starts at the middle of the view, and the chapter marker at 5000 is passed over.
    PlayCursorAt(100);
    EXPECT_TRUE(Run(33613));
    EXPECT_EQ(GetPlayCursorPosition(movie_), 6000);
    EXPECT_TRUE(Run(33615));
    EXPECT_EQ(GetPlayCursorPosition(movie_), 2000);
    EXPECT_EQ(arranger.scrolls, (std::vector<int32_t>{6000, 2000}));
    // A project without a view: nothing.
    movie_->pi_View = nullptr;
    PlayCursorAt(100);
    EXPECT_TRUE(Run(33613));
    EXPECT_EQ(GetPlayCursorPosition(movie_), 100);
}

// Keeps the projects whose description was to be written, in the order of the calls.
class DescriptionFiles : public IProjectLookupServices {
public:
    void SaveVideoDescriptionFile(ProjektInfo* pi) override { written.push_back(pi); }
    std::vector<ProjektInfo*> written;
};

TEST_F(MarkerCommands, DeletingAnAdMarkerTakesBothEndsInTheVideosMedia) {
    DescriptionFiles files;
    SetProjectLookupServices(&files);
    int view = 1;
    movie_->pi_View = &view;
    PlayListEntry* video = Select(Add(1, 10000, 50000, SI_FLAG_VIDEO));
    ProjektInfo* media = video->ple_Projekt;
    // Puts a marker into the video's own media and not into the arrangement. The object begins at
    // 10000, so media sample 2000 shows at 12000 less the object's start sample.
    const auto mediaMarker = [media](int32_t kind, int32_t at) {
        const CursorDescription d{at, at, 0x7FFF, -0x8000, ""};
        return NewCursorEntry(media, kind, &d, nullptr);
    };
    mediaMarker(MARKER_COMM_START, 2000);
    mediaMarker(MARKER_COMM_END, 8000);
    mediaMarker(MARKER_COMM_START, 20000);  // another ad break stays
    mediaMarker(MARKER_COMM_END, 25000);
    // The arrangement's marker of the first break's start.
    movie_->pi_FocusCursor = Marker(MARKER_COMM_START, 10000 + 2000 - video->ple_StartSample);
    const int draws = arranger.markerDraws;
    EXPECT_TRUE(Run(33593));
    std::vector<int32_t> left;
    for (auto* m = ListFirstAs<MarkerListEntry>(&media->pi_CursorList); m != nullptr; m = ListNextAs(m))
        if (m->mle_Kind == MARKER_COMM_START || m->mle_Kind == MARKER_COMM_END) left.push_back(m->mle_StartSample);
    EXPECT_EQ(left, (std::vector<int32_t>{20000, 25000}));
    // The markers were changed in the media, so its description is written, once for both ends.
    EXPECT_EQ(files.written, std::vector<ProjektInfo*>{media});
    EXPECT_EQ(movie_->pi_FocusCursor, nullptr);
    EXPECT_EQ(arranger.markerDraws, draws + 1);

    // A current marker that is not an ad break: nothing.
    movie_->pi_FocusCursor = Marker(MARKER_CHAPTER, 12000);
    EXPECT_TRUE(Run(33593));
    EXPECT_EQ(files.written.size(), 1u);
    EXPECT_NE(movie_->pi_FocusCursor, nullptr);
    // The view and the file recorder are locals, so the global pointers to them are cleared before
    // they go.
    movie_->pi_View = nullptr;
    SetProjectLookupServices(nullptr);
}

TEST_F(MarkerCommands, DeletingTheRangeBetweenAdMarkersCutsTheBlockInOneStep) {
    int view = 1;
    movie_->pi_View = &view;
    PlayListEntry* video = Select(Add(0, 0, 96000, SI_FLAG_VIDEO));
    ProjektInfo* media = video->ple_Projekt;
    for (auto [kind, at] : {std::pair{MARKER_COMM_START, 19200}, std::pair{MARKER_COMM_END, 57600}}) {
        const CursorDescription d{at, at, 0x7FFF, -0x8000, ""};
        NewCursorEntry(media, kind, &d, nullptr);
    }
    // Not an ad marker: nothing.
    movie_->pi_FocusCursor = Marker(MARKER_CHAPTER, 19200);
    const int32_t undo = movie_->pi_UndoCount;
    EXPECT_TRUE(Run(33592));
    EXPECT_EQ(movie_->pi_UndoCount, undo);

    movie_->pi_FocusCursor = Marker(MARKER_COMM_START, 19200);
    // Starting from 5, the expected 1 shows that the command sets the count to 1 and does not add
    // to it.
    SetChangeCount(movie_, 5);
    EXPECT_TRUE(Run(33592));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    EXPECT_EQ(GetChangeCount(movie_), 1);
    // The block of 57600 - 19200 = 38400 samples is gone from the track, so the last object ends
    // at 57600.
    EXPECT_EQ(GetEndOfLastObject(movie_, 0), 96000 - (57600 - 19200));
    EXPECT_EQ(movie_->pi_FocusCursor, nullptr);

    // A marker whose block cannot be cut (its partner is gone) still leaves
    // one undo step, the changed mark and the marker cleared.
    const CursorDescription lone{80000, 80000, 0x7FFF, -0x8000, ""};
    NewCursorEntry(media, MARKER_COMM_START, &lone, nullptr);
    movie_->pi_FocusCursor = Marker(MARKER_COMM_START, 80000);
    ASSERT_NE(movie_->pi_FocusCursor, nullptr);
    SetChangeCount(movie_, 5);
    EXPECT_TRUE(Run(33592));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 2);
    EXPECT_EQ(GetChangeCount(movie_), 1);
    EXPECT_EQ(movie_->pi_FocusCursor, nullptr);
    EXPECT_EQ(GetEndOfLastObject(movie_, 0), 96000 - (57600 - 19200));
    movie_->pi_View = nullptr;
}

TEST_F(MarkerCommands, FindCommercialsNeedsASelectedVideo) {
    Current(Add(1, 0, 1000, SI_FLAG_PICTURE));
    EXPECT_TRUE(Run(33590));
    ASSERT_EQ(Messages().size(), 1u);
    // Looks for the string inside the message, since the box may show more text around it.
    EXPECT_NE(Messages()[0].find(LoadStringLogged(1899)), std::string::npos);
    EXPECT_EQ(Update(33590).enabled, 1);  // the rule keeps it enabled for a loaded movie
}

TEST_F(MarkerCommands, UpdateStatesOfTheFamily) {
    // The draw-mode table is a program-wide setting, so it is kept here and put back at the end
    // for the tests that follow.
    const ProgramSettings before = ProgramSettingsSnapshot();
    {
        ProgramSettingsAccess settings;
        settings->DrawModeTable[0] = kDrawModeDefaultBit;
        settings->DrawModeTable[1] = kDrawModeShowsSlots;
    }
    enum State { kNoProject, kStoryboard, kNothingSelected, kOneObject };
    struct Row {
        UINT id;
        State state;
        int enabled;
        int checked;  // -1: not touched
    };
    // The order of the rows matters: an object added for kOneObject stays selected in the movie,
    // so the kNothingSelected row has to come before the first of them. In the storyboard 33011
    // and 33021 are off while 33012 and 33030 stay on.
    const Row rows[] = {
        {33512, kStoryboard, 0, -1},      {33512, kNothingSelected, 1, -1}, {33515, kStoryboard, 0, -1},
        {33011, kStoryboard, 0, -1},      {33012, kStoryboard, 1, -1},      {33021, kStoryboard, 0, -1},
        {33030, kStoryboard, 1, -1},      {33512, kNoProject, 1, -1},       {34971, kNoProject, 1, 0},
        {34971, kOneObject, 1, 0},        {33590, kNoProject, 0, -1},       {33590, kOneObject, 1, -1},
        {36814, kNoProject, 0, -1},       {36814, kOneObject, 1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + " in state " + std::to_string(r.state));
        movie_->pi_DrawMode = r.state == kStoryboard ? 1 : 0;
        if (r.state == kOneObject) Current(Add(1, 0, 1000, SI_FLAG_VIDEO));
        // A null project reaches the update too: 33512 stays enabled without one, while 33590 and
        // 36814 are disabled.
        RecordingCmdUI ui = Update(r.id, r.state == kNoProject ? nullptr : movie_);
        EXPECT_EQ(ui.enabled, r.enabled);
        EXPECT_EQ(ui.checked, r.checked);
    }
    ProgramSettingsAccess settings;
    std::copy(std::begin(before.DrawModeTable), std::end(before.DrawModeTable), settings->DrawModeTable);
}

TEST_F(MarkerCommands, NoProjectDoesNothing) {
    // Each command must cope with a null project by itself. It is still taken by the document, but
    // shows neither a message nor the generator's dialog.
    for (UINT id : {33512u, 33513u, 33514u, 33515u, 34206u, 34207u, 34971u, 33011u, 33010u, 33021u, 36820u, 32990u,
                    33000u, 36814u, 36847u, 36848u, 33590u, 33592u, 33593u, 33613u, 33615u}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Run(id, nullptr));
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(generator.shownWith.empty());
}

}  // namespace marker_commands_test
