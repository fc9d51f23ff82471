#pragma once
// Shared by the page tests: an arrangement with one object of 300 samples
// on a track (its media a wave project in memory), a dialog stand-in that
// hands the pages the object, an effect and a range, counts undo snapshots
// and redraws, answers file dialogs and questions from a script, and a
// template folder of the test's own named in the program settings
// ("Paths"/"RubberPresets").
//
// The model's own project fixture is not used: its header brings the
// program's message box header, which cannot share a test batch with the
// framework's control headers that the other tests of this folder use.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "engine/video/keyframes/ui/kfa_curve_pages.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace kfa_pages_test {

namespace kf = vidcraft::video::keyframes;

// Message box answers and button bits as the program's message boxes give
// them (their header cannot share a test batch with the framework's dialog
// header, which names IDOK and IDCANCEL too).
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
inline constexpr uint32_t kButtonsMask = 0xF;
inline constexpr uint32_t kButtonsYesNo = 0x4;

struct FileDialogCall {
    long titleId;
    std::string folder;
    std::string name;
    long filterId;
    uint32_t flags;
};

class FakePagesHost : public kf::IKfaPagesHost {
public:
    PlayListEntry* PagesObject() override { return object; }
    int32_t PagesEffect() override { return effect; }
    double PagesRangeStart() override { return start; }
    double PagesRangeEnd() override { return end; }
    kf::IKfaRubberPointer& PagesCursor() override { return cursor; }
    void TakeUndoSnapshot() override { ++snapshots; }
    void CurveChangedByPage() override { ++curveChanges; }
    int ShowFileDialogById(std::string& path, long titleId, const std::string& folder, const std::string& name,
                           long filterId, uint32_t flags) override {
        dialogs.push_back({titleId, folder, name, filterId, flags});
        if (dialogAnswer == 1) path = dialogPath;
        return dialogAnswer;
    }
    int ShowMessageText(const std::string& text, uint32_t type) override {
        questions.push_back(text);
        questionTypes.push_back(type);
        return questionAnswer;
    }
    void ReportFileError(const std::string& path, int) override { fileErrors.push_back(path); }

    // Points the stand-in and its cursor at an object and effect.
    void Attach(PlayListEntry* o, int32_t id) {
        object = o;
        effect = id;
        cursor.Attach(o, id);
    }

    PlayListEntry* object = nullptr;
    int32_t effect = -1;
    double start = 0.0;
    double end = 1.0;
    kf::CRubberPointerOnPLE cursor;
    int snapshots = 0;
    int curveChanges = 0;
    std::vector<FileDialogCall> dialogs;
    int dialogAnswer = kAnswerCancel;
    std::string dialogPath;
    std::vector<std::string> questions;
    std::vector<uint32_t> questionTypes;
    int questionAnswer = kAnswerNo;
    std::vector<std::string> fileErrors;
};

inline constexpr int32_t kEffect = 30;
inline constexpr int32_t kLength = 300;

class PagesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InMemoryAppServices().Reset();
        std::string templ = (std::filesystem::temp_directory_path() / "kfa-pages-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        folder_ = templ;
        ASSERT_TRUE(CreateSampleBase());
        ProjektParams v;
        v.Init();
        v.pp_FileName = "Movie";
        movie_ = CreateProjekt(&v, 0);
        ASSERT_NE(movie_, nullptr);
        track_ = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList);
        ProjektParams w;
        w.Init();
        w.pp_Type = PI_TYPE_WAVE;
        w.pp_FileName = "media";
        const std::string mediaFolder = folder_ + "/";
        w.pp_DirName = mediaFolder.c_str();
        w.pp_TrackCount = 1;
        w.sp_Flags = SI_FLAG_RAM;
        w.sp_Size = 8000;
        media_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        ASSERT_NE(media_, nullptr);
        object_ = PlaceObject(media_, 1000, kLength);
        ASSERT_NE(object_, nullptr);
        pointer_.Attach(object_, kEffect);
        host_.Attach(object_, kEffect);

        templates_ = TempPath("CurvePresets") + "/";
        std::filesystem::create_directories(templates_);
        InMemoryAppServices().WriteIniText("Paths", "RubberPresets", templates_, nullptr);
    }
    void TearDown() override {
        if (SampleBase* root = GetSampleBase()) {
            // Arrangements first: their objects hold the wave projects' samples.
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
        }
        ReleaseSampleBase();
        InMemoryAppServices().Reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::string TempPath(const std::string& name) const { return folder_ + "/" + name; }

    // An object at `start` on the track playing the media's first track from
    // its beginning for `length` samples.
    PlayListEntry* PlaceObject(ProjektInfo* media, int32_t start, int32_t length) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) return nullptr;
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = start + length;
        ple->ple_StartSample = ple->ple_OrigStartSample = 0;
        ple->ple_EndSample = ple->ple_OrigEndSample = length;
        InsertObjectSorted(ple, track_, true);
        return ple;
    }

    // Keys at relative positions (sample-exact on 300 samples) and values.
    void Lay(std::initializer_list<std::pair<double, double>> keys) {
        kf::RubberPairs pairs;
        for (const auto& [x, v] : keys) pairs.push_back({x, v});
        pointer_.SetKeys(pairs);
        pointer_.Attach(object_, kEffect);
    }
    kf::RubberPairs Keys() {
        kf::RubberPairs out;
        pointer_.Attach(object_, kEffect);
        pointer_.GetKeys(out);
        return out;
    }
    double ValueAt(double r) {
        pointer_.Attach(object_, kEffect);
        pointer_.SetPosition(r);
        return pointer_.GetValue();
    }

    // Keys compared with the tolerance of stored levels.
    static void ExpectSameKeys(const kf::RubberPairs& actual, const kf::RubberPairs& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].position, expected[i].position, 1e-9) << "key " << i;
            EXPECT_NEAR(actual[i].value, expected[i].value, 2.0 / 32768.0) << "key " << i;
        }
    }

    std::string folder_;
    ProjektInfo* movie_ = nullptr;
    SampleInfo* track_ = nullptr;
    ProjektInfo* media_ = nullptr;
    PlayListEntry* object_ = nullptr;
    kf::CRubberPointerOnPLE pointer_;
    FakePagesHost host_;
    std::string templates_;
};

}  // namespace kfa_pages_test
