/*
 * Plays a title object by timer: each tick turns a frame counter into a sample position and hands
 * it to the draw function. Toggle, tick and stop share one state object. The remembered name
 * outlives a run that Stop has ended, and Toggle relies on that to tell a second press from a new
 * start. A tick past the object's end stops the preview, which may also free the object.
 */
#include "engine/video/title_editing/title_preview.h"

#include <strings.h>

#include <cmath>
#include <string>

#include "engine/video/output/output_draw.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "platform/ui/timers.h"

namespace {

struct PreviewState {
    std::string name;  // media project last started
    PlayListEntry* object = nullptr;
    bool freeWhenDone = false;
    int64_t frame = 0;
    double rate = 25.0;
    uintptr_t timer = 0;
    bool running = false;
    std::function<void(PlayListEntry*, int32_t)> draw;
};

PreviewState& State() {
    static PreviewState state;
    return state;
}

bool UsableRate(double rate) { return std::isfinite(rate) && rate > 0.0; }

// Bad project data must not divide by zero: the current project's rate, the
// object's arrangement's, else 25.
double PreviewFrameRate(PlayListEntry* ple) {
    if (const ProjektInfo* current = ArrangerServices().GetCurrentPI(); current && UsableRate(current->pi_FrameRate))
        return current->pi_FrameRate;
    if (const ProjektInfo* movie = FindVirtualProjektOfObject(ple); movie && UsableRate(movie->pi_FrameRate))
        return movie->pi_FrameRate;
    return 25.0;
}

void FreeObject(PlayListEntry* ple) {
    // Comes first because it reads the entry that the next call frees.
    UnLockSample(ple->ple_SampleInfo);
    FreePlayListEntry(ple);
}

void Tick(HWND, UINT, uintptr_t, DWORD) {
    PreviewState& s = State();
    PlayListEntry* ple = s.object;
    if (ple == nullptr) {
        StopTitleFilePreview();
        return;
    }
    const int64_t periods =
        ple->ple_Projekt != nullptr && ple->ple_Projekt->pi_Periods > 0 ? ple->ple_Projekt->pi_Periods : 48000;
    // Rounds to the nearest sample and starts from the frame count, so rounding errors do not add
    // up: frame 1 at 29.97 with 48000 gives 1602.
    const int64_t offset = static_cast<int64_t>((s.frame * periods + s.rate * 0.5) / s.rate);
    // An offset equal to the length is still drawn: at rate 25 an object of 48000 samples shows
    // frame 25 and stops at 26. The object must not be used after the stop.
    if (offset > static_cast<int64_t>(ple->ple_EndZeit) - ple->ple_StartZeit) {
        StopTitleFilePreview();
        return;
    }
    ++s.frame;
    const int32_t position = static_cast<int32_t>(ple->ple_StartZeit + offset);
    if (s.draw) s.draw(ple, position);
    else DrawObjectFrameToOutput(ple, position, 0);
}

}  // namespace

void SetTitlePreviewDraw(std::function<void(PlayListEntry*, int32_t)> draw) { State().draw = std::move(draw); }

bool IsTitleFilePreviewRunning() { return State().running; }

uintptr_t ToggleTitleFilePreview(PlayListEntry* ple, bool freeWhenDone) {
    if (ple == nullptr) return 0;
    PreviewState& s = State();
    if (s.running) StopTitleFilePreview();
    const char* name = ple->ple_Projekt != nullptr ? ple->ple_Projekt->pi_FileName : "";
    // An object without a project has an empty name, which never matches, so toggling it starts it
    // again.
    if (!s.name.empty() && strcasecmp(s.name.c_str(), name) == 0) {
        s.name.clear();
        // Only an object handed over to the preview is freed here.
        if (freeWhenDone) FreeObject(ple);
        return 0;
    }
    s.name = name;
    s.object = ple;
    s.freeWhenDone = freeWhenDone;
    s.frame = 0;
    s.rate = PreviewFrameRate(ple);
    // A rate of 25 gives 40 ms, 29.97 gives 33.
    const auto interval = static_cast<UINT>(static_cast<long>(1000.0 / s.rate + 0.5));
    s.timer = SetTimer(nullptr, 0, interval, &Tick);
    if (s.timer == 0) {
        s.name.clear();
        s.object = nullptr;
        return 0;
    }
    s.running = true;
    return s.timer;
}

void StopTitleFilePreview() {
    PreviewState& s = State();
    if (!s.running) {
        s.name.clear();
        return;
    }
    KillTimer(nullptr, s.timer);
    s.timer = 0;
    s.running = false;
    if (s.freeWhenDone && s.object != nullptr) FreeObject(s.object);
    // A tick still queued after KillTimer finds null here and draws nothing.
    s.object = nullptr;
    s.freeWhenDone = false;
}
