// The project video format: each out-of-range value of a format change is
// ignored on its own while the rest is stored, only arrangements change, the
// views hear of a change only when asked and something changed, and the
// preview resolution follows high-definition material (asked once, the
// answer remembered) and returns to full for standard material; the export
// engine's aspect adoption and the program's movie format services take
// the same way.

#include "app/preview/project_video_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialogs/requester_flex.h"
#include "core/events/program_events.h"
#include "core/events/program_listener.h"
#include "core/messages/app_services_memory.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/tests/app_main_frame_test_support.h"

namespace {

struct Format {
    int32_t width, height;
    double aspect, rate;
    bool operator==(const Format&) const = default;
};

class ProjectVideoFormatTest : public projekt_test::ProjektFixture, public IProjectListener {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetAppServices(&app_);
        SetPreviewQualityFlags(kPreviewResolutionFull);
        ProjektParams v = VirtualParams("Movie.VIP");
        movie_ = CreateProjekt(&v, 0);
        ASSERT_NE(movie_, nullptr);
        Reset({720, 576, 4.0 / 3.0, 25.0});
        GetSampleBase()->sb_ListenerAccu->AddProjectListener(this);
    }
    void TearDown() override {
        GetSampleBase()->sb_ListenerAccu->RemoveProjectListener(this);
        SetPreviewQualityFlags(kPreviewResolutionFull);
        SetAppServices(nullptr);
        ProjektFixture::TearDown();
    }
    void OnProjectVideoFormatChanged(ProjektInfo* pi) override {
        if (pi == movie_) ++formatEvents_;
    }
    void Reset(const Format& f) {
        movie_->pi_Res[0] = f.width;
        movie_->pi_Res[1] = f.height;
        movie_->pi_AspectRatio = f.aspect;
        movie_->pi_FrameRate = f.rate;
    }
    Format Now() const {
        return {movie_->pi_Res[0], movie_->pi_Res[1], movie_->pi_AspectRatio, movie_->pi_FrameRate};
    }
    uint32_t Resolution() const { return GetPreviewQualityFlags() & kPreviewResolutionMask; }
    size_t Questions() const { return requesters_.Shown().size(); }

    app_test::AppWithMainFrame app_;
    ProjektInfo* movie_ = nullptr;
    int formatEvents_ = 0;
};

TEST_F(ProjectVideoFormatTest, OutOfRangeValuesAreIgnoredOneByOne) {
    const Format start{720, 576, 4.0 / 3.0, 25.0};
    const struct {
        const char* what;
        Format given;
        Format result;
    } cases[] = {
        {"all valid", {1280, 720, 16.0 / 9.0, 50.0}, {1280, 720, 16.0 / 9.0, 50.0}},
        {"width 0", {0, 720, 16.0 / 9.0, 50.0}, {720, 576, 16.0 / 9.0, 50.0}},
        {"height -1", {1280, -1, 16.0 / 9.0, 50.0}, {720, 576, 16.0 / 9.0, 50.0}},
        {"size 1 x 1", {1, 1, 1.0, 1.0}, {1, 1, 1.0, 1.0}},
        {"aspect 0.05", {1280, 720, 0.05, 50.0}, {1280, 720, 4.0 / 3.0, 50.0}},
        {"aspect 10.5", {1280, 720, 10.5, 50.0}, {1280, 720, 4.0 / 3.0, 50.0}},
        {"aspect at the limits", {1280, 720, 0.1, 50.0}, {1280, 720, 0.1, 50.0}},
        {"aspect 10", {1280, 720, 10.0, 50.0}, {1280, 720, 10.0, 50.0}},
        {"rate 0 (unchanged)", {1280, 720, 16.0 / 9.0, 0.0}, {1280, 720, 16.0 / 9.0, 25.0}},
        {"rate 1000.5", {1280, 720, 16.0 / 9.0, 1000.5}, {1280, 720, 16.0 / 9.0, 25.0}},
        {"rate 0.001", {1280, 720, 16.0 / 9.0, 0.001}, {1280, 720, 16.0 / 9.0, 0.001}},
        {"rate 1000", {1280, 720, 16.0 / 9.0, 1000.0}, {1280, 720, 16.0 / 9.0, 1000.0}},
        {"nothing valid", {0, 0, -1.0, -25.0}, start},
    };
    for (const auto& c : cases) {
        Reset(start);
        SetProjectVideoFormat(movie_, c.given.width, c.given.height, c.given.aspect, c.given.rate,
                              GetPreviewQualityFlags(), 0, 0);
        EXPECT_EQ(Now(), c.result) << c.what;
    }
    // The raster unit of the arrangement follows a new rate: one frame.
    Reset(start);
    SetProjectVideoFormat(movie_, 720, 576, 4.0 / 3.0, 50.0, GetPreviewQualityFlags(), 0, 0);
    EXPECT_DOUBLE_EQ(movie_->pi_SamplesPerUnit, movie_->pi_Periods / 50.0);
}

TEST_F(ProjectVideoFormatTest, OnlyArrangementsChangeAndTheViewsHearOfARealChangeWhenAsked) {
    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("media", folder.c_str(), SI_FLAG_VIDEO, 1, 1000);
    ProjektInfo* media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(media, nullptr);
    media->pi_Res[0] = 320;
    SetProjectVideoFormat(media, 1920, 1080, 16.0 / 9.0, 50.0, 1, kVideoFormatBroadcast, 0);
    EXPECT_EQ(media->pi_Res[0], 320);
    SetProjectVideoFormat(nullptr, 1920, 1080, 16.0 / 9.0, 50.0, 1, kVideoFormatBroadcast, 0);
    EXPECT_EQ(formatEvents_, 0);

    SetProjectVideoFormat(movie_, 1920, 1080, 16.0 / 9.0, 50.0, 1, 0, 0);  // not asked to tell
    EXPECT_EQ(formatEvents_, 0);
    SetProjectVideoFormat(movie_, 1920, 1080, 16.0 / 9.0, 50.0, 1, kVideoFormatBroadcast,
                          0);  // no change
    EXPECT_EQ(formatEvents_, 0);
    SetProjectVideoFormat(movie_, 1920, 1080, 16.0 / 9.0, 25.0, 1, kVideoFormatBroadcast, 0);
    EXPECT_EQ(formatEvents_, 1);
}

TEST_F(ProjectVideoFormatTest,
       HighDefinitionMaterialAsksOnceForHalfResolutionAndStandardMaterialReturnsToFull) {
    // "Half Resolution" with the tick that the question not come again.
    requesters_.Script(RequesterAction::Press(1, true));
    AdjustProjectVideoFormat(movie_, 1920, 1080, 16.0 / 9.0, 25.0, kVideoFormatApplyQuality, 0);
    ASSERT_EQ(Questions(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find("high resolution"), std::string::npos);
    EXPECT_EQ(requesters_.Shown()[0].buttons,
              (std::vector<std::string>{"Half Resolution", "Full Resolution"}));
    EXPECT_EQ(Resolution(), kPreviewResolutionHalf);
    EXPECT_EQ(Now(), (Format{1920, 1080, 16.0 / 9.0, 25.0}));

    // Standard material brings full resolution back without a question.
    AdjustProjectVideoFormat(movie_, 720, 576, 4.0 / 3.0, 25.0, kVideoFormatApplyQuality, 0);
    EXPECT_EQ(Resolution(), kPreviewResolutionFull);
    // The next high-definition import takes the remembered answer.
    AdjustProjectVideoFormat(movie_, 1280, 720, 16.0 / 9.0, 25.0, kVideoFormatApplyQuality, 0);
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(Resolution(), kPreviewResolutionHalf);
    // Other reader options of the quality word stay.
    SetPreviewQualityFlags(0x40 | kPreviewResolutionHalf);
    AdjustProjectVideoFormat(movie_, 720, 576, 4.0 / 3.0, 25.0, kVideoFormatApplyQuality, 0);
    EXPECT_EQ(GetPreviewQualityFlags(), 0x40u | kPreviewResolutionFull);
}

TEST_F(ProjectVideoFormatTest, FullResolutionAnsweredOrNotAskingForQualityLeavesTheResolution) {
    requesters_.Script(RequesterAction::Press(2));
    AdjustProjectVideoFormat(movie_, 1920, 1080, 16.0 / 9.0, 25.0, kVideoFormatApplyQuality, 0);
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(Resolution(), kPreviewResolutionFull);
    EXPECT_EQ(movie_->pi_Res[1], 1080);
    // Without the quality option there is no question and no change of quality.
    Reset({720, 576, 4.0 / 3.0, 25.0});
    AdjustProjectVideoFormat(movie_, 1920, 1080, 16.0 / 9.0, 25.0, 0, 0);
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(movie_->pi_Res[1], 1080);
    // A resolution of 3 is none of the known reductions and stays.
    SetPreviewQualityFlags(3);
    AdjustProjectVideoFormat(movie_, 720, 576, 4.0 / 3.0, 25.0, kVideoFormatApplyQuality, 0);
    EXPECT_EQ(Resolution(), 3u);
}

TEST_F(ProjectVideoFormatTest, TheExportersAspectAndTheMovieFormatServicesTakeTheSameWay) {
    EXPECT_EQ(ApplyExportAspectRatio(nullptr, 1024, 576, 16.0 / 9.0), E_FAIL);
    EXPECT_EQ(ApplyExportAspectRatio(movie_, 1024, 576, 16.0 / 9.0), S_OK);
    EXPECT_EQ(Now(), (Format{1024, 576, 16.0 / 9.0, 25.0}));
    EXPECT_EQ(formatEvents_, 1);
    EXPECT_EQ(Questions(), 0u);
    // An aspect out of range from an exporter changes only the size.
    EXPECT_EQ(ApplyExportAspectRatio(movie_, 720, 576, 0.0), S_OK);
    EXPECT_EQ(Now(), (Format{720, 576, 16.0 / 9.0, 25.0}));

    // The movie format services' format word is the options: 7 asks about the quality.
    requesters_.Script(RequesterAction::Press(1));
    PreviewMovieFormat().AdjustProjectVideoFormat(movie_, 1920, 1080, 16.0 / 9.0, 0.0, 7, 1, 0);
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(Resolution(), kPreviewResolutionHalf);
    EXPECT_EQ(Now(), (Format{1920, 1080, 16.0 / 9.0, 25.0}));
}

}  // namespace
