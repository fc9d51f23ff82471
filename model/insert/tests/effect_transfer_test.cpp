// Effect transfer: copying and pasting video effect sets between objects,
// applying the current object's set to all or the following objects, and
// effect files dropped onto several selected objects.

#include "model/effects/effect_transfer.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/events/program_listener.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/plugin_curve_map.h"
#include "model/arrangement/sample_base.h"
#include "model/editing/tests/ripple_test_support.h"
#include "model/effects/effect_transfer_services.h"
#include "model/effects/effect_transfer_set.h"
#include "model/insert/insert_commands_menu.h"
#include "model/insert/insert_mode.h"
#include "model/insert/open_file_by_type.h"
#include "model/media/media_loader_services.h"
#include "model/media/tests/file_kinds_test_support.h"
#include "model/projects/tests/app_main_frame_test_support.h"

namespace {

using file_kinds_test::Chunk;
using file_kinds_test::Riff;
// A file of the program's own "KTRV" form with one chunk.
std::string Ktrv(const char* chunk) { return Riff("KTRV", Chunk(chunk, std::string(16, '\1'))); }

// The effect subsystems' own parts: a counted heap record per set, so that
// ASan sees every copy freed exactly once.
class FakeEffectServices : public IEffectTransferServices {
public:
    // The record carries the object's chapter id, which Mark sets to the mark. A set read from an
    // object marked 7 therefore arrives in applied as 7.
    void* ReadEffectExtras(const PlayListEntry* ple) override {
        ++reads;
        return new int(ple->ple_ChapterId);
    }
    // Each copy gets its own allocation, since each set frees its record by itself. Sharing the
    // pointer would free it twice.
    void* CopyEffectExtras(const void* extras) override {
        ++copies;
        return new int(*static_cast<const int*>(extras));
    }
    void FreeEffectExtras(void* extras) override {
        ++frees;
        delete static_cast<int*>(extras);
    }
    // Notes the value per target instead of changing the object, so a test can tell which objects
    // were served and with whose record.
    void ApplyEffectExtras(const void* extras, PlayListEntry* ple) override {
        applied[ple] = *static_cast<const int*>(extras);
    }
    void RedrawVideoPreview(ProjektInfo*) override { ++previewRedraws; }
    void RefreshExplorerUsedMarks() override { ++explorerRefreshes; }

    int reads = 0;
    int copies = 0;
    int frees = 0;
    std::map<PlayListEntry*, int> applied;
    int previewRedraws = 0;
    int explorerRefreshes = 0;
};

// Reports success without reading the file and only notes the target. The tests thus see which
// objects were chosen and in what order, while the marks stay as they were.
class EffectLoader : public IMediaLoaderServices {
public:
    bool LoadObjectEffectsFromFile(const char*, HMMIO, PlayListEntry* ple) override {
        targets.push_back(ple);
        return true;
    }
    std::vector<PlayListEntry*> targets;
};

// Keeps the two notifications apart: a paste sends event 56 for each object it alters, but the
// changed event once for the whole command.
struct EventRecorder : IObjectListener {
    void OnObjectChanged(ProjektInfo*, PlayListEntry* ple) override { changed.push_back(ple); }
    void OnObjectEvent56(ProjektInfo*, PlayListEntry* ple) override { pasted.push_back(ple); }
    std::vector<PlayListEntry*> changed;
    std::vector<PlayListEntry*> pasted;
};

// Adds fakes for the application, the effect parts and the loader to the ripple fixture's movie.
// Every test also checks, on teardown, that each effect record handed out was freed.
class EffectTransferTest : public ripple_test::RippleFixture {
protected:
    void SetUp() override {
        // The base comes first: the lines below use the root record, the movie and the host.
        RippleFixture::SetUp();
        SetAppServices(&app_);
        SetEffectTransferServices(&services_);
        SetMediaLoaderServices(&loader_);
        ASSERT_TRUE(GetSampleBase()->sb_ListenerAccu->AddObjectListener(&events_));
        movie_->pi_View = &view_;  // shown
        host_.current = movie_;
    }
    void TearDown() override {
        movie_->pi_View = nullptr;
        // The clipboard must be emptied while services_ is still installed, because its record is
        // freed through that fake. After the services are cleared, the free would no longer be
        // counted.
        ClearVideoEffectClipboard();
        SetMediaLoaderServices(nullptr);
        SetEffectTransferServices(nullptr);
        SetAppServices(nullptr);
        RippleFixture::TearDown();
        // Checked after the base teardown, when no set may be left: each record from a read or a
        // copy needs exactly one free. A surplus on either side is a leak or a double free.
        EXPECT_EQ(services_.frees, services_.reads + services_.copies);
    }

    // An object of the material whose effects are marked by `mark`.
    PlayListEntry* Add(int32_t track, int32_t start, int32_t end, uint32_t material, int32_t mark,
                       bool selected = false) {
        // The qualified call is needed because this Add hides the inherited one. A null result is
        // passed on, and the object is marked before it is selected.
        PlayListEntry* ple = QueryFixture::Add(track, start, end, material);
        if (ple == nullptr) return nullptr;
        Mark(ple, mark);
        return selected ? Select(ple) : ple;
    }
    // Spreads one number over the fields that a set carries, so that a partial copy shows. Mark 7
    // gives effect value 7, width 14, geometry flags 7 & 3 = 3, start offset 7 and chapter id 7.
    // Mark 0 leaves no effect flag active.
    static void Mark(PlayListEntry* ple, int32_t mark) {
        ple->ple_FXValues[3] = mark;
        ple->ple_FXValues[kFxIdWidth] = mark * 2;
        ple->ple_ActiveFXFlags = mark != 0 ? CEffFlags::FromFlagNumber(3) : CEffFlags();
        ple->ple_GeometryFlags = static_cast<uint32_t>(mark) & 3;
        ple->ple_StartOffset = mark;
        SetObjectChapterId(ple, mark);
    }
    // One of the values written by Mark stands for the whole set; tests that need more check the
    // other fields themselves.
    static int32_t MarkOf(const PlayListEntry* ple) { return ple->ple_FXValues[3]; }
    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = TempPath(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // What an effect command that does nothing must leave as it was.
    struct State {
        int32_t undo;
        int32_t changes;
        ripple_test::Snapshot objects;
        std::vector<int32_t> marks;
        // The defaulted comparison goes through all four members, so one EXPECT_EQ covers the undo
        // count, the change count, the object snapshot and the marks.
        bool operator==(const State&) const = default;
    };
    State Observe() {
        // The marks start empty and are gathered below track by track in list order. They are kept
        // separately so that a changed effect value shows up in the comparison.
        State s{movie_->pi_UndoCount, GetChangeCount(movie_), Take(~0u), {}};
        for (int32_t n = 0; n < kTrackCount; ++n) {
            for (auto* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList);
                 o != nullptr; o = ListNextAs(o))
                s.marks.push_back(MarkOf(o));
        }
        return s;
    }

    app_test::AppWithMainFrame app_;
    FakeEffectServices services_;
    EffectLoader loader_;
    EventRecorder events_;
    // Only its address is used: a non-null pi_View makes the movie count as shown. TearDown resets
    // the pointer before the base fixture cleans up.
    int view_ = 0;
};

TEST_F(EffectTransferTest, CopyTakesOnlyVideoOrPictureObjects) {
    PlayListEntry* audio = Add(2, 0, 1000, SI_FLAG_RAM, 5);
    PlayListEntry* title = Add(0, 0, 1000, SI_FLAG_TITLE, 6);
    PlayListEntry* video = Add(1, 0, 1000, SI_FLAG_VIDEO, 7);
    EXPECT_FALSE(CopyVideoEffects(nullptr));
    EXPECT_FALSE(CopyVideoEffects(audio));
    EXPECT_FALSE(CopyVideoEffects(title));
    // The refused calls must not leave a half-made set behind, so the clipboard is still null
    // after all three.
    EXPECT_EQ(GetCopiedVideoEffects(), nullptr);
    EXPECT_TRUE(CopyVideoEffects(video));
    ASSERT_NE(GetCopiedVideoEffects(), nullptr);
    // A second copy replaces the first (its outside parts freed).
    PlayListEntry* picture = Add(1, 2000, 3000, SI_FLAG_PICTURE, 8);
    EXPECT_TRUE(CopyVideoEffects(picture));
    // Exactly one free, that of the replaced set's record. Neither the refused calls nor the new
    // copy may free anything else.
    EXPECT_EQ(services_.frees, 1);
    EXPECT_EQ(GetCopiedVideoEffects()->m_StartOffset, 8);
}

TEST_F(EffectTransferTest, PasteWithEmptyClipboardChangesNothing) {
    // The target is selected and visual, so the empty clipboard is the only thing left that can
    // make the paste fail.
    PlayListEntry* video = Add(1, 0, 1000, SI_FLAG_VIDEO, 7, true);
    const State before = Observe();
    EXPECT_FALSE(PasteVideoEffects(movie_));
    EXPECT_EQ(Observe(), before);
    EXPECT_EQ(MarkOf(video), 7);
    EXPECT_TRUE(events_.changed.empty());
    EXPECT_FALSE(GetVideoEffectCommandState(kCmdInsertVideoEffects, movie_).enabled);
}

TEST_F(EffectTransferTest, PasteGivesEverySelectedVisualObjectACopy) {
    PlayListEntry* source = Add(1, 0, 1000, SI_FLAG_VIDEO, 7);
    PlayListEntry* selectedVideo = Add(1, 2000, 3000, SI_FLAG_VIDEO, 1, true);
    PlayListEntry* selectedPicture = Add(3, 0, 1000, SI_FLAG_PICTURE, 2, true);
    PlayListEntry* selectedAudio = Add(2, 0, 1000, SI_FLAG_RAM, 3, true);
    PlayListEntry* otherVideo = Add(0, 0, 1000, SI_FLAG_VIDEO, 4);
    ASSERT_TRUE(CopyVideoEffects(source));
    // The source may go: the clipboard keeps its own copy.
    ASSERT_NE(GetTrack(movie_, 1), nullptr);
    // Deleting the source before the paste proves that the clipboard holds no pointer to it. The
    // undo and change counts are read after this, so that the deletion does not distort them.
    DeleteTrackObject(GetTrack(movie_, 1), source);
    const int32_t undo = movie_->pi_UndoCount;
    const int32_t changes = GetChangeCount(movie_);

    EXPECT_TRUE(GetVideoEffectCommandState(kCmdInsertVideoEffects, movie_).enabled);
    EXPECT_TRUE(RunVideoEffectCommand(kCmdInsertVideoEffects, movie_));
    // The numbers follow from Mark(7): width 2 * 7 = 14 and geometry 7 & 3 = 3. The chapter id
    // does not pass through the object here but through the services, hence the look into applied.
    for (PlayListEntry* o : {selectedVideo, selectedPicture}) {
        EXPECT_EQ(MarkOf(o), 7);
        EXPECT_EQ(o->ple_FXValues[kFxIdWidth], 14);
        EXPECT_EQ(o->ple_StartOffset, 7);
        EXPECT_EQ(o->ple_GeometryFlags, 3u);
        EXPECT_EQ(services_.applied[o], 7);
    }
    // Selected but audio, so it keeps 3; the next object is video but not selected, so it keeps 4.
    // A target must meet both conditions.
    EXPECT_EQ(MarkOf(selectedAudio), 3);
    EXPECT_EQ(MarkOf(otherVideo), 4);
    EXPECT_EQ(events_.pasted, (std::vector<PlayListEntry*>{selectedVideo, selectedPicture}));
    EXPECT_EQ(events_.changed.size(), 1u);
    // Two objects were changed, yet the user gets a single undo step and a single changed event
    // for the command.
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    EXPECT_GT(GetChangeCount(movie_), changes);
    EXPECT_EQ(services_.previewRedraws, 1);
    // The clipboard stays for the next paste.
    EXPECT_NE(GetCopiedVideoEffects(), nullptr);
}

TEST_F(EffectTransferTest, UnsetOffsetsLeaveTheTargetsOwn) {
    PlayListEntry* source = Add(1, 0, 1000, SI_FLAG_VIDEO, 7);
    PlayListEntry* target = Add(1, 2000, 3000, SI_FLAG_VIDEO, 1);
    // Differs from anything the source holds, so an overwritten end offset would show.
    target->ple_EndOffset = 44;
    CVideoEffects set;
    set.ReadFromObject(source, 0);
    // In a set, -1 stands for an offset that is not given. The paste then skips that field, so the
    // target keeps 1 and 44 while the effect values still change to 7.
    set.m_StartOffset = -1;
    set.m_EndOffset = -1;
    set.AddToPLEVideoEffects(target);
    EXPECT_EQ(MarkOf(target), 7);
    EXPECT_EQ(target->ple_StartOffset, 1);
    EXPECT_EQ(target->ple_EndOffset, 44);
    // An empty set changes nothing.
    CVideoEffects empty;
    empty.AddToPLEVideoEffects(target);
    EXPECT_EQ(MarkOf(target), 7);
}

// The plug-in parameter curves (109) are switched per key pair: the switch
// of one pair is not another's, and a copied set carries the pairs' switches.
TEST_F(EffectTransferTest, PluginCurveSwitchesAreKeptPerPairAndGoWithTheSet) {
    PlayListEntry* source = Add(1, 0, 1000, SI_FLAG_VIDEO, 7);
    PlayListEntry* target = Add(1, 2000, 3000, SI_FLAG_VIDEO, 1);
    // Both pairs share the first key and differ only in the second, so a switch stored per first
    // key alone would mix them up.
    const uint8_t plugin[16] = {0x42}, gain[16] = {1}, hue[16] = {2};
    ORFXInsertPoint(source, kFxIdGeneralVfxPlugin, 0, 100);  // a curve without keys
    ASSERT_NE(ORFXFindOrCreateCurve(source, kFxIdGeneralVfxPlugin, plugin, gain), nullptr);
    ASSERT_NE(ORFXFindOrCreateCurve(source, kFxIdGeneralVfxPlugin, plugin, hue), nullptr);
    ORFXSetActive(source, kFxIdGeneralVfxPlugin, true, plugin, gain);
    ORFXSetActive(source, kFxIdGeneralVfxPlugin, false, plugin, hue);
    EXPECT_TRUE(ORFXIsActive(source, kFxIdGeneralVfxPlugin, plugin, gain));
    EXPECT_FALSE(ORFXIsActive(source, kFxIdGeneralVfxPlugin, plugin, hue));
    // The call without keys asks for the keyless curve, whose switch is separate: it is off
    // although one pair is on.
    EXPECT_FALSE(ORFXIsActive(source, kFxIdGeneralVfxPlugin));
    EXPECT_TRUE(ORFXSelectCurve(source, kFxIdGeneralVfxPlugin, plugin, hue));  // selecting switches that pair on
    EXPECT_TRUE(ORFXIsActive(source, kFxIdGeneralVfxPlugin, plugin, hue));
    // Selecting has just switched this pair on, so it is switched off again. The set must carry
    // one pair on and one off for the checks at the end.
    ORFXSetActive(source, kFxIdGeneralVfxPlugin, false, plugin, hue);

    ORFXSetActive(target, kFxIdGeneralVfxPlugin, true, plugin, hue);  // the target's own goes
    CVideoEffects read;
    read.ReadFromObject(source, 0);
    // The applied set is a copy of the one that was read, so the switches have to survive the copy
    // constructor too. Both sets free their own record at the end of the test.
    const CVideoEffects set(read);
    set.AddToPLEVideoEffects(target);
    EXPECT_TRUE(ORFXIsActive(target, kFxIdGeneralVfxPlugin, plugin, gain));
    EXPECT_FALSE(ORFXIsActive(target, kFxIdGeneralVfxPlugin, plugin, hue));
    EXPECT_NE(ORFXFindCurve(target, kFxIdGeneralVfxPlugin, plugin, gain), nullptr);
}

TEST_F(EffectTransferTest, ApplyToAllAndToFollowingNeedAVisualCurrentObject) {
    // The selected audio object is the current one here, and it cannot be a source. Both commands
    // must refuse although visual objects exist.
    PlayListEntry* audio = Select(Add(2, 0, 1000, SI_FLAG_RAM, 3));
    PlayListEntry* before = Add(1, 0, 1000, SI_FLAG_VIDEO, 1);
    PlayListEntry* after = Add(1, 4000, 5000, SI_FLAG_PICTURE, 2);
    PlayListEntry* title = Add(0, 0, 1000, SI_FLAG_TITLE, 4);
    const State unchanged = Observe();
    EXPECT_FALSE(ApplyVideoEffectsToAll(movie_));
    EXPECT_FALSE(ApplyVideoEffectsToFollowing(movie_));
    EXPECT_FALSE(GetVideoEffectCommandState(kCmdApplyVideoEffectsToAll, movie_).enabled);
    EXPECT_EQ(Observe(), unchanged);
    EXPECT_EQ(MarkOf(before), 1);

    // The audio object is deselected first, so that the new video object becomes the current one.
    audio->ple_Flags &= ~PLE_SELECTED;
    PlayListEntry* current = Select(Add(1, 2000, 3000, SI_FLAG_VIDEO, 9));
    const int32_t undo = movie_->pi_UndoCount;
    // The current object starts at 2000: the picture at 4000 on the same track receives the set,
    // the video at 0 does not.
    EXPECT_TRUE(ApplyVideoEffectsToFollowing(movie_));
    EXPECT_EQ(MarkOf(after), 9);
    EXPECT_EQ(MarkOf(before), 1);
    EXPECT_EQ(MarkOf(title), 4);
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);

    EXPECT_TRUE(GetVideoEffectCommandState(kCmdApplyVideoEffectsToAll, movie_).enabled);
    EXPECT_TRUE(ApplyVideoEffectsToAll(movie_));
    // The title is reached as a target, although CopyVideoEffects refuses one as a source. The
    // audio object stays at 3.
    for (PlayListEntry* o : {before, after, title, current}) EXPECT_EQ(MarkOf(o), 9);
    EXPECT_EQ(MarkOf(audio), 3);
    // Each of the two commands adds one undo step, however many objects it changed.
    EXPECT_EQ(movie_->pi_UndoCount, undo + 2);
}

TEST_F(EffectTransferTest, EffectFileIsLoadedOntoEveryFittingSelectedObject) {
    const std::string ifx = File("Look.IFX", Ktrv("SIFX"));
    PlayListEntry* a = Add(1, 0, 4000, SI_FLAG_VIDEO, 1, true);
    PlayListEntry* b = Add(1, 4000, 8000, SI_FLAG_PICTURE, 2, true);
    PlayListEntry* c = Add(2, 10000, 14000, SI_FLAG_VIDEO, 3, true);
    PlayListEntry* background = Add(3, 0, 4000, SI_FLAG_PICTURE, 4, true);
    // This object and the linked copy below are selected and visual but must be left out: one for
    // its background flag, the other for its linked copy flag with a group number.
    background->ple_Flags4 |= PLE4_BACKGROUND;
    PlayListEntry* linkedCopy = Add(3, 20000, 24000, SI_FLAG_VIDEO, 5, true);
    linkedCopy->ple_Flags2 |= PLE2_LINKED_COPY;
    linkedCopy->ple_GroupNumber = 3;
    Add(0, 0, 4000, SI_FLAG_VIDEO, 6);  // not selected

    EXPECT_TRUE(ApplyEffectFileToSelection(ifx.c_str(), false));
    // The three fitting objects lie on two tracks, and each is loaded once. With false as the
    // second argument no question is asked, and the refresh and the changed event come once, not
    // per object.
    EXPECT_EQ(loader_.targets, (std::vector<PlayListEntry*>{a, b, c}));
    EXPECT_EQ(services_.explorerRefreshes, 1);
    EXPECT_EQ(events_.changed.size(), 1u);
    EXPECT_TRUE(requesters_.Shown().empty());
}

TEST_F(EffectTransferTest, EffectFilesThatDoNotApplyLeaveTheOrdinaryDrop) {
    const std::string ifx = File("Look.ifx", Ktrv("SIFX"));
    // The content is that of a valid effect file, so only the ending can be the reason for the
    // refusal.
    const std::string wav = File("Look.wav", Ktrv("SIFX"));
    const std::string afx = File("Echo.AFX", Ktrv("SAFX"));
    Add(1, 0, 4000, SI_FLAG_VIDEO, 1, true);
    Add(2, 0, 4000, SI_FLAG_RAM, 2, true);
    const State before = Observe();
    EXPECT_FALSE(ApplyEffectFileToSelection(nullptr, true));
    EXPECT_FALSE(ApplyEffectFileToSelection(TempPath("Missing.IFX").c_str(), true));
    EXPECT_FALSE(ApplyEffectFileToSelection(wav.c_str(), true));
    // One fitting object: the caller drops it as usual.
    EXPECT_FALSE(ApplyEffectFileToSelection(ifx.c_str(), true));
    EXPECT_FALSE(ApplyEffectFileToSelection(afx.c_str(), true));
    // Without a current movie there is no selection to apply to, and the call must return false
    // instead of reading through null.
    host_.current = nullptr;
    EXPECT_FALSE(ApplyEffectFileToSelection(ifx.c_str(), true));
    EXPECT_EQ(Observe(), before);
    EXPECT_TRUE(loader_.targets.empty());
    EXPECT_TRUE(requesters_.Shown().empty());
}

TEST_F(EffectTransferTest, DropOnOneOfSeveralSelectedVideosAsksOnce) {
    const std::string cfx = File("Style.CFX", Ktrv("SIFX"));
    PlayListEntry* a = Add(1, 0, 4000, SI_FLAG_VIDEO, 1, true);
    PlayListEntry* b = Add(2, 0, 4000, SI_FLAG_VIDEO, 2, true);
    // Not selected, and it covers 6000 to 8000 on track 1, so the drop at 7000 below lands on it.
    Add(1, 6000, 8000, SI_FLAG_VIDEO, 3);

    // Without a main window the question answers "Change currently selected object".
    SetAppServices(nullptr);
    EXPECT_FALSE(ApplyEffectFileToSelection(cfx.c_str(), true));
    EXPECT_TRUE(loader_.targets.empty());
    SetAppServices(&app_);

    // The drop point must hold a selected fitting object.
    EXPECT_FALSE(CanApplyEffectFileAt(cfx.c_str(), 7000, 1));
    EXPECT_TRUE(requesters_.Shown().empty());

    // "Change currently selected object": the caller's own drop, nothing else changes.
    const State before = Observe();
    // The second button. The call then returns false, which leaves the drop to the caller, and no
    // object may have been loaded.
    requesters_.Script(RequesterAction::Press(2));
    EXPECT_FALSE(CanApplyEffectFileAt(cfx.c_str(), 2000, 1));
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    const ShownRequester asked = requesters_.Shown()[0];
    EXPECT_NE(asked.text.find("please click \"Change all selected\""), std::string::npos);
    EXPECT_NE(asked.text.find("please select \"Change currently selected object\""),
              std::string::npos);
    EXPECT_EQ(Observe(), before);
    EXPECT_TRUE(loader_.targets.empty());
    EXPECT_EQ(MarkOf(b), 2);

    // "Change all selected", remembered: the next drop does not ask again.
    requesters_.Script(RequesterAction::Press(1, true));
    // Despite its name this call also applies the file: together with the explicit call below it
    // yields the targets a, b, a, b. The drop point at 2000 on track 2 lies on the second video.
    EXPECT_TRUE(CanApplyEffectFileAt(cfx.c_str(), 2000, 2));
    EXPECT_EQ(requesters_.Shown().size(), 2u);
    EXPECT_TRUE(ApplyEffectFileToSelection(cfx.c_str(), true));
    // The list of shown requesters is a running total: one from the first question and one from
    // the second. It stays at 2 because the remembered answer is used.
    EXPECT_EQ(requesters_.Shown().size(), 2u);
    EXPECT_EQ(loader_.targets, (std::vector<PlayListEntry*>{a, b, a, b}));
}

// Opening an effect file in the append mode takes the same way as the drop:
// several fitting selected objects are asked about once and each gets it.
TEST_F(EffectTransferTest, OpeningAnEffectFileAppliesItToTheSelection) {
    const std::string cfx = File("Style.CFX", Ktrv("SIFX"));
    PlayListEntry* a = Add(1, 0, 4000, SI_FLAG_VIDEO, 1, true);
    PlayListEntry* b = Add(2, 0, 4000, SI_FLAG_VIDEO, 2, true);
    ResetInsertModeForTests();
    // Counted beforehand, so the last check can tell that the file was applied to existing objects
    // and not inserted as a new one.
    const int32_t objects = static_cast<int32_t>(Take(~0u).size());
    requesters_.Script(RequesterAction::Press(1));
    OpenFileByType(cfx.c_str(), -1, 0);
    EXPECT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(loader_.targets, (std::vector<PlayListEntry*>{a, b}));
    EXPECT_EQ(static_cast<int32_t>(Take(~0u).size()), objects);  // no object of the file itself
}

// The copied set goes with the root record that it was copied under.
TEST_F(EffectTransferTest, ReleasingTheRootEmptiesTheClipboard) {
    EXPECT_TRUE(CopyVideoEffects(Add(1, 0, 1000, SI_FLAG_VIDEO, 7)));
    ASSERT_EQ(services_.frees, 0);
    // The view and the host's current movie are detached first, because the loops below delete the
    // projects, including the one movie_ points to.
    movie_->pi_View = nullptr;
    host_.current = nullptr;
    SampleBase* root = GetSampleBase();
    while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
    while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
    // Read after the projects are gone, so that the one further free can only come from releasing
    // the root.
    const int freesBefore = services_.frees;
    ReleaseSampleBase();
    EXPECT_EQ(services_.frees, freesBefore + 1);  // the clipboard's set, freed with the root
    // A new root (at whatever address) finds the clipboard empty.
    ASSERT_TRUE(CreateSampleBase());
    EXPECT_EQ(GetCopiedVideoEffects(), nullptr);
    // The old movie was deleted, but TearDown still writes to movie_->pi_View. Without a new movie
    // it would write through a dangling pointer.
    movie_ = CreateMovie("Movie");
    ASSERT_NE(movie_, nullptr);
    host_.current = movie_;
}

TEST_F(EffectTransferTest, CommandModelNamesTheEffectCommands) {
    const std::vector<CommandItem> items = VideoEffectCommandItems();
    // An ASSERT, because the following lines index up to items[3].
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, 36783u);
    EXPECT_STREQ(items[1].text, "Insert video effects");
    EXPECT_STREQ(items[3].text, "Apply video effects to all of the following...");
    PlayListEntry* video = Select(Add(1, 0, 1000, SI_FLAG_VIDEO, 7));
    EXPECT_TRUE(GetVideoEffectCommandState(kCmdCopyVideoEffects, movie_).enabled);
    EXPECT_TRUE(RunVideoEffectCommand(kCmdCopyVideoEffects, movie_));
    // With nothing selected there is no source, so the copy command becomes disabled even though
    // the clipboard is full.
    video->ple_Flags &= ~PLE_SELECTED;
    EXPECT_FALSE(GetVideoEffectCommandState(kCmdCopyVideoEffects, movie_).enabled);
    // An unknown command id is refused with false.
    EXPECT_FALSE(RunVideoEffectCommand(12345, movie_));
}

}  // namespace
