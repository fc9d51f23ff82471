// Undo history: the size of the history and which snapshot a full history
// drops, redo steps, jumps, restoring objects, cursor entries, tracks and
// tempo, the playback lock around a restore, memory after many steps, and
// the restored tracks' index by position.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/events/program_event_services.h"
#include "core/events/program_listener.h"
#include "core/text/string_table.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/arrangement/track_object_index.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/track_curve_edits.h"
#include "model/records/marker_list_entry.h"
#include "model/records/playback_lock.h"
#include "model/records/range_list_entry.h"
#include "model/undo/program_event_model.h"
#include "model/undo/undo_history.h"
#include "model/undo/undo_services.h"

namespace {

class RecordingUndoServices : public IUndoServices {
public:
    void MixerBeforeTrackChange(ProjektInfo*) override { calls.push_back("MixerBefore"); }
    void MixerAfterTrackChange(ProjektInfo*) override { calls.push_back("MixerAfter"); }
    void PruneUnusedSubProjekte(ProjektInfo*) override { ++prunes; }
    void FlushVideoFileCache() override { ++flushes; }
    void RefreshExplorerUsedMarks() override { ++explorerRefreshes; }
    void RefreshProjectViews(ProjektInfo*) override { ++viewRefreshes; }
    std::vector<std::string> calls;
    int prunes = 0;
    int flushes = 0;
    int explorerRefreshes = 0;
    int viewRefreshes = 0;
};

// Calls a function when a project is restored (event 41).
struct RestoreListener : IProjectListener {
    std::function<void(ProjektInfo*)> onRestored;
    int restored = 0;
    void OnProjectEvent41(ProjektInfo* pi) override {
        ++restored;
        if (onRestored) onRestored(pi);
    }
};

class UndoHistoryTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        InstallProgramEventModel();
        SetUndoServices(&undoHost_);
        GetSampleBase()->sb_ListenerAccu->AddProjectListener(&listener_);
        movie_->pi_Size = 100000;
    }
    void TearDown() override {
        SetUndoServices(nullptr);
        ObjectFixture::TearDown();
    }

    // A snapshot marked by the project length it recorded.
    ProjektInfo* SnapshotWithSize(int32_t size) {
        movie_->pi_Size = size;
        return CreateUndoSnapshot(movie_);
    }
    std::vector<int32_t> HistorySizes() {
        std::vector<int32_t> sizes;
        for (auto* s = ListFirstAs<ProjektInfo>(&movie_->pi_UndoPIList); s != nullptr; s = ListNextAs(s))
            sizes.push_back(s->pi_Size);
        return sizes;
    }
    MarkerListEntry* AddCursor(int32_t kind, int32_t position) {
        CursorDescription d{position, position, 0x7FFF, -0x8000, nullptr};
        return NewCursorEntry(movie_, kind, &d, nullptr);
    }
    int32_t CursorPos(int32_t kind) {
        const MarkerListEntry* m = FindCursorEntry(movie_, kind, nullptr);
        return m != nullptr ? m->mle_StartSample : -1;
    }
    bool ShownText(long id) const {
        const std::string text = LoadMessageText(id);
        for (const std::string& t : boxes_.texts) {
            if (t == text) return true;
        }
        return false;
    }

    RecordingUndoServices undoHost_;
    RestoreListener listener_;
};

TEST_F(UndoHistoryTest, TwelveSnapshotsKeepTheTenNewest) {
    EXPECT_EQ(GetUndoMaximum(), 10);
    for (int i = 1; i <= 12; ++i) ASSERT_NE(SnapshotWithSize(1000 * i), nullptr);
    EXPECT_EQ(movie_->pi_UndoCount, 10);
    EXPECT_EQ(movie_->pi_UndoPos, 0);
    EXPECT_EQ(HistorySizes(), (std::vector<int32_t>{12000, 11000, 10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000}));
    EXPECT_EQ(GetCurrentUndoSnapshot(movie_)->pi_Size, 12000);
}

// A snapshot that a dialog holds is never freed under it.
TEST_F(UndoHistoryTest, AFullHistoryDropsTheOldestSnapshotNobodyHolds) {
    ProjektInfo* held = SnapshotWithSize(1000);
    ASSERT_EQ(TakeCurrentUndoSnapshot(movie_), held);
    EXPECT_TRUE(IsUndoSnapshotTaken(held));
    for (int i = 2; i <= 10; ++i) SnapshotWithSize(1000 * i);
    ASSERT_EQ(movie_->pi_UndoCount, 10);

    SnapshotWithSize(11000);  // the second oldest goes, the held one stays
    EXPECT_EQ(HistorySizes(), (std::vector<int32_t>{11000, 10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 1000}));

    // The oldest and the next are both held: the third oldest goes.
    movie_->pi_UndoPos = 8;
    TakeCurrentUndoSnapshot(movie_);  // the snapshot of 3000
    movie_->pi_UndoPos = 0;
    SnapshotWithSize(12000);
    EXPECT_EQ(HistorySizes(), (std::vector<int32_t>{12000, 11000, 10000, 9000, 8000, 7000, 6000, 5000, 3000, 1000}));

    // Selecting a held snapshot lets go of it.
    SelectUndoSnapshotRestore(movie_, held);
    EXPECT_FALSE(IsUndoSnapshotTaken(held));
}

TEST_F(UndoHistoryTest, ARecordAfterTwoUndoStepsDropsTheRedoSteps) {
    for (int i = 1; i <= 4; ++i) SnapshotWithSize(1000 * i);
    EXPECT_EQ(UndoProjekt(movie_), 0);
    EXPECT_EQ(movie_->pi_Size, 3000);
    UndoProjekt(movie_);
    EXPECT_EQ(movie_->pi_UndoPos, 2);
    EXPECT_EQ(movie_->pi_Size, 2000);
    EXPECT_EQ(listener_.restored, 2);

    const int prunes = undoHost_.prunes;
    SnapshotWithSize(5000);
    EXPECT_EQ(movie_->pi_UndoPos, 0);
    EXPECT_EQ(HistorySizes(), (std::vector<int32_t>{5000, 2000, 1000}));
    EXPECT_GT(undoHost_.prunes, prunes);
    // No redo step is left.
    EXPECT_EQ(RedoProjekt(movie_), 0);
    EXPECT_TRUE(ShownText(kStringRedoNotPossible));
    EXPECT_EQ(movie_->pi_Size, 5000);
}

TEST_F(UndoHistoryTest, TheEndsOfTheHistoryShowTheirMessageAndChangeNothing) {
    EXPECT_EQ(UndoProjekt(movie_), 0);  // empty history
    SnapshotWithSize(1000);
    movie_->pi_Size = 1234;
    boxes_.texts.clear();
    EXPECT_EQ(UndoProjekt(movie_), 0);
    EXPECT_TRUE(ShownText(kStringUndoNotPossible));
    EXPECT_EQ(movie_->pi_Size, 1234);
    EXPECT_EQ(movie_->pi_UndoPos, 0);
    boxes_.texts.clear();
    EXPECT_EQ(RedoProjekt(movie_), 0);
    EXPECT_TRUE(ShownText(kStringRedoNotPossible));
    EXPECT_EQ(listener_.restored, 0);

    // Wave projects have no history.
    boxes_.texts.clear();
    EXPECT_EQ(CreateUndoSnapshot(media_), nullptr);
    EXPECT_EQ(UndoProjekt(media_), 0);
    EXPECT_EQ(RedoProjekt(media_), 0);
    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_EQ(CreateUndoSnapshot(nullptr), nullptr);
    EXPECT_EQ(GetCurrentUndoSnapshot(nullptr), nullptr);
}

// The fields of an object that a step back and forth must bring back.
struct ObjectFields {
    int32_t start, end, startSample, endSample, volume, group, fx6, fx58;
    uint32_t flags, flags2;
    uint64_t id;
    std::string name, source;
    SampleInfo* media;
    bool operator==(const ObjectFields&) const = default;
};

ObjectFields FieldsOf(const PlayListEntry* p) {
    // The redraw bit is set on every copy; it is drawing state, not content.
    return {p->ple_StartZeit, p->ple_EndZeit, p->ple_StartSample, p->ple_EndSample, p->ple_Volume,
            p->ple_GroupNumber, p->ple_FXValues[6], p->ple_FXValues[58], p->ple_Flags & ~PLE_NEEDS_REDRAW,
            p->ple_Flags2, p->ple_ID, p->ple_Name, p->ple_SourceFileName, p->ple_SampleInfo};
}

// A track's envelope curves are taken back with the step, not lost on every undo.
TEST_F(UndoHistoryTest, UndoAndRedoBringBackTheTracksCurvePoints) {
    auto points = [&](int32_t id) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (auto* p = ListFirstAs<RubberListEntry>(&track_->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p))
            out.emplace_back(p->rle_StartZeit, p->rle_Upper);
        return out;
    };
    ASSERT_NE(InsertTrackCurveNode(track_, 1000, 500, 0), nullptr);
    ASSERT_NE(InsertTrackCurveNode(track_, 3000, -700, 30), nullptr);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    const auto volume = points(0);
    ASSERT_NE(InsertTrackCurveNode(track_, 2000, 900, 0), nullptr);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    const auto edited = points(0);

    EXPECT_EQ(UndoProjekt(movie_), 0);
    EXPECT_EQ(points(0), volume);
    EXPECT_EQ(points(30), (std::vector<std::pair<int32_t, int32_t>>{{3000, -700}}));
    EXPECT_EQ(track_->si_TrackCurves[0].tec_PointCount, 1);
    EXPECT_EQ(RedoProjekt(movie_), 0);
    EXPECT_EQ(points(0), edited);
}

TEST_F(UndoHistoryTest, UndoAndRedoRestoreObjectsFieldByField) {
    PlayListEntry* a = AddObject(0, 4000, 0);
    PlayListEntry* b = AddObject(5000, 7000, 100);
    std::strcpy(a->ple_Name, "first");
    std::strcpy(b->ple_SourceFileName, "/media/b.wav");
    a->ple_Volume = 0x8000;
    a->ple_FXValues[6] = 17;
    b->ple_FXValues[58] = 1;
    b->ple_Flags |= PLE_SELECTED | PLE_MUTED;
    b->ple_GroupNumber = 7;
    const std::vector<ObjectFields> before = {FieldsOf(a), FieldsOf(b)};
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    EXPECT_EQ(mediaTrack_->si_Users, 4);  // two objects and their two copies in the snapshot

    // The edit: a moves and is renamed, b goes.
    a->ple_StartZeit = 1000;
    a->ple_EndZeit = 5000;
    std::strcpy(a->ple_Name, "moved");
    DeleteTrackObject(track_, b);
    const ObjectFields edited = FieldsOf(a);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);

    EXPECT_EQ(UndoProjekt(movie_), 0);
    auto objects = TrackObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(FieldsOf(objects[0]), before[0]);
    EXPECT_EQ(FieldsOf(objects[1]), before[1]);

    EXPECT_EQ(RedoProjekt(movie_), 0);
    objects = TrackObjects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(FieldsOf(objects[0]), edited);
    // One object and the three copies of the two snapshots hold the media.
    EXPECT_EQ(mediaTrack_->si_Users, 1 + 2 + 1);
    FreeUndoHistory(movie_);
    EXPECT_EQ(mediaTrack_->si_Users, 1);
}

// A snapshot copies a track's objects and layout, never its drawing surface
// nor its object index; undoing leaves the live track's surface in place.
TEST_F(UndoHistoryTest, SnapshotsNeverCopyDrawingSurfaces) {
    PlayListEntry* live = AddObject(0, 4000, 0);
    int surfaces[4] = {};
    for (int v = 0; v < kSampleViewCount; ++v) track_->si_TempBitmap[v] = &surfaces[v];
    track_->si_TempDC = &surfaces[3];
    ASSERT_EQ(FirstObjectEndingAfter(track_, 0), live);
    ProjektInfo* snap = CreateUndoSnapshot(movie_);
    ASSERT_NE(snap, nullptr);
    auto* copy = ListFirstAs<SampleInfo>(&snap->pi_SampleInfoList);
    ASSERT_NE(copy, nullptr);
    for (void* bitmap : copy->si_TempBitmap) EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(copy->si_TempDC, nullptr);
    EXPECT_NE(copy->si_ObjectIndex, track_->si_ObjectIndex);
    PlayListEntry* copied = FirstObjectEndingAfter(copy, 0);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, live);

    live->ple_EndZeit = live->ple_TempEndZeit = 9000;
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    EXPECT_EQ(UndoProjekt(movie_), 0);
    for (int v = 0; v < kSampleViewCount; ++v) EXPECT_EQ(track_->si_TempBitmap[v], &surfaces[v]);
    EXPECT_EQ(track_->si_TempDC, &surfaces[3]);
    PlayListEntry* restored = FirstObjectEndingAfter(track_, 0);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->ple_EndZeit, 4000);
    std::fill(std::begin(track_->si_TempBitmap), std::end(track_->si_TempBitmap), nullptr);
    track_->si_TempDC = nullptr;
}

TEST_F(UndoHistoryTest, ASnapshotTempoAbove480IsNotRestored) {
    movie_->pi_BPM = 500.0;
    CreateUndoSnapshot(movie_);
    movie_->pi_BPM = 120.0;
    CreateUndoSnapshot(movie_);
    UndoProjekt(movie_);
    EXPECT_EQ(movie_->pi_BPM, 120.0);

    // A playable tempo comes back, with the musical grid.
    movie_->pi_BPM = 90.0;
    movie_->pi_BPMMultipleToVIP = 0.0;  // recorded as 1.0
    CreateUndoSnapshot(movie_);
    EXPECT_EQ(movie_->pi_BPMMultipleToVIP, 1.0);
    movie_->pi_BPM = 140.0;
    movie_->pi_RasterOn = 0;
    CreateUndoSnapshot(movie_);
    UndoProjekt(movie_);
    EXPECT_EQ(movie_->pi_BPM, 90.0);
    EXPECT_EQ(movie_->pi_RasterOn, 1);
    EXPECT_EQ(movie_->pi_RasterUnit, 2);
    EXPECT_EQ(movie_->pi_BPMMultipleToVIP, 1.0);
    EXPECT_GT(movie_->pi_SamplesPerUnit, 0.0);
}

TEST_F(UndoHistoryTest, RestoringFewerTracksRemovesTracksFromTheTop) {
    CreateUndoSnapshot(movie_);  // one track
    // Two more tracks, the lowest one holding an object.
    for (int i = 0; i < 2; ++i) {
        SampleParams params;
        params.Init();
        params.sp_Size = 10;
        params.sp_Flags = 0x8000080;
        SampleInfo* t = CreateSample(movie_, &params, "", 1);
        ASSERT_NE(t, nullptr);
        ListAddTail(&movie_->pi_SampleInfoList, &t->si_Node, &movie_->pi_SampleInfoCount, kListLockGlobal);
    }
    SampleInfo* lowest = reinterpret_cast<SampleInfo*>(ListLast(&movie_->pi_SampleInfoList));
    movie_->pi_ViewFirstTrack[0] = 2;
    movie_->pi_ViewEndTrack[0] = 3;
    CreateUndoSnapshot(movie_);

    EXPECT_EQ(UndoProjekt(movie_), 1);
    EXPECT_EQ(movie_->pi_SampleInfoCount, 1);
    EXPECT_EQ(ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList), lowest);  // the top ones went
    EXPECT_EQ(lowest->si_TrackNumber, 0);
    EXPECT_EQ(undoHost_.calls, (std::vector<std::string>{"MixerBefore", "MixerAfter"}));
    // The view window stays inside the tracks.
    EXPECT_EQ(movie_->pi_ViewEndTrack[0], 1);
    EXPECT_EQ(movie_->pi_ViewFirstTrack[0], 0);

    // Forward again: three tracks, made anew at the end.
    EXPECT_EQ(RedoProjekt(movie_), 1);
    EXPECT_EQ(movie_->pi_SampleInfoCount, 3);
    int32_t n = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        EXPECT_EQ(t->si_TrackNumber, n++);
    // The same track count again: result 0.
    CreateUndoSnapshot(movie_);
    movie_->pi_Size = 777;
    CreateUndoSnapshot(movie_);
    EXPECT_EQ(UndoProjekt(movie_), 0);
}

TEST_F(UndoHistoryTest, RangeCursorsStayWhereTheUserHasThemAndFollowTheContent) {
    AddObject(0, 4000, 0);
    AddCursor(MARKER_START, 0);
    AddCursor(MARKER_END, 4000);
    AddCursor(MARKER_SCENE, 2000);
    CreateUndoSnapshot(movie_);
    // The edit: the content grows, END follows it, the scene marker goes.
    AddObject(4000, 9000, 0);
    FindCursorEntry(movie_, MARKER_END, nullptr)->mle_StartSample = 9000;
    DeleteCursorEntry(movie_, FindCursorEntry(movie_, MARKER_SCENE, nullptr));
    CreateUndoSnapshot(movie_);

    UndoProjekt(movie_);
    EXPECT_EQ(CursorPos(MARKER_SCENE), 2000);  // the snapshot's markers are back
    EXPECT_EQ(CursorPos(MARKER_START), 0);
    EXPECT_EQ(CursorPos(MARKER_END), 4000);  // END followed the content end back
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 0);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 4000);

    // A range the user set elsewhere stays.
    FindCursorEntry(movie_, MARKER_START, nullptr)->mle_StartSample = 1000;
    FindCursorEntry(movie_, MARKER_END, nullptr)->mle_StartSample = 3000;
    RedoProjekt(movie_);
    EXPECT_EQ(CursorPos(MARKER_START), 1000);
    EXPECT_EQ(CursorPos(MARKER_END), 3000);
    EXPECT_EQ(CursorPos(MARKER_SCENE), -1);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 3000);
}

// START moved into the content binds START and END in one group; an END the
// automatism placed (flag 0x200) still comes back with the content the
// deletion took, and an END the user placed in the group stays.
TEST_F(UndoHistoryTest, AnAutomaticEndFollowsTheContentBackEvenWhenGroupedWithStart) {
    AddObject(0, 4000, 0);
    PlayListEntry* second = AddObject(4000, 9000, 0);
    MarkerListEntry* start = AddCursor(MARKER_START, 2000);
    MarkerListEntry* end = AddCursor(MARKER_END, 9000);
    end->mle_Flags |= kMarkerFlagRangeBlock;
    JoinCursorGroup(start, end);
    CreateUndoSnapshot(movie_);
    // The deletion of the second object: the automatic END follows the content.
    DeleteTrackObject(track_, second);
    end->mle_StartSample = 4000;
    CreateUndoSnapshot(movie_);

    UndoProjekt(movie_);
    EXPECT_EQ(CursorPos(MARKER_START), 2000);
    EXPECT_EQ(CursorPos(MARKER_END), 9000);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 9000);

    // Without the flag the grouped END is the user's and stays.
    FindCursorEntry(movie_, MARKER_END, nullptr)->mle_Flags &= ~kMarkerFlagRangeBlock;
    FindCursorEntry(movie_, MARKER_END, nullptr)->mle_StartSample = 5000;
    RedoProjekt(movie_);
    EXPECT_EQ(CursorPos(MARKER_END), 5000);
    UndoProjekt(movie_);
    EXPECT_EQ(CursorPos(MARKER_END), 5000);
}

TEST_F(UndoHistoryTest, RangesAreRestoredAndTheCurrentRangeIsFoundAgain) {
    auto* range = static_cast<RangeListEntry*>(
        AllocElement(CommonEntryPool(), kRangeEntryPoolClass, sizeof(RangeListEntry), __FILE__, __LINE__));
    ASSERT_NE(range, nullptr);
    range->ble_Number = 3;
    range->ble_StartPos = 100;
    range->ble_EndPos = 900;
    std::strcpy(range->ble_ShortName, "A");
    ListAddTail(&movie_->pi_RangeList, &range->ble_Node, &movie_->pi_RangeCount, kListLockGlobal);
    movie_->pi_RangeInfo.ri_Range = range;
    CreateUndoSnapshot(movie_);
    CreateUndoSnapshot(movie_);
    UndoProjekt(movie_);
    ASSERT_EQ(movie_->pi_RangeCount, 1);
    auto* restored = ListFirstAs<RangeListEntry>(&movie_->pi_RangeList);
    EXPECT_EQ(restored->ble_Number, 3);
    EXPECT_EQ(restored->ble_EndPos, 900);
    EXPECT_STREQ(restored->ble_ShortName, "A");
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Range, restored);
}

TEST_F(UndoHistoryTest, SelectingASnapshotMakesItTheNewest) {
    for (int i = 1; i <= 5; ++i) SnapshotWithSize(1000 * i);
    ProjektInfo* third = reinterpret_cast<ProjektInfo*>(ListNth(&movie_->pi_UndoPIList, movie_->pi_UndoCount, 2));
    ASSERT_EQ(third->pi_Size, 3000);
    const int32_t changes = GetChangeCount(movie_);
    movie_->pi_Size = 3500;
    SelectUndoSnapshotKeep(movie_, third);
    // The two newer ones are gone, the project's own state is the new head.
    EXPECT_EQ(HistorySizes(), (std::vector<int32_t>{3500, 3000, 2000, 1000}));
    EXPECT_EQ(movie_->pi_UndoPos, 0);
    EXPECT_EQ(GetChangeCount(movie_), changes + 1);

    ProjektInfo* oldest = reinterpret_cast<ProjektInfo*>(ListLast(&movie_->pi_UndoPIList));
    EXPECT_EQ(SelectUndoSnapshotRestore(movie_, oldest), 0);
    EXPECT_EQ(movie_->pi_Size, 1000);
    EXPECT_EQ(HistorySizes(), (std::vector<int32_t>{1000}));
    EXPECT_EQ(host_.redraws, 1);

    // A snapshot of another history: nothing happens.
    ProjektParams other = VirtualParams("Other");
    ProjektInfo* second = CreateProjekt(&other, 0);
    ASSERT_NE(second, nullptr);
    ProjektInfo* foreign = CreateUndoSnapshot(second);
    EXPECT_EQ(SelectUndoSnapshotRestore(movie_, foreign), 0);
    DeleteUndoProjekt(foreign, movie_);  // not in this history: left alone
    EXPECT_EQ(second->pi_UndoCount, 1);
    EXPECT_EQ(HistorySizes(), (std::vector<int32_t>{1000}));
}

TEST_F(UndoHistoryTest, DeletingANullSnapshotIsAnInternalError) {
    DeleteUndoProjekt(nullptr, movie_);
    EXPECT_TRUE(BoxesMention("No ProjektInfo in DeleteUndoProjekt"));
    for (int i = 1; i <= 3; ++i) SnapshotWithSize(1000 * i);
    movie_->pi_UndoPos = 1;
    DeleteAllUndoSnapshots(movie_);
    EXPECT_EQ(movie_->pi_UndoCount, 0);
    EXPECT_EQ(movie_->pi_UndoPos, 0);
    EXPECT_EQ(GetCurrentUndoSnapshot(movie_), nullptr);
}

// Playback never mixes a half-restored project: the restore holds the
// playback lock, and a player waiting for it sees the finished restore.
TEST_F(UndoHistoryTest, TheRestoreHoldsThePlaybackLock) {
    AddObject(0, 4000, 0);
    AddObject(5000, 6000, 0);
    CreateUndoSnapshot(movie_);
    DeleteTrackObject(track_, TrackObjects()[1]);
    CreateUndoSnapshot(movie_);

    std::atomic<bool> othersCouldEnter{true};
    std::atomic<bool> heldHere{false};
    std::atomic<bool> playerWaiting{false};
    std::atomic<int> objectsSeenByPlayer{-1};
    std::thread player;
    listener_.onRestored = [&](ProjektInfo*) {
        heldHere = PlaybackLock().IsHeldByCurrentThread();
        std::thread probe([&] {
            const bool entered = PlaybackLock().TryEnter(__FILE__, __LINE__);
            if (entered) PlaybackLock().Leave();
            othersCouldEnter = entered;
        });
        probe.join();
        // The player asks for the lock while the restore still runs.
        player = std::thread([&] {
            playerWaiting = true;
            PLAYBACK_LOCK_GUARD(hold);
            objectsSeenByPlayer = track_->si_PlayListEntryCount;
        });
        while (!playerWaiting) std::this_thread::yield();
    };
    UndoProjekt(movie_);
    player.join();
    EXPECT_TRUE(heldHere);
    EXPECT_FALSE(othersCouldEnter);
    EXPECT_EQ(objectsSeenByPlayer, 2);
    EXPECT_FALSE(PlaybackLock().IsHeldByCurrentThread());
}

TEST_F(UndoHistoryTest, MemoryIsBackWhereItWasAfterManySteps) {
    AddObject(0, 4000, 0);
    AddCursor(MARKER_START, 0);
    AddCursor(MARKER_END, 4000);
    FreeUndoHistory(movie_);
    const projekt_test::MemorySnapshot start = projekt_test::TakeMemorySnapshot();
    const ple_test::ObjectMemory objects = ple_test::TakeObjectMemory();
    const int32_t users = mediaTrack_->si_Users;

    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 12; ++i) {
            movie_->pi_Size = 100000 + i;
            ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
        }
        UndoProjekt(movie_);
        UndoProjekt(movie_);
        RedoProjekt(movie_);
        RedoProjekt(movie_);
        SelectUndoSnapshotKeep(movie_, GetCurrentUndoSnapshot(movie_));
    }
    FreeUndoHistory(movie_);
    EXPECT_EQ(projekt_test::TakeMemorySnapshot(), start);
    EXPECT_EQ(ple_test::TakeObjectMemory(), objects);
    EXPECT_EQ(mediaTrack_->si_Users, users);
}

}  // namespace

// Edits, snapshots, undo and redo in a seeded random order: the tracks that
// an undo step copies back are found by position like the ones edited in place.
TEST_F(UndoHistoryTest, RestoredTracksAreIndexedLikeTheirLists) {
    std::mt19937 random(86);
    for (int step = 0; step < 300; ++step) {
        SampleInfo* track = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList);
        const std::vector<PlayListEntry*> before = projekt_test::ListItems<PlayListEntry>(&track->si_PlayListEntryList);
        const auto position = static_cast<int32_t>(random() % 40000);
        switch (random() % 6) {
        case 0:
        case 1: {
            PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
            ple->ple_SampleInfo = LockSample(mediaTrack_);
            ple->ple_Projekt = media_;
            ple->ple_StartZeit = position;
            ple->ple_EndZeit = ple->ple_TempEndZeit = position + 500 + static_cast<int32_t>(random() % 4000);
            ple->ple_EndSample = ple->ple_OrigEndSample = ple->ple_EndZeit - position;
            InsertObjectSorted(ple, track, (random() & 1) != 0);
            CreateUndoSnapshot(movie_);
            break;
        }
        case 2:
            if (!before.empty()) {
                DeleteTrackObject(track, before[random() % before.size()]);
                CreateUndoSnapshot(movie_);
            }
            break;
        case 3:
            if (!before.empty()) {
                PlayListEntry* ple = before[random() % before.size()];
                SplitPlayListEntry(track, ple, ple->ple_StartZeit + 100);
                CreateUndoSnapshot(movie_);
            }
            break;
        case 4:
            UndoProjekt(movie_);
            break;
        default:
            RedoProjekt(movie_);
            break;
        }
        SCOPED_TRACE("step " + std::to_string(step));
        for (auto* si = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
            ASSERT_TRUE(TrackObjectIndexMatchesList(si));
            const auto probe = static_cast<int32_t>(random() % 45000);
            PlayListEntry* byWalk = nullptr;
            for (PlayListEntry* o : projekt_test::ListItems<PlayListEntry>(&si->si_PlayListEntryList)) {
                if (o->ple_StartZeit <= probe && probe < o->ple_EndZeit && probe < o->ple_TempEndZeit) {
                    byWalk = o;
                    break;
                }
            }
            ASSERT_EQ(TrackObjectHolding(si, probe), byWalk) << probe;
        }
    }
}
