// The stabiliser dialog's logic over the stand-in library and a media whose
// frame n is painted n: parameters, the analysis area, playback on a
// virtual clock, measuring with its stop, the motion display, OK and Cancel.

#include "engine/video/vfx_ui/stabiliser_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/usage/feature_use.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/undo/undo_history.h"
#include "platform/base/dialog_results.h"
#include "platform/module/module.h"

namespace stabiliser_dialog_test {

using namespace vidcraft::video::vfx;
using namespace vidcraft::video::stabiliser;
namespace fs = std::filesystem;

constexpr int32_t kRate = 48000;
// 48000 samples a second at 25 frames a second give 1920 samples a frame.
constexpr int32_t kPerFrame = 1920;
constexpr int32_t kFrames = 10;
// Neither 0 nor a multiple of 1920, so code that mixes up positions in the arrangement with
// positions in the object gives wrong results here.
constexpr int32_t kStart = 4000;

// A plain 24-bit picture filled with one value. It starts with one reference, which belongs to
// whoever asked for the frame, and deletes itself on the last Release, so it must be created with
// new.
class Frame final : public IQZVideoFrame {
public:
    explicit Frame(uint8_t value) : header_{} {
        header_.biSize = 40;
        header_.biWidth = 720;
        header_.biHeight = 576;
        header_.biPlanes = 1;
        header_.biBitCount = 24;
        bits_.assign(720 * 3 * 576, value);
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

class Media : public IStabiliserMedia {
public:
    bool Reopen(bool) override { return true; }
    void Restore() override {}
    bool ReadFacts(StabilizerMediaFacts& facts) override {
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
    // Milliseconds 1 to 40 give 100, 41 to 80 give 101, and 361 to 400 give 109, so the first byte
    // of a picture tells which frame was read. The caller gets the frame's only reference.
    IQZVideoFrame* ReadFrame(int64_t ms) override { return new Frame(static_cast<uint8_t>(100 + (ms - 1) / 40)); }
};

// A virtual clock: waiting moves it on.
class Host : public IStabiliserDialogHost {
public:
    uint32_t NowMs() override { return now; }
    // The clock never runs backwards: a time already past leaves it alone.
    void WaitUntilMs(uint32_t when) override {
        if (when > now) now = when;
    }
    // Turns true once more pictures than escapeAfter have been drawn; with -1 the key is never
    // down.
    bool IsEscapeDown() override { return escapeAfter >= 0 && previews.size() > static_cast<size_t>(escapeAfter); }
    void DrawPreview(int32_t position, bool corrected) override {
        previews.push_back(position);
        correctedPreviews.push_back(corrected);
    }
    void ShowMonitorPicture(const std::vector<uint8_t>& pixels, int32_t width, int32_t height) override {
        ++pictures;
        lastPicture = pixels;
        pictureWidth = width;
        pictureHeight = height;
        // Called after the picture has been stored, so the callback sees the current one. The
        // tests use it to look at the dialog, or press its button, in the middle of a measurement.
        if (onPicture) onPicture();
    }
    void ShowCalculationNotice() override { ++notices; }

    uint32_t now = 1000;
    int escapeAfter = -1;
    int notices = 0;
    int pictures = 0;
    std::vector<uint8_t> lastPicture;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    std::function<void()> onPicture;
    std::vector<int32_t> previews;
    std::vector<bool> correctedPreviews;
};


class StabiliserDialog : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        movie_->pi_Periods = kRate;
        object_ = AddObject(kStart, kStart + kFrames * kPerFrame, 0);
        ASSERT_NE(object_, nullptr);
        fs::create_directories(TempFolder() + "/Plugins");
        library_ = TempFolder() + "/Plugins/Dewobble.so";
        fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / FAKE_DEWOBBLE_FILE, library_);
        ASSERT_TRUE(controls_.LoadFile(library_));
        // controls_ has to load the very path the driver is given, because Log reads through it
        // which calls the driver made. The rectangle is 720 by 576, moved by 10 and 20.
        controls_.Function<void (*)(double, double, double, double)>("FakeDewobbleReset")(10, 20, 730, 596);
        driver_ = std::make_unique<CStabiliserDriver>(movie_, object_, media_, library_);
        dialog_ = std::make_unique<CNoWaggle>(movie_, object_, *driver_, media_, host_);
    }
    // The dialog refers to the driver, so it goes first; the library is unloaded after the driver
    // is gone.
    void TearDown() override {
        dialog_.reset();
        driver_.reset();
        controls_.Unload();
        ObjectFixture::TearDown();
    }
    std::string Log() { return controls_.Function<const char* (*)()>("FakeDewobbleLog")(); }
    // The object as the arrangement holds it now (a restore replaces the objects).
    PlayListEntry* FirstObject() {
        SampleInfo* track = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList);
        return track != nullptr ? ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList) : nullptr;
    }
    // Counts the points of the horizontal curve. A missing object or a missing curve counts as 0,
    // so the result after Cancel can be checked without a special case.
    static size_t KeyCount(PlayListEntry* object) {
        if (object == nullptr) return 0;
        ObjectCurve* curve = ORFXFindCurve(object, RFX_NO_WAGGLE_X);
        return curve != nullptr ? curve->oc_Points.size() : 0;
    }

    PlayListEntry* object_ = nullptr;
    std::string library_;
    plat::Module controls_;
    Media media_;
    Host host_;
    std::unique_ptr<CStabiliserDriver> driver_;
    std::unique_ptr<CNoWaggle> dialog_;
};

TEST_F(StabiliserDialog, OpeningPlacesTheMonitorAndTheAnalysisArea) {
    ASSERT_TRUE(dialog_->OnInitDialog(DialogRect{0, 0, 400, 300}));
    // 720 x 576 is narrower than 362 x 270: full height, centred.
    EXPECT_EQ(dialog_->MonitorRect(), (DialogRect{31, 15, 368, 285}));
    // The area runs from one quarter to three quarters of the monitor: 31 + 84 = 115 and 31 + 252
    // = 283 across, 15 + 67 = 82 and 15 + 202 = 217 down.
    EXPECT_EQ(dialog_->AnalysisArea(), (DialogRect{115, 82, 283, 217}));
    // Left, right, top and bottom in source pixels, measured from the monitor's corner: 84 * 720 /
    // 337 gives 179 and 67 * 576 / 270 gives 142.
    EXPECT_EQ(dialog_->AreaText(), "179, 538, 142, 430");
    EXPECT_EQ(dialog_->RadiusFader().position, 10);
    EXPECT_EQ(dialog_->TimeSpanFader().max, 2000);
    EXPECT_EQ(dialog_->PositionFader().min, kStart);
    EXPECT_EQ(dialog_->PositionFader().max, kStart + kFrames * kPerFrame - 1);
    // The time counts from the start of the object, not of the arrangement, so it is zero at
    // sample 4000.
    EXPECT_EQ(dialog_->TimeDisplay(), "00:00:00:00");
    EXPECT_EQ(host_.previews, std::vector<int32_t>{kStart});

    CNoWaggle orphan(movie_, nullptr, *driver_, media_, host_);
    EXPECT_FALSE(orphan.OnInitDialog(DialogRect{0, 0, 400, 300}));
}

TEST_F(StabiliserDialog, ParametersAreClampedAndTheDisplacementValidated) {
    ASSERT_TRUE(dialog_->OnInitDialog(DialogRect{0, 0, 400, 300}));
    const struct {
        const char* radius;
        const char* span;
        const char* radiusShown;
        const char* spanShown;
    } edits[] = {{"45", "50", "30", "100"}, {"0", "2500", "1", "2000"}, {"abc", "", "1", "2000"}, {" 12 ", "700", "12", "700"}};
    for (const auto& e : edits) {
        dialog_->OnRadiusEdit(e.radius);
        dialog_->OnTimeSpanEdit(e.span);
        EXPECT_EQ(dialog_->RadiusText(), e.radiusShown) << e.radius;
        EXPECT_EQ(dialog_->TimeSpanText(), e.spanShown) << e.span;
        EXPECT_EQ(std::to_string(dialog_->RadiusFader().position), e.radiusShown);
    }
    EXPECT_TRUE(dialog_->RecalculateHint());
    // The allowed range is 1 to 50. The valid 50 comes last because the driver's settings are
    // checked against it after the loop.
    const std::pair<const char*, bool> displacements[] = {{"0", false}, {"51", false}, {"x", false}, {"1", true}, {"50", true}};
    for (const auto& [text, valid] : displacements) {
        dialog_->OnMaxDisplacementEdit(text);
        EXPECT_EQ(dialog_->ExchangeData(), valid) << text;
    }
    EXPECT_EQ(driver_->Settings().maxDisplacement, 50);
    EXPECT_EQ(driver_->Settings().radius, 12);
    dialog_->OnPreStabilised(false);
    EXPECT_FALSE(driver_->Settings().preStabilised);
    EXPECT_EQ(driver_->Settings().correctionMode, 4);
}

TEST_F(StabiliserDialog, DraggingTheAnalysisAreaStaysInsideTheMonitor) {
    ASSERT_TRUE(dialog_->OnInitDialog(DialogRect{0, 0, 400, 300}));
    dialog_->OnLButtonDown(5, 5);  // outside: nothing starts
    dialog_->OnMouseMove(100, 100);
    EXPECT_EQ(dialog_->AnalysisArea(), (DialogRect{115, 82, 283, 217}));
    dialog_->OnLButtonDown(200, 115);
    // The pointer leaves the monitor at the right and the top and is held at 368 and 15. The drag
    // went upwards, but the area is stored with its top above its bottom.
    dialog_->OnMouseMove(1000, 5);
    dialog_->OnLButtonUp();
    dialog_->OnMouseMove(40, 40);  // after the release: ignored
    EXPECT_EQ(dialog_->AnalysisArea(), (DialogRect{200, 15, 368, 115}));
    // From the monitor's corner, 200 - 31 = 169 and 169 * 720 / 337 gives 361; for the bottom, 100
    // * 576 / 270 gives 213.
    EXPECT_EQ(driver_->Settings().areaLeft, 361);
    EXPECT_EQ(driver_->Settings().areaRight, 720);
    EXPECT_EQ(driver_->Settings().areaTop, 0);
    EXPECT_EQ(driver_->Settings().areaBottom, 213);
}

TEST_F(StabiliserDialog, TransportStepsFramesAndPlaysOnTheClock) {
    ASSERT_TRUE(dialog_->OnInitDialog(DialogRect{0, 0, 400, 300}));
    EXPECT_EQ(dialog_->SamplesPerFrame(), kPerFrame);
    dialog_->Rewind();
    EXPECT_EQ(dialog_->Position(), kStart);
    dialog_->Forward();
    dialog_->Forward();
    EXPECT_EQ(dialog_->Position(), kStart + 2 * kPerFrame);
    EXPECT_EQ(dialog_->TimeDisplay(), "00:00:00:02");
    // Beyond the end the position stops at the object's last sample, 4000 + 19200 - 1 = 23199, and
    // a further step forward does not leave it.
    dialog_->OnPositionFader(kStart + kFrames * kPerFrame + 500);
    EXPECT_EQ(dialog_->Position(), kStart + kFrames * kPerFrame - 1);
    dialog_->Forward();
    EXPECT_EQ(dialog_->Position(), kStart + kFrames * kPerFrame - 1);
    dialog_->Stop();
    EXPECT_EQ(dialog_->Position(), kStart);

    // A whole run: one frame each 40 ms of the clock, then back to the start.
    host_.previews.clear();
    const uint32_t before = host_.now;
    dialog_->Play();
    // The virtual clock moves only by waiting, so ten frames take exactly 400 ms however fast the
    // test runs.
    EXPECT_EQ(host_.now - before, static_cast<uint32_t>(kFrames * 40));
    EXPECT_EQ(host_.previews.size(), static_cast<size_t>(kFrames + 1));  // and the start again
    EXPECT_EQ(dialog_->Position(), kStart);
    EXPECT_FALSE(dialog_->IsPlaying());

    // Escape stops where the playback is.
    host_.previews.clear();
    // The key counts as down after the fourth picture, frames 0 to 3. The position is then 4000 +
    // 4 * 1920 = 11680, and unlike a complete run it does not go back to the start.
    host_.escapeAfter = 3;
    dialog_->Play();
    EXPECT_EQ(dialog_->Position(), kStart + 4 * kPerFrame);
}

TEST_F(StabiliserDialog, PerformMeasuresWithTheControlsDisabledAndASecondPressStops) {
    dialog_->SetCaption("Image stabilization");
    ASSERT_TRUE(dialog_->OnInitDialog(DialogRect{0, 0, 400, 300}));
    std::vector<bool> okEnabled;
    std::vector<std::string> buttonTexts;
    // Runs inside OnPerform, once for each measured picture, and so records the state of the
    // buttons during the work and not after it.
    host_.onPicture = [&]() {
        okEnabled.push_back(dialog_->IsEnabled(1));
        buttonTexts.push_back(dialog_->CalculateText());
    };
    dialog_->OnPerform();
    EXPECT_EQ(host_.notices, 1);
    EXPECT_EQ(host_.pictures, kFrames);
    EXPECT_EQ(okEnabled, std::vector<bool>(kFrames, false));
    EXPECT_EQ(buttonTexts.front(), "Stop");
    EXPECT_TRUE(dialog_->IsEnabled(1));
    EXPECT_TRUE(dialog_->IsEnabled(kIdRadiusEdit));
    EXPECT_EQ(dialog_->CalculateText(), "Perform stabilization");
    // The caption comes back padded to one more than "Frame:   9   x: 1.50   y: -0.50".
    EXPECT_EQ(dialog_->Caption(), std::string("Image stabilization") + std::string(13, ' '));
    EXPECT_TRUE(driver_->IsCalculationValid());
    // Ten frames leave nine keys on the curve, one fewer than the frames measured.
    EXPECT_EQ(KeyCount(object_), static_cast<size_t>(kFrames - 1));
    // The monitor showed the last frame (painted 109) under the crosses.
    ASSERT_EQ(host_.pictureWidth, 337);
    // The first byte belongs to a corner pixel, which the crosses leave uncovered: 100 + 9 for the
    // tenth frame.
    EXPECT_EQ(host_.lastPicture[0], 109);

    // Unchecking the corrected preview draws without the curves, then switches them back on.
    host_.correctedPreviews.clear();
    dialog_->OnPreviewCorrected(false);
    EXPECT_EQ(host_.correctedPreviews, std::vector<bool>{false});
    // The curves are off only while the preview is drawn. If they stayed off, the object itself
    // would lose its correction.
    EXPECT_TRUE(ORFXIsActive(object_, RFX_NO_WAGGLE_Y));

    // A press while measuring stops the measurement.
    dialog_->OnRadiusEdit("11");
    int seen = 0;
    host_.onPicture = [&]() {
        // Both presses happen inside the first OnPerform call. The picture count stays at 3, so
        // the job ends with the picture being shown.
        if (++seen == 3) {
            dialog_->OnPerform();
            dialog_->OnPerform();  // a third press starts nothing inside the running job
        }
    };
    dialog_->OnPerform();
    EXPECT_EQ(seen, 3);
    // A second "init" right after "calculate" would mean that a nested press had started a new
    // measurement inside the running one.
    EXPECT_EQ(Log().find("init;calculate;init"), std::string::npos) << Log();
    // A stopped measurement does not count as a result, yet the controls are usable again.
    EXPECT_FALSE(driver_->IsCalculationValid());
    EXPECT_TRUE(dialog_->IsEnabled(2));
}

TEST_F(StabiliserDialog, CancelRestoresTheArrangementAndOkKeepsOneStep) {
    movie_->pi_Size = kStart + kFrames * kPerFrame + 1000;  // snapshots hold the objects up to the end
    // Cancel comes first and leaves the object without keys, so the OK round starts from the same
    // state.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
        // Fetched again in each round, because the restore on Cancel replaces the objects and
        // object_ may no longer be valid. The local driver and dialog are there for the same
        // reason.
        PlayListEntry* object = FirstObject();
        CStabiliserDriver driver(movie_, object, media_, library_);
        CNoWaggle dialog(movie_, object, driver, media_, host_);
        ASSERT_TRUE(dialog.OnInitDialog(DialogRect{0, 0, 400, 300}));
        const int32_t steps = movie_->pi_UndoCount;
        dialog.OnPerform();
        ASSERT_EQ(KeyCount(object), static_cast<size_t>(kFrames - 1));
        if (ok) {
            dialog.OnOK();
            EXPECT_EQ(KeyCount(FirstObject()), static_cast<size_t>(kFrames - 1));
            // The whole session ends up as a single undo step, counted from the state after
            // opening.
            EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
        } else {
            dialog.OnCancel();
            EXPECT_EQ(KeyCount(FirstObject()), 0u);
        }
    }
}

TEST(MotionDisplay, CrossesFollowTheWrappedOffsetsAndStayInsideThePicture) {
    const struct {
        double x, y;
        int32_t cx, cy;  // the first cross's centre
    } cases[] = {{0, 0, 85, 85}, {85, -85, 85, 85}, {10, -10, 10, 75}, {5, 170, 5, 85}, {-90.5, 0, 80, 85}};
    for (const auto& c : cases) {
        std::vector<uint8_t> pixels(100 * 100 * 3, 0x40);
        DrawMotionDisplay(pixels, 100, 100, c.x, c.y);
        // Gives the first byte of a pixel; the rows are 300 bytes long and follow each other
        // without padding.
        auto at = [&](int32_t x, int32_t y) { return pixels[(static_cast<size_t>(y) * 100 + static_cast<size_t>(x)) * 3]; };
        SCOPED_TRACE(c.x);
        EXPECT_EQ(at(c.cx, c.cy), 0);
        // The arm reaches 10 pixels to the left. With the centre at 5 that would be outside, so
        // column 0 is read, where the clipped arm must still be drawn.
        EXPECT_EQ(at(c.cx - 10 < 0 ? 0 : c.cx - 10, c.cy), 0);
        EXPECT_EQ(at(c.cx + 1, c.cy + 1), 255);
        EXPECT_EQ(at(c.cx + 2, c.cy + 11), 255);
        EXPECT_EQ(at(c.cx, c.cy + 12 > 99 ? 99 : c.cy + 12), c.cy + 12 > 99 ? at(c.cx, 99) : 0x40);
    }
    std::vector<uint8_t> none;
    // A picture without width is accepted and the empty buffer is left alone.
    DrawMotionDisplay(none, 0, 10, 0, 0);
    EXPECT_TRUE(none.empty());
}

TEST(StabiliserTime, HoursMinutesSecondsFrames) {
    EXPECT_EQ(FormatStabiliserTime(0, 25), "00:00:00:00");
    // 3723.5 seconds are 1 hour, 2 minutes and 3.5 seconds; half a second at 25 frames is 12.5,
    // cut to 12.
    EXPECT_EQ(FormatStabiliserTime(3723.5, 25), "01:02:03:12");
    // A frame rate of 0 gives frame 00 instead of a division, and in the next check a negative
    // time is shown as zero.
    EXPECT_EQ(FormatStabiliserTime(1.0, 0), "00:00:01:00");
    EXPECT_EQ(FormatStabiliserTime(-5, 30), "00:00:00:00");
}

// The host's modal run: the dialog for the object, initialised and closed with OK.
class ModalHost : public Host {
public:
    // Does what a window layer would do: initialises the dialog, confirms it and returns the
    // result, which OpenImageStabiliser passes on to its caller.
    int RunModal(CNoWaggle& dialog) override {
        ++runs;
        initialised = dialog.OnInitDialog({0, 0, 400, 300});
        dialog.OnOK();
        return IDOK;
    }
    int runs = 0;
    bool initialised = false;
};

TEST_F(StabiliserDialog, OpeningCountsTheUseAndRunsTheDialogModally) {
    // The statistics are shared by the whole process, so they are cleared before the test and
    // again at its end.
    vidcraft::ResetFeatureUseStatistics();
    ModalHost modal;
    EXPECT_EQ(OpenImageStabiliser(nullptr, object_, modal, library_), 0);
    EXPECT_EQ(OpenImageStabiliser(movie_, nullptr, modal, library_), 0);
    EXPECT_EQ(modal.runs, 0);
    // A call without a project or an object is turned away before it is counted and before the
    // host is asked to run anything.
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "OpenNoWaggle_BUTTON"), 0);

    EXPECT_EQ(OpenImageStabiliser(movie_, object_, modal, library_), IDOK);
    EXPECT_EQ(modal.runs, 1);
    EXPECT_TRUE(modal.initialised);
    // Without a window layer the dialog is not shown: Cancel, still counted.
    Host plain;
    EXPECT_EQ(OpenImageStabiliser(movie_, object_, plain, library_), IDCANCEL);
    // Two uses: the modal run and the one the plain host could not show. The two calls with a null
    // argument added nothing.
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "OpenNoWaggle_BUTTON"), 2);
    vidcraft::ResetFeatureUseStatistics();
}

}  // namespace stabiliser_dialog_test
