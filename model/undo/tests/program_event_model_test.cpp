// The program broadcasts over the real model: the root record's listener set,
// which projects count as loaded, and the follow-up steps on model records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/program_event_services.h"
#include "core/events/program_events.h"
#include "core/events/program_listener.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/undo/program_event_model.h"
#include "model/undo/undo_history.h"

namespace {

// Logs three kinds of listener calls in one sequence, so a test can compare their order as well as
// their projects. The object passed with a MIDI change is not kept.
struct Recorder : IProjectListener, IPlayStateListener, IObjectListener {
    void OnProjectLoaded(ProjektInfo* pi) override { seen.push_back({"loaded", pi}); }
    void OnProjectRemoved(ProjektInfo* pi) override { seen.push_back({"removed", pi}); }
    void OnPlaybackStopped(ProjektInfo* pi) override { seen.push_back({"stopped", pi}); }
    void OnObjectMidiChanged(ProjektInfo* pi, PlayListEntry*) override { seen.push_back({"midi", pi}); }
    std::vector<std::pair<std::string, ProjektInfo*>> seen;
};

// Follow-up steps under the test's control: the duplicate handed out is whatever the test put in
// copy, null unless set.
class MidiCopies : public IProgramEventFollowUps {
public:
    ProjektInfo* DuplicateMidiProject(ProjektInfo* current, ProjektInfo* midi, int a, int b, int c) override {
        // True only if all five arguments fit; 65535, 65535 and 1 are the fixed values
        // TakePrivateMidiCopy passes.
        asked = current == expectedCurrent && midi == expectedMidi && a == 65535 && b == 65535 && c == 1;
        return copy;
    }
    void PostToMainWindow(uint32_t message) override { posted.push_back(message); }
    ProjektInfo* expectedCurrent = nullptr;
    ProjektInfo* expectedMidi = nullptr;
    ProjektInfo* copy = nullptr;
    bool asked = false;
    std::vector<uint32_t> posted;
};

class ProgramEventModelTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        InstallProgramEventModel();
        SetProgramEventFollowUps(&followUps_);
        // The listener set belongs to the root record, so this has to follow the base class's
        // SetUp.
        accu_ = GetSampleBase()->sb_ListenerAccu;
        accu_->AddProjectListener(&recorder_);
        accu_->AddPlayStateListener(&recorder_);
        accu_->AddObjectListener(&recorder_);
    }
    void TearDown() override {
        // followUps_ dies with the fixture, so the global pointer to it is taken back first.
        SetProgramEventFollowUps(nullptr);
        ObjectFixture::TearDown();
    }
    Recorder recorder_;
    MidiCopies followUps_;
    CGeneralProgramListenerAccu* accu_ = nullptr;
};

TEST_F(ProgramEventModelTest, OnlyLoadedProjectsAreAnnounced) {
    BroadcastProjectEvent(movie_, nullptr, kProjectEventLoaded, 0);
    BroadcastProjectEvent(media_, nullptr, kProjectEventLoaded, 0);  // wave projects count
    BroadcastPlayState(movie_, kPlayStateStopped);
    ProjektInfo* snapshot = CreateUndoSnapshot(movie_);
    ASSERT_NE(snapshot, nullptr);
    BroadcastProjectEvent(snapshot, nullptr, kProjectEventLoaded, 0);  // a snapshot is no loaded project
    BroadcastPlayState(snapshot, kPlayStateStopped);
    // Neither broadcast about the snapshot leaves an entry, though it is a ProjektInfo like the
    // others.
    const decltype(recorder_.seen) expected = {{"loaded", movie_}, {"loaded", media_}, {"stopped", movie_}};
    EXPECT_EQ(recorder_.seen, expected);
    // One message for two stops: the snapshot's stop posts nothing either.
    EXPECT_EQ(followUps_.posted, (std::vector<uint32_t>{kPlayStateChangedMessage}));
}

TEST_F(ProgramEventModelTest, AnObjectWithoutProjectIsLookedUp) {
    PlayListEntry* ple = AddObject(0, 1000, 0);
    ple->ple_Flags |= PLE_SELECTED;
    AddObject(2000, 3000, 0);  // not selected
    BroadcastObjectEventAll(movie_);
    BroadcastObjectEvent(nullptr, ple, kObjectEventMidiChanged);
    // One entry comes from each broadcast: the first reaches just the selected object, the second
    // finds movie_ from the object alone.
    const decltype(recorder_.seen) expected = {{"midi", movie_}, {"midi", movie_}};
    EXPECT_EQ(recorder_.seen, expected);
    EXPECT_EQ(movie_->pi_UndoCount, 0);  // no MIDI media: no private copy, no undo step
}

// A MIDI object takes a private copy of its MIDI project and one undo step is recorded.
TEST_F(ProgramEventModelTest, AMidiObjectTakesAPrivateCopy) {
    PlayListEntry* ple = AddObject(0, 1000, 0);
    // The copy has a track of its own, which TakePrivateMidiCopy takes as the object's new media.
    ProjektParams w = WaveParams("copy", mediaFolder_.c_str(), SI_FLAG_RAM, 1, 100);
    ProjektInfo* copy = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(copy, nullptr);
    SampleInfo* copyTrack = ListFirstAs<SampleInfo>(&copy->pi_SampleInfoList);
    // Without this flag TakePrivateMidiCopy returns before asking for a duplicate.
    mediaTrack_->si_Flags |= SI_FLAG_MIDI;
    host_.current = movie_;
    followUps_.expectedCurrent = movie_;
    followUps_.expectedMidi = media_;
    followUps_.copy = copy;
    // Read before the broadcast, so the check below shows that exactly one use, the object's, has
    // left the old media.
    const int32_t users = mediaTrack_->si_Users;
    BroadcastObjectEvent(movie_, ple, kObjectEventMidiChanged);
    EXPECT_TRUE(followUps_.asked);
    EXPECT_EQ(ple->ple_Projekt, copy);
    EXPECT_EQ(ple->ple_SampleInfo, copyTrack);
    EXPECT_EQ(copyTrack->si_Users, 1 + 1);  // the object, and its copy in the new snapshot
    EXPECT_EQ(mediaTrack_->si_Users, users - 1);
    EXPECT_EQ(movie_->pi_UndoCount, 1);
    // Drops the snapshot, whose object still uses the copied media, before the fixture is torn
    // down.
    FreeUndoHistory(movie_);
    mediaTrack_->si_Flags &= ~SI_FLAG_MIDI;
}

TEST_F(ProgramEventModelTest, ARemovedShownProjectLeavesTheDiscProjectChanged) {
    ProjektParams d = VirtualParams("Disc");
    ProjektInfo* disc = CreateProjekt(&d, 0);
    ASSERT_NE(disc, nullptr);
    host_.disc = disc;
    // Starts from a known count, so that a 1 at the end can only come from the second broadcast.
    SetChangeCount(disc, 0);
    BroadcastProjectEvent(movie_, nullptr, kProjectEventRemoved, 0);  // not shown: nothing
    EXPECT_EQ(GetChangeCount(disc), 0);
    movie_->pi_View = &recorder_;  // any view shows it
    BroadcastProjectEvent(movie_, nullptr, kProjectEventRemoved, 0);
    EXPECT_EQ(GetChangeCount(disc), 1);
    // The recorder is no real view, so the pointer is cleared before teardown could use it.
    movie_->pi_View = nullptr;
}

}  // namespace
