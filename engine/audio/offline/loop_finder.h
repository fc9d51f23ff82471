#pragma once
// The loop finder: the tempo of one audio object, found from a loop marked
// with the START and END markers of its wave project and the number of
// beats it holds, from beats found in the audio, or by tapping along with
// playback. On closing the tempo goes to the wave project and the object is
// stretched to it, cut to the loop, or changed by time stretching or
// resampling. This is the dialog's logic; its window comes later.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/ui_types.h"

struct MarkerListEntry;
struct PlayListEntry;
struct ProjektInfo;

// Controls of the dialog.
namespace loop_finder_control {
inline constexpr int kBpmEdit = 187;
inline constexpr int kBeatsEdit = 544;
inline constexpr int kBpmFader = 706;
inline constexpr int kStartToPreviousBeat = 612;
inline constexpr int kStartToNextBeat = 613;
inline constexpr int kEndToNextBeat = 614;
inline constexpr int kEndToPreviousBeat = 615;
inline constexpr int kRangeToPreviousBeat = 727;
inline constexpr int kRangeToNextBeat = 729;
inline constexpr int kViewOnStart = 697;
inline constexpr int kViewOnEnd = 698;
inline constexpr int kTapTempo = 699;
inline constexpr int kPlayStop = 700;
inline constexpr int kZoomIn = 701;
inline constexpr int kZoomOut = 702;
inline constexpr int kCut = 399;
inline constexpr int kLooped = 685;
inline constexpr int kUseNewBpm = 705;
inline constexpr int kTimestretching = 734;
inline constexpr int kResample = 757;
inline constexpr int kCancel = 704;
}  // namespace loop_finder_control

// Window timers of a tap run.
inline constexpr uintptr_t kTapPauseTimer = 100;  // no tap for 2 seconds
inline constexpr uintptr_t kTapEndTimer = 101;    // playback reached the end
inline constexpr uint32_t kTapPauseMs = 2000;

// Stretching an object to a tempo (the time-stretch engine). The default
// answers that it is not available and changes nothing.
class ILoopStretchServices {
public:
    virtual ~ILoopStretchServices() = default;
    // Stretches the object of the arrangement so that it plays at `tempo`.
    virtual bool SetObjectStretchLength(ProjektInfo* arrangement, double tempo, int32_t mode, PlayListEntry* ple);
};
ILoopStretchServices& LoopStretchServices();
void SetLoopStretchServices(ILoopStretchServices* services);

class CFindBPM {
public:
    enum class EndCode { Running, Ok, Cut, Changed, Cancel };

    // `window` receives the tap timers (WM_TIMER is handed to OnTimer).
    CFindBPM(ProjektInfo* arrangement, PlayListEntry* object, HWND window);
    ~CFindBPM();
    CFindBPM(const CFindBPM&) = delete;
    CFindBPM& operator=(const CFindBPM&) = delete;

    // Sets START and END to the object's media range (made when missing),
    // the tempo to the wave project's (the arrangement's when below 2), stops
    // playback and opens the view at START. False without a wave project.
    bool Init();

    // Bpm = beats x 60000 / |ms| (at least 0.1 ms), at most 300; fader, edit
    // text and the project's samples per beat follow.
    void SetBpmFromLoop(int32_t beats, double milliseconds);
    // Leaving the edits and moving the fader.
    void OnBpmEditLeft(const std::string& text);
    void OnBeatsEditLeft(const std::string& text);
    void OnFaderMoved(int32_t position);
    // A button or key (control ids above); false for an unknown control.
    bool OnCommand(int control);
    // The T key and the "Tap tempo" button.
    void Tap();
    void OnTimer(uintptr_t id);
    // Keeps the window's length and centres it on the position when a marker
    // lies outside it (clamped to the project).
    void CenterViewOnPosition(int64_t position, int64_t windowLength);
    // Moves the markers (as dragging them would); the tempo follows.
    void SetMarkers(int64_t start, int64_t end);

    int64_t StartMarker() const;
    int64_t EndMarker() const;
    // The loop length in frames: Beats x SampleRate x 60 / Bpm (Bpm at least 1).
    int64_t LoopLength() const;

    // State the window shows.
    float Bpm = 120.0f;
    int32_t Beats = 4;
    int32_t SampleRate = 1;
    int32_t TapCount = -1;
    int32_t faderPosition = 0;
    std::string bpmText;
    std::string beatsText;
    std::string hintText;
    int64_t viewFirst = 0;
    int64_t viewLast = 0;
    int64_t viewLength = 0;
    bool looped = false;
    bool hideTips = false;
    EndCode endCode = EndCode::Running;

    ProjektInfo* wave() const { return wave_; }
    PlayListEntry* object() const { return object_; }

private:
    void ApplyMarkerChange();
    void StartTapRun();
    void EndTapRun();
    void StopPlay();
    void MoveStartTo(int64_t beat, bool moveEnd);
    void Zoom(double factor);
    void OnOk();
    void OnCut();
    void OnStretch(uint32_t mode);
    void AlignObjectStart(PlayListEntry* ple, int64_t loop);
    void SwitchTimeDisplay();
    int64_t WaveLength() const;

    ProjektInfo* arrangement_;
    PlayListEntry* object_;
    ProjektInfo* wave_ = nullptr;
    HWND window_;
    MarkerListEntry* start_ = nullptr;
    MarkerListEntry* end_ = nullptr;
    // The tap run.
    int64_t playStart_ = 0;
    uint32_t firstTapTime_ = 0;
    uint32_t firstBeatTime_ = 0;
    int64_t firstBeatFrame_ = 0;
    int64_t lastIntervalMs_ = 0;
};

// Document command: the loop finder for the first selected audio object of
// the arrangement. 8-bit objects are refused; a time-stretched object needs
// a yes to 1745 and has its stretch reset for the dialog's time. `run` is
// the modal run of the dialog (it ends with endCode set). On OK the wave
// project takes the tempo, the object is stretched to it, an undo snapshot is
// taken and the arrangement marked changed; on Cancel a reset stretch is
// restored. The end code; Cancel when nothing was opened.
CFindBPM::EndCode OpenLoopFinder(ProjektInfo* arrangement, HWND window, const std::function<void(CFindBPM&)>& run);
