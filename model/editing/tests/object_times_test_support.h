#pragma once
// A movie with a few tracks and a mono wave project of 8000 samples as
// media, for the tests of object times and edit limits: objects are added
// to the first track showing a window of a given media project.

#include <string>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"

namespace object_times_test {

inline constexpr int32_t kMediaFrames = 8000;

class MovieFixture : public projekt_test::ProjektFixture {
protected:
    void SetUpMovie(int32_t tracks) {
        ProjektParams v = VirtualParams("Movie");
        v.pp_TrackCount = tracks;
        movie_ = CreateProjekt(&v, 0);
        ASSERT_NE(movie_, nullptr);
        track_ = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList);
        media_ = MakeMedia("media", SI_FLAG_RAM);
        ASSERT_NE(media_, nullptr);
    }

    // A wave project of kMediaFrames samples whose material is the flags.
    ProjektInfo* MakeMedia(const char* name, uint32_t flags) {
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams(name, folder.c_str(), flags, 1, kMediaFrames);
        return CreateProjekt(&w, CPO_NO_OVERVIEWS);
    }

    // An object at `start` showing media [from, to) at factor 1.
    PlayListEntry* Add(int32_t start, int32_t from, int32_t to, ProjektInfo* media = nullptr) {
        if (media == nullptr) media = media_;
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) return nullptr;
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = ple->ple_TempEndZeit = start + (to - from);
        ple->ple_StartSample = ple->ple_OrigStartSample = from;
        ple->ple_EndSample = ple->ple_OrigEndSample = to;
        InsertObjectSorted(ple, track_, true);
        return ple;
    }

    ProjektInfo* movie_ = nullptr;
    SampleInfo* track_ = nullptr;
    ProjektInfo* media_ = nullptr;
};

}  // namespace object_times_test
