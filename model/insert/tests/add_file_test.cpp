// The add-file operations: the insert modes and their identifiers, the
// current insert mode from the settings, APPEND and the plain insert.

#include "model/insert/add_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/messages/app_services.h"
#include "model/insert/insert_mode.h"
#include "model/insert/tests/add_file_test_support.h"
#include "model/loading/project_loader.h"
#include "model/placement/target_track.h"
#include "platform/com/cunknown.h"

namespace {

using load_test::WavSpec;

// Drives the add-file objects against a small project, movie_, and judges each call by what it
// leaves there: the spans of the objects on a track, the undo and change counts, and the media
// counts of the sample base. A test makes an object by its class identifier, calls one of the Add
// overloads (single file, list of files, source range or list of projects), compares the project
// and releases the object. The insert mode is program-wide state, so the base fixture resets it
// before and after each test. The last tests call the shared helpers for finishing an add and for
// storyboard positions directly.
class AddFileTest : public load_test::AddFileFixture {
protected:
    using AddFileFixture::Place;
    // Fixes the project to movie_. Declaring this overload would hide the base class's Place,
    // which takes the project first, so the using-declaration above has to stay for tests that
    // fill another project.
    PlayListEntry* Place(const std::string& name, int32_t track, int32_t position, int32_t frames) {
        return Place(movie_, name, track, position, frames);
    }

    // The reference belongs to the caller, who has to release it. A failing factory is only
    // recorded by EXPECT_EQ and does not stop the test, so a null result can still come back from
    // here.
    IAddFileToArrangement* Make(REFCLSID classId) {
        IAddFileToArrangement* object = nullptr;
        EXPECT_EQ(CreateAddFileToArrangement(classId, &object), S_OK);
        return object;
    }

    // With -1 for both ends the whole file is meant. Any other value makes it a part of the file,
    // and that includes an end of 0.
    static FileToAdd File(const std::string& path, int32_t start = -1, int32_t end = -1) {
        FileToAdd file;
        file.path = path;
        file.start = start;
        file.end = end;
        return file;
    }
};

// Modes 1 to 7 are taken as stored. A missing value and the numbers outside that range (0, 9 and
// -1 here) give mode 1, which is append.
TEST_F(AddFileTest, InsertModeComesFromTheSettingsAndFallsBackToAppend) {
    struct Case {
        const char* stored;  // null: no value
        int32_t mode;
    };
    // The case without a value has to come first: each round ends by storing "0", so a later round
    // could no longer see the value missing.
    for (const Case c : {Case{nullptr, 1}, Case{"0", 1}, Case{"2", 2}, Case{"4", 4}, Case{"6", 6},
                         Case{"9", 1}, Case{"-1", 1}, Case{"5", 5}, Case{"7", 7}}) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "missing");
        // Drops the mode held from the previous round, so that GetInsertMode has to look at the
        // text stored for this one.
        ResetInsertModeForTests();
        if (c.stored != nullptr)
            AppServices().WriteIniText("Project", "InsertMode", c.stored, nullptr);
        EXPECT_EQ(GetInsertMode(), c.mode);
        // The value is read, never written back.
        EXPECT_EQ(AppServices().GetIniText("Project", "InsertMode", "<none>"),
                  c.stored != nullptr ? c.stored : "<none>");
        AppServices().WriteIniText("Project", "InsertMode", "0", nullptr);
    }
}

// Choosing the mode that is already current counts as a failure and must not swap the object,
// since others may hold a pointer to it.
TEST_F(AddFileTest, SettingTheCurrentModeFailsAndKeepsTheObject) {
    IAddFileToArrangement* before = GetCurrentInsertMode();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(SetInsertMode(1), E_FAIL);
    // Each GetCurrentInsertMode hands out a reference of its own, so both pointers are released
    // although they name the same object.
    IAddFileToArrangement* same = GetCurrentInsertMode();
    EXPECT_EQ(same, before);
    same->Release();
    before->Release();

    // 0 and 8 lie just outside the valid modes 1 to 7. A refused number leaves the current mode at
    // 1.
    EXPECT_EQ(SetInsertMode(0), E_FAIL);
    EXPECT_EQ(SetInsertMode(8), E_FAIL);
    EXPECT_EQ(GetInsertMode(), 1);
    EXPECT_EQ(SetInsertMode(3), S_OK);
    EXPECT_EQ(GetInsertMode(), 3);
    EXPECT_EQ(SetInsertMode(6), S_OK);
    EXPECT_EQ(GetInsertMode(), 6);
    // After the exit release there is no insert mode any more.
    ReleaseCurrentInsertMode();
    // 0 stands for no mode. The settings are not read again at this point, or the answer would be
    // 1 for the missing value.
    EXPECT_EQ(GetInsertMode(), 0);
}

TEST_F(AddFileTest, ModesAndClassIdentifiersMapBothWays) {
    // A round trip through both mappings: a mode whose identifier were mixed up with another one
    // would come back as a different number.
    for (int32_t mode = 1; mode <= 7; ++mode) {
        CLSID classId{};
        ASSERT_EQ(CAddFileToArrangement::ModeToClassID(&classId, mode), S_OK);
        int32_t back = 0;
        EXPECT_EQ(CAddFileToArrangement::ClassIDtoMode(&back, classId), S_OK);
        EXPECT_EQ(back, mode);
    }
    CLSID classId{};
    EXPECT_EQ(CAddFileToArrangement::ModeToClassID(&classId, 0), E_FAIL);
    EXPECT_EQ(CAddFileToArrangement::ModeToClassID(&classId, 8), E_FAIL);
    // The round trip cannot notice an identifier that is wrong in both directions alike, so one of
    // them is also compared as text.
    EXPECT_EQ(plat::GuidToString(CLSID_AddFileOverwrite), "{45050617-15B1-4655-83D5-28360EF73ECC}");
    // The plain insert answers mode 2, but no mode maps to its identifier.
    int32_t mode = 0;
    EXPECT_EQ(CAddFileToArrangement::ClassIDtoMode(&mode, CLSID_InsertFileIntoArrangement), E_FAIL);
    // The factory knows this identifier although the mode mapping does not, so a caller can create
    // the plain insert only by class identifier, not by way of a mode number.
    IAddFileToArrangement* insert = Make(CLSID_InsertFileIntoArrangement);
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->GetMode(), 2);
    insert->Release();
}

TEST_F(AddFileTest, FactoryHandsOutOneCountedReference) {
    EXPECT_EQ(CreateAddFileToArrangement(CLSID_AddFileAppend, nullptr), E_POINTER);
    IAddFileToArrangement* object = nullptr;
    // An interface identifier is a well-formed GUID but names no class the factory can make. The
    // out pointer has to be null after the failure.
    EXPECT_EQ(CreateAddFileToArrangement(IID_IAddFileToArrangement, &object), E_INVALIDARG);
    EXPECT_EQ(object, nullptr);

    // Compared as a difference, because other counted objects may already be alive when the test
    // starts.
    const LONG live = CBaseObject::ObjectsActive();
    for (const CLSID* id : {&CLSID_AddFileAppend, &CLSID_AddFileInsert, &CLSID_AddFileInsertTrack,
                            &CLSID_AddFileInsertRange, &CLSID_AddFileReplace,
                            &CLSID_AddFileOverwrite, &CLSID_AddFileTemplate}) {
        // References traced for one object: Make gives 1, the two successful QueryInterface calls
        // raise it to 3, the release through IUnknown leaves 2, the next release 1, and the last
        // one 0, where the live count falls back.
        IAddFileToArrangement* made = Make(*id);
        ASSERT_NE(made, nullptr);
        int32_t mode = 0;
        ASSERT_EQ(CAddFileToArrangement::ClassIDtoMode(&mode, *id), S_OK);
        EXPECT_EQ(made->GetMode(), mode);
        void* again = nullptr;
        ASSERT_EQ(made->QueryInterface(IID_IAddFileToArrangement, &again), S_OK);
        EXPECT_EQ(again, made);
        void* unknown = nullptr;
        ASSERT_EQ(made->QueryInterface(IID_IUnknown, &unknown), S_OK);
        // Starts as a non-null pointer so that the test can tell a cleared result from one that
        // was never written.
        void* other = reinterpret_cast<void*>(1);
        EXPECT_EQ(made->QueryInterface(CLSID_AddFileAppend, &other), E_NOINTERFACE);
        EXPECT_EQ(other, nullptr);
        static_cast<IUnknown*>(unknown)->Release();
        made->Release();
        EXPECT_EQ(CBaseObject::ObjectsActive(), live + 1);
        made->Release();  // the factory's reference: the object goes
        EXPECT_EQ(CBaseObject::ObjectsActive(), live);
    }
}

TEST_F(AddFileTest, AppendPutsTheFileBehindTheTrackContent) {
    ASSERT_NE(Place("Base.wav", 1, 0, 100000), nullptr);
    IAddFileToArrangement* append = Make(CLSID_AddFileAppend);
    const int32_t undo = movie_->pi_UndoCount;
    const int32_t changes = GetChangeCount(movie_);

    // INT_MAX as position asks for the place behind the content of track 1. Base.wav ends at
    // 100000, so 5000 frames go to 100000..105000. With flags 0 the add also records its own undo
    // step.
    EXPECT_EQ(append->Add(File(Wav("Next.wav", WavSpec{.frames = 5000})), movie_, INT_MAX, 1, 0),
              S_OK);
    append->Release();

    EXPECT_EQ(Spans(movie_, 1),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 100000}, {100000, 105000}}));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    EXPECT_GT(GetChangeCount(movie_), changes);
    // The clip is gone again; the media stays for the pasted object.
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, 1);
    // Two media remain, those of Base.wav and Next.wav, while the count in the line before stays
    // at the one arrangement.
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 2);
    EXPECT_EQ(Objects(movie_, 1)[1]->ple_Volume, 32845);  // -6 dB, taken over from the clip
}

TEST_F(AddFileTest, AppendAtAnOccupiedPlaceMovesTheBlockDown) {
    ASSERT_NE(Place("Base.wav", 1, 0, 100000), nullptr);
    IAddFileToArrangement* append = Make(CLSID_AddFileAppend);
    // Position 50000 lies inside Base.wav, which covers 0..100000 on track 1. The time is kept and
    // the track gives way: the new object lands on track 2 at 50000, and Base.wav is neither split
    // nor moved.
    EXPECT_EQ(append->Add(File(Wav("Over.wav")), movie_, 50000, 1, kAddNoUndo | kAddNoRedraw),
              S_OK);
    append->Release();
    EXPECT_EQ(Spans(movie_, 1).size(), 1u);
    EXPECT_EQ(Spans(movie_, 2), (std::vector<std::pair<int32_t, int32_t>>{{50000, 54410}}));
}

// The result of a list depends on how many files failed: some gives S_FALSE, all gives E_FAIL,
// none gives S_OK. Where nothing could be added, no undo step is recorded.
TEST_F(AddFileTest, AppendingAListCountsItsFailures) {
    IAddFileToArrangement* append = Make(CLSID_AddFileAppend);
    const std::string good = Wav("Good.wav");
    const std::string missing = TempPath("missing.wav");
    const int32_t undo = movie_->pi_UndoCount;

    const std::vector<std::string> mixed{good, missing};
    EXPECT_EQ(append->Add(std::span<const std::string>(mixed), 0), S_FALSE);
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);

    const std::vector<std::string> bad{missing, missing};
    EXPECT_EQ(append->Add(std::span<const std::string>(bad), 0), E_FAIL);
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);

    const std::vector<std::string> none;
    // An empty list has no failures, so it counts as success and even records an undo step. The
    // plain insert answers S_FALSE to the same list.
    EXPECT_EQ(append->Add(std::span<const std::string>(none), 0), S_OK);
    EXPECT_EQ(movie_->pi_UndoCount, undo + 2);

    // Lists are appended to the current project only; the overload with an explicit place is
    // refused. The one object counted afterwards is Good.wav from the first call.
    EXPECT_EQ(append->Add(std::span<const std::string>(mixed), movie_, 0, 0, 0), E_NOTIMPL);
    EXPECT_EQ(ObjectCount(movie_), 1);
    append->Release();
}

// Three ways to have no target: a null project, no current project, and a null target for a list
// of projects. The last is reported as a bad argument, the others as plain failures.
TEST_F(AddFileTest, AppendWithoutAProjectFails) {
    IAddFileToArrangement* append = Make(CLSID_AddFileAppend);
    EXPECT_EQ(append->Add(File(Wav("Lost.wav")), nullptr, INT_MAX, 0, 0), E_FAIL);
    host_.current = nullptr;
    EXPECT_EQ(append->Add(File(Wav("Lost.wav")), 0), E_FAIL);
    const std::vector<ProjektInfo*> projects{movie_};
    EXPECT_EQ(append->Add(std::span<ProjektInfo* const>(projects), nullptr, 0, 0, 0), E_INVALIDARG);
    append->Release();
    // No medium of Lost.wav may stay loaded after the failures; the only project left is the
    // arrangement itself.
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 0);
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, 1);
}

TEST_F(AddFileTest, PlainInsertSplitsAndPushesTheRestBehindTheNewObject) {
    ASSERT_NE(Place("Long.wav", 2, 0, 20000), nullptr);
    IAddFileToArrangement* insert = Make(CLSID_InsertFileIntoArrangement);
    const int32_t undo = movie_->pi_UndoCount;

    // Long.wav covers 0..20000 and is cut at 10000. The 3000 new frames take 10000..13000, and the
    // right half keeps its length of 10000 but moves by 3000 to 13000..23000.
    EXPECT_EQ(insert->Add(File(Wav("Short.wav", WavSpec{.frames = 3000})), movie_, 10000, 2, 0),
              S_OK);

    EXPECT_EQ(Spans(movie_, 2), (std::vector<std::pair<int32_t, int32_t>>{
                                    {0, 10000}, {10000, 13000}, {13000, 23000}}));
    // The single-file insert leaves undo, length and redraw to its caller.
    EXPECT_EQ(movie_->pi_UndoCount, undo);
    insert->Release();
}

TEST_F(AddFileTest, PlainInsertOfAPartOfAFileIsRefusedBeforeAnythingIsSplit) {
    ASSERT_NE(Place("Long.wav", 2, 0, 20000), nullptr);
    IAddFileToArrangement* insert = Make(CLSID_InsertFileIntoArrangement);
    // A snapshot of the project, compared after the refusals. The spans alone would miss a change
    // that leaves the positions as they were.
    const auto before = Observe(movie_);
    EXPECT_EQ(insert->Add(File(Wav("Part.wav"), 100, -1), movie_, 10000, 2, 0), E_NOTIMPL);
    // An end of 0 is a given value, not the -1 for an open end, so this is a part of a file as
    // well.
    EXPECT_EQ(insert->Add(File(Wav("Part.wav"), -1, 0), movie_, 10000, 2, 0), E_NOTIMPL);
    EXPECT_EQ(Spans(movie_, 2), (std::vector<std::pair<int32_t, int32_t>>{{0, 20000}}));
    EXPECT_EQ(Observe(movie_), before);
    const SourceRange range;
    EXPECT_EQ(insert->Add(range, 0), E_NOTIMPL);
    insert->Release();
}

// For the current project the position is the play cursor and the track
// the file's; behind the end of the track's sequence the file is appended to it.
TEST_F(AddFileTest, CurrentProjectInsertUsesThePlayCursorAndTheFilesTrack) {
    IAddFileToArrangement* insert = Make(CLSID_InsertFileIntoArrangement);
    const std::vector<std::string> none;
    EXPECT_EQ(insert->Add(std::span<const std::string>(none), 0), S_FALSE);
    const std::string wav = Wav("Cursor.wav", WavSpec{.frames = 1000});
    // The track is asked for first so that First.wav goes to the same track the insert will
    // choose. On another track the two would not meet and the expected spans would say nothing.
    const int32_t track = TrackIndexForFile(movie_, wav.c_str());
    ASSERT_NE(Place("First.wav", track, 0, 5000), nullptr);
    EXPECT_EQ(insert->Add(File(wav), 0), S_OK);
    // First.wav stays in one piece and the 1000 new frames follow it directly, from 5000 to 6000.
    EXPECT_EQ(Spans(movie_, track),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 5000}, {5000, 6000}}));
    host_.current = nullptr;
    EXPECT_EQ(insert->Add(File(wav), 0), E_FAIL);
    insert->Release();
}

// The start and end samples are positions in the source, while the length on the timeline is their
// difference: 25000 - 10000 = 15000.
TEST_F(AddFileTest, SourceRangeIsAppendedCutToTheRange) {
    const std::string wav = Wav("Source.wav", WavSpec{.frames = 40000});
    ProjektInfo* source = LoadProject(wav.c_str(), 1, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(source, nullptr);
    SourceRange range;
    range.start = 10000;
    range.end = 25000;
    range.project = source;
    IAddFileToArrangement* append = Make(CLSID_AddFileAppend);
    EXPECT_EQ(append->Add(range, 0), S_OK);
    SourceRange none;
    // A range without a project has nothing to take from and is refused. The object count of 1
    // below shows that it added nothing.
    EXPECT_EQ(append->Add(none, 0), E_INVALIDARG);
    append->Release();

    ASSERT_EQ(ObjectCount(movie_), 1);
    const int32_t track = TrackIndexForFile(movie_, wav.c_str());
    const std::vector<PlayListEntry*> objects = Objects(movie_, track);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->ple_StartSample, 10000);
    EXPECT_EQ(objects[0]->ple_EndSample, 25000);
    EXPECT_EQ(objects[0]->ple_EndZeit - objects[0]->ple_StartZeit, 15000);
}

// A range with a second source (the sound of the first): the sound starts
// with the same moment as the picture, ends with it, and is grouped with it.
TEST_F(AddFileTest, SourceRangeWithItsSoundKeepsBothInStep) {
    const std::string picture = Wav("Scene.wav", WavSpec{.frames = 40000});
    // Both sources are wave files of equal length, since the test needs only two projects that can
    // be told apart, not a real picture.
    const std::string sound = Wav("SceneSound.wav", WavSpec{.channels = 1, .frames = 40000});
    SourceRange range;
    range.start = 10000;
    range.end = 25000;
    range.project = LoadProject(picture.c_str(), 1, nullptr, 0, 0, -1, 120.0f, nullptr);
    range.second = LoadProject(sound.c_str(), 1, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(range.project, nullptr);
    ASSERT_NE(range.second, nullptr);
    IAddFileToArrangement* append = Make(CLSID_AddFileAppend);
    EXPECT_EQ(append->Add(range, 0), S_OK);
    append->Release();

    PlayListEntry* first = nullptr;
    PlayListEntry* second = nullptr;
    // The test prescribes no tracks for the two objects, so it searches them all and recognises
    // each object by its source project.
    for (int32_t t = 0; t < kTrackCount; ++t) {
        for (PlayListEntry* o : Objects(movie_, t)) {
            if (o->ple_Projekt == range.project) first = o;
            if (o->ple_Projekt == range.second) second = o;
        }
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->ple_StartSample, 10000);
    EXPECT_EQ(second->ple_StartSample, 10000);
    EXPECT_EQ(second->ple_StartZeit, first->ple_StartZeit);
    EXPECT_EQ(second->ple_EndZeit, first->ple_EndZeit);
    // Without this check two ungrouped objects would pass the comparison below, as both would have
    // the number 0.
    EXPECT_NE(first->ple_GroupNumber, 0);
    EXPECT_EQ(second->ple_GroupNumber, first->ple_GroupNumber);
}

TEST_F(AddFileTest, ProjectsAreAppendedAsOneBlock) {
    ProjektInfo* other = MakeMovie("Other.VIP", 2);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(Place(other, "One.wav", 0, 0, 2000), nullptr);
    // The last two numbers are position and length, so Two.wav covers 1000..4000 and starts 1000
    // after One.wav.
    ASSERT_NE(Place(other, "Two.wav", 1, 1000, 3000), nullptr);
    other->pi_RangeInfo.ri_Left = 0;
    other->pi_RangeInfo.ri_Right = 0;  // no range: the whole project
    ASSERT_NE(Place("Base.wav", 0, 0, 10000), nullptr);

    IAddFileToArrangement* append = Make(CLSID_AddFileAppend);
    const std::vector<ProjektInfo*> projects{other};
    EXPECT_EQ(append->Add(std::span<ProjektInfo* const>(projects), movie_, INT_MAX, 0, 0), S_OK);
    const std::vector<ProjektInfo*> empty;
    EXPECT_EQ(append->Add(std::span<ProjektInfo* const>(empty), movie_, INT_MAX, 0, 0),
              E_INVALIDARG);
    append->Release();

    // Behind the content of the two tracks the block spans, keeping its shape.
    EXPECT_EQ(Spans(movie_, 0),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 10000}, {13000, 15000}}));
    // One.wav moved from 0 to 13000 and Two.wav from 1000 to 14000. Both shifted by the same
    // 13000, so the offset of 1000 between the tracks survives.
    EXPECT_EQ(Spans(movie_, 1), (std::vector<std::pair<int32_t, int32_t>>{{14000, 17000}}));
    // The source keeps its objects.
    EXPECT_EQ(ObjectCount(other), 2);
}

// The flags switch off the undo step, but the change count rises in either case, since the project
// was changed whether or not it can be undone.
TEST_F(AddFileTest, FinishAddHonoursItsFlags) {
    const int32_t undo = movie_->pi_UndoCount;
    const int32_t changes = GetChangeCount(movie_);
    FinishAdd(movie_, kAddNoUndo | kAddNoRedraw | kAddNoLengthUpdate);
    EXPECT_EQ(movie_->pi_UndoCount, undo);
    EXPECT_GT(GetChangeCount(movie_), changes);
    FinishAdd(movie_, 0);
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    // A null project is allowed; the call just has to return.
    FinishAdd(nullptr, 0);
}

// Slots count from 0 along the track. A covers 0..1000 and B 5000..7000, so slot 1 becomes 5000,
// the start of B, and a slot past the end becomes the end of the content.
TEST_F(AddFileTest, StoryboardPositionsAreSlotNumbers) {
    ASSERT_NE(Place("A.wav", 0, 0, 1000), nullptr);
    ASSERT_NE(Place("B.wav", 0, 5000, 2000), nullptr);
    int32_t position = 1;
    ResolveStoryboardPosition(movie_, &position, 0, kAddStoryboard);
    EXPECT_EQ(position, 5000);
    position = 7;
    ResolveStoryboardPosition(movie_, &position, 0, kAddStoryboard);
    EXPECT_EQ(position, 7000);  // behind the last object: the track's content end
    Objects(movie_, 0)[1]->ple_Flags |= PLE_DISABLED;
    position = 7;
    ResolveStoryboardPosition(movie_, &position, 0, kAddStoryboard);
    EXPECT_EQ(position, 1000);  // a disabled last object does not count
    position = 3;
    // Track 9 has no objects here, so any slot number on it becomes position 0.
    ResolveStoryboardPosition(movie_, &position, 9, kAddStoryboard);
    EXPECT_EQ(position, 0);
    position = 3;
    // Without the storyboard flag the position is already a time and must come back unchanged.
    ResolveStoryboardPosition(movie_, &position, 0, 0);
    EXPECT_EQ(position, 3);
}

}  // namespace
