// Opening one picked file by its kind: wave files become objects in the
// current movie, project files go to the movie opening and the project
// loader, bad files change nothing.
#include "model/insert/open_file_by_type.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/import/multitrack_import.h"
#include "model/insert/add_file.h"
#include "model/insert/open_file_services.h"
#include "model/insert/tests/add_file_test_support.h"
#include "model/insert/tests/template_test_support.h"
#include "model/media/file_kinds.h"
#include "model/media/media_loader_services.h"
#include "model/media/media_tag_services.h"
#include "model/media/object_media_info.h"
#include "model/objects/file_traits_services.h"
#include "model/objects/object_kinds.h"
#include "model/placement/target_track.h"
#include "platform/base/hresult.h"

namespace {

using load_test::AddFileFixture;
using load_test::WavSpec;
using load_test::WriteBytes;

// Checks what OpenFileByType does with one path by comparing the movie before and after the call
// and by reading what fake services recorded. Each test writes a file into the temp folder, opens
// it, then looks at object counts, the undo count or an Observe snapshot. The fixtures install the
// open-file fakes through a global setter as plain pointers and reset it in TearDown. Tests that
// need tag, key mode or loader fakes install local ones and must reset those themselves before the
// locals go away.
class RecordingOpenServices : public IOpenFileServices {
public:
    // Reports success without opening anything, so the test movie stays unchanged and can still be
    // compared with its earlier snapshot.
    bool OpenMovie(const char* path, int flag) override {
        movies.emplace_back(path, flag);
        return true;
    }
    bool LoadProjectDefault(const char* path, int mode) override {
        loaded.emplace_back(path, mode);
        return true;
    }
    void BroadcastProjectEvent(ProjektInfo*, int event) override { events.push_back(event); }
    // Joins section and key with a slash, so one string comparison checks both parts.
    void CountFeatureUse(const char* section, const char* key) override {
        uses.push_back(std::string(section) + "/" + key);
    }
    // Answers that no key is held. The counter shows whether the opening went through an insert
    // mode that needs the keyboard.
    uint32_t KeyboardFlags() override {
        ++keyboardAsked;
        return 0;
    }
    int keyboardAsked = 0;
    // The comparison is case-sensitive: "glow.CFX" counts as a program effect clip, "glow.cfx"
    // would not.
    bool IsProgramCfxFile(const char* path) override { return std::string(path).ends_with(".CFX"); }
    std::vector<std::pair<std::string, int>> movies;
    std::vector<std::pair<std::string, int>> loaded;
    std::vector<int> events;
    std::vector<std::string> uses;
};

class OpenFileByTypeTest : public AddFileFixture {
protected:
    void SetUp() override {
        AddFileFixture::SetUp();
        SetOpenFileServices(&services_);
    }
    // The global pointer is reset while services_ still exists, and before the base fixture takes
    // the movie down.
    void TearDown() override {
        SetOpenFileServices(nullptr);
        AddFileFixture::TearDown();
    }
    // GoogleTest builds a new fixture object for each test, so the recorded lists start empty.
    RecordingOpenServices services_;
};

TEST_F(OpenFileByTypeTest, WaveFileBecomesAnObjectWithOneUndoStep) {
    const std::string wav = Wav("tone.wav", WavSpec{.frames = 44100});
    // Taken before the opening, so the later check proves exactly one new undo step whatever the
    // fixture did earlier.
    const int32_t undo = movie_->pi_UndoCount;
    OpenFileByType(wav.c_str(), -1, 0);
    EXPECT_EQ(1, ObjectCount(movie_));
    EXPECT_EQ(undo + 1, movie_->pi_UndoCount);
    EXPECT_TRUE(services_.movies.empty());
    EXPECT_TRUE(services_.loaded.empty());
}

TEST_F(OpenFileByTypeTest, GivenTrackWinsOnlyWithinTheProject) {
    const std::string wav = Wav("a.wav");
    // Chooses a track that differs from the file's own: if the automatic choice is 3 it gives 2,
    // otherwise 3. An object found on the given track therefore proves that the argument decided.
    const int32_t given = TrackIndexForFile(movie_, wav.c_str()) == 3 ? 2 : 3;
    OpenFileByType(wav.c_str(), given, 0);
    EXPECT_EQ(1u, Objects(movie_, given).size());
    // Outside the project the file's own track starts the automatic search.
    for (int32_t outside : {-1, 4, 99}) {
        SCOPED_TRACE(outside);
        // Read again in each round because each opening adds an object: the counts go from 1 to 2,
        // 2 to 3 and 3 to 4.
        const int32_t before = ObjectCount(movie_);
        OpenFileByType(wav.c_str(), outside, 0);
        EXPECT_EQ(before + 1, ObjectCount(movie_));
    }
}

// Files that cannot become objects leave the movie, its undo history and
// its open files as they were.
TEST_F(OpenFileByTypeTest, BadFilesChangeNothing) {
    std::string truncated = load_test::WavBytes(WavSpec{});
    // A plain PCM wave file needs 44 bytes before its first sample, so a file cut to 30 bytes ends
    // inside its header.
    truncated.resize(30);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"notes.xyz", "just some text"},
        {"cut.wav", truncated},
        {"header_only.wav", "RIFF"},
        {"empty.wav", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath(c.name);
        WriteBytes(path, c.bytes);
        // The snapshot is renewed for each file, so a failure is reported under the file that
        // caused it and not under later ones.
        const auto before = Observe(movie_);
        OpenFileByType(path.c_str(), -1, 0);
        EXPECT_EQ(Observe(movie_), before);
    }
    // One snapshot covers the next four calls: a missing file, a null path, an empty path and an
    // overlong name.
    const auto before = Observe(movie_);
    OpenFileByType(TempPath("missing.wav").c_str(), -1, 0);
    OpenFileByType(nullptr, -1, 0);
    OpenFileByType("", -1, 0);
    // The name has 304 characters, above the usual limit of 255 for one path component. No file is
    // written for it.
    const std::string tooLong = TempPath(std::string(300, 'x') + ".wav");
    OpenFileByType(tooLong.c_str(), -1, 0);
    EXPECT_EQ(Observe(movie_), before);
    EXPECT_TRUE(services_.movies.empty());
}

// The name contains shell command substitutions. If the path ever reached a shell, a file "pwned"
// would appear, while plain file access just opens an oddly named wave file. The object count
// shows that the file was really opened.
TEST_F(OpenFileByTypeTest, HostileNamesAreOnlyReadAsData) {
    const std::string wav = Wav("$(touch pwned);`touch pwned2`.wav");
    OpenFileByType(wav.c_str(), -1, 0);
    EXPECT_EQ(1, ObjectCount(movie_));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(TempPath("pwned")));
}

// An .edl path goes to OpenMovie with flag 1. A .dip path goes to LoadProjectDefault with mode 5
// and is followed by event 24. Neither route may touch the current movie, which the snapshot taken
// after writing both files confirms.
TEST_F(OpenFileByTypeTest, ProjectFilesGoToTheMovieOrTheProjectLoader) {
    const std::string edl = TempPath("cut.edl");
    WriteBytes(edl, "edit list");
    const std::string dip = TempPath("disc.dip");
    WriteBytes(dip, "disc");
    const auto before = Observe(movie_);
    OpenFileByType(edl.c_str(), -1, 0);
    OpenFileByType(dip.c_str(), -1, 0);
    // Opens the same disc file again with the flag that suppresses counting. It must still load
    // and broadcast, which is why the expected lists below hold two entries each.
    OpenFileByType(dip.c_str(), -1, kOpenNoUsageCount);
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{edl, 1}}), services_.movies);
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{dip, 5}, {dip, 5}}), services_.loaded);
    EXPECT_EQ((std::vector<int>{24, 24}), services_.events);
    // Three openings leave one use: the .edl file adds none, the first .dip file adds this one,
    // and the second is opened with kOpenNoUsageCount.
    EXPECT_EQ(std::vector<std::string>{"DIP_ACTIONS/ExplorerDoubleClick"}, services_.uses);
    EXPECT_EQ(Observe(movie_), before);
}

TEST_F(OpenFileByTypeTest, WithoutCurrentProjectNothingHappens) {
    // Only the host's current pointer is cleared. The movie itself still exists, so it can be
    // observed before and after.
    host_.current = nullptr;
    const std::string wav = Wav("a.wav");
    const auto before = Observe(movie_);
    OpenFileByType(wav.c_str(), -1, 0);
    EXPECT_EQ(Observe(movie_), before);
}

// Insert mode must read the keyboard once per opening. Append mode must not, so the counter stays
// at 1 after the second opening while the object count still rises to 2.
TEST_F(OpenFileByTypeTest, OtherInsertModesTakeTheFileWithTheKeyboardState) {
    ASSERT_EQ(S_OK, SetInsertMode(kInsertModeInsert));
    const std::string wav = Wav("a.wav");
    OpenFileByType(wav.c_str(), -1, 0);
    EXPECT_EQ(1, services_.keyboardAsked);
    EXPECT_EQ(1, ObjectCount(movie_));

    ASSERT_EQ(S_OK, SetInsertMode(kInsertModeAppend));
    OpenFileByType(wav.c_str(), -1, 0);
    EXPECT_EQ(1, services_.keyboardAsked);  // append asks no insert mode object
    EXPECT_EQ(2, ObjectCount(movie_));
}

TEST_F(OpenFileByTypeTest, RenderedEffectFlags) {
    // 160 is 128 + 32: the .CFX name adds 128 to the 32 that other paths get. A null path is
    // accepted and gets the plain 32.
    EXPECT_EQ(160u, GetRenderedEffectLoadFlags("/fx/clean.CFX"));
    EXPECT_EQ(32u, GetRenderedEffectLoadFlags("/media/a.wav"));
    EXPECT_EQ(32u, GetRenderedEffectLoadFlags(nullptr));
    EXPECT_FALSE(ImportMultiTrackDescription("/media/a.wav", 0));
}

// Tags as a reader found them, per file name.
class TagsByName : public IMediaTagServices {
public:
    // Tags are looked up by file name without folder, so a test can register them without knowing
    // the temp path.
    bool HasId3v2Tag(const char* path) override {
        return v2.contains(template_test::BaseName(path));
    }
    // The lookup uses at(), which throws for an unregistered name, so callers have to ask
    // HasId3v2Tag first.
    bool ReadId3v2Tags(const char* path, MediaTags* tags) override {
        *tags = v2.at(template_test::BaseName(path));
        return true;
    }
    std::map<std::string, MediaTags> v2;
};

// Checks the fallback for each text. With only an artist tag, the album becomes "unknown" and the
// title becomes the file name. With the title "C:\rec\Song", only "Song" is kept, and the empty
// artist becomes "unknown". A file without tags gets null texts.
TEST_F(OpenFileByTypeTest, NewObjectsTakeTheirMediaTextsFromTheTags) {
    TagsByName tags;
    tags.v2["band.wav"] = MediaTags{.album = "", .title = "", .artist = "Band"};
    tags.v2["full.wav"] = MediaTags{.album = "Live", .title = "C:\\rec\\Song", .artist = ""};
    SetMediaTagServices(&tags);
    struct Case {
        const char* name;
        const char* album;
        const char* artist;
        const char* title;
    } cases[] = {
        {"plain.wav", nullptr, nullptr, nullptr},  // no tags: no texts, not the defaults
        {"band.wav", "unknown", "Band", "band.wav"},
        {"full.wav", "Live", "unknown", "Song"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wav = Wav(c.name);
        const int32_t before = ObjectCount(movie_);
        OpenFileByType(wav.c_str(), -1, 0);
        ASSERT_EQ(before + 1, ObjectCount(movie_));
        PlayListEntry* made = nullptr;
        // The opening is given track -1, so the object may land on any track; all of them are
        // searched for the file's name.
        for (int32_t t = 0; t < movie_->pi_SampleInfoCount; ++t)
            for (PlayListEntry* o : Objects(movie_, t))
                if (template_test::BaseName(o->ple_SourceFileName) == c.name) made = o;
        ASSERT_NE(made, nullptr);
        ObjectMediaTexts texts;
        ASSERT_TRUE(GetObjectMediaInfo(made, &texts));
        // A null expectation matches only a null text, so an empty string would fail for
        // "plain.wav". The null test on the received text comes first because a std::string must
        // not be built from a null pointer.
        auto same = [](const char* got, const char* want) {
            return want == nullptr ? got == nullptr : got != nullptr && std::string(got) == want;
        };
        EXPECT_TRUE(same(texts.album, c.album)) << (texts.album ? texts.album : "(null)");
        EXPECT_TRUE(same(texts.artist, c.artist)) << (texts.artist ? texts.artist : "(null)");
        EXPECT_TRUE(same(texts.title, c.title)) << (texts.title ? texts.title : "(null)");
    }
    // The tag reader is a local object, so the global pointer must be dropped before the test
    // returns.
    SetMediaTagServices(nullptr);
}

class RecordingKeyMode : public IFileTraitsServices {
public:
    // Records the request and reports success, but leaves the object as it is. The test therefore
    // checks what was asked for, not the effect on the object.
    bool SetObjectKeyMode(PlayListEntry* ple, uint32_t keyMode) override {
        keyed.emplace_back(ple, keyMode);
        return true;
    }
    std::vector<std::pair<PlayListEntry*, uint32_t>> keyed;
};

TEST_F(OpenFileByTypeTest, NewObjectsTakeTheKeyModeTheirNameAsksFor) {
    RecordingKeyMode traits;
    SetFileTraitsServices(&traits);
    OpenFileByType(Wav("plain.wav").c_str(), -1, 0);
    OpenFileByType(Wav("Studio_blue.wav").c_str(), -1, 0);
    // Reset before the first ASSERT, since a failing ASSERT returns at once and would leave the
    // global pointing at a dead local.
    SetFileTraitsServices(nullptr);
    ASSERT_EQ(2, ObjectCount(movie_));
    // Two objects but one request: the plain name must cause no call at all, not a call with some
    // neutral mode.
    ASSERT_EQ(traits.keyed.size(), 1u);
    EXPECT_EQ(template_test::BaseName(traits.keyed[0].first->ple_SourceFileName),
              "Studio_blue.wav");
    EXPECT_EQ(traits.keyed[0].second, kKeyModeBlueBox);
}

// A shown sound pool whose part sets are files named <set><part>.wav.
class FakeSoundPool : public IExplorerSoundPool {
public:
    // rfind with position 0 can match only at the start, so this is a prefix test: "bass1.wav"
    // belongs to the pool, "drums1.wav" does not.
    bool ClaimsPath(const char* path) override {
        return template_test::BaseName(path).rfind(set, 0) == 0;
    }
    // Keeps the position for the test and returns the preset part, whatever the position is.
    int32_t ChoosePart(int32_t position) override {
        chosenAt.push_back(position);
        return partForPosition;
    }
    void GetChoice(std::string* partSet, int32_t* part) override {
        *partSet = set;
        *part = chosen;
    }
    // The folder is joined without a separator, so it must already end in one. Set "bass" and part
    // 2 give "bass2.wav" in that folder.
    std::string PartPath(const std::string& partSet, int32_t part) override {
        return folder + partSet + std::to_string(part) + ".wav";
    }
    std::string folder;
    std::string set = "bass";
    // 0 means that nothing is chosen in the explorer, so the opener asks ChoosePart. Any part
    // number set here, such as 3, is used without asking.
    int32_t chosen = 0;
    // -1 stands for "no part fits this place"; the opener then falls back to the first part.
    int32_t partForPosition = 2;
    std::vector<int32_t> chosenAt;
};

// Adds a sound pool, pre-listening and drawing records to the recording fake. Lengths, track
// counts and the preview value are fixed numbers, so results don't depend on the real files.
class PoolAndPreviewServices : public RecordingOpenServices {
public:
    IExplorerSoundPool* GetExplorerSoundPool() override { return pool; }
    bool IsExplorerSoundPoolShown() override { return poolShown; }
    int32_t GetSoundFileLength(const char*) override { return 1000; }
    int32_t GetSoundFileTrackCount(const char*, bool) override { return 1; }
    bool IsSmartPreviewAvailable() override { return previewAvailable; }
    int32_t GetExplorerPreviewValue() override { return 7; }
    // Notes the offer before trying to make an object, so a test sees it even when nothing
    // results. Without a previewMakes function it returns null, which tells the opener to load the
    // file in the usual way.
    PlayListEntry* SmartPreviewInsertFile(const char* path, int32_t value) override {
        previewed.emplace_back(template_test::BaseName(path), value);
        return previewMakes ? previewMakes(path) : nullptr;
    }
    void DrawTrackHeaderName(SampleInfo* track) override { headers.push_back(track); }
    // The offset of 10 separates the inner start from ple_StartZeit, so a recorded frame position
    // shows which of the two was used.
    int32_t GetObjectInnerStart(PlayListEntry* ple) override { return ple->ple_StartZeit + 10; }
    void DrawRealTimeBMPandAvi(ProjektInfo*, int32_t position) override {
        frames.push_back(position);
    }
    bool ApplyEffectFileToSelection(ProjektInfo*, const char*) override { return false; }

    // Not owned. The fixture points it at its own pool_ member.
    IExplorerSoundPool* pool = nullptr;
    bool poolShown = true;
    bool previewAvailable = false;
    std::function<PlayListEntry*(const char*)> previewMakes;
    std::vector<std::pair<std::string, int32_t>> previewed;
    std::vector<SampleInfo*> headers;
    std::vector<int32_t> frames;
};

// The pool is installed and shown by default. Tests about other steps stay unaffected as long as
// their file names don't begin with "bass".
class OpenFileByTypeSteps : public AddFileFixture {
protected:
    void SetUp() override {
        AddFileFixture::SetUp();
        // An empty name yields the bare temp folder, to which PartPath appends set name and number
        // directly.
        pool_.folder = TempPath("");
        services_.pool = &pool_;
        SetOpenFileServices(&services_);
    }
    void TearDown() override {
        SetOpenFileServices(nullptr);
        AddFileFixture::TearDown();
    }
    // Lists the names track by track, so the last entry belongs to the last track that has
    // objects, not necessarily to the newest object.
    std::vector<std::string> SourceNames() {
        std::vector<std::string> names;
        for (int32_t t = 0; t < movie_->pi_SampleInfoCount; ++t)
            for (PlayListEntry* o : Objects(movie_, t))
                names.push_back(template_test::BaseName(o->ple_SourceFileName));
        return names;
    }
    FakeSoundPool pool_;
    PoolAndPreviewServices services_;
};

// Each case opens one file and names the file that should really be loaded. For example, opening
// "bass1.wav" with no explorer choice and part 2 for the place must load "bass2.wav". With choice
// 3 it must load "bass3.wav" without asking the pool about the place.
TEST_F(OpenFileByTypeSteps, ASoundPoolPartBecomesThePartForItsPlace) {
    // All three parts exist on disk, so whichever part is picked can really be loaded.
    for (int part = 1; part <= 3; ++part) Wav("bass" + std::to_string(part) + ".wav");
    Wav("drums1.wav");
    struct Case {
        const char* name;
        bool shown;
        int32_t chosen;
        int32_t forPosition;
        const char* opened;
        bool asked;
    } cases[] = {
        {"bass1.wav", true, 0, 2, "bass2.wav", true},  // the pool picks the part for the free place
        {"bass1.wav", true, 0, -1, "bass1.wav", true},    // no part there: the first
        {"bass1.wav", true, 3, 2, "bass3.wav", false},    // the explorer's choice wins
        {"bass1.wav", false, 0, 2, "bass1.wav", false},   // pool not shown
        {"drums1.wav", true, 0, 2, "drums1.wav", false},  // not the pool's file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + c.opened);
        services_.poolShown = c.shown;
        pool_.chosen = c.chosen;
        pool_.partForPosition = c.forPosition;
        // Cleared in each round, so the size checked below counts the questions of this opening
        // alone.
        pool_.chosenAt.clear();
        const int32_t before = ObjectCount(movie_);
        OpenFileByType(TempPath(c.name).c_str(), -1, 0);
        ASSERT_EQ(before + 1, ObjectCount(movie_));
        // Works because the new object is expected to come last in track order.
        EXPECT_EQ(SourceNames().back(), c.opened);
        EXPECT_EQ(pool_.chosenAt.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_NE(pool_.chosenAt[0], INT_MAX);  // a real place, not "automatic"
        }
    }
}

TEST_F(OpenFileByTypeSteps, SmartPreListeningTakesAudioFilesWhenAvailable) {
    const std::string wav = Wav("take_blue.wav");
    // Not available: the file is loaded as usual and preview is never asked.
    OpenFileByType(wav.c_str(), -1, 0);
    EXPECT_TRUE(services_.previewed.empty());
    EXPECT_EQ(1, ObjectCount(movie_));

    // Available and making the object: it is the only object made, and it
    // gets the traits and the undo step of any opened file.
    services_.previewAvailable = true;
    PlayListEntry* made = nullptr;
    // The lambda refers to locals of this test by reference, so it may only be called while the
    // test runs.
    services_.previewMakes = [&](const char* path) {
        made = Place(movie_, template_test::BaseName(path), 1, 50000, 100);
        return made;
    };
    RecordingKeyMode traits;
    SetFileTraitsServices(&traits);
    const int32_t undo = movie_->pi_UndoCount;
    OpenFileByType(wav.c_str(), -1, 0);
    SetFileTraitsServices(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{"take_blue.wav", 7}}),
              services_.previewed);
    // One object came from the first opening and one from pre-listening. A count of 3 would mean
    // that the file had been loaded as well.
    EXPECT_EQ(2, ObjectCount(movie_));
    EXPECT_EQ(undo + 1, movie_->pi_UndoCount);
    ASSERT_EQ(traits.keyed.size(), 1u);
    // The name contains "blue", so the key mode request must reach the object that pre-listening
    // made, just as it would a loaded one.
    EXPECT_EQ(traits.keyed[0].first, made);

    // Available but making nothing: loaded as usual.
    services_.previewMakes = nullptr;
    OpenFileByType(wav.c_str(), -1, 0);
    EXPECT_EQ(3, ObjectCount(movie_));
    // A picture is never offered to pre-listening.
    services_.previewed.clear();
    const std::string picture = TempPath("still.bmp");
    // Two bytes are enough here: the test asks only whether pre-listening was offered the file,
    // not whether the picture loads.
    WriteBytes(picture, "BM");
    OpenFileByType(picture.c_str(), -1, 0);
    EXPECT_TRUE(services_.previewed.empty());
}

// The project files' reader of object files: one object of a wave project.
class OneObjectReader : public IMediaLoaderServices {
public:
    // Builds the object and inserts it into the project's track itself, so the caller receives one
    // that is already in place. INT_MAX means "no position given" and becomes 0; time span and
    // sample range are both 1000 long.
    PlayListEntry* ReadObjectFile(const char*, HMMIO, ProjektInfo* pi, int32_t track,
                                  int32_t position, int32_t, uint32_t) override {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_StartZeit = position == INT_MAX ? 0 : position;
        ple->ple_EndZeit = ple->ple_TempEndZeit = ple->ple_StartZeit + 1000;
        ple->ple_EndSample = ple->ple_OrigEndSample = 1000;
        // This name differs from the object file's on purpose, so that the later renaming can be
        // seen.
        SetObjectSourceFileName(ple, "/media/inside.wav");
        InsertObjectSorted(ple, GetTrack(pi, track), true);
        made = ple;
        return ple;
    }
    PlayListEntry* made = nullptr;
};

TEST_F(OpenFileByTypeSteps, AnObjectFilesObjectIsNamedAfterTheObjectFile) {
    OneObjectReader reader;
    SetMediaLoaderServices(&reader);
    const std::string path = TempPath("Groove.obj");
    WriteBytes(path, load_test::KtrvBytes("SOBJ"));
    OpenFileByType(path.c_str(), -1, 0);
    // Reset before the assertions, because the reader is local and a failing ASSERT would leave
    // early.
    SetMediaLoaderServices(nullptr);
    ASSERT_NE(reader.made, nullptr);
    // The whole path is compared, not just the file name, and it must have replaced
    // "/media/inside.wav".
    EXPECT_EQ(std::string(reader.made->ple_SourceFileName), path);
    ASSERT_EQ(services_.headers.size(), 1u);
    EXPECT_NE(services_.headers[0], nullptr);
    // The track name has to be redrawn once, and for the very track that received the object.
    EXPECT_EQ(FindTrackOfObjectIn(movie_, reader.made), services_.headers[0]);
}

TEST_F(OpenFileByTypeSteps, AProgramEffectClipShowsItsFrameOnTheSelectedObject) {
    PlayListEntry* selected = Place(movie_, "under.wav", 0, 3000, 100);
    ASSERT_NE(selected, nullptr);
    // Marks the object as selected by setting the lowest flag bit; the frame must then come from
    // this object.
    selected->ple_Flags |= 1;
    const std::string clip = Wav("glow.CFX");
    OpenFileByType(clip.c_str(), -1, 0);
    // 3010 is the selected object's start of 3000 plus the 10 that the fake adds for the inner
    // start.
    EXPECT_EQ(std::vector<int32_t>{3010}, services_.frames);
    // A plain wave file draws no frame.
    services_.frames.clear();
    OpenFileByType(Wav("plain.wav").c_str(), -1, 0);
    EXPECT_TRUE(services_.frames.empty());
}

// Without fakes for the model's own steps: a picture opened into a template
// project fills its selected placeholder, in one undo step.
class OpenIntoTemplateTest : public template_test::TemplateFixture {
protected:
    void SetUp() override {
        TemplateFixture::SetUp();
        // Replaces the loader for non-wave files: it creates a picture project without decoding,
        // so the file's content doesn't matter. The requested path is written into the project as
        // its source name, cut to the buffer if it is too long. A failed creation is passed on as
        // null.
        waveImport_.loadOther = [this](const char* path) -> ProjektInfo* {
            const std::string folder = TempFolder();
            ProjektParams p =
                WaveParams("Holiday.jpg", folder.c_str(), SI_FLAG_RAM | SI_FLAG_PICTURE, 1, 4000);
            ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
            if (pi != nullptr)
                std::snprintf(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, "%s", path);
            return pi;
        };
    }
};

TEST_F(OpenIntoTemplateTest, PictureFillsTheSelectedPlaceholder) {
    // The first placeholder stays unselected and must keep its file, which proves that the
    // selection decides and not the order.
    ASSERT_NE(Placeholder(0, 0, 4000, 1, PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER), nullptr);
    PlayListEntry* second = Placeholder(0, 10000, 4000, 2, PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER);
    ASSERT_NE(second, nullptr);
    second->ple_Flags |= PLE_SELECTED;
    const std::string picture = TempPath("Holiday.jpg");
    // Begins with the usual JPEG start bytes. The space after the last escape also ends it, since
    // a hex escape takes in every hex digit that follows.
    WriteBytes(picture, "\xFF\xD8\xFF\xE0 not really a picture");
    const int32_t undo = movie_->pi_UndoCount;
    OpenFileByType(picture.c_str(), -1, 0);
    const auto shapes = Shapes(0);
    // Still two objects: the picture goes into the existing placeholder, which keeps its start of
    // 10000 and its id 2, and no third object is added.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].file, "ph1_0.wav");
    EXPECT_EQ(shapes[1].start, 10000);
    EXPECT_EQ(shapes[1].id, 2);
    EXPECT_TRUE(shapes[1].filled);
    EXPECT_EQ(shapes[1].file, "Holiday.jpg");
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
}

}  // namespace
