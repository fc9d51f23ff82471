#pragma once
// The multicam tests' movie: twelve tracks, camera A's take on track 3 with
// its sound on track 4, camera B's on tracks 5 and 6, 50 frames each at 25
// frames of 48 kHz; the tracks read back as "media@first-last frame".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arranger/multicam/multicam_install.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace multicam_fixture {

// The requesters that ask through the main window have one while it lives.
class MainWindowForQuestions {
public:
    MainWindowForQuestions() {
        app_.hasMainFrame = true;
        SetAppServices(&app_);
    }
    ~MainWindowForQuestions() { SetAppServices(nullptr); }
    MainWindowForQuestions(const MainWindowForQuestions&) = delete;
    MainWindowForQuestions& operator=(const MainWindowForQuestions&) = delete;

private:
    FakeAppServices app_;
};

class Multicam : public query_test::QueryFixture {
protected:
    static constexpr int32_t kCamTracks = 12;
    static constexpr int32_t kFrame = 1920;  // 48 kHz at 25 frames
    static constexpr int32_t kEnd = 50 * kFrame;

    void SetUp() override {
        QueryFixture::SetUp();
        InstallMulticam();
        cams_ = CreateMovie("Cams", kCamTracks);
        ASSERT_NE(cams_, nullptr);
        cams_->pi_Periods = 48000;
        cams_->pi_FrameRate = 25.0;
        const std::string folder = TempFolder();
        for (const char* name : {"camA", "camB"}) {
            ProjektParams v = WaveParams(name, folder.c_str(), SI_FLAG_VIDEO, 1, 200000);
            const std::string soundName = std::string(name) + "Sound";
            ProjektParams a = WaveParams(soundName.c_str(), folder.c_str(), SI_FLAG_RAM, 1, 200000);
            video_.push_back(CreateProjekt(&v, CPO_NO_OVERVIEWS));
            sound_.push_back(CreateProjekt(&a, CPO_NO_OVERVIEWS));
            ASSERT_NE(video_.back(), nullptr);
            ASSERT_NE(sound_.back(), nullptr);
        }
        // Camera A on tracks 3 and 4, camera B on tracks 5 and 6.
        takeA_ = Take(2, video_[0]);
        Take(3, sound_[0]);
        takeB_ = Take(4, video_[1]);
        Take(5, sound_[1]);
    }
    void TearDown() override {
        UninstallMulticam();
        QueryFixture::TearDown();
    }
    PlayListEntry* Take(int32_t track, ProjektInfo* media, int32_t start = 0, int32_t end = kEnd) {
        PlayListEntry* ple = projekt_test::AddObjectOfMedia(GetTrack(cams_, track), media, start, end);
        if (ple != nullptr) ple->ple_Flags &= ~PLE_SELECTED;
        return ple;
    }
    std::vector<PlayListEntry*> OnCams(int32_t n) {
        std::vector<PlayListEntry*> list;
        for (auto* o = ListFirstAs<PlayListEntry>(&GetTrack(cams_, n)->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o))
            list.push_back(o);
        return list;
    }
    // The track's objects as "media@start-end".
    std::string Shows(int32_t n) {
        std::string text;
        for (PlayListEntry* o : OnCams(n)) {
            std::string media = "?";
            for (size_t i = 0; i < video_.size(); ++i) {
                if (o->ple_SampleInfo == GetTrack(video_[i], 0)) media = i == 0 ? "A" : "B";
                if (o->ple_SampleInfo == GetTrack(sound_[i], 0)) media = i == 0 ? "a" : "b";
            }
            text += (text.empty() ? "" : " ") + media + "@" + std::to_string(o->ple_StartZeit / kFrame) + "-" +
                    std::to_string(o->ple_EndZeit / kFrame);
        }
        return text;
    }
    std::string Boxes() {
        std::string all;
        for (const std::string& t : boxes_.texts) all += t.substr(0, 30) + "|";
        boxes_.texts.clear();
        return all;
    }
    // Camera A cut onto the targets over the whole length: what the target shows before a cut.
    void TargetsShowCameraA() {
        Take(0, video_[0]);
        Take(1, sound_[0]);
    }

    ProjektInfo* cams_ = nullptr;
    std::vector<ProjektInfo*> video_, sound_;
    PlayListEntry* takeA_ = nullptr;
    PlayListEntry* takeB_ = nullptr;
};

}  // namespace multicam_fixture
