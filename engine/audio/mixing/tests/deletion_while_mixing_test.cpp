// Objects deleted on the user-interface thread while the audio output pump
// mixes the arrangement on its own thread, as it does during playback: the
// removal is announced while the object is still whole and on its track,
// and the unlink and free happen under the locks the pump holds, so the
// mixer never reads a half-unlinked or freed object (ThreadSanitizer and
// AddressSanitizer watch this test).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/events/program_listener.h"
#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/mixing/tests/arrangement_mixer_test_support.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/records/playback_lock.h"

namespace arrmix_test {
namespace {

struct RemovalWitness : IObjectListener {
    void OnObjectEvent53(ProjektInfo* pi, PlayListEntry* ple) override {
        // Still linked into a track of the project, its fields readable.
        if (FindTrackOfObjectIn(pi, ple) != nullptr && ple->ple_EndZeit > ple->ple_StartZeit)
            ++whole;
        ++heard;
    }
    int heard = 0;
    int whole = 0;
};

TEST_F(ArrangementMixerTest, DeletionWhileMixingIsAnnouncedFirstAndFreedUnderThePumpsLocks) {
    constexpr int32_t kObjects = 120;
    constexpr int32_t kLength = 400;
    ProjektInfo* pi = MakeArrangement(2, kObjects * kLength);
    ASSERT_NE(pi, nullptr);
    SampleInfo* media =
        MakeMedia(16, 2, kLength, [](int64_t v) { return static_cast<float>(v % 1000); });
    ASSERT_NE(media, nullptr);
    std::vector<PlayListEntry*> objects;
    for (int32_t i = 0; i < kObjects; ++i) {
        for (int32_t t = 0; t < 2; ++t) {
            PlayListEntry* o = AddObjectOn(media, i * kLength, (i + 1) * kLength, 0, Track(pi, t));
            ASSERT_NE(o, nullptr);
            objects.push_back(o);
        }
    }
    RemovalWitness witness;
    GetSampleBase()->sb_ListenerAccu->AddObjectListener(&witness);

    // The pump: a buffer at a time under the playback lock, looping over the arrangement.
    std::atomic<bool> stop{false};
    std::atomic<int> buffers{0};
    std::thread pump([&] {
        PlayUnit pu;
        ReadyUnit(pu, pi, 256, 0, 0, kObjects * kLength);
        while (!stop.load()) {
            PLAYBACK_LOCK_GUARD(guard);
            if (FillArrangementBuffer(&pu, -1) == 1) buffers.fetch_add(1);
        }
    });
    while (buffers.load() == 0) std::this_thread::yield();
    // Every other object first (the walks step over gaps), then the rest.
    for (size_t i = 0; i < objects.size(); i += 2)
        DeleteTrackObject(FindTrackOfObjectIn(pi, objects[i]), objects[i]);
    for (size_t i = 1; i < objects.size(); i += 2)
        DeleteTrackObject(FindTrackOfObjectIn(pi, objects[i]), objects[i]);
    const int before = buffers.load();
    while (buffers.load() < before + 2)
        std::this_thread::yield();  // the pump mixes the empty arrangement on
    stop.store(true);
    pump.join();
    GetSampleBase()->sb_ListenerAccu->RemoveObjectListener(&witness);

    EXPECT_EQ(witness.heard, 2 * kObjects);
    EXPECT_EQ(witness.whole, 2 * kObjects);
    EXPECT_EQ(Track(pi, 0)->si_PlayListEntryCount, 0);
    EXPECT_EQ(Track(pi, 1)->si_PlayListEntryCount, 0);
}

}  // namespace
}  // namespace arrmix_test
