// Sticky objects over the stand-in library: the reference and common range
// found or refused with message 6782, the monitor and effect pages given back
// on every way out of the tracking, and position keys following the section.

#include "engine/video/vfx_stabiliser/sticky_objects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/dialogs/requester_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/geometry/media_properties.h"

namespace sticky_objects_test {

using namespace vidcraft::video::stabiliser;
namespace fs = std::filesystem;

constexpr int32_t kPerFrame = 1920;  // 48 kHz at 25 frames per second

// A 720 x 576 picture with every byte 7, so that the 255 of the drawn outline stands out from it.
// A row is 720 * 3 = 2160 bytes, already a multiple of 4, so no padding is needed.
class Frame final : public IQZVideoFrame {
public:
    Frame() : header_{} {
        header_.biSize = 40;
        header_.biWidth = 720;
        header_.biHeight = 576;
        header_.biPlanes = 1;
        header_.biBitCount = 24;
        bits_.assign(720 * 3 * 576, 7);
    }
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    BitmapInfoHeader* GetBitmapInfoHeader() override { return &header_; }
    uint8_t* GetBits() override { return bits_.data(); }
    BitmapInfoHeader* GetAlphaBitmapInfoHeader() override { return nullptr; }
    uint8_t* GetAlphaBits() override { return nullptr; }
    int64_t GetSize() override { return static_cast<int64_t>(bits_.size()); }
    HRESULT GetFormat(VideoFrameFormat*) override { return E_NOTIMPL; }
    void GetDimensions(int32_t* wh) override {
        wh[0] = 720;
        wh[1] = 576;
    }
    double GetAspectRatio() override { return 1.0; }
    int32_t GetRowLength() override { return 720 * 3; }
    void GetValidRect(DibRect*) override {}
    uint32_t GetFlags() override { return 0; }
    HRESULT SetValidRect(const DibRect*) override { return E_NOTIMPL; }
    HRESULT SetFlags(uint32_t) override { return E_NOTIMPL; }

private:
    BitmapInfoHeader header_;
    std::vector<uint8_t> bits_;
    ULONG refs_ = 1;
};

// Writes reopen and restore into the host's own log, so that one list shows their order against
// the mode and page calls. The log pointer is borrowed: the host must outlive every media it hands
// out.
class Media : public IStabiliserMedia {
public:
    Media(std::vector<std::string>* log, float aspect) : log_(log), aspect_(aspect) {}
    bool Reopen(bool) override {
        log_->push_back("reopen");
        return true;
    }
    void Restore() override { log_->push_back("restore"); }
    bool ReadFacts(StabilizerMediaFacts& facts) override {
        facts = StabilizerMediaFacts{};
        facts.smf_Width = 720;
        facts.smf_Height = 576;
        facts.smf_BitCount = 24;
        facts.smf_FrameRate = 25.0f;
        facts.smf_DisplayAspect = aspect_;
        return true;
    }
    int32_t SampleRate() override { return 48000; }
    IQZVideoFrame* ReadFrame(int64_t) override { return new Frame(); }

private:
    std::vector<std::string>* log_;
    float aspect_;
};

class Host : public IStickyObjectsHost {
public:
    void SetPreviewTrackingMode(int32_t mode) override { log.push_back("mode " + std::to_string(mode)); }
    void EnableEffectPages(bool enabled) override { log.push_back(enabled ? "pages on" : "pages off"); }
    // The bits are sampled during the call and not kept. For y = 2 the storage row is 576 - 1 - 2
    // = 573, so the point (1, 2) is read at byte 573 * 2160 + 3. One byte per pixel is enough,
    // since picture and outline use the same value in all three.
    void ShowReferenceFrame(ProjektInfo*, const BitmapInfoHeader& header, const uint8_t* bits,
                          int32_t rowLength) override {
        // Of a bottom-up picture: the outline's two corners, and the pixels
        // just right of and below it (right and bottom are exclusive).
        auto at = [&](int32_t x, int32_t y) { return bits[(header.biHeight - 1 - y) * rowLength + x * 3]; };
        tracked.push_back({at(1, 2), at(2, 3), at(3, 3), at(2, 4)});
    }
    std::vector<std::vector<int>> tracked;
    // Makes a new media each time and hands it to the caller. It takes over the aspect set at that
    // moment, so a test must set aspect before StartStickyObjects.
    std::unique_ptr<IStabiliserMedia> MediaOf(ProjektInfo*, PlayListEntry*) override {
        return std::make_unique<Media>(&log, aspect);
    }
    std::vector<std::string> log;
    float aspect = 0.0f;  // the reference's display shape; 0 unknown
};

class StickyObjects : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        SetAppServices(&app_);  // questions go through the main window
        movie_->pi_Periods = 48000;
        movie_->pi_FrameRate = 25.0;
        movie_->pi_Res[0] = 720;
        movie_->pi_Res[1] = 576;
        mediaTrack_->si_Flags |= 0x10;  // the media counts as a video file
        reference_ = AddObject(0, 10 * kPerFrame, 0);
        ASSERT_NE(reference_, nullptr);
        fs::create_directories(TempFolder() + "/Plugins");
        library_ = TempFolder() + "/Plugins/Dewobble.so";
        fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / FAKE_DEWOBBLE_FILE, library_);
        ASSERT_TRUE(controls_.LoadFile(library_));
        controls_.Function<void (*)(double, double, double, double)>("FakeDewobbleReset")(0, 0, 720, 576);
    }
    void TearDown() override {
        controls_.Unload();
        ObjectFixture::TearDown();
        // app_ belongs to the fixture and is destroyed with it, so the global pointer set in SetUp
        // must be cleared before that.
        SetAppServices(nullptr);
    }
    // An overlay (on the second track when the movie has one).
    PlayListEntry* AddOverlay(int32_t start, int32_t end) {
        SampleInfo* second = ListNextAs(track_) != nullptr ? ListNextAs(track_) : track_;
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(mediaTrack_);
        ple->ple_Projekt = media_;
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = end;
        // The overlay plays its media from the beginning wherever it lies: placed from 19200 to
        // 23040 it uses samples 0 to 3840. The original range is set to the same values.
        ple->ple_StartSample = ple->ple_OrigStartSample = 0;
        ple->ple_EndSample = ple->ple_OrigEndSample = end - start;
        InsertObjectSorted(ple, second, true);
        return ple;
    }
    bool ShownNotPossible() {
        for (const auto& shown : requesters_.Shown()) {
            // rfind with position 0 can match only at the start, so the result depends on the
            // first words of the message and not on the rest.
            if (shown.text.rfind("This function cannot be executed", 0) == 0) return true;
        }
        return false;
    }

    FakeAppServices app_;
    PlayListEntry* reference_ = nullptr;
    std::string library_;
    plat::Module controls_;
    Host host_;
};

TEST_F(StickyObjects, WithoutAnOverlappingVideoMessage6782IsShown) {
    PlayListEntry* later = AddOverlay(10 * kPerFrame, 12 * kPerFrame);  // touches the reference, no common range
    ASSERT_NE(later, nullptr);
    CStickyObjects sticky(host_, library_);
    EXPECT_FALSE(sticky.StartStickyObjects(movie_, later));
    EXPECT_TRUE(ShownNotPossible());
    EXPECT_EQ(sticky.Reference(), nullptr);
    EXPECT_TRUE(host_.log.empty());  // the monitor and the pages were never touched
    EXPECT_FALSE(sticky.StartStickyObjects(movie_, nullptr));

    // Sound cannot follow a picture section: nothing is asked.
    const size_t shown = requesters_.Shown().size();
    // Clears the 0x10 that SetUp gave the media, among other bits. The overlay uses this media, so
    // it no longer counts as video, and the unchanged number of requesters shows that the refusal
    // was silent.
    mediaTrack_->si_Flags &= ~0x32010u;
    EXPECT_FALSE(sticky.StartStickyObjects(movie_, later));
    EXPECT_EQ(requesters_.Shown().size(), shown);
}

TEST_F(StickyObjects, TrackingWithoutTheLibraryGivesTheMonitorAndPagesBack) {
    PlayListEntry* overlay = AddOverlay(0, 10 * kPerFrame);
    ASSERT_NE(overlay, nullptr);
    // StartStickyObjects does not notice the missing library and still succeeds after its two
    // questions. The failure comes out in TrackStickySection, which must then undo all three steps
    // of the start: the reopened media, mode 5 and the disabled pages.
    CStickyObjects sticky(host_, TempFolder() + "/Plugins/Missing.so");
    requesters_.Script(RequesterAction::Press(1));
    requesters_.Script(RequesterAction::Press(1));
    ASSERT_TRUE(sticky.StartStickyObjects(movie_, overlay));
    EXPECT_EQ(sticky.Reference(), reference_);
    EXPECT_EQ(host_.log, (std::vector<std::string>{"reopen", "mode 5", "pages off"}));
    host_.log.clear();
    sticky.TrackStickySection(movie_, 100, 100, 300, 300);
    EXPECT_EQ(host_.log, (std::vector<std::string>{"restore", "mode 4", "pages on"}));
    EXPECT_TRUE(sticky.Overlays().empty());
    EXPECT_EQ(sticky.Reference(), nullptr);

    // Cancel at the first question ends the function before the monitor changes.
    host_.log.clear();
    // The media is already reopened when the first question appears, so reopen is in the log, but
    // no mode or page call follows the cancel.
    requesters_.Script(RequesterAction::Press(2));
    EXPECT_FALSE(sticky.StartStickyObjects(movie_, overlay));
    EXPECT_EQ(host_.log, std::vector<std::string>{"reopen"});
}

TEST_F(StickyObjects, TheOverlayGetsPositionKeysForEveryTrackedFrame) {
    // The arrangement's pixel shape; a reference of half or twice that scales
    // the tracked left or top by that factor.
    const double arrangementPixel = GetAspectRatio(movie_) * 576.0 / 720.0;
    // Display shape times height over width gives the shape of one pixel: 4:3 on 720 x 576 gives
    // 1.333 * 0.8 = 1.067. The cases turn this back into a display shape with 720 / 576.
    ASSERT_GT(arrangementPixel, 0.0);
    const struct {
        float aspect;
        double fx, fy;
    } cases[] = {
        {0.0f, 1.0, 1.0},
        {static_cast<float>(arrangementPixel * 0.5 * 720.0 / 576.0), 0.5, 1.0},
        {static_cast<float>(arrangementPixel * 2.0 * 720.0 / 576.0), 1.0, 2.0},
    };
    // Each round makes a new overlay, tracker and log, so keys written for one aspect cannot pass
    // for those of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        PlayListEntry* overlay = AddOverlay(0, 10 * kPerFrame);
        ASSERT_NE(overlay, nullptr);
        host_.aspect = c.aspect;
        host_.log.clear();
        CStickyObjects sticky(host_, library_);
        requesters_.Script(RequesterAction::Press(1));
        requesters_.Script(RequesterAction::Press(1));
        ASSERT_TRUE(sticky.StartStickyObjects(movie_, overlay));
        EXPECT_EQ(sticky.FirstFrame(), 0);
        // The common range is counted to its exclusive end: frames 0 to 9 are tracked, and 10 only
        // marks where the last key is repeated.
        EXPECT_EQ(sticky.LastFrame(), 10);
        // Taken before tracking, because the new keys change what the same call returns
        // afterwards; every expected position below starts from it.
        const DoubleRect before = GetResizePosDoubleRectForProject(overlay, nullptr, movie_, 0, nullptr, 0, 0);
        sticky.TrackStickySection(movie_, 100, 120, 300, 300);

        // One key per frame after the first, and the last again one frame later.
        for (int32_t id : {6, 7}) {
            ObjectCurve* curve = ORFXFindCurve(overlay, id);
            ASSERT_NE(curve, nullptr) << id;
            std::vector<int32_t> positions;
            for (const CurvePoint& p : curve->oc_Points) positions.push_back(p.Position);
            std::vector<int32_t> expected;
            for (int32_t i = 0; i <= 10; ++i) expected.push_back(i * kPerFrame);
            EXPECT_EQ(positions, expected) << id;
        }
        // The library tracks the section at (1, 2): the overlay keeps its
        // distance from the section's corner there.
        for (int32_t i = 0; i <= 10; ++i) {
            const DoubleRect now =
                GetResizePosDoubleRectForProject(overlay, nullptr, movie_, i * kPerFrame, nullptr, 0, 0);
            // From the marked corner (100, 120) to the tracked (1, 2) the section moves by -99 and
            // -118. With a factor of 0.5 the overlay's left moves by -49.5, and with a factor of 2
            // its top moves by -236. The tolerance of one pixel leaves room for levels stored as
            // whole numbers.
            EXPECT_NEAR(now.left, before.left + (1 - 100) * c.fx, 1.0) << i;
            EXPECT_NEAR(now.top, before.top + (2 - 120) * c.fy, 1.0) << i;
        }
        EXPECT_FALSE(ORFXIsActive(overlay, 9));
        EXPECT_EQ(host_.log.back(), "pages on");
        // The reference's own frame shown for marking, then frames 0..9 with
        // the tracked section (1, 2, 3, 4) outlined in white.
        std::vector<std::vector<int>> shown{{7, 7, 7, 7}};
        // The section covers columns 1 to 2 and rows 2 to 3, so its corners (1, 2) and (2, 3) read
        // 255, while (3, 3) and (2, 4) lie on the excluded edges and still read 7.
        shown.insert(shown.end(), 10, {255, 255, 7, 7});
        EXPECT_EQ(host_.tracked, shown);
        // host_ is shared by all rounds; without this the pictures of one case would be counted in
        // the next.
        host_.tracked.clear();
    }
}

TEST(StickySectionOutline, DrawsTheEdgesLimitedToThePicture) {
    // A 6 x 4 picture; rows of 20 bytes (padded), top-down and bottom-up.
    const struct {
        int32_t left, top, right, bottom;
        std::vector<std::string> rows;  // top row first; '#' white
    } cases[] = {
        {1, 1, 5, 4, {"......", ".####.", ".#..#.", ".####."}},
        {-3, -2, 99, 99, {"######", "#....#", "#....#", "######"}},  // limited to the picture
        {2, 0, 3, 2, {"..#...", "..#...", "......", "......"}},        // one column wide
        {3, 1, 3, 3, {"......", "......", "......", "......"}},        // empty
        {7, 1, 9, 3, {"......", "......", "......", "......"}},        // outside
    };
    for (const auto& c : cases) {
        // Each case is drawn in both row orders and read back in picture order, so one set of
        // expected rows serves for both.
        for (bool bottomUp : {false, true}) {
            std::vector<uint8_t> bits(20 * 4, 0);
            DrawSectionOutline(bits.data(), 6, 4, 20, bottomUp, c.left, c.top, c.right, c.bottom);
            std::vector<std::string> rows;
            for (int32_t y = 0; y < 4; ++y) {
                // Picture row y lies at storage row 3 - y in a bottom-up picture: the top row is
                // the last 20 bytes.
                const uint8_t* row = bits.data() + (bottomUp ? 3 - y : y) * 20;
                std::string text;
                for (int32_t x = 0; x < 6; ++x) text += row[x * 3] == 255 && row[x * 3 + 2] == 255 ? '#' : '.';
                // Six pixels use 18 of the 20 bytes; the last two are padding and must stay 0.
                for (int32_t pad = 18; pad < 20; ++pad) EXPECT_EQ(row[pad], 0);
                rows.push_back(text);
            }
            EXPECT_EQ(rows, c.rows) << c.left << "," << c.top << " bottom-up " << bottomUp;
        }
    }
}

}  // namespace sticky_objects_test
