#pragma once
// The image stabiliser dialog ("Image stabilization") as logic: its faders,
// edits and option buttons, the analysis area the user drags on the monitor,
// the transport with playback paced by a clock, "Perform stabilization" and
// its stop, the motion display drawn into an off-screen picture while the
// library measures, and OK / Cancel over an undo snapshot. Windows, skin and
// the monitor's painting come with the GUI; it reaches them through the host.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/video/vfx_stabiliser/stabiliser_driver.h"

struct ProjektInfo;
struct PlayListEntry;

namespace vidcraft::video::vfx {

// Control ids of the dialog.
inline constexpr int32_t kIdCalculate = 215;
inline constexpr int32_t kIdSuppressBorders = 2211;
inline constexpr int32_t kIdPreStabilised = 2247;
inline constexpr int32_t kIdNotPreStabilised = 2245;
inline constexpr int32_t kIdPositionFader = 584;
inline constexpr int32_t kIdRadiusFader = 895;
inline constexpr int32_t kIdTimeSpanFader = 896;
inline constexpr int32_t kIdRadiusEdit = 185;
inline constexpr int32_t kIdMaxDisplacementEdit = 187;
inline constexpr int32_t kIdTimeSpanEdit = 186;
inline constexpr int32_t kIdTimeDisplay = 1121;
inline constexpr int32_t kIdPreviewCorrected = 1267;
inline constexpr int32_t kIdRemove = 234;
inline constexpr int32_t kIdAreaText = 1195;

// The dialog's way to the outside: the clock playback is paced by, the
// keyboard, the message queue, the preview and the notice shown once.
class IStabiliserDialogHost {
public:
    virtual ~IStabiliserDialogHost() = default;
    // Milliseconds of the playback clock.
    virtual uint32_t NowMs() = 0;
    // Returns once the clock has reached the time.
    virtual void WaitUntilMs(uint32_t when) = 0;
    virtual bool IsEscapeDown() { return false; }
    // Dispatches one waiting message; never waits. 1 when one was dispatched.
    virtual int DispatchOneMessage();
    // Dispatches every waiting message except keyboard input, which is dropped.
    virtual void DispatchWaitingMessagesButKeys();
    // The object's frame at the arrangement position on the monitor, with
    // or without the stabilisation curves.
    virtual void DrawPreview(int32_t /*position*/, bool /*corrected*/) {}
    // The off-screen monitor picture (top-down BGR rows of width x 3 bytes).
    virtual void ShowMonitorPicture(const std::vector<uint8_t>& /*pixels*/, int32_t /*width*/, int32_t /*height*/) {}
    // The notice that measuring takes long (remembered when the user says so).
    virtual void ShowCalculationNotice();
    // Runs the dialog modally (initialisation, the user's work, OK or
    // Cancel): IDOK or IDCANCEL. Without a window layer it is not shown and
    // the answer is IDCANCEL.
    virtual int RunModal(class CNoWaggle& dialog);
};

struct FaderState {
    int32_t min = 0;
    int32_t max = 0;
    int32_t position = 0;
};

struct DialogRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const DialogRect&) const = default;
};

// Draws the motion display into a top-down BGR picture of the monitor's
// size: nine crosses at 85, 170 and 255 pixels, shifted by the accumulated
// offsets brought into -85 < offset <= 0, arms of 10 pixels in the pen
// colour and a 2-pixel white cross one pixel right of and below each, every
// line clipped to the picture.
void DrawMotionDisplay(std::vector<uint8_t>& pixels, int32_t width, int32_t height, double offsetX, double offsetY,
                       uint8_t pen = 0);
// "hh:mm:ss:ff" of a time in seconds at the frame rate (25 when not positive).
std::string FormatStabiliserTime(double seconds, double frameRate);

class CNoWaggle {
public:
    CNoWaggle(ProjektInfo* arrangement, PlayListEntry* object, stabiliser::CStabiliserDriver& driver,
              stabiliser::IStabiliserMedia& media, IStabiliserDialogHost& host);

    // Sets up faders, position, monitor (362 x 270 fitted to the picture
    // shape and centred in the area the layout gives), the analysis area and
    // the undo snapshot. False without arrangement or object.
    bool OnInitDialog(const DialogRect& monitorArea);

    // ---- parameters ----
    void OnRadiusEdit(const std::string& text);
    void OnTimeSpanEdit(const std::string& text);
    void OnMaxDisplacementEdit(const std::string& text) { maxDisplacementText_ = text; }
    void OnRadiusFader(int32_t position);
    void OnTimeSpanFader(int32_t position);
    void OnSuppressBorders(bool on);
    // The radio group: pre-stabilised or not.
    void OnPreStabilised(bool pre);
    // Reads the edits into the settings; false (the dialog stays open) when
    // the maximal displacement is not a number in 1..50.
    bool ExchangeData();

    // ---- the analysis area, in dialog coordinates ----
    void OnLButtonDown(int32_t x, int32_t y);
    void OnMouseMove(int32_t x, int32_t y);
    void OnLButtonUp();

    // ---- preview and transport ----
    void OnPositionFader(int32_t position);
    void OnPreviewCorrected(bool on);
    void Rewind();
    void Forward();
    void Stop();
    // Plays (or, while playing, asks to stop) frame by frame on the host's clock.
    void Play();

    // ---- commands ----
    void OnPerform();
    void OnRemove();
    void OnOK();
    void OnCancel();

    // ---- state for the windows and the tests ----
    const FaderState& RadiusFader() const { return radiusFader_; }
    const FaderState& TimeSpanFader() const { return timeSpanFader_; }
    const FaderState& PositionFader() const { return positionFader_; }
    const std::string& RadiusText() const { return radiusText_; }
    const std::string& TimeSpanText() const { return timeSpanText_; }
    const std::string& TimeDisplay() const { return timeDisplay_; }
    const std::string& AreaText() const { return areaText_; }
    const std::string& CalculateText() const { return calculateText_; }
    const std::string& Caption() const { return caption_; }
    const DialogRect& MonitorRect() const { return monitor_; }
    const DialogRect& AnalysisArea() const { return area_; }
    bool IsEnabled(int32_t id) const { return disabled_.count(id) == 0; }
    bool IsPlaying() const { return playing_; }
    bool RecalculateHint() const { return hint_; }
    int32_t Position() const { return static_cast<int32_t>(position_); }
    double SamplesPerFrame() const { return samplesPerFrame_; }
    double FrameRate() const { return frameRate_; }
    void SetCaption(const std::string& caption) { caption_ = caption; }
    const std::vector<uint8_t>& MonitorPicture() const { return monitorPicture_; }

private:
    void SetPosition(double position);
    void UpdatePositionControls();
    void Redraw();
    void SetAreaFromDrag();
    void SetControlsEnabled(bool enabled);
    bool OnMeasuredFrame(int32_t frame, double dx, double dy, IQZVideoFrame* picture);

    ProjektInfo* arrangement_;
    PlayListEntry* object_;
    stabiliser::CStabiliserDriver& driver_;
    stabiliser::IStabiliserMedia& media_;
    IStabiliserDialogHost& host_;
    ProjektInfo* snapshot_ = nullptr;

    FaderState radiusFader_{1, 30, 10};
    FaderState timeSpanFader_{100, 2000, 800};
    FaderState positionFader_;
    std::string radiusText_ = "10";
    std::string timeSpanText_ = "800";
    std::string maxDisplacementText_ = "10";
    std::string timeDisplay_;
    std::string areaText_;
    std::string calculateText_;
    std::string caption_;
    std::string rememberedCaption_;
    DialogRect monitor_;
    DialogRect area_;
    int32_t dragX0_ = 0, dragY0_ = 0, dragX1_ = 0, dragY1_ = 0;
    bool selecting_ = false;
    bool previewCorrected_ = true;
    bool playing_ = false;
    bool stopRequested_ = false;
    bool hint_ = false;
    bool measuring_ = false;
    double position_ = 0.0;
    double samplesPerFrame_ = 0.0;
    double frameRate_ = 0.0;
    int32_t mediaWidth_ = 0;
    int32_t mediaHeight_ = 0;
    std::set<int32_t> disabled_;
    std::vector<uint8_t> monitorPicture_;
};

// "Image stabilization..." for an object: counts one use of the feature
// ("MODULES", "OpenNoWaggle"), builds the dialog over the object's media and
// the stabiliser library of the program's plug-in folder and runs it through
// the host. Nothing without an arrangement or an object (answer 0); else the
// dialog's answer. `libraryPath` empty: the program's library.
int OpenImageStabiliser(ProjektInfo* arrangement, PlayListEntry* object, IStabiliserDialogHost& host,
                        const std::string& libraryPath = {});

}  // namespace vidcraft::video::vfx
