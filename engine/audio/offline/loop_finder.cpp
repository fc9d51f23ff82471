/*
 * Lets the user find the tempo of an object's loop and then align, cut or stretch the object to
 * it. Two markers in the object's media project bound the loop; marker moves, tapping, the fader
 * and the edit fields keep Bpm, Beats and the texts up to date. OpenLoopFinder selects the object,
 * undoes an existing stretch, calls Init and hands the dialog to the caller's `run`, which drives
 * it through the handlers. The end code left by the closing handler then decides whether the
 * object is stretched, left as it is or put back. Init has to succeed before the handlers are
 * used, because it creates the markers.
 */
#include "engine/audio/offline/loop_finder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"
#include "engine/audio/offline/beat_search.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_displays.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/records/marker_list_entry.h"
#include "model/records/project_services.h"
#include "model/undo/undo_history.h"
#include "platform/base/clock.h"
#include "platform/ui/timers.h"

namespace {

constexpr int32_t kStartKind = 1;
constexpr int32_t kEndKind = 2;
constexpr long kOnly16Bit = 1942;
constexpr long kStretchedQuestion = 1745;
constexpr long kTapHint = 1686;
constexpr long kIdleHint = 1685;
// Caps the tempo wherever it is measured or typed. The lower bound below applies to typed values
// alone; a measured tempo may be slower.
constexpr double kMaxBpm = 300.0;
constexpr double kMinBpmEdit = 20.0;
// Tempo-effect modes: the dialog's reset, time stretching, resampling.
constexpr uint32_t kStretchResetMode = 516;
constexpr uint32_t kTimeStretchMode = 533;
constexpr uint32_t kResampleMode = 525;
// The arrangement's time display "bars and beats", and its initial one.
constexpr int32_t kBarsAndBeats = 6;
constexpr int32_t kInitialTimeDisplay = 0;

// Not owned. Null means that the built-in defaults answer.
std::atomic<ILoopStretchServices*> g_stretch{nullptr};

std::string Printf(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "%f" reading: false for an empty or unreadable text.
bool ReadNumber(const std::string& text, double* value) {
    // Reads a leading number and ignores what follows, so "120 bpm" gives 120. `value` is left
    // alone on failure.
    float f = 0;
    if (std::sscanf(text.c_str(), "%f", &f) != 1) return false;
    *value = f;
    return true;
}

SampleInfo* FirstChannel(ProjektInfo* pi) {
    return pi != nullptr ? ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList) : nullptr;
}

// Reuses the project's marker of this kind or creates one, and puts it at `position` either way: a
// marker that already existed is moved.
MarkerListEntry* MarkerOfKind(ProjektInfo* pi, int32_t kind, int64_t position) {
    MarkerListEntry* mle = FindCursorEntry(pi, kind, nullptr);
    if (mle == nullptr) {
        CursorDescription d{};
        d.cd_Position = static_cast<int32_t>(position);
        mle = NewCursorEntry(pi, kind, &d, nullptr);
    }
    if (mle != nullptr) mle->mle_StartSample = static_cast<int32_t>(position);
    return mle;
}

}  // namespace

// The default refuses the request, and OpenLoopFinder then tells the user that the object keeps
// its length.
bool ILoopStretchServices::SetObjectStretchLength(ProjektInfo*, double, int32_t, PlayListEntry*) {
    TraceLevel(4, "SetObjectStretchLength: not available\n");
    return false;
}

ILoopStretchServices& LoopStretchServices() {
    static ILoopStretchServices defaults;
    // The acquire pairs with the release in SetLoopStretchServices, so a thread that sees the
    // pointer also sees the object set up behind it.
    ILoopStretchServices* s = g_stretch.load(std::memory_order_acquire);
    return s != nullptr ? *s : defaults;
}

// The caller keeps ownership, so `services` must stay alive while installed. Null brings the
// defaults back.
void SetLoopStretchServices(ILoopStretchServices* services) { g_stretch.store(services, std::memory_order_release); }

CFindBPM::CFindBPM(ProjektInfo* arrangement, PlayListEntry* object, HWND window)
    : arrangement_(arrangement), object_(object), window_(window) {
    wave_ = object != nullptr ? object->ple_Projekt : nullptr;
    hintText = LoadStringTempOr(kIdleHint, "");
}

// A tap count of 0 or more means a tap run is open. It has to be closed here, or its timers would
// stay set on the window.
CFindBPM::~CFindBPM() {
    if (TapCount >= 0) EndTapRun();
}

int64_t CFindBPM::WaveLength() const { return wave_ != nullptr ? wave_->pi_Size : 0; }
int64_t CFindBPM::StartMarker() const { return start_ != nullptr ? start_->mle_StartSample : 0; }
int64_t CFindBPM::EndMarker() const { return end_ != nullptr ? end_->mle_StartSample : 0; }

// Frames taken by the counted beats at the current tempo: 4 beats at 120 BPM and 44100 Hz are
// 88200. The tempo is raised to at least 1 so the division stays finite.
int64_t CFindBPM::LoopLength() const {
    const double bpm = std::max(1.0, static_cast<double>(Bpm));
    return static_cast<int64_t>(static_cast<double>(Beats) * SampleRate * 60.0 / bpm);
}

bool CFindBPM::Init() {
    if (wave_ == nullptr || object_ == nullptr) return false;
    // SampleRate is a divisor in many places below, so a missing rate becomes 1.
    SampleRate = wave_->pi_Periods > 0 ? wave_->pi_Periods : 1;
    start_ = MarkerOfKind(wave_, kStartKind, object_->ple_StartSample);
    end_ = MarkerOfKind(wave_, kEndKind, object_->ple_EndSample);
    if (start_ == nullptr || end_ == nullptr) return false;
    // A media tempo below 2 counts as unknown, and the arrangement's tempo takes its place.
    double tempo = GetTempoInfoBPM(wave_, 0);
    if (tempo < 2.0 && arrangement_ != nullptr) tempo = arrangement_->pi_BPM;
    Bpm = static_cast<float>(std::min(tempo, kMaxBpm));
    // The fader counts hundredths of a BPM: 120.5 is position 12050.
    faderPosition = static_cast<int32_t>(Bpm * 100.0f);
    bpmText = Printf("%.2f", Bpm);
    beatsText = std::to_string(Beats);
    StopPlay();
    // Six seconds from START (moved by the object's media offset when START
    // lies in the media range), or less at the end of the project.
    int64_t first = StartMarker();
    // With ple_StartSample 5000 and ple_OrigStartSample 3000, a START of 5000 shows the view from
    // 3000.
    if (first >= object_->ple_StartSample && first < object_->ple_EndSample)
        first = std::max<int64_t>(0, first - (object_->ple_StartSample - object_->ple_OrigStartSample));
    viewLength = std::min<int64_t>(6LL * SampleRate, WaveLength());
    // The view is pushed back rather than cut, so it keeps its full length near the end of the
    // wave.
    viewFirst = std::clamp<int64_t>(first, 0, std::max<int64_t>(0, WaveLength() - viewLength));
    viewLast = viewFirst + viewLength;
    return true;
}

// 4 beats in 2000 ms give 120 BPM. The absolute value allows markers in reverse order, and the
// floor of 0.1 ms prevents a division by zero when they coincide.
void CFindBPM::SetBpmFromLoop(int32_t beats, double milliseconds) {
    const double ms = std::max(0.1, std::fabs(milliseconds));
    Bpm = static_cast<float>(std::min(kMaxBpm, beats * 60000.0 / ms));
    faderPosition = static_cast<int32_t>(Bpm * 100.0f);
    bpmText = Printf("%.2f", Bpm);
    // Follows the wave's own tempo, not the Bpm just found: 120 at 44100 Hz gives 22050 samples.
    if (wave_ != nullptr && wave_->pi_BPM > 0) wave_->pi_SamplesPerUnit = SampleRate * 60.0 / wave_->pi_BPM;
}

// To be called after a marker has moved: copies both markers into the wave's range and derives the
// tempo from their distance. 88200 frames at 44100 Hz are 2000 ms, which is 120 BPM for 4 beats.
void CFindBPM::ApplyMarkerChange() {
    if (wave_ != nullptr) {
        wave_->pi_RangeInfo.ri_Left = static_cast<int32_t>(StartMarker());
        wave_->pi_RangeInfo.ri_Right = static_cast<int32_t>(EndMarker());
    }
    SetBpmFromLoop(Beats, static_cast<double>(EndMarker() - StartMarker()) * 1000.0 / SampleRate);
}

void CFindBPM::SetMarkers(int64_t start, int64_t end) {
    if (start_ == nullptr || end_ == nullptr) return;
    start_->mle_StartSample = static_cast<int32_t>(std::clamp<int64_t>(start, 0, WaveLength()));
    end_->mle_StartSample = static_cast<int32_t>(std::clamp<int64_t>(end, 0, WaveLength()));
    ApplyMarkerChange();
}

// Changes the tempo and its displays but leaves the markers where they are. Unreadable text counts
// as the minimum of 20.
void CFindBPM::OnBpmEditLeft(const std::string& text) {
    double value = 0;
    if (!ReadNumber(text, &value) || value < kMinBpmEdit) value = kMinBpmEdit;
    if (value > kMaxBpm) value = kMaxBpm;
    Bpm = static_cast<float>(value);
    bpmText = Printf("%.1f", value);
    faderPosition = static_cast<int32_t>(Bpm * 100.0f);
}

void CFindBPM::OnBeatsEditLeft(const std::string& text) {
    double value = 0;
    // Valid text stays as typed although Beats drops the fraction: "4.7" remains visible while 4
    // beats are used.
    beatsText = text;
    if (!ReadNumber(text, &value) || value < 1.0) {
        value = 1.0;
        beatsText = Printf("%.1f", value);
    }
    Beats = static_cast<int32_t>(value);
    // The markers stay, so more beats mean a higher tempo: 88200 frames over 8 beats are 11025
    // each, or 240 BPM at 44100 Hz. An empty or reversed loop leaves the tempo unchanged.
    const double samplesPerBeat = static_cast<double>(EndMarker() - StartMarker()) / Beats;
    if (samplesPerBeat > 0) {
        Bpm = static_cast<float>(std::min(kMaxBpm, SampleRate * 60.0 / samplesPerBeat));
        bpmText = Printf("%.1f", Bpm);
        faderPosition = static_cast<int32_t>(Bpm * 100.0f);
    }
}

// Here the tempo leads and END follows, cut at the end of the wave. The range is written directly
// instead of through ApplyMarkerChange, which would recompute Bpm from the rounded or cut loop and
// override the fader.
void CFindBPM::OnFaderMoved(int32_t position) {
    Bpm = std::max(1.0f, static_cast<float>(position * 0.01));
    bpmText = Printf("%3.1f", Bpm);
    faderPosition = position;
    if (end_ != nullptr) {
        end_->mle_StartSample = static_cast<int32_t>(
            std::min<int64_t>(WaveLength(), StartMarker() + static_cast<int64_t>(Beats * SampleRate * 60.0 / Bpm)));
        wave_->pi_RangeInfo.ri_Left = static_cast<int32_t>(StartMarker());
        wave_->pi_RangeInfo.ri_Right = static_cast<int32_t>(EndMarker());
    }
}

// A negative `beat` is the failure result of the searches and moves nothing. With `moveEnd` the
// loop keeps its length unless END hits the end of the wave.
void CFindBPM::MoveStartTo(int64_t beat, bool moveEnd) {
    if (beat < 0 || start_ == nullptr) return;
    // Taken before START is overwritten, since END needs the distance.
    const int64_t shift = beat - StartMarker();
    start_->mle_StartSample = static_cast<int32_t>(beat);
    if (moveEnd) end_->mle_StartSample = static_cast<int32_t>(std::min(WaveLength(), EndMarker() + shift));
    ApplyMarkerChange();
}

void CFindBPM::Zoom(double factor) {
    // The view spans 1 to 10 seconds, or the whole wave when that is shorter. Zooming out from 6
    // seconds by 2.0 therefore stops at 10.
    const int64_t most = std::min<int64_t>(10LL * SampleRate, WaveLength());
    const int64_t least = std::min<int64_t>(SampleRate, most);
    viewLength = std::clamp<int64_t>(static_cast<int64_t>(static_cast<double>(viewLength) * factor), least, most);
    // viewFirst and viewLast still hold the old view here, so zooming keeps its middle in place
    // unless an edge of the wave is in the way.
    const int64_t middle = (viewFirst + viewLast) / 2;
    viewFirst = std::clamp<int64_t>(middle - viewLength / 2, 0, std::max<int64_t>(0, WaveLength() - viewLength));
    viewLast = viewFirst + viewLength;
}

void CFindBPM::CenterViewOnPosition(int64_t position, int64_t windowLength) {
    const bool startOutside = StartMarker() < viewFirst || StartMarker() > viewLast;
    const bool endOutside = EndMarker() < viewFirst || EndMarker() > viewLast;
    // With both markers in sight the view stays put, so the user's picture does not jump.
    if (!startOutside && !endOutside) return;
    viewFirst = std::clamp<int64_t>(position - windowLength / 2, 0, std::max<int64_t>(0, WaveLength() - windowLength));
    viewLast = std::min(WaveLength(), viewFirst + windowLength);
}

bool CFindBPM::OnCommand(int control) {
    namespace c = loop_finder_control;
    SampleInfo* si = FirstChannel(wave_);
    switch (control) {
    case c::kStartToPreviousBeat: MoveStartTo(FindBeatBackward(si, SampleRate, StartMarker()), false); return true;
    case c::kStartToNextBeat: MoveStartTo(FindBeatForward(si, SampleRate, StartMarker()), false); return true;
    case c::kRangeToPreviousBeat: MoveStartTo(FindBeatBackward(si, SampleRate, StartMarker()), true); return true;
    case c::kRangeToNextBeat: MoveStartTo(FindBeatForward(si, SampleRate, StartMarker()), true); return true;
    case c::kEndToPreviousBeat:
    case c::kEndToNextBeat: {
        const int64_t beat = control == c::kEndToNextBeat ? FindBeatForward(si, SampleRate, EndMarker())
                                                           : FindBeatBackward(si, SampleRate, EndMarker());
        // A failed search gives -1 and leaves END alone.
        if (beat >= 0 && end_ != nullptr) {
            end_->mle_StartSample = static_cast<int32_t>(beat);
            ApplyMarkerChange();
        }
        return true;
    }
    case c::kViewOnStart: CenterViewOnPosition(StartMarker(), viewLast - viewFirst); return true;
    case c::kViewOnEnd: CenterViewOnPosition(EndMarker(), viewLast - viewFirst); return true;
    case c::kPlayStop:
        if (IsPlayingNow(wave_, 0)) {
            if (TapCount >= 0) EndTapRun();
            else StopPlay();
            // Playback had replaced the wave's range with its own, so the marker range is put back
            // and the tempo derived again.
            ApplyMarkerChange();
            if (StartMarker() < viewFirst || StartMarker() > viewLast)
                CenterViewOnPosition(StartMarker(), viewLast - viewFirst);
        } else if (wave_ != nullptr) {
            // Playback runs from the left edge of the view to the end of the wave, not over the
            // loop.
            wave_->pi_RangeInfo.ri_Left = static_cast<int32_t>(viewFirst);
            wave_->pi_RangeInfo.ri_Right = static_cast<int32_t>(WaveLength());
            StartPlayback(wave_, 0, viewFirst);
        }
        return true;
    case c::kTapTempo: Tap(); return true;
    case c::kZoomIn: Zoom(0.5); return true;
    case c::kZoomOut: Zoom(2.0); return true;
    case c::kLooped: looped = !looped; return true;
    case c::kCut: OnCut(); return true;
    case c::kUseNewBpm: OnOk(); return true;
    case c::kTimestretching: OnStretch(kTimeStretchMode); return true;
    case c::kResample: OnStretch(kResampleMode); return true;
    case c::kCancel:
        StopPlay();
        if (TapCount >= 0) EndTapRun();
        endCode = EndCode::Cancel;
        return true;
    default: return false;
    }
}

void CFindBPM::StopPlay() {
    // Stops just when this wave is playing, so another project's playback is not cut off.
    if (IsPlayingNow(wave_, 0)) StopPlaybackNow(0);
}

void CFindBPM::StartTapRun() {
    TapCount = 0;
    // A loop of n beats is bounded by n + 1 taps, so 4 beats ask for 5.
    hintText = FormatRuntimeArgs(LoadStringTemp(kTapHint).c_str(), Beats + 1);
    wave_->pi_RangeInfo.ri_Right = static_cast<int32_t>(WaveLength());
    playStart_ = StartMarker();
    // A playback already running goes on, and its own start becomes the base for turning time into
    // frames.
    if (IsPlayingNow(wave_, 0)) {
        playStart_ = PlayUnits()[0].pu_StartParam;  // the running playback's start
    } else {
        wave_->pi_RangeInfo.ri_Left = static_cast<int32_t>(playStart_);
        StartPlayback(wave_, 0, playStart_);
    }
    // The loop is empty until the last tap sets both markers.
    end_->mle_StartSample = start_->mle_StartSample;
    // Frames to milliseconds: 441000 frames at 44100 Hz are 10000 ms. The timer closes the run if
    // no tap comes before then; the lower clamp keeps the delay above 0.
    const int64_t remainingMs = (WaveLength() - playStart_) * 1000 / SampleRate;
    SetTimer(window_, kTapEndTimer, static_cast<UINT>(std::clamp<int64_t>(remainingMs, 1, INT32_MAX)), nullptr);
    // This is the time of the press that opened the run, not of a counted tap.
    firstTapTime_ = plat::clock::TickCount();
}

void CFindBPM::EndTapRun() {
    // Marks the run as closed, so OnTimer ignores a timer message that was already queued.
    TapCount = -1;
    hintText = LoadStringTempOr(kIdleHint, "");
    StopPlay();
    KillTimer(window_, kTapPauseTimer);
    KillTimer(window_, kTapEndTimer);
}

// The press that opens the run is not counted. The next one fixes the first beat, later ones
// refine the tempo, and tap Beats + 1 sets the markers.
void CFindBPM::Tap() {
    if (wave_ == nullptr || start_ == nullptr || end_ == nullptr) return;
    if (TapCount < 0) {
        StartTapRun();
        return;
    }
    if (TapCount >= Beats + 1) return;  // the run is complete: further taps are ignored
    ++TapCount;
    // Setting the same timer id again restarts it, so the run ends after a pause of kTapPauseMs
    // without a tap.
    SetTimer(window_, kTapPauseTimer, kTapPauseMs, nullptr);
    const uint32_t now = plat::clock::TickCount();
    const bool playing = IsPlayingNow(wave_, 0);
    if (TapCount == 1) {
        if (!playing) return;
        // From here on the end of the wave is checked at each tap instead.
        KillTimer(window_, kTapEndTimer);
        firstBeatTime_ = now;
        // Elapsed time becomes a frame: 1500 ms at 44100 Hz put the first beat 66150 frames after
        // the playback start.
        firstBeatFrame_ = playStart_ + static_cast<int64_t>(now - firstTapTime_) * SampleRate / 1000;
        hintText = "Tap 1";
        return;
    }
    // Unsigned subtraction keeps the interval right when the tick counter wraps around.
    const int64_t interval = static_cast<int64_t>(static_cast<uint32_t>(now - firstBeatTime_));
    // Two taps within the same tick give no usable tempo.
    if (interval <= 0) return;
    lastIntervalMs_ = interval;
    if (firstBeatFrame_ + interval * SampleRate / 1000 >= WaveLength()) {
        EndTapRun();
        return;
    }
    hintText = "Tap " + std::to_string(TapCount);
    // The interval runs from the first beat, so timing errors even out over the run. A third tap
    // after 1000 ms spans 2 beats and gives 120 BPM.
    SetBpmFromLoop(TapCount - 1, static_cast<double>(interval));
    if (TapCount != Beats + 1 || !playing) return;
    // The last tap: the loop is the tapped beats.
    start_->mle_StartSample = static_cast<int32_t>(firstBeatFrame_);
    end_->mle_StartSample = static_cast<int32_t>(firstBeatFrame_ + interval * SampleRate / 1000);
    // The run stays open with its count complete, so extra taps are ignored until the pause timer
    // closes it.
    StopPlay();
    SampleInfo* si = FirstChannel(wave_);
    const int64_t snap = SampleRate / 40;  // 25 ms
    for (MarkerListEntry* m : {start_, end_}) {
        // Taps are imprecise, so a marker moves back to a beat lying less than 25 ms before it,
        // 1102 frames at 44100 Hz. The results 0 (none found) and -1 (unreadable) both fail the
        // test for beat > 0.
        const int64_t beat = FindBeatBackward(si, SampleRate, m->mle_StartSample);
        if (beat > 0 && m->mle_StartSample - beat < snap && m->mle_StartSample >= beat)
            m->mle_StartSample = static_cast<int32_t>(beat);
    }
    ApplyMarkerChange();
    const int64_t middle = (StartMarker() + EndMarker()) / 2;
    const int64_t half = std::min<int64_t>(3LL * SampleRate, std::max<int64_t>(viewLength / 2, 1));
    viewFirst = std::max<int64_t>(0, middle - half);
    viewLast = std::min(WaveLength(), middle + half);
}

void CFindBPM::OnTimer(uintptr_t id) {
    if ((id == kTapPauseTimer || id == kTapEndTimer) && TapCount >= 0) EndTapRun();
}

void CFindBPM::SwitchTimeDisplay() {
    // Switches the display just when it is still the initial one; another choice by the user is
    // kept.
    if (arrangement_ != nullptr && GetTimeDisplayFormat(arrangement_) == kInitialTimeDisplay)
        SetTimeDisplayFormat(arrangement_, kBarsAndBeats);
}

void CFindBPM::AlignObjectStart(PlayListEntry* ple, int64_t loop) {
    if (ple == nullptr || loop <= 0) return;
    const int64_t start = ple->ple_StartZeit;
    // Rounds up to the next multiple of the loop: with 88200, a start of 100000 moves to 176400.
    // The end moves by the same 76400, so the object keeps its length.
    const int64_t aligned = (start + loop - 1) / loop * loop;
    if (aligned == start) return;
    const int64_t shift = aligned - start;
    ple->ple_StartZeit = static_cast<int32_t>(aligned);
    ple->ple_EndZeit = static_cast<int32_t>(ple->ple_EndZeit + shift);
}

// Aligns the object and notes the tempo. The stretching itself happens in OpenLoopFinder once it
// sees the Ok code.
void CFindBPM::OnOk() {
    const int64_t loop = LoopLength();
    AlignObjectStart(object_, loop);
    SwitchTimeDisplay();
    StopPlay();
    if (TapCount >= 0) EndTapRun();
    object_->ple_BPM = Bpm;
    endCode = EndCode::Ok;
}

void CFindBPM::OnCut() {
    const int64_t loop = LoopLength();
    PlayListEntry* ple = FindFirstSelectedAudioObject(arrangement_);
    if (ple == nullptr) ple = object_;
    // The cut must not reach past the material in use, which ends at the loop end for a looped
    // object.
    const int64_t limit = (ple->ple_Flags & PLE_LOOP_ON) != 0 ? ple->ple_LoopEnd : ple->ple_EndSample;
    end_->mle_StartSample = static_cast<int32_t>(std::min(StartMarker() + loop, limit));
    // Has to be taken before ple_StartSample is overwritten in the next statement.
    const int64_t mediaShift = StartMarker() - ple->ple_StartSample;
    ple->ple_StartSample = static_cast<int32_t>(StartMarker());
    ple->ple_EndSample = static_cast<int32_t>(EndMarker());
    // The object's start moves along with the media cut off in front, and is then rounded up to a
    // loop boundary; a negative start counts as 0.
    int64_t start = ple->ple_StartZeit + mediaShift;
    if (loop > 0) start = (std::max<int64_t>(start, 0) + loop - 1) / loop * loop;
    ple->ple_StartZeit = static_cast<int32_t>(start);
    // The length in the arrangement is the full loop, even when `limit` made the media part
    // shorter.
    ple->ple_EndZeit = static_cast<int32_t>(start + loop);
    ple->ple_StartOffset = 100;
    ple->ple_EndOffset = 100;
    if (looped) {
        ple->ple_LoopStart = static_cast<int32_t>(StartMarker());
        ple->ple_LoopEnd = static_cast<int32_t>(EndMarker());
        ple->ple_Flags |= PLE_LOOP_ON;
        ple->ple_OrigLoopStart = ple->ple_OrigStartSample;
        ple->ple_OrigLoopEnd = ple->ple_OrigEndSample;
    }
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
    SwitchTimeDisplay();
    StopPlay();
    if (TapCount >= 0) EndTapRun();
    endCode = EndCode::Cut;
}

// Makes the object play at the arrangement's tempo: 120 against a found 100 gives a factor of 1.2.
// All changes are finished here, including the undo snapshot, and the Changed code keeps
// OpenLoopFinder from restoring or stretching afterwards.
void CFindBPM::OnStretch(uint32_t mode) {
    const double tempo = std::max(1.0, arrangement_ != nullptr ? arrangement_->pi_BPM : 1.0);
    StopPlay();
    if (TapCount >= 0) EndTapRun();
    SetPlayListEntryTSPSResParams(object_, tempo / std::max(1.0f, Bpm), 0.0, mode, arrangement_);
    ApplyObjectStretch(arrangement_, object_, 0);
    // Once stretched, the object runs at the arrangement's tempo, no longer at the one found.
    object_->ple_BPM = static_cast<float>(tempo);
    object_->ple_Flags |= PLE_NEEDS_REDRAW;
    CreateUndoSnapshot(arrangement_);
    ProjectServices().RedrawArrangement(arrangement_, 0);
    MarkProjektChanged(arrangement_);
    endCode = EndCode::Changed;
}

// Uses the first selected audio object and returns Cancel without opening anything when there is
// none or it has no media project. `run` must return only when the dialog is over, since the end
// code is read right after it.
CFindBPM::EndCode OpenLoopFinder(ProjektInfo* arrangement, HWND window, const std::function<void(CFindBPM&)>& run) {
    PlayListEntry* ple = FindFirstSelectedAudioObject(arrangement);
    if (ple == nullptr || ple->ple_Projekt == nullptr) return CFindBPM::EndCode::Cancel;
    SampleInfo* media = ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo : FirstChannel(ple->ple_Projekt);
    if (media == nullptr || media->si_MemBytesPerSample == 1) {
        ShowMessage(LoadStringTemp(kOnly16Bit).c_str());
        return CFindBPM::EndCode::Cancel;
    }
    const float factor = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, arrangement);
    double oldFactor = 1.0;
    double oldPitch = 0.0;
    int32_t oldEnd = 0;
    const bool stretched = std::fabs(factor - 1.0f) > 1e-6f;
    if (stretched) {
        // Declining leaves here before anything has been changed.
        if (AskTwoButtonsByIDs(kStretchedQuestion, kStringYes, kStringNo) != 1) return CFindBPM::EndCode::Cancel;
        // Kept so that a cancelled dialog can put the stretch back.
        GetPlayListEntryTSPSResParams(ple, &oldFactor, &oldPitch);
        oldEnd = ple->ple_EndSample;
        // Resets the stretch but keeps the pitch. It has to come before Init, which takes the
        // markers from the object's sample positions.
        SetPlayListEntryTSPSResParams(ple, 1.0, oldPitch, kStretchResetMode, arrangement);
    }
    CFindBPM dialog(arrangement, ple, window);
    if (!dialog.Init()) return CFindBPM::EndCode::Cancel;
    // Scales the loop by the former factor: 88200 frames at 0.5 become 44100. SetMarkers clamps
    // the result and derives the tempo again.
    if (stretched) dialog.SetMarkers(dialog.StartMarker(), dialog.StartMarker() +
                                                           static_cast<int64_t>((dialog.EndMarker() - dialog.StartMarker()) * factor));
    if (run) run(dialog);
    const CFindBPM::EndCode code = dialog.endCode;
    if (code == CFindBPM::EndCode::Ok) {
        ProjektInfo* wave = dialog.wave();
        // The wave's own tempo is put back after the call, so the tempo found goes into the tempo
        // info while pi_BPM stays as it was.
        const double keptTempo = wave->pi_BPM;
        SetTempoInfoBPMFloat(wave, dialog.Bpm, false);
        wave->pi_BPM = keptTempo;
        // A refusal just informs the user; the alignment and tempo from OnOk stay, so the undo
        // snapshot is still taken.
        if (!LoopStretchServices().SetObjectStretchLength(arrangement, dialog.Bpm, 0, ple))
            ShowMessage("Time stretching is not available: the object keeps its length.");
        CreateUndoSnapshot(arrangement);
        ProjectServices().RedrawArrangement(arrangement, 0);
        MarkProjektChanged(arrangement);
    } else if (code != CFindBPM::EndCode::Cut && code != CFindBPM::EndCode::Changed && stretched) {
        // After a cancel the old stretch returns, and the END marker goes back to the object's
        // former end.
        SetPlayListEntryTSPSResParams(ple, oldFactor, oldPitch, kStretchResetMode, arrangement);
        if (MarkerListEntry* end = FindCursorEntry(dialog.wave(), kEndKind, nullptr)) end->mle_StartSample = oldEnd;
    }
    return code;
}
