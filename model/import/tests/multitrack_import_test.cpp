// Importing surround channel files from a ".WX" description: the surround
// block and making room on it, channel tracks and their assignments,
// chapters from the track list, the target movie, and descriptions that are
// truncated, hostile or name files that cannot be loaded.

#include "model/import/multitrack_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/events/program_event_services.h"
#include "core/messages/app_services.h"
#include "core/messages/app_services_memory.h"
#include "core/text/text_helpers.h"
#include "model/import/media_project_insert.h"
#include "model/import/multitrack_import_services.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/media/wave_file_open.h"
#include "model/objects/object_queries.h"
#include "model/placement/target_track.h"
#include "model/soundtracks/surround_objects.h"
#include "model/undo/undo_history.h"

namespace {

using load_test::LoadFileFixture;
using load_test::WavSpec;
using load_test::WriteBytes;

// Imports surround channel files through a description file and checks the tracks, channel
// assignments, chapters and target movie that result. Movie makes a movie current, Channel writes
// the wave files, and Describe writes the ".WX" text and returns the file name handed to
// ImportMultiTrackDescription. The services installed by the fixture answer the import's questions
// about open movies, new projects and windows, and record each call. A true result means only that
// a description was found and dealt with, so the tests look at objects, chapters and messages to
// learn what was really imported.
class RecordingImportServices : public IMultiTrackImportServices {
public:
    ProjektInfo* GetOpenMovieForDisc(int ask) override {
        asks.push_back(ask);
        return openMovie;
    }
    bool CanCloseFrame(ProjektInfo* pi) override {
        closeAsked.push_back(pi);
        return mayClose;
    }
    // The import must not pass a template or parameters. Without makeNew the call answers null,
    // which stands for a project that could not be made.
    ProjektInfo* CreateNewProject(ProjektInfo* templ, int mode, const void* params) override {
        newProjectModes.push_back(mode);
        EXPECT_EQ(templ, nullptr);
        EXPECT_EQ(params, nullptr);
        if (makeNew) return makeNew();
        return nullptr;
    }
    void SetSurroundActive(ProjektInfo* pi, int on) override { surround.emplace_back(pi, on); }
    void UpdateMixerFromProject(ProjektInfo* pi) override { mixerUpdates.push_back(pi); }
    bool IsMainWindowActive() override { return mainActive; }
    void FlashMainWindow() override { ++flashes; }

    ProjektInfo* openMovie = nullptr;
    bool mayClose = false;
    bool mainActive = true;
    // A function and not a plain pointer, so that a test can also change the current movie at the
    // moment the project is made.
    std::function<ProjektInfo*()> makeNew;
    std::vector<int> asks;
    std::vector<ProjektInfo*> closeAsked;
    std::vector<int> newProjectModes;
    std::vector<std::pair<ProjektInfo*, int>> surround;
    std::vector<ProjektInfo*> mixerUpdates;
    int flashes = 0;
};

class RecordingFollowUps : public IProgramEventFollowUps {
public:
    // Section and key are joined into one string to keep the expected list short; the numbers are
    // not recorded.
    void RecordFeatureUse(const char* section, const char* key, int, int, int) override {
        uses.push_back(std::string(section) + "/" + key);
    }
    std::vector<std::string> uses;
};

// The in-memory application with a main frame, so that requesters sent to
// the main window are shown (to the headless requester user interface).
class AppWithMainFrame : public IAppServices {
public:
    // The settings calls are passed on to the in-memory services, so values behave as they do
    // without this class.
    int GetIniInt(const std::string& s, const std::string& k, int def) override {
        return InMemoryAppServices().GetIniInt(s, k, def);
    }
    bool WriteIniInt(const std::string& s, const std::string& k, int v, const int* old) override {
        return InMemoryAppServices().WriteIniInt(s, k, v, old);
    }
    std::string GetIniText(const std::string& s, const std::string& k,
                           const std::string& def) override {
        return InMemoryAppServices().GetIniText(s, k, def);
    }
    bool WriteIniText(const std::string& s, const std::string& k, const std::string& t,
                      const std::string* old) override {
        return InMemoryAppServices().WriteIniText(s, k, t, old);
    }
    bool HasApplication() const override { return false; }
    std::string GetProgramTextShort() override { return "vidcraft"; }
    std::string GetDefaultProjectName() override { return "Movie"; }
    // This answer is the reason for the class: with a main frame reported, message 4331 reaches
    // the requester list that the tests read.
    bool HasMainFrame() override { return true; }
    void FocusMainFrame() override {}
    void SetMainFrameHintText(const std::string&) override {}
};

class MultiTrackImportTest : public LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        SetMultiTrackImportServices(&services_);
        SetProgramEventFollowUps(&followUps_);
        SetAppServices(&app_);
    }
    void TearDown() override {
        // Taken out in the reverse order and before the base tear-down, so that no global pointer
        // is left to a member that is about to go.
        SetAppServices(nullptr);
        SetProgramEventFollowUps(nullptr);
        SetMultiTrackImportServices(nullptr);
        LoadFileFixture::TearDown();
    }

    // A current movie with the given number of tracks.
    ProjektInfo* Movie(int32_t tracks) {
        ProjektInfo* pi = MakeMovie("Surround.VIP", tracks);
        // The import finds its target through the current movie, so the last call of Movie decides
        // where the channels go.
        host_.current = pi;
        return pi;
    }
    // An object of a short wave file on the track at x.
    PlayListEntry* Occupy(ProjektInfo* pi, int32_t track, int32_t x = 0) {
        // Each filler gets its own file name, so several objects in one test never share a file.
        std::string path =
            Wav("filler" + std::to_string(fillers_++) + ".wav", WavSpec{.frames = 500});
        ProjektInfo* wave = OpenMediaFileAsWaveProject(path, 0, pi, false, 0, 0);
        if (wave == nullptr) return nullptr;
        // The filler stays the current wave project afterwards.
        GetSampleBase()->sb_CurrentWaveProjekt = wave;
        return InsertVideoSoundtrack(pi, x, track, kInsertMediaDefaultBackground,
                                     kInsertMediaDefaultForeground, 0, 0, nullptr, nullptr, 0);
    }
    // The file the outside program "opened" and its description beside it.
    std::string Describe(const std::string& text, const std::string& base = "handover.wav") {
        // Only the description is written. The media file named by the result need not exist,
        // because the import uses the name just to find the ".WX" file beside it.
        const std::string opened = TempPath(base);
        WriteBytes(TempPath(base.substr(0, base.rfind('.')) + ".WX"), text);
        return opened;
    }
    std::string Channel(const std::string& name, int rate = 44100) {
        // 4410 frames are a tenth of a second at the default rate.
        return Wav(name, WavSpec{.rate = rate, .frames = 4410});
    }
    std::vector<MarkerListEntry*> Chapters(ProjektInfo* pi) {
        std::vector<MarkerListEntry*> list;
        for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr;
             m = ListNextAs(m))
            if (m->mle_Kind == MARKER_CHAPTER) list.push_back(m);
        return list;
    }

    RecordingImportServices services_;
    RecordingFollowUps followUps_;
    AppWithMainFrame app_;
    int fillers_ = 0;
};

TEST_F(MultiTrackImportTest, SurroundBlockLiesAtTheEndOfTheTracks) {
    EXPECT_EQ(GetFirstSurroundTrack(nullptr), -1);
    EXPECT_EQ(GetSurroundTrackEnd(nullptr), -1);
    struct Case {
        int32_t tracks;
        int32_t first;
    } cases[] = {{3, 0}, {6, 0}, {8, 2}, {11, 5}, {20, 5}};
    // The block starts six tracks before the end, but not before track 0 and not behind track 5: 8
    // tracks give 2, 11 give 5, and 20 still give 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tracks);
        ProjektInfo* pi = MakeMovie("Block.VIP", c.tracks);
        EXPECT_EQ(GetFirstSurroundTrack(pi), c.first);
        // The end is the last track of the block, not the one behind it. For three tracks it is
        // still 5, although no such track exists, so the number of tracks has to be checked
        // separately.
        EXPECT_EQ(GetSurroundTrackEnd(pi), c.first + 5);
    }
}

// The block is six tracks: the subwoofer's track (first + 5) must be free as
// well, or the moved material would play as the subwoofer channel.
TEST_F(MultiTrackImportTest, MakingRoomChecksAllSixTracks) {
    EXPECT_FALSE(MakeRoomForSurroundTracks(nullptr));
    // Five tracks cannot hold the six of the block, even when all of them are empty.
    EXPECT_FALSE(MakeRoomForSurroundTracks(MakeMovie("Five.VIP", 5)));
    EXPECT_TRUE(MakeRoomForSurroundTracks(MakeMovie("Six.VIP", 6)));

    ProjektInfo* eight = MakeMovie("Eight.VIP", 8);
    ASSERT_NE(Occupy(eight, 1), nullptr);  // above the block
    EXPECT_TRUE(MakeRoomForSurroundTracks(eight));
    EXPECT_EQ(Objects(eight, 1).size(), 1u);
    // With eight tracks the block is 2 to 7 and ends at the last track. The first, a middle and
    // the subwoofer's track are tried in turn.
    for (int32_t inBlock : {2, 4, 7}) {
        SCOPED_TRACE(inBlock);
        ProjektInfo* pi = MakeMovie("Busy.VIP", 8);
        PlayListEntry* ple = Occupy(pi, inBlock);
        ASSERT_NE(ple, nullptr);
        EXPECT_FALSE(MakeRoomForSurroundTracks(pi));  // no track below the block
        // A refusal must leave the object where it was.
        EXPECT_EQ(Objects(pi, inBlock), std::vector<PlayListEntry*>{ple});
    }
}

TEST_F(MultiTrackImportTest, MaterialInTheBlockMovesBelowIt) {
    // Twelve tracks: block 5..10, track 11 below it.
    ProjektInfo* pi = MakeMovie("Twelve.VIP", 12);
    PlayListEntry* above = Occupy(pi, 4);
    // The start at 3000 shows that the move changes only the track and not the time.
    PlayListEntry* inBlock = Occupy(pi, 10, 3000);
    ASSERT_NE(above, nullptr);
    ASSERT_NE(inBlock, nullptr);
    // The object is selected so that the check below can see the move take the selection away.
    inBlock->ple_Flags |= PLE_SELECTED;
    EXPECT_TRUE(MakeRoomForSurroundTracks(pi));
    // Track 10 is the last of the block, so a move down by one track is enough to clear it.
    EXPECT_EQ(Objects(pi, 11), std::vector<PlayListEntry*>{inBlock});
    EXPECT_EQ(inBlock->ple_StartZeit, 3000);
    EXPECT_FALSE(IsSelectedObject(inBlock));
    EXPECT_EQ(Objects(pi, 4), std::vector<PlayListEntry*>{above});
    for (int32_t t = 5; t <= 10; ++t) EXPECT_TRUE(Objects(pi, t).empty()) << t;

    // Material on track 9 needs tracks 10 and 11: with track 11 taken nothing moves.
    PlayListEntry* blocker = Occupy(pi, 9);
    ASSERT_NE(blocker, nullptr);
    EXPECT_FALSE(MakeRoomForSurroundTracks(pi));
    EXPECT_EQ(Objects(pi, 9), std::vector<PlayListEntry*>{blocker});
    EXPECT_EQ(Objects(pi, 11), std::vector<PlayListEntry*>{inBlock});
}

TEST_F(MultiTrackImportTest, NoDescriptionMeansNoImport) {
    const std::string wav = Channel("plain.wav");
    const auto before = Observe(movie_);
    // The wave file exists, but no description lies beside it.
    EXPECT_FALSE(ImportMultiTrackDescription(wav.c_str(), 0));
    EXPECT_FALSE(ImportMultiTrackDescription(TempPath("noextension").c_str(), 0));
    EXPECT_FALSE(ImportMultiTrackDescription(nullptr, 0));
    EXPECT_FALSE(ImportMultiTrackDescription("", 0));
    EXPECT_EQ(Observe(movie_), before);
    // Neither the use of the feature nor the surround mode is reported when there is nothing to
    // import.
    EXPECT_TRUE(followUps_.uses.empty());
    EXPECT_TRUE(services_.surround.empty());
    // The extension is found in either case.
    ProjektInfo* pi = Movie(6);
    // The description ends in small letters while the opened name ends in capitals, so the search
    // cannot simply keep the case of the given name.
    WriteBytes(TempPath("lower.wx"), "[Files]\nLeft=" + wav + "\n");
    EXPECT_TRUE(ImportMultiTrackDescription(TempPath("lower.WAV").c_str(), 0));
    EXPECT_EQ(Objects(pi, 0).size(), 1u);
    // A folder named like a description is no description.
    std::filesystem::create_directory(TempPath("folder.WX"));
    EXPECT_FALSE(ImportMultiTrackDescription(TempPath("folder.wav").c_str(), 0));
}

TEST_F(MultiTrackImportTest, ChannelsGoOnTheirSurroundTracks) {
    ProjektInfo* pi = Movie(8);
    std::string text = "[Files]\n";
    // The keys are in the order of the block: Left goes on track 2 and Subwoofer on track 7 of the
    // eight tracks.
    const char* keys[] = {"Left", "Center", "Right", "LeftSurround", "RightSurround", "Subwoofer"};
    for (const char* key : keys)
        text += std::string(key) + "=" + Channel(std::string(key) + ".wav") + "\n";
    // With the main window in the background the import has to flash it once to show that it is
    // done.
    services_.mainActive = false;
    EXPECT_TRUE(ImportMultiTrackDescription(Describe(text).c_str(), 0));

    // The values follow the order of the tracks. They do not rise steadily, because the centre
    // lies between left and right in the block but has a higher value than both.
    const uint32_t assignments[] = {256, 4096, 512, 1024, 2048, 8192};
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(Objects(pi, 2 + i).size(), 1u);
        EXPECT_EQ(GetTrackSurroundChannel(GetTrack(pi, 2 + i)), assignments[i]);
    }
    EXPECT_TRUE(Objects(pi, 0).empty());
    // The use is counted once per import, not once per channel.
    EXPECT_EQ(followUps_.uses, std::vector<std::string>{"MODULES/WemFileImport"});
    ASSERT_EQ(services_.surround.size(), 1u);
    EXPECT_EQ(services_.surround[0], std::make_pair(pi, 1));
    EXPECT_EQ(services_.mixerUpdates, std::vector<ProjektInfo*>{pi});
    EXPECT_EQ(services_.flashes, 1);
    EXPECT_TRUE(Chapters(pi).empty());  // no track list
}

TEST_F(MultiTrackImportTest, PairChannelsAndStereo) {
    // Twelve tracks: block 5..10. The pair channels take index modulo 6;
    // "stereo" goes to the file's own track without a channel assignment,
    // never into the block, whose assignments stay.
    ProjektInfo* pi = Movie(12);
    const std::string text = "[Files]\nSurroundLeftRight=" + Channel("rear.wav") +
                             "\nCenterLFE=" + Channel("centre.wav") +
                             "\nstereo=" + Channel("music.wav") + "\n";
    EXPECT_TRUE(ImportMultiTrackDescription(Describe(text).c_str(), 0));
    // The block starts at 5. SurroundLeftRight lands one track further on 6 and CenterLFE on 7, so
    // their indices leave 1 and 2 when divided by 6.
    EXPECT_EQ(Objects(pi, 6).size(), 1u);
    EXPECT_EQ(GetTrackSurroundChannel(GetTrack(pi, 6)), 8u);
    EXPECT_EQ(Objects(pi, 7).size(), 1u);
    EXPECT_EQ(GetTrackSurroundChannel(GetTrack(pi, 7)), 2u);
    // The exact track of the stereo file is left open. It is found by file name and only has to
    // lie above the block, on tracks 0 to 4.
    int32_t stereoTrack = -1;
    for (int32_t t = 0; t < pi->pi_SampleInfoCount; ++t)
        for (PlayListEntry* o : Objects(pi, t))
            if (std::strcmp(o->ple_Projekt->pi_FileName, "music.wav") == 0) stereoTrack = t;
    EXPECT_GE(stereoTrack, 0);
    EXPECT_LT(stereoTrack, 5);
    EXPECT_EQ(GetTrackSurroundChannel(GetTrack(pi, stereoTrack)), 0u);
    EXPECT_EQ(ObjectCount(pi), 3);
    EXPECT_EQ(services_.flashes, 0);
}

TEST_F(MultiTrackImportTest, NotEnoughTracksShowsTheMessageAndImportsNothing) {
    ProjektInfo* pi = Movie(8);
    // The block is 2 to 7 and the movie ends with it, so the object on track 7 cannot move down.
    ASSERT_NE(Occupy(pi, 7), nullptr);
    // The subwoofer channel needs track 7, the last of the block.
    const std::string text =
        "[CD]\nTracks=1\n[Track1]\nStartSample=0\nEndSample=100\n[Files]\nLeft=" +
        Channel("l.wav") + "\nSubwoofer=" + Channel("lfe.wav") + "\n";
    const auto before = Observe(pi);
    // The answer is true although nothing is imported: the description was found, and the user got
    // the message.
    EXPECT_TRUE(ImportMultiTrackDescription(Describe(text).c_str(), 0));
    EXPECT_EQ(Observe(pi), before);
    // The description has a valid entry from 0 to 100. It still makes no chapter, because chapters
    // wait for the first channel that made an object.
    EXPECT_TRUE(Chapters(pi).empty());
    EXPECT_TRUE(services_.surround.empty());
    const std::vector<ShownRequester> shown = requesters_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStringTemp(4331));
    EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"OK"});
}

// Without a subwoofer channel only the five channel tracks of the block must
// be free: material in them moves down to end at the subwoofer's track, and
// material already there stays.
TEST_F(MultiTrackImportTest, WithoutSubwooferTheFiveChannelTracksAreMadeFree) {
    struct Case {
        std::vector<int32_t> occupied;  // tracks of an eight-track movie (block 2..7)
        bool imported;
        // Belongs to the occupied track at the same index. Equal numbers mean that the object
        // stays, and the check below uses the second one.
        std::vector<std::pair<int32_t, int32_t>> moved;  // from, to
    } cases[] = {
        {{2}, true, {{2, 7}}},  // tracks 3 to 7 empty: down five tracks
        {{4}, true, {{4, 7}}},  // tracks 5 to 7 empty: down three tracks
        {{7}, true, {{7, 7}}},  // only the subwoofer's track: nothing moves
        {{1, 6}, true, {{1, 1}, {6, 7}}},
        {{4, 7}, false, {{4, 4}, {7, 7}}},  // track 7 taken: message 4331
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // All cases share one list of requesters, so it is emptied before each.
        requesters_.Reset();
        ProjektInfo* pi = Movie(8);
        std::vector<PlayListEntry*> objects;
        // All objects are made before any is checked, so the assertion below covers the whole
        // case.
        for (int32_t t : c.occupied) objects.push_back(Occupy(pi, t));
        for (PlayListEntry* o : objects) ASSERT_NE(o, nullptr);
        const std::string text =
            "[Files]\nLeft=" + Channel("l.wav") + "\nRightSurround=" + Channel("rs.wav") + "\n";
        EXPECT_TRUE(ImportMultiTrackDescription(
            Describe(text, "five" + std::to_string(n++) + ".wav").c_str(), 0));
        for (size_t i = 0; i < objects.size(); ++i) {
            const std::vector<PlayListEntry*> on = Objects(pi, c.moved[i].second);
            EXPECT_NE(std::find(on.begin(), on.end(), objects[i]), on.end()) << c.moved[i].second;
        }
        if (c.imported) {
            EXPECT_TRUE(requesters_.Shown().empty());
            EXPECT_EQ(Objects(pi, 2).size(), 1u);  // Left
            EXPECT_EQ(Objects(pi, 6).size(), 1u);  // RightSurround
            EXPECT_EQ(GetTrackSurroundChannel(GetTrack(pi, 6)), 2048u);
            // The track below the five channels gets no assignment, so material moved there does
            // not play as the subwoofer channel.
            EXPECT_EQ(GetTrackSurroundChannel(GetTrack(pi, 7)), 0u);
        } else {
            ASSERT_EQ(requesters_.Shown().size(), 1u);
            EXPECT_EQ(requesters_.Shown()[0].text, LoadStringTemp(4331));
            // Only the two fillers are left: neither Left nor RightSurround was placed, although
            // RightSurround's own track was free.
            EXPECT_EQ(ObjectCount(pi), 2);
        }
    }
    // A movie of five tracks cannot take the import either way.
    requesters_.Reset();
    ProjektInfo* five = Movie(5);
    EXPECT_TRUE(ImportMultiTrackDescription(
        Describe("[Files]\nLeft=" + Channel("l.wav") + "\n", "small.wav").c_str(), 0));
    EXPECT_EQ(ObjectCount(five), 0);
    EXPECT_EQ(requesters_.Shown().size(), 1u);
}

// Chapters come from the track list once, at the first channel that made an
// object; positions go from the file's rate to the movie's.
TEST_F(MultiTrackImportTest, TrackListBecomesChapters) {
    ProjektInfo* pi = Movie(8);
    PlayListEntry* first = Occupy(pi, 0);  // the movie is not empty: its rate stays
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(pi->pi_Periods, 48000);
    // The positions count samples at the files' rate of 44100 while the movie runs at 48000, so
    // they have to be scaled.
    const std::string text =
        "[CD]\nTracks=4\n"
        "[Track1]\nStartSample=0\nEndSample=44100\nTitle=Intro\nAlbum=\nArtist=Someone\n"
        "[Track2]\nStartSample=44100\n"                     // no end: no chapter
        "[Track3]\nStartSample=88200\nEndSample=132300\n"   // no title: "unknown"
        "[Track4]\nStartSample=132300\nEndSample=132300\n"  // empty: no chapter
        "[Files]\nLeft=" +
        Channel("l.wav") + "\nRight=" + Channel("r.wav") + "\n";
    EXPECT_TRUE(ImportMultiTrackDescription(Describe(text).c_str(), 0));
    const std::vector<MarkerListEntry*> chapters = Chapters(pi);
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0]->mle_StartSample, 0);
    EXPECT_STREQ(chapters[0]->mle_Name, "Intro");
    // The first chapter takes the id that the object at the start already has; the second gets an
    // id of its own.
    EXPECT_EQ(chapters[0]->mle_ChapterId, first->ple_ChapterId);
    // 88200 * 48000 / 44100 = 96000, which lies on the grid already and is not moved.
    EXPECT_EQ(chapters[1]->mle_StartSample, 96000);
    EXPECT_STREQ(chapters[1]->mle_Name, "unknown");
    EXPECT_NE(chapters[1]->mle_ChapterId, first->ple_ChapterId);
    EXPECT_EQ(pi->pi_Periods, 48000);
}

TEST_F(MultiTrackImportTest, EmptyMovieTakesTheDescriptionRate) {
    ProjektInfo* pi = Movie(6);
    const std::string text =
        "[CD]\nTracks=1\n[Track1]\nStartSample=22050\nEndSample=44100\nTitle=A\\nB\n"
        "[Files]\nSampleRate=22050\nCenter=" +
        Channel("c.wav") + "\n";
    EXPECT_TRUE(ImportMultiTrackDescription(Describe(text).c_str(), 0));
    // An empty movie has no material tied to its old rate, so it takes the rate from the
    // description, even though the channel file has 44100.
    EXPECT_EQ(pi->pi_Periods, 22050);
    EXPECT_EQ(Objects(pi, 1).size(), 1u);
    const std::vector<MarkerListEntry*> chapters = Chapters(pi);
    ASSERT_EQ(chapters.size(), 1u);
    // The position is not scaled, because description and movie now have the same rate: 22050 only
    // snaps to 22000. Scaling from the file's 44100 would give 11025.
    EXPECT_EQ(chapters[0]->mle_StartSample, 22000);  // snapped to the grid
    // The description holds a backslash and an "n" as two characters, and the name gets a line
    // break in their place.
    EXPECT_STREQ(chapters[0]->mle_Name, "A\r\nB");
}

// A description comes from another program: counts are capped, rates that
// make no sense are ignored, and only real, absolute media files are opened.
TEST_F(MultiTrackImportTest, HostileCountsAndRates) {
    ProjektInfo* pi = Movie(8);
    // The object keeps the movie at its own rate, so the chapter positions below really are
    // scaled.
    ASSERT_NE(Occupy(pi, 0), nullptr);
    std::string text =
        "[CD]\nTracks=4000000000000\n[Files]\nSampleRate=-44100\nLeft=" + Channel("l.wav") + "\n";
    // Entry n starts at n * 441, which is 480 * n at 48000. There are more entries than the cap
    // lets through, so the cap and not the text decides the number of chapters.
    for (int n = 1; n <= 120; ++n)
        text += "[Track" + std::to_string(n) + "]\nStartSample=" + std::to_string(n * 441) +
                "\nEndSample=" + std::to_string(n * 441 + 10) + "\nTitle=" + std::string(40, 'x') +
                "\n";
    EXPECT_TRUE(ImportMultiTrackDescription(Describe(text).c_str(), 0));
    // The huge count reads as -1: no entries.
    EXPECT_TRUE(Chapters(pi).empty());

    ProjektInfo* second = Movie(8);
    ASSERT_NE(Occupy(second, 0), nullptr);
    // The 13 digits are replaced by a count that can be read but is far above the cap.
    text.replace(text.find("4000000000000"), 13, "500");
    EXPECT_TRUE(ImportMultiTrackDescription(Describe(text, "second.wav").c_str(), 0));
    const std::vector<MarkerListEntry*> chapters = Chapters(second);
    ASSERT_EQ(static_cast<int32_t>(chapters.size()), kMaxDescriptionTracks);
    // The negative rate was ignored: positions scale from the file's 44100 Hz.
    EXPECT_EQ(chapters[0]->mle_StartSample, 0);     // 480 snapped to the grid
    // The tenth entry: 4410 becomes 4800 and snaps up to 5000.
    EXPECT_EQ(chapters[9]->mle_StartSample, 5000);  // 4800
    EXPECT_EQ(std::strlen(chapters[0]->mle_Name), 29u);
    // A name is cut before a character that does not fit whole.
    text.replace(text.find("Title=" + std::string(40, 'x')), 46,
                 "Title=" + std::string(28, 'x') + "\xC3\xA9");
    ProjektInfo* third = Movie(8);
    ASSERT_NE(Occupy(third, 0), nullptr);
    EXPECT_TRUE(ImportMultiTrackDescription(Describe(text, "third.wav").c_str(), 0));
    ASSERT_FALSE(Chapters(third).empty());
    // The last character takes two bytes. 28 + 2 = 30 is one more than the 29 that fit, so the
    // whole character is dropped and not split.
    EXPECT_EQ(std::string(Chapters(third)[0]->mle_Name), std::string(28, 'x'));

    struct Case {
        const char* rate;
        int32_t expected;
    } rates[] = {{"5", 44100}, {"abc", 44100}, {"2147483647", 44100}, {"96000", 96000}};
    // A rate that is too small, too large or no number falls back to the file's 44100. The
    // sensible 96000 is taken, although the file has another rate.
    for (const Case& c : rates) {
        SCOPED_TRACE(c.rate);
        // Each rate needs a fresh empty movie, since only an empty one takes over a rate.
        ProjektInfo* empty = Movie(6);
        const std::string t =
            std::string("[Files]\nSampleRate=") + c.rate + "\nLeft=" + Channel("e.wav") + "\n";
        EXPECT_TRUE(ImportMultiTrackDescription(Describe(t, "rate.wav").c_str(), 0));
        EXPECT_EQ(empty->pi_Periods, c.expected);
    }
}

TEST_F(MultiTrackImportTest, UnusableChannelPathsAreSkipped) {
    ProjektInfo* pi = Movie(8);
    std::string windows = Channel("win.wav");
    // The same existing file, written with backslashes as another system would name it.
    for (char& c : windows)
        if (c == '/') c = '\\';
    const std::string fifo = TempPath("pipe.wav");
    // Opening a pipe for reading waits until somebody writes to it. The type of the file has to be
    // checked first, or this test would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A real file whose name contains shell commands. If the path ever went through a shell, the
    // two files checked at the end would appear.
    const std::string hostile = Channel("$(touch pwned);`touch pwned2`.wav");
    std::filesystem::create_directory(TempPath("dir.wav"));
    // 300 characters are more than the usual limit of 255 for one file name.
    const std::string longName = "/" + std::string(300, 'a') + ".wav";
    const std::string text =
        "[Files]\n"
        "Left=" +
        TempPath("missing.wav") +
        "\n"
        "Center=good.wav\n"  // relative
        "Right=" +
        fifo +
        "\n"  // would block a reader
        "LeftSurround=" +
        TempPath("dir.wav") +
        "\n"
        "RightSurround=" +
        longName +
        "\n"
        "Subwoofer=" +
        windows +
        "\n"
        "LeftRight=" +
        hostile +
        "\n"
        "CenterLFE=" +
        TempPath("cut") + "\n";  // no such file
    EXPECT_TRUE(ImportMultiTrackDescription(Describe(text).c_str(), 0));
    // These are the tracks of Center, Right, LeftSurround and RightSurround in the block that
    // starts at 2.
    for (int32_t t : {3, 4, 5, 6}) EXPECT_TRUE(Objects(pi, t).empty()) << t;
    EXPECT_EQ(Objects(pi, 7).size(), 1u);  // Subwoofer, "\" read as "/"
    EXPECT_EQ(GetTrackSurroundChannel(GetTrack(pi, 7)), 8192u);
    EXPECT_EQ(Objects(pi, 2).size(), 1u);  // LeftRight: a name is only data
    // Left and LeftRight share track 2. The value is that of the pair, so the missing Left file
    // made no object and left no assignment behind.
    EXPECT_EQ(GetTrackSurroundChannel(GetTrack(pi, 2)), 4u);
    EXPECT_EQ(GetTrackSurroundChannel(GetTrack(pi, 3)), 0u);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned2"));
    // The mixer is brought up to date once for the whole import, however many channels were
    // skipped.
    EXPECT_EQ(services_.mixerUpdates.size(), 1u);
}

TEST_F(MultiTrackImportTest, TruncatedAndGarbledDescriptions) {
    const std::string left = Channel("l.wav");
    const std::string full =
        "[CD]\nTracks=1\n[Track1]\nStartSample=0\nEndSample=4410\nTitle=T\n[Files]\nLeft=" + left;
    // The cuts fall inside the first section name, inside "[Track1]", inside "EndSample", and
    // before the ".wav" of the path. After the last cut the track list is complete but the channel
    // file cannot be found, so there is still no chapter.
    for (size_t cut : {size_t{3}, size_t{20}, size_t{40}, full.size() - 4}) {
        SCOPED_TRACE(cut);
        ProjektInfo* pi = Movie(6);
        EXPECT_TRUE(
            ImportMultiTrackDescription(Describe(full.substr(0, cut), "cut.wav").c_str(), 0));
        EXPECT_TRUE(Objects(pi, 0).empty());
        EXPECT_TRUE(Chapters(pi).empty());
    }
    ProjektInfo* pi = Movie(6);
    std::string garbage(2000, '\0');
    // 131 is odd, so the bytes run through all 256 values, zero included, and they are the same in
    // every run.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    EXPECT_TRUE(ImportMultiTrackDescription(Describe(garbage, "garbage.wav").c_str(), 0));
    EXPECT_EQ(ObjectCount(pi), 0);
    // The whole description works.
    EXPECT_TRUE(ImportMultiTrackDescription(Describe(full + "\n", "whole.wav").c_str(), 0));
    EXPECT_EQ(Objects(pi, 0).size(), 1u);
    EXPECT_EQ(Chapters(pi).size(), 1u);
}

TEST_F(MultiTrackImportTest, TargetMovie) {
    const std::string text = "[Files]\nLeft=" + Channel("l.wav") + "\n";
    const std::string opened = Describe(text);

    // No current movie and nothing to make one: no import.
    host_.current = nullptr;
    EXPECT_FALSE(ImportMultiTrackDescription(opened.c_str(), 0));
    // Without a current movie the import asks once for an open one and once for a new project, and
    // gets null both times.
    EXPECT_EQ(services_.asks, std::vector<int>{1});
    EXPECT_EQ(services_.newProjectModes, std::vector<int>{4});

    // A new movie is asked for while a movie is open, and its window refuses
    // to close: the channels go into the open movie.
    ProjektInfo* open = Movie(6);
    // Takes part only from here on, together with the second argument 1 that asks for a new movie.
    services_.openMovie = open;
    services_.mayClose = false;
    EXPECT_TRUE(ImportMultiTrackDescription(opened.c_str(), 1));
    // The window is asked exactly once, and its refusal is no reason to give up the import.
    EXPECT_EQ(services_.closeAsked, std::vector<ProjektInfo*>{open});
    EXPECT_EQ(Objects(open, 0).size(), 1u);

    // No open movie: a new one is made.
    services_.openMovie = nullptr;
    ProjektInfo* made = MakeMovie("New.VIP", 6);
    // Makes the prepared movie current and also returns it, so both ways of finding the new movie
    // lead to the same one.
    services_.makeNew = [&] {
        host_.current = made;
        return made;
    };
    EXPECT_TRUE(ImportMultiTrackDescription(opened.c_str(), 1));
    EXPECT_EQ(Objects(made, 0).size(), 1u);
    // Still one object, the one from the import before: the new channels did not go here as well.
    EXPECT_EQ(Objects(open, 0).size(), 1u);

    // A wave project is no movie.
    services_.makeNew = nullptr;
    // The last loaded channel is taken as the current project. It is valid and not null, but it
    // has to be refused.
    host_.current = GetSampleBase()->sb_CurrentWaveProjekt;
    ASSERT_NE(host_.current, nullptr);
    EXPECT_FALSE(ImportMultiTrackDescription(opened.c_str(), 0));
}

TEST_F(MultiTrackImportTest, ClosingTheOpenMovieForANewOne) {
    const std::string opened = Describe("[Files]\nLeft=" + Channel("l.wav") + "\n");
    ProjektInfo* old = Movie(6);
    // The old movie has changes, and the import still leaves the decision to a single
    // CanCloseFrame call.
    MarkProjektChanged(old);
    services_.openMovie = old;
    services_.mayClose = true;
    ProjektInfo* made = MakeMovie("New.VIP", 6);
    services_.makeNew = [&] {
        host_.current = made;
        return made;
    };
    // The old movie may be gone after this: it is not looked at again.
    EXPECT_TRUE(ImportMultiTrackDescription(opened.c_str(), 1));
    EXPECT_EQ(services_.closeAsked, std::vector<ProjektInfo*>{old});
    EXPECT_EQ(services_.newProjectModes, std::vector<int>{4});
    EXPECT_EQ(Objects(made, 0).size(), 1u);
}

TEST_F(MultiTrackImportTest, DescriptionReading) {
    const std::string file = TempPath("read.WX");
    WriteBytes(
        file,
        "[S]\nplain=12abc\nneg=-7\nplus=+5\nnone=abc\nbig=99999999999\nbreak=a\\nb\\n\nlong=" +
            std::string(3000, 'y') + "\n");
    const char* f = file.c_str();
    struct Case {
        const char* key;
        int32_t value;
    } ints[] = {{"plain", 12}, {"neg", -7}, {"plus", 5}, {"none", 0}, {"missing", 3}, {"big", -1}};
    // The default "3" is used only when the key is missing. A value without digits gives 0, text
    // behind the digits is ignored, and a number too large for 32 bits gives -1, which is why the
    // huge track count above made no entries.
    for (const Case& c : ints) EXPECT_EQ(ReadDescriptionInt("S", c.key, "3", f), c.value) << c.key;
    EXPECT_EQ(ReadProfileText("S", "break", "", f), "a\r\nb\r\n");
    // The default text goes through the same replacement of line breaks as a stored value.
    EXPECT_EQ(ReadProfileText("S", "missing", "x\\ny", f), "x\r\ny");
    // The stored value has 3000 characters, and reading stops at the limit.
    EXPECT_EQ(ReadProfileText("S", "long", "", f).size(), kProfileTextMax);

    EXPECT_EQ(ScalePosition64(88200, 44100, 48000), 96000);
    // The product needs more than 32 bits but still fits into 64.
    EXPECT_EQ(ScalePosition64(INT_MAX, 1, INT_MAX), int64_t{INT_MAX} * INT_MAX);
    // A result beyond 64 bits stops at the largest or smallest value and does not wrap round to
    // the other sign.
    EXPECT_EQ(ScalePosition64(INT64_MAX, 1, 2), INT64_MAX);
    EXPECT_EQ(ScalePosition64(INT64_MIN, 1, 2), INT64_MIN);
    // A source rate of 0 gives 0, so no division by zero takes place.
    EXPECT_EQ(ScalePosition64(5, 0, 7), 0);
}

TEST_F(MultiTrackImportTest, ChapterMarkers) {
    EXPECT_EQ(CreateChapterMarker(nullptr, 0, false, false), nullptr);
    EXPECT_EQ(CreateChapterMarker(movie_, -1, false, false), nullptr);
    // One past the largest 32-bit value is refused and not cut to fit.
    EXPECT_EQ(CreateChapterMarker(movie_, int64_t{INT_MAX} + 1, false, false), nullptr);
    PlayListEntry* first = Occupy(movie_, 0);
    ASSERT_NE(first, nullptr);
    // Both counts are read after the refused calls and the filler, so the sums at the end cover
    // just the two markers.
    const int32_t undo = movie_->pi_UndoCount;
    const int32_t changes = GetChangeCount(movie_);
    MarkerListEntry* a = CreateChapterMarker(movie_, 1499, true, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mle_Kind, MARKER_CHAPTER);
    // The grid has steps of 1000 and the nearest one is taken: 1499 goes down to 1000 and 1500
    // goes up to 2000.
    EXPECT_EQ(a->mle_StartSample, 1000);
    // The filler ends at 500, before this marker, yet the marker made with true as its third
    // argument takes the object's id. The one made with false gets a new id that is not 0.
    EXPECT_EQ(a->mle_ChapterId, first->ple_ChapterId);
    MarkerListEntry* b = CreateChapterMarker(movie_, 1500, false, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mle_StartSample, 2000);
    EXPECT_NE(b->mle_ChapterId, first->ple_ChapterId);
    EXPECT_NE(b->mle_ChapterId, 0);
    // Each marker is one undo step and one change.
    EXPECT_EQ(movie_->pi_UndoCount, undo + 2);
    EXPECT_EQ(GetChangeCount(movie_), changes + 2);
}

}  // namespace
