// Records freed and made again, many times in one process: a track or a
// project made at the address of a freed one starts without anything that
// was set on the freed one.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/arrangement/media_tempo_state.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/editing/project_length.h"
#include "model/insert/insert_commands.h"
#include "model/insert/insert_commands_services.h"
#include "model/media/track_speaker_mask.h"
#include "model/objects/object_colours.h"
#include "model/soundtracks/sample_surround_marks.h"
#include "model/soundtracks/surround_objects.h"
#include "platform/base/sanitizers.h"

#if VIDCRAFT_ASAN
extern "C" void __sanitizer_purge_allocator();
#endif

namespace {

using projekt_test::ProjektFixture;

constexpr int kRounds = 40;

// AddressSanitizer keeps freed blocks back for a while before it hands
// their addresses out again; emptying its quarantine lets the next record
// take a freed one's address, as the plain heap does at once.
void ReuseFreedAddresses() {
#if VIDCRAFT_ASAN
    __sanitizer_purge_allocator();
#endif
}

std::vector<SampleInfo*> TracksOf(ProjektInfo* pi) {
    std::vector<SampleInfo*> tracks;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        tracks.push_back(t);
    return tracks;
}

class FreedRecordsTest : public ProjektFixture {
protected:
    // A movie and a wave project with two channels in memory: tracks and
    // channels without a data file.
    std::vector<ProjektInfo*> MakeProjects() {
        const std::string folder = TempFolder();
        ProjektParams v = VirtualParams("Reused.VIP");
        ProjektParams w = WaveParams("Reused", folder.c_str(), SI_FLAG_RAM, 2, 1000);
        return {CreateProjekt(&v, 0), CreateProjekt(&w, 0)};
    }
};

TEST_F(FreedRecordsTest, NewTracksStartWithoutSurroundChannelMarkOrSpeakerMask) {
    std::set<const SampleInfo*> freed;
    int reused = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (ProjektInfo* pi : MakeProjects()) {
            ASSERT_NE(pi, nullptr);
            for (SampleInfo* t : TracksOf(pi)) {
                reused += static_cast<int>(freed.count(t));
                EXPECT_EQ(GetTrackSurroundChannel(t), 0u) << "round " << round;
                EXPECT_FALSE(HasSurroundMark(t)) << "round " << round;
                EXPECT_EQ(GetSampleSoundtrackFlags(t), 0u) << "round " << round;
                EXPECT_EQ(GetTrackSpeakerMask(t), 0u) << "round " << round;
                ASSERT_TRUE(SetTrackSurroundChannel(pi, t, kSpeakerMaskFront));
                SetSurroundMark(t, true);
                SetTrackSpeakerMask(t, kSpeakerMaskCenterLfe);
                freed.insert(t);
            }
            DeleteProjekt(pi);
        }
        ReuseFreedAddresses();
    }
    EXPECT_GT(reused, 0) << "no track was made at a freed track's address: the test shows nothing";
}

TEST_F(FreedRecordsTest, NewProjectsStartWithoutTheFreedProjectsSideData) {
    std::set<const ProjektInfo*> freed;
    int reused = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (ProjektInfo* pi : MakeProjects()) {
            ASSERT_NE(pi, nullptr);
            reused += static_cast<int>(freed.count(pi));
            pi->pi_ViewCount = 2;  // as a project loaded with two views
            EXPECT_FALSE(IsProjektOverviewLayerOn(pi)) << "round " << round;
            EXPECT_EQ(GetProjektObjectColorWord(pi), 0) << "round " << round;
            EXPECT_EQ(GetMediaTranspose(pi), 0) << "round " << round;
            double tempo = 0.0;
            double pitch = -1.0;
            GetLoaderTempoPitch(pi, &tempo, &pitch);
            EXPECT_EQ(tempo, 1.0) << "round " << round;
            EXPECT_EQ(pitch, 0.0) << "round " << round;

            SetProjektOverviewLayer(pi, true);
            SetProjektObjectColorWord(pi, -1);
            SetMediaTranspose(pi, 5);
            SetLoaderTempoPitch(pi, 1.5, 2.0);
            GetSampleBase()->sb_CurrentWaveProjekt = pi;
            freed.insert(pi);
            DeleteProjekt(pi);
            EXPECT_EQ(GetSampleBase()->sb_CurrentWaveProjekt, nullptr) << "the root still names the freed project";
        }
        ReuseFreedAddresses();
    }
    EXPECT_GT(reused, 0) << "no project was made at a freed project's address: the test shows nothing";
}

// The preview's project, remembered when the preview had the focus, is
// forgotten with its record: the insert asks for the main preview's
// project instead of taking whatever lives at the old address.
class PreviewServices : public IInsertCommandServices {
public:
    bool FindLayoutWindow(void* /*window*/, LayoutWindowInfo* info) override {
        info->kind = kLayoutKindPreview;
        info->isMainPreview = true;
        info->shownProject = shown;
        return true;
    }
    ProjektInfo* GetMainPreviewProject() override {
        ++mainPreviewAsked;
        return nullptr;
    }
    ProjektInfo* shown = nullptr;
    int mainPreviewAsked = 0;
};

TEST_F(FreedRecordsTest, PreviewForgetsTheProjectItShowedWhenItIsFreed) {
    PreviewServices services;
    SetInsertCommandServices(&services);
    int window = 0;
    int reused = 0;
    for (int round = 0; round < kRounds; ++round) {
        ProjektParams v = VirtualParams("Shown.VIP");
        services.shown = CreateProjekt(&v, 0);
        ASSERT_NE(services.shown, nullptr);
        OnFocusWindowChanged(&window);
        const ProjektInfo* shown = services.shown;
        DeleteProjekt(services.shown);
        ReuseFreedAddresses();
        ProjektParams again = VirtualParams("Other.VIP");
        ProjektInfo* other = CreateProjekt(&again, 0);
        ASSERT_NE(other, nullptr);
        reused += static_cast<int>(other == shown);

        services.mainPreviewAsked = 0;
        EXPECT_FALSE(InsertPreviewProject());
        EXPECT_EQ(services.mainPreviewAsked, 1) << "round " << round;
        DeleteProjekt(other);
    }
    ResetFocusTracking();
    SetInsertCommandServices(nullptr);
    EXPECT_GT(reused, 0) << "no project was made at the shown project's address: the test shows nothing";
}

}  // namespace
