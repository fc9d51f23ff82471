// Records of other subsystems on objects, tracks and projects: copies and
// frees go through the hooks of their kind; without hooks a copy holds null
// and a free clears the pointer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_records.h"
#include "model/arrangement/project_effect_chains.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"

namespace {

// Fake records: a heap block of 16 bytes whose first byte says which record it is.
struct HookCounts {
    int copies = 0;
    int frees = 0;
    int32_t lastCount = -1;
    uint32_t lastFlags = 0;
};
HookCounts g_counts[static_cast<int>(ObjectRecordKind::kCount)];

template <ObjectRecordKind K>
void* CountingCopy(const void* record, int32_t count, uint32_t flags) {
    HookCounts& c = g_counts[static_cast<int>(K)];
    ++c.copies;
    c.lastCount = count;
    c.lastFlags = flags;
    void* copy = std::malloc(16);
    std::memcpy(copy, record, 16);
    return copy;
}
template <ObjectRecordKind K>
void CountingFree(void* record, int32_t count) {
    HookCounts& c = g_counts[static_cast<int>(K)];
    ++c.frees;
    c.lastCount = count;
    std::free(record);
}

void* NewRecord(char tag) {
    void* r = std::malloc(16);
    std::memset(r, tag, 16);
    return r;
}

template <ObjectRecordKind K>
void Register() {
    ObjectRecordHooks hooks;
    hooks.copy = &CountingCopy<K>;
    hooks.free = &CountingFree<K>;
    RegisterObjectRecordHooks(K, hooks);
    g_counts[static_cast<int>(K)] = {};
}

void UnregisterAll() {
    for (int k = 0; k < static_cast<int>(ObjectRecordKind::kCount); ++k) {
        RegisterObjectRecordHooks(static_cast<ObjectRecordKind>(k), {});
    }
}

class ObjectRecordsTest : public ple_test::ObjectFixture {
protected:
    // The fixture's projects (and their objects and tracks) go first, while the hooks are there.
    void TearDown() override {
        ObjectFixture::TearDown();
        UnregisterAll();
    }
};

TEST_F(ObjectRecordsTest, CopyAndFreeGoThroughTheHooksOfEachKind) {
    Register<ObjectRecordKind::kTitleData>();
    Register<ObjectRecordKind::kObjectAudioFxChains>();
    PlayListEntry* source = AddObject(0, 1000, 0);
    ASSERT_NE(source, nullptr);
    source->ple_pTitleData = NewRecord('T');
    source->ple_pAudioFXChains = NewRecord('C');
    source->ple_AudioFXChainCount = 2;

    for (uint32_t flags : {0u, PLE_COPY_NO_VFX}) {
        PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, false);
        ASSERT_NE(copy, nullptr);
        CopyPlayListEntry(copy, source, flags);
        ASSERT_NE(copy->ple_pTitleData, nullptr);
        EXPECT_NE(copy->ple_pTitleData, source->ple_pTitleData);  // its own, never shared
        EXPECT_EQ(static_cast<char*>(copy->ple_pTitleData)[0], 'T');
        ASSERT_NE(copy->ple_pAudioFXChains, nullptr);
        EXPECT_NE(copy->ple_pAudioFXChains, source->ple_pAudioFXChains);
        EXPECT_EQ(copy->ple_AudioFXChainCount, 2);
        const HookCounts& chains = g_counts[static_cast<int>(ObjectRecordKind::kObjectAudioFxChains)];
        EXPECT_EQ(chains.lastCount, 2);
        EXPECT_EQ(chains.lastFlags, flags);
        FreePlayListEntry(copy);  // frees the copies; ASan sees any leak or double free
    }
    EXPECT_EQ(g_counts[static_cast<int>(ObjectRecordKind::kTitleData)].copies, 2);
    EXPECT_EQ(g_counts[static_cast<int>(ObjectRecordKind::kTitleData)].frees, 2);
    EXPECT_EQ(g_counts[static_cast<int>(ObjectRecordKind::kObjectAudioFxChains)].frees, 2);
    EXPECT_EQ(static_cast<char*>(source->ple_pTitleData)[0], 'T');  // the source keeps its own

    FreeObjectAudioFX(source);
    EXPECT_EQ(source->ple_pAudioFXChains, nullptr);
    EXPECT_EQ(source->ple_AudioFXChainCount, 0);
    EXPECT_EQ(g_counts[static_cast<int>(ObjectRecordKind::kObjectAudioFxChains)].frees, 3);
}

TEST_F(ObjectRecordsTest, WithoutHooksACopyHoldsNullAndAFreeClearsThePointer) {
    PlayListEntry* source = AddObject(0, 1000, 0);
    ASSERT_NE(source, nullptr);
    static char title[16] = "title";
    static char chains[16] = "chains";
    source->ple_pTitleData = title;
    source->ple_pAudioFXChains = chains;
    source->ple_AudioFXChainCount = 2;
    PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(copy, nullptr);
    CopyPlayListEntry(copy, source, 0);
    EXPECT_EQ(copy->ple_pTitleData, nullptr);
    EXPECT_EQ(copy->ple_pAudioFXChains, nullptr);
    EXPECT_EQ(copy->ple_AudioFXChainCount, 0);
    FreePlayListEntry(copy);
    FreeTitleData(source);
    FreeObjectAudioFX(source);
    EXPECT_EQ(source->ple_pTitleData, nullptr);  // cleared, nothing freed (static blocks)
    EXPECT_EQ(source->ple_pAudioFXChains, nullptr);
}

TEST_F(ObjectRecordsTest, TrackAndMasterChainsAreFreedWithTheirHolders) {
    Register<ObjectRecordKind::kTrackAudioFxChains>();
    Register<ObjectRecordKind::kMasterAudioFxChains>();
    track_->si_pTrackAudioFXChains = NewRecord('K');
    track_->si_TrackAudioFXChainCount = 1;
    movie_->pi_pMasterAudioFXChains = NewRecord('M');
    movie_->pi_MasterAudioFXChainCount = 2;
    FreeMasterAudioFX(movie_);
    EXPECT_EQ(movie_->pi_pMasterAudioFXChains, nullptr);
    EXPECT_EQ(g_counts[static_cast<int>(ObjectRecordKind::kMasterAudioFxChains)].frees, 1);
    EXPECT_EQ(g_counts[static_cast<int>(ObjectRecordKind::kMasterAudioFxChains)].lastCount, 2);
    // The track's chains go when the fixture closes the project (ASan reports a leak otherwise).
}

// The master chain builder runs when an arrangement is created; without one
// the arrangement has no master chains.
int g_masterBuilds = 0;
struct CountingMasterBuilder final : IMasterChainBuilder {
    void BuildMasterChains(ProjektInfo* pi) override {
        ++g_masterBuilds;
        pi->pi_pMasterAudioFXChains = NewRecord('M');
        pi->pi_MasterAudioFXChainCount = 2;
    }
} g_countingMasterBuilder;

TEST_F(ObjectRecordsTest, ArrangementsGetMasterChainsOnlyFromARegisteredBuilder) {
    EXPECT_EQ(movie_->pi_pMasterAudioFXChains, nullptr);  // the fixture's arrangement: no builder
    EXPECT_EQ(movie_->pi_MasterAudioFXChainCount, 0);
    Register<ObjectRecordKind::kMasterAudioFxChains>();
    RegisterMasterChainBuilder(&g_countingMasterBuilder);
    g_masterBuilds = 0;
    ProjektParams v = VirtualParams("Second");
    ProjektInfo* second = CreateProjekt(&v, 0);
    RegisterMasterChainBuilder(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(g_masterBuilds, 1);
    EXPECT_EQ(second->pi_MasterAudioFXChainCount, 2);
    DeleteProjekt(second);  // frees them through the hook
    EXPECT_EQ(g_counts[static_cast<int>(ObjectRecordKind::kMasterAudioFxChains)].frees, 1);
    InitMasterAudioFX(movie_);  // no builder again: nothing happens
    EXPECT_EQ(movie_->pi_pMasterAudioFXChains, nullptr);
}

// A kind with a holder lock: the pointer is cleared inside it, the record
// freed after it (a free may take the same lock itself).
int g_lockDepth = 0;
int g_lockEntries = 0;
void** g_holder = nullptr;
bool g_clearedBeforeFree = false;
void EnterHolder() {
    ++g_lockDepth;
    ++g_lockEntries;
}
void LeaveHolder() { --g_lockDepth; }
void FreeOutsideHolderLock(void* record, int32_t) {
    g_clearedBeforeFree = *g_holder == nullptr && g_lockDepth == 0;
    std::free(record);
}

TEST(ObjectRecordHooks, HolderLockCoversClearingThePointer) {
    ObjectRecordHooks hooks;
    hooks.free = &FreeOutsideHolderLock;
    hooks.enterHolderLock = &EnterHolder;
    hooks.leaveHolderLock = &LeaveHolder;
    RegisterObjectRecordHooks(ObjectRecordKind::kTrackAudioFxChains, hooks);
    // Counted from nothing each run (the test may run repeatedly in one process).
    g_lockDepth = 0;
    g_lockEntries = 0;
    g_clearedBeforeFree = false;
    void* record = NewRecord('K');
    g_holder = &record;
    FreeObjectRecord(ObjectRecordKind::kTrackAudioFxChains, &record, 1);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(g_lockEntries, 1);
    EXPECT_EQ(g_lockDepth, 0);
    EXPECT_TRUE(g_clearedBeforeFree);
    UnregisterAll();
}

TEST(ObjectRecordHooks, RegistryAnswersPerKindAndIgnoresUnknownKinds) {
    ObjectRecordHooks hooks;
    hooks.free = &CountingFree<ObjectRecordKind::kTitleData>;
    RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, hooks);
    EXPECT_EQ(GetObjectRecordHooks(ObjectRecordKind::kTitleData).free, hooks.free);
    EXPECT_EQ(GetObjectRecordHooks(ObjectRecordKind::kTitleData).copy, nullptr);
    EXPECT_EQ(GetObjectRecordHooks(ObjectRecordKind::kObjectAudioFxChains).free, nullptr);
    RegisterObjectRecordHooks(ObjectRecordKind::kCount, hooks);  // not a kind: nothing happens
    EXPECT_EQ(GetObjectRecordHooks(ObjectRecordKind::kCount).free, nullptr);
    EXPECT_EQ(CopyObjectRecord(ObjectRecordKind::kTitleData, "x", 1, 0), nullptr);  // no copy hook
    void* none = nullptr;
    FreeObjectRecord(ObjectRecordKind::kTitleData, &none, 1);
    FreeObjectRecord(ObjectRecordKind::kTitleData, nullptr, 1);
    UnregisterAll();
}

}  // namespace
