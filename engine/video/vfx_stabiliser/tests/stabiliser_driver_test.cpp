// The stabiliser driver end to end against a stand-in library and a media
// whose frame n is painted with the value n.

#include "engine/video/vfx_stabiliser/stabiliser_driver.h"
#include "engine/video/vfx_stabiliser/stabiliser_media.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/records/status_progress.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/module/module.h"

namespace stabiliser_driver_test {

using namespace vidcraft::video::stabiliser;
namespace fs = std::filesystem;

constexpr int32_t kIds[4] = {RFX_NO_WAGGLE_X, RFX_NO_WAGGLE_Y, RFX_NO_WAGGLE_WIDTH, RFX_NO_WAGGLE_HEIGHT};
constexpr int32_t kRate = 48000;
constexpr int32_t kPerFrame = 1920;  // 48000 / 25
constexpr int32_t kFrames = 10;

// An RGB24 frame (rows padded to 4 bytes) filled with one value.
class PaintedFrame final : public IQZVideoFrame {
public:
    // Rows are rounded up to a multiple of 4 bytes: a width of 5 has 15 bytes of pixels and gets a
    // row of 16. The widths used here, 720 and 640, give 2160 and 1920 and so have no padding.
    PaintedFrame(int32_t width, int32_t height, uint8_t value) : header_{} {
        header_.biSize = sizeof header_;
        header_.biWidth = width;
        header_.biHeight = height;
        header_.biPlanes = 1;
        header_.biBitCount = 24;
        row_ = (width * 3 + 3) & ~3;
        bits_.assign(static_cast<size_t>(row_) * static_cast<size_t>(height), value);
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
    void GetDimensions(int32_t* widthHeight) override {
        widthHeight[0] = header_.biWidth;
        widthHeight[1] = header_.biHeight;
    }
    double GetAspectRatio() override { return 1.0; }
    int32_t GetRowLength() override { return row_; }
    void GetValidRect(DibRect*) override {}
    uint32_t GetFlags() override { return 0; }
    HRESULT SetValidRect(const DibRect*) override { return E_NOTIMPL; }
    HRESULT SetFlags(uint32_t) override { return E_NOTIMPL; }

private:
    BitmapInfoHeader header_;
    int32_t row_ = 0;
    std::vector<uint8_t> bits_;
    // The count starts at one for whoever receives the frame from ReadFrame. That holder's Release
    // deletes the object, so a frame has to be created with new.
    ULONG refs_ = 1;
};

// 720 x 576 at 25 frames per second; frame n painted n.
class PaintedMedia : public IStabiliserMedia {
public:
    bool Reopen(bool interlaced) override {
        reopened.push_back(interlaced ? "rgb24-interlaced" : "rgb24");
        return true;
    }
    void Restore() override { reopened.push_back("default"); }
    bool ReadFacts(StabilizerMediaFacts& facts) override {
        if (!readable) return false;
        facts = StabilizerMediaFacts{};
        facts.smf_Width = 720;
        facts.smf_Height = 576;
        facts.smf_BitCount = 24;
        facts.smf_FrameRate = 25.0f;
        facts.smf_SourceRight = 720;
        facts.smf_SourceBottom = 576;
        return true;
    }
    int32_t SampleRate() override { return kRate; }
    IQZVideoFrame* ReadFrame(int64_t milliseconds) override {
        // Frame n covers the milliseconds 40n + 1 to 40n + 40: both 121 and 160 give 3, while 120
        // still gives 2. A driver that asks for the exact start of a frame would get the picture
        // before it, and the expected bytes 0 to 9 would show that.
        const auto frame = static_cast<uint8_t>((milliseconds - 1) * 25 / 1000);
        return new PaintedFrame(frame == oddFrame ? 640 : 720, frame == oddFrame ? 480 : 576, frame);
    }

    bool readable = true;
    int32_t oddFrame = -1;  // this frame comes in another size
    std::vector<std::string> reopened;
};

class StabiliserDriver : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        movie_->pi_Periods = kRate;
        object_ = AddObject(0, kFrames * kPerFrame, 0);
        ASSERT_NE(object_, nullptr);
        fs::create_directories(TempFolder() + "/Plugins");
        library_ = TempFolder() + "/Plugins/Dewobble.so";
        fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / FAKE_DEWOBBLE_FILE, library_);
        // The same file loaded twice is one module: these bind the stand-in's controls.
        ASSERT_TRUE(controls_.LoadFile(library_)) << controls_.ErrorText();
        Script(10, 20, 730, 596);
    }
    void TearDown() override {
        controls_.Unload();
        ObjectFixture::TearDown();
    }

    void Script(double l, double t, double r, double b) {
        controls_.Function<void (*)(double, double, double, double)>("FakeDewobbleReset")(l, t, r, b);
    }
    std::string Log() { return controls_.Function<const char* (*)()>("FakeDewobbleLog")(); }
    // One entry per frame the library asked for, in order; the tests expect -1 where it was given
    // no frame because the measurement stopped.
    std::vector<int32_t> FrameBytes() {
        std::vector<int32_t> bytes;
        const int32_t n = controls_.Function<int32_t (*)()>("FakeDewobbleFrameCount")();
        for (int32_t i = 0; i < n; ++i) bytes.push_back(controls_.Function<int32_t (*)(int32_t)>("FakeDewobbleFrameByte")(i));
        return bytes;
    }
    const StabilizerParams& LibraryRecord() {
        return *controls_.Function<const StabilizerParams* (*)()>("FakeDewobbleParams")();
    }
    // position -> the four levels, for every key of curve 80 (the others must agree).
    std::vector<std::pair<int32_t, std::vector<int32_t>>> Keys() {
        std::vector<std::pair<int32_t, std::vector<int32_t>>> keys;
        // The X curve sets the number of keys. Without it the list is empty, so a check for no
        // keys passes both for a missing curve and for one without points.
        ObjectCurve* x = ORFXFindCurve(object_, kIds[0]);
        if (x == nullptr) return keys;
        for (size_t i = 0; i < x->oc_Points.size(); ++i) {
            std::vector<int32_t> levels;
            for (int32_t id : kIds) {
                ObjectCurve* curve = ORFXFindCurve(object_, id);
                // A curve that is missing or too short adds -1, a level none of the expected lists
                // contains, so the comparison fails instead of reading past the end.
                levels.push_back(curve != nullptr && i < curve->oc_Points.size() ? curve->oc_Points[i].Level : -1);
            }
            keys.emplace_back(x->oc_Points[i].Position, levels);
        }
        return keys;
    }

    PlayListEntry* object_ = nullptr;
    std::string library_;
    // Holding the module here keeps it loaded after the driver lets it go, which is what allows
    // Log() to be read when the driver is already destroyed.
    plat::Module controls_;
    PaintedMedia media_;
};

// Takes one driver through its whole life: measure, rewrite, measure again with another setting,
// remove and free. Each stage works on the state left by the one before, so the order of the
// blocks matters.
TEST_F(StabiliserDriver, MeasuresEveryFrameAndWritesKeysUpToTheLastFrame) {
    CStabiliserDriver driver(movie_, object_, media_, library_);
    // Zeroed first, so that the 720 and 576 found below can only have been stored by Perform.
    object_->ple_SourceWidth = object_->ple_SourceHeight = 0;
    driver.Perform();
    // The object caches its media's size.
    EXPECT_EQ(object_->ple_SourceWidth, 720);
    EXPECT_EQ(object_->ple_SourceHeight, 576);
    EXPECT_EQ(Log(), "init;calculate;maxerr;");
    // Every frame of the range arrived, unpadded, with its own picture.
    EXPECT_EQ(FrameBytes(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(driver.IsCalculationValid());
    EXPECT_DOUBLE_EQ(driver.AccumulatedX(), 15.0);

    const StabilizerParams& record = LibraryRecord();
    EXPECT_EQ(record.sp_Size, static_cast<int32_t>(sizeof(StabilizerParams)));
    EXPECT_EQ(record.sp_FirstFrame, 0);
    EXPECT_EQ(record.sp_LastFrame, kFrames - 1);
    EXPECT_EQ(record.sp_Width, 720);
    EXPECT_FLOAT_EQ(record.sp_FrameRate, 25.0f);
    // The clip limits lie a tenth of the frame in from each side: 720 / 10 = 72 and 576 / 10 =
    // 57.6 cut to 57, then 720 - 72 = 648 and 576 - 57 = 519.
    EXPECT_EQ(record.sp_MaxClipLeft, 72);
    EXPECT_EQ(record.sp_MaxClipTop, 57);
    EXPECT_EQ(record.sp_MaxClipRight, 648);
    EXPECT_EQ(record.sp_MaxClipBottom, 519);
    EXPECT_EQ(record.sp_Radius, 10);
    EXPECT_EQ(record.sp_TimeSpanY, 800);
    EXPECT_EQ(record.sp_CorrectionMode, 4);
    EXPECT_EQ(record.sp_ModeWord, 1);
    EXPECT_EQ(record.sp_Switches[0], 1);
    EXPECT_EQ(record.sp_Switches[2], 0);
    EXPECT_EQ(record.sp_Interlaced, 0);  // the media is progressive

    auto keys = Keys();
    // Ten frames give nine keys, since the last frame gets none: positions 0, 1920 and so on to
    // 15360.
    ASSERT_EQ(keys.size(), static_cast<size_t>(kFrames - 1));
    for (int32_t i = 0; i < kFrames - 1; ++i) {
        EXPECT_EQ(keys[static_cast<size_t>(i)].first, i * kPerFrame);
        // The rectangle has the frame's own size and is only shifted, so both size levels are 0.
        // The shift levels fit 327670 * 10 / 720 = 4551, negated, and 327670 * 20 / 576 = 11377.
        EXPECT_EQ(keys[static_cast<size_t>(i)].second, (std::vector<int32_t>{-4551, 11377, 0, 0}));
    }
    EXPECT_NE(object_->ple_Flags & 0x800u, 0u);

    // Unchanged settings: no second measurement, the correction is rewritten.
    Script(10, 20, 730, 596);
    driver.Perform();
    EXPECT_EQ(Log(), "change;correct;");
    EXPECT_EQ(Keys(), keys);

    // "not pre-stabilized" holds every value 1762 samples later: measured again.
    Script(10, 20, 730, 596);
    driver.Settings().preStabilised = false;
    driver.Perform();
    EXPECT_EQ(Log(), "free;init;calculate;maxerr;");
    keys = Keys();
    // Each of the nine values now has two keys, at the frame's start and 1762 samples on, which is
    // 158 before the next frame; hence 18 in all.
    ASSERT_EQ(keys.size(), static_cast<size_t>(2 * (kFrames - 1)));
    EXPECT_EQ(keys[1].first, 1762);
    EXPECT_EQ(keys[1].second, (std::vector<int32_t>{-4551, 11377, 0, 0}));

    driver.RemoveCorrection();
    EXPECT_TRUE(Keys().empty());
    EXPECT_FALSE(ORFXIsActive(object_, RFX_NO_WAGGLE_X));
    EXPECT_FALSE(driver.IsCalculationValid());
    driver.Free();
    EXPECT_EQ(media_.reopened.back(), "default");
}

TEST_F(StabiliserDriver, TheIdentityAndTheFullFrameRuleGiveNoCorrection) {
    Script(0, 0, 720, 576);
    CStabiliserDriver driver(movie_, object_, media_, library_);
    driver.Settings().suppressBorders = false;
    driver.Perform();
    for (const auto& key : Keys()) EXPECT_EQ(key.second, (std::vector<int32_t>{0, 0, 0, 0})) << key.first;
    // The loop alone would pass on an empty list. The count shows that a correction that changes
    // nothing is still written, as nine keys with zero levels.
    EXPECT_EQ(Keys().size(), static_cast<size_t>(kFrames - 1));
}

TEST_F(StabiliserDriver, AFrameOfAnotherSizeStopsTheMeasurement) {
    // Frame 3 arrives as 640 x 480 after three frames of 720 x 576. The library gets -1 in its
    // place and ends the job, and the log still shows maxerr after stopped.
    media_.oddFrame = 3;
    CStabiliserDriver driver(movie_, object_, media_, library_);
    driver.Perform();
    EXPECT_EQ(FrameBytes(), (std::vector<int32_t>{0, 1, 2, -1}));
    EXPECT_EQ(Log(), "init;calculate;stopped;maxerr;");
    EXPECT_TRUE(Keys().empty());  // the library has no correction to give
}

TEST_F(StabiliserDriver, AStopFromTheMonitorLeavesTheMeasurementInvalid) {
    CStabiliserDriver driver(movie_, object_, media_, library_);
    std::vector<int64_t> progress;
    // The observer sees a frame before the library does: refusing frame 2 leaves a 2 in the
    // progress list but -1 in its place in FrameBytes().
    driver.SetFrameObserver([&](int32_t frame, double, double, IQZVideoFrame* picture) {
        progress.push_back(IsStatusProgressOpen() ? StatusProgressRecord().vp_ProgPos : -1);
        return picture != nullptr && frame < 2;
    });
    driver.Perform();
    // The status-bar progress follows the measured frames and is closed afterwards.
    EXPECT_EQ(progress, (std::vector<int64_t>{0, 1, 2}));
    EXPECT_FALSE(IsStatusProgressOpen());
    EXPECT_EQ(FrameBytes(), (std::vector<int32_t>{0, 1, -1}));
    EXPECT_FALSE(driver.IsCalculationValid());
    EXPECT_FALSE(driver.IsCalculating());
}

TEST_F(StabiliserDriver, WithoutTheLibraryOrItsFactsNothingIsWritten) {
    const struct {
        std::string path;
        bool readable;
    } cases[] = {
        {TempFolder() + "/Plugins/Missing.so", true},
        {"Plugins/Dewobble.so", true},  // never a relative path
        {library_, false},
    };
    for (const auto& c : cases) {
        media_.readable = c.readable;
        Script(10, 20, 730, 596);
        CStabiliserDriver driver(movie_, object_, media_, c.path);
        driver.Perform();
        EXPECT_TRUE(Keys().empty()) << c.path;
        EXPECT_FALSE(driver.IsCalculating());
    }
}

// An object whose media has no video reader opens, but gets no correction.
TEST_F(StabiliserDriver, MediaWithoutAVideoReaderGetsNoCorrection) {
    CObjectStabiliserMedia media(movie_, object_);
    StabilizerMediaFacts facts{};
    EXPECT_FALSE(media.ReadFacts(facts));
    EXPECT_EQ(media.ReadFrame(40), nullptr);
    {
        // The inner block ends the driver's life before the log is read, so that whatever its
        // destructor does to the library is part of what is compared.
        CStabiliserDriver driver(movie_, object_, media, library_);
        driver.Perform();
        EXPECT_FALSE(driver.IsCalculationValid());
        EXPECT_EQ(driver.WriteCorrection(), 0);
    }
    EXPECT_EQ(Log(), "free;");  // no job was started, and the library is let go
    EXPECT_TRUE(Keys().empty());
}

// Radius and time span are pulled into 1 to 30 and 100 to 2000 and the settings stay valid: 31
// becomes 30 and 50 becomes 100. The displacement is treated differently: outside 1 to 50 the
// check fails and the value is left as it was, so 51 stays 51.
TEST(StabiliserSettings, ValidationClampsAndRefuses) {
    const struct {
        int32_t radius, timeSpan, displacement;
        bool valid;
        int32_t radiusAfter, timeSpanAfter;
    } cases[] = {
        {10, 800, 10, true, 10, 800}, {0, 50, 1, true, 1, 100},    {31, 2001, 50, true, 30, 2000},
        {10, 800, 0, false, 10, 800}, {10, 800, 51, false, 10, 800},
    };
    for (const auto& c : cases) {
        StabiliserSettings s;
        s.radius = c.radius;
        s.timeSpan = c.timeSpan;
        s.maxDisplacement = c.displacement;
        EXPECT_EQ(ValidateStabiliserSettings(s), c.valid) << c.displacement;
        EXPECT_EQ(s.radius, c.radiusAfter);
        EXPECT_EQ(s.timeSpan, c.timeSpanAfter);
        EXPECT_EQ(s.maxDisplacement, c.displacement);
    }
}

}  // namespace stabiliser_driver_test
