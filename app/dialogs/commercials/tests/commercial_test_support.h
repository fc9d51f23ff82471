/*
 * Gives the detection tests a movie whose content they script. MovieFixture creates an arrangement
 * and a media project and installs its SyntheticFrames as the analysis frame source, so a search
 * under test fetches its pictures there. Each request turns a media position into a frame number,
 * asks the replaceable look function what that frame shows, and hands out one of three pictures
 * drawn once at construction. Tests set look first, usually through AdsIn or BlackRuns, then add
 * objects and run the search, and read the outcome back with MarkersOf and Pieces. The source has
 * to be installed before a search starts and taken out before the fixture goes.
 */
#pragma once
// A movie for the ad detection: an arrangement with video objects over media
// projects, and frames drawn by the test (letterboxed film, full-frame ads,
// black frames) whose look at each media frame the test chooses. The frames
// go through the real picture statistics, so the thresholds are exact.

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "app/dialogs/commercials/analysis_frame_source.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"
#include "platform/base/media_subtypes.h"

namespace commercial_test {

inline constexpr int32_t kRate = 48000;
inline constexpr int32_t kSamplesPerFrame = 1920;  // 25 frames per second
// The product is cut to a whole sample and has to fit 32 bits, which at this rate ends at about
// 44739 seconds, a little over 12 hours.
inline constexpr int32_t Seconds(double s) { return static_cast<int32_t>(s * kRate); }
// 25 frames of 1920 samples make exactly the 48000 samples of one second, so whole frames and
// seconds convert without rounding.
inline constexpr int32_t Frames(int32_t f) { return f * kSamplesPerFrame; }

enum class Look { kFilm, kAd, kBlack, kMissing };

// Owns one reference to each of its three pictures. A request adds another for the caller, so the
// same picture can be handed out thousands of times without being drawn again.
class SyntheticFrames : public IAnalysisFrameSource {
public:
    SyntheticFrames() {
        film_ = Make(0x808080);
        // The ad colour fills the whole picture, so its top and bottom rows are not black; that is
        // what tells it from the film.
        ad_ = Make(0x80A0C0);
        black_ = Make(0x000000);
        // Letterbox: the top and bottom eighth of the film frame are black.
        const int32_t stride = (film_->GetRowLength() * 3 + 3) & ~3;  // bytes of a 24-bit row
        uint8_t* bits = film_->GetBits();
        // With 72 rows, 9 at each end are blackened. The bars are symmetrical, so it does not
        // matter whether the first row in memory is the top or the bottom one.
        for (int32_t y = 0; y < kHeight / 8; ++y) {
            std::memset(bits + stride * y, 0, static_cast<size_t>(stride));
            std::memset(bits + stride * (kHeight - 1 - y), 0, static_cast<size_t>(stride));
        }
    }
    ~SyntheticFrames() override {
        film_->Release();
        ad_->Release();
        black_->Release();
    }
    IQZVideoFrame* GetAnalysisFrame(ProjektInfo*, int32_t mediaPosition, ProjektInfo* media) override {
        ++requests;
        // Called before the look is chosen, so a test can observe the state of the run at the
        // moment it asks for a frame. Requests that end in a missing frame are counted too.
        if (onRequest) onRequest(requests);
        IQZVideoFrame* f = nullptr;
        // The division drops the remainder: each of the 1920 positions within a frame gives the
        // same picture.
        switch (look(media, mediaPosition / kSamplesPerFrame)) {
        case Look::kFilm: f = film_; break;
        case Look::kAd: f = ad_; break;
        case Look::kBlack: f = black_; break;
        case Look::kMissing: return nullptr;
        }
        // The reference passed to the caller, who releases it; the destructor gives back only the
        // one from creation.
        f->AddRef();
        return f;
    }
    bool HasVideoReader(ProjektInfo*) override { return reader; }
    // The rate has to agree with kSamplesPerFrame, or the search would step by something other
    // than whole drawn frames.
    bool GetFrameRate(ProjektInfo*, double* fps) override {
        *fps = 25.0;
        return true;
    }
    void RedrawMarkers(ProjektInfo*) override { ++markerRedraws; }
    void RedrawChangedTracks(ProjektInfo*) override { ++trackRedraws; }
    bool StartBlackValuePick(ProjektInfo*) override { return ++picks, true; }

    // Ads in the given media-second spans [from, to), film elsewhere.
    void AdsIn(std::vector<std::pair<double, double>> spans) {
        // Captures the spans by value because the function outlives this call. The bounds are
        // compared in frames: {1800.48, 2100.2} gives ads from frame 45012 up to and including
        // 52504.
        look = [spans](ProjektInfo*, int32_t frame) {
            for (const auto& [from, to] : spans)
                if (frame >= from * 25 && frame < to * 25) return Look::kAd;
            return Look::kFilm;
        };
    }
    // Black runs [first, first + length) of frames between ad frames.
    void BlackRuns(std::vector<std::pair<int32_t, int32_t>> runs) {
        // A run {1000, 5} blackens frames 1000 to 1004. The rest are ad frames, which have no
        // black of their own.
        look = [runs](ProjektInfo*, int32_t frame) {
            for (const auto& [first, length] : runs)
                if (frame >= first && frame < first + length) return Look::kBlack;
            return Look::kAd;
        };
    }

    std::function<Look(ProjektInfo*, int32_t)> look = [](ProjektInfo*, int32_t) { return Look::kFilm; };
    // Set to false, it plays a media project that has no video to read.
    bool reader = true;
    int requests = 0;
    std::function<void(int)> onRequest;  // with the count of requests so far
    int markerRedraws = 0;
    int trackRedraws = 0;
    int picks = 0;

private:
    static constexpr int32_t kWidth = 96, kHeight = 72;
    // The picture comes back with one reference, which the destructor releases.
    static IQZVideoFrame* Make(uint32_t colour) {
        VideoFrameFormat f;
        f.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, -1.0);
        IQZVideoFrame* frame = CreateVideoFrame(&f, 0, kVideoMemType, __FILE__, __LINE__);
        FillVideoFrame(frame, colour);
        return frame;
    }
    IQZVideoFrame* film_;
    IQZVideoFrame* ad_;
    IQZVideoFrame* black_;
};

using MarkerList = std::vector<std::pair<int32_t, int32_t>>;  // kind, position
inline constexpr int32_t S = MARKER_COMM_START, E = MARKER_COMM_END;

// Returns the START, END and MID markers in list order. MID is included so that candidates left
// behind by a search show up as a difference in the comparison.
inline MarkerList MarkersOf(ProjektInfo* pi) {
    MarkerList out;
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
        if (m->mle_Kind >= MARKER_COMM_START && m->mle_Kind <= MARKER_COMM_MID)
            out.emplace_back(m->mle_Kind, m->mle_StartSample);
    return out;
}

class MovieFixture : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // Registers a member of this fixture by its address, which is why TearDown takes it out
        // again before anything else is torn down.
        SetAnalysisFrameSource(&frames_);
        ProjektParams v = VirtualParams("Movie.VIP");
        v.pp_Rate = kRate;
        arrangement_ = CreateProjekt(&v, 0);
        ASSERT_NE(arrangement_, nullptr);
        arrangement_->pi_Periods = kRate;
        arrangement_->pi_FrameRate = 25.0;
        track_ = ListFirstAs<SampleInfo>(&arrangement_->pi_SampleInfoList);
        media_ = NewMedia("recording.mpg");
    }
    void TearDown() override {
        SetAnalysisFrameSource(nullptr);
        ProjektFixture::TearDown();
    }
    // Creates a media project without loading a file; the frames come from the test source. The
    // size is set by hand to four hours, 691200000 samples, so that objects can refer to late
    // media positions and the value still fits 32 bits.
    ProjektInfo* NewMedia(const char* name) {
        ProjektParams w = WaveParams(name, "", SI_FLAG_VIDEO, 1, kRate * 10);
        w.pp_Rate = kRate;
        ProjektInfo* media = CreateProjekt(&w, CPO_NO_LOAD | CPO_NO_OVERVIEWS);
        EXPECT_NE(media, nullptr);
        if (media != nullptr) media->pi_Size = Seconds(4 * 3600);
        return media;
    }
    // A video object of the media: media [mediaStart, mediaStart + length) at start.
    PlayListEntry* AddObject(int32_t start, int32_t length, int32_t mediaStart, ProjektInfo* media = nullptr) {
        if (media == nullptr) media = media_;
        PlayListEntry* ple = projekt_test::PlaceObject(media, nullptr, start, length, mediaStart);
        // The object is complete before it goes into the track, with the temporary end equal to
        // the real one.
        ple->ple_TempEndZeit = ple->ple_EndZeit;
        InsertObjectSorted(ple, track_, true);
        return ple;
    }
    // start, end, media start and media of every object of the track, in order.
    struct Piece {
        int32_t start, end, mediaStart;
        ProjektInfo* media;
        bool operator==(const Piece&) const = default;
    };
    std::vector<Piece> Pieces() {
        std::vector<Piece> out;
        for (auto* o = ListFirstAs<PlayListEntry>(&track_->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            out.push_back({o->ple_StartZeit, o->ple_EndZeit, o->ple_StartSample, o->ple_Projekt});
        return out;
    }

    SyntheticFrames frames_;
    ProjektInfo* arrangement_ = nullptr;
    SampleInfo* track_ = nullptr;
    ProjektInfo* media_ = nullptr;
};

inline void PrintTo(const std::vector<std::pair<int32_t, int32_t>>& v, std::ostream* os) {
    for (const auto& [k, p] : v) *os << "(" << k << ", " << p << ") ";
}

}  // namespace commercial_test
