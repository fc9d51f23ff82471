#pragma once
// Shared by the lookup, object query and partner tests: a movie (virtual
// project) with six tracks, one media project per material (audio, video,
// picture, title, 3D effect, MIDI), and objects placed on the tracks by track
// number, span and material. Fakes of the lookup and query services record
// what they were asked.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"

namespace query_test {

class FakeQueryServices : public IObjectQueryServices {
public:
    PlayListEntry* GetFocusObject(ProjektInfo*) override { return focus; }
    void SetFocusObject(ProjektInfo*, PlayListEntry* ple) override { focus = ple; }
    bool HasMusicData(ProjektInfo* mediaPi, PlayListEntry*) override { return mediaPi != silentMedia; }
    bool MediaHasCoverProperty(ProjektInfo* mediaPi) override { return mediaPi != nullptr && mediaPi == coverMedia; }
    bool SynchronizeLinkedTracks(ProjektInfo*) override { return linkedTracks; }
    void DrawInvalidatedTracks(ProjektInfo*) override { ++trackRedraws; }

    PlayListEntry* focus = nullptr;
    ProjektInfo* silentMedia = nullptr;
    ProjektInfo* coverMedia = nullptr;
    bool linkedTracks = false;
    int trackRedraws = 0;
};

class QueryFixture : public projekt_test::ProjektFixture {
protected:
    static constexpr int32_t kTrackCount = 6;

    void SetUp() override {
        ProjektFixture::SetUp();
        SetObjectQueryServices(&services_);
        movie_ = CreateMovie("Movie");
        ASSERT_NE(movie_, nullptr);
        for (uint32_t material :
             {SI_FLAG_RAM, SI_FLAG_VIDEO, SI_FLAG_PICTURE, SI_FLAG_TITLE, SI_FLAG_3D_EFFECT, SI_FLAG_MIDI}) {
            ASSERT_NE(Media(material), nullptr) << material;
        }
    }
    void TearDown() override {
        ProjektFixture::TearDown();
        SetObjectQueryServices(nullptr);
    }

    ProjektInfo* CreateMovie(const char* name, int32_t tracks = kTrackCount) {
        ProjektParams p = VirtualParams(name);
        p.pp_TrackCount = tracks;
        return CreateProjekt(&p, 0);
    }

    // The media project of a material: a one-channel wave project of 100000 frames.
    ProjektInfo* Media(uint32_t material) {
        auto it = media_.find(material);
        if (it != media_.end()) return it->second;
        const std::string name = "media" + std::to_string(material);
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams(name.c_str(), folder.c_str(), material, 1, 100000);
        ProjektInfo* pi = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        if (pi != nullptr) media_[material] = pi;
        return pi;
    }

    // An object [start, end) of the material on track n of the project
    // (the movie by default); its working end is its end.
    PlayListEntry* Add(int32_t track, int32_t start, int32_t end, uint32_t material = SI_FLAG_RAM, int32_t group = 0,
                       ProjektInfo* pi = nullptr) {
        PlayListEntry* ple =
            projekt_test::AddObjectOfMedia(GetTrack(pi != nullptr ? pi : movie_, track), Media(material), start, end);
        if (ple == nullptr) return nullptr;
        ple->ple_GroupNumber = group;
        ple->ple_Flags &= ~PLE_SELECTED;
        return ple;
    }

    PlayListEntry* Select(PlayListEntry* ple) {
        ple->ple_Flags |= PLE_SELECTED;
        return ple;
    }

    SampleInfo* Track(int32_t n) { return GetTrack(movie_, n); }
    // The objects of track n of the movie, in list order.
    std::vector<PlayListEntry*> On(int32_t n) {
        std::vector<PlayListEntry*> list;
        for (auto* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            list.push_back(o);
        return list;
    }

    FakeQueryServices services_;
    ProjektInfo* movie_ = nullptr;
    std::map<uint32_t, ProjektInfo*> media_;
};

}  // namespace query_test
