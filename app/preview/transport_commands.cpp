/*
 * Carries out the transport commands on either the arrangement or a running preview, and publishes
 * the play position and the marked range. A command gives way to the context help first, then
 * branches on the preview state: idle and arrangement states act on the project directly, while
 * the other states go through RequestPreviewStateChange. Starting, toggling off and stopping also
 * reset the shuttle, so that it and the play engine don't both drive the cursor.
 * NotifyPlayPositionChanged passes a position to the host, to the project event and then to the
 * registered listeners, which share one list that may change during the round.
 */
#include "app/preview/transport_commands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/preview/preview_host_services.h"
#include "app/preview/preview_state.h"
#include "app/preview/source_preview.h"
#include "app/preview/transport_shuttle.h"
#include "core/events/program_events.h"
#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/text/string_table.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/records/sample_memory_playback.h"
#include "model/timecode/position_text.h"

namespace {

// A static inside the function exists from its first use, so a listener constructed during static
// initialisation can register too.
std::vector<PlayPositionListener*>& Listeners() {
    static std::vector<PlayPositionListener*> listeners;
    return listeners;
}
// While the position goes round, a listener that goes leaves a gap (filled
// in afterwards), so the round needs no copy of the list.
int g_notifying = 0;

bool Guarded() { return PreviewHostServices().CommandTakenByContextHelp(); }

bool IsIdleOrArranger(uint32_t s) {
    return s == PREVIEW_STATE_NONE || PreviewStateClass(s) == PREVIEW_STATECLASS_ARRANGER_PLAYBACK;
}
bool IsPlayWaveState(uint32_t s) {
    return s == PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING || s == PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING;
}
uint32_t BackToPendingOrNone() {
    return CurrentPreviewFileIsVideo() ? PREVIEW_STATECLASS_PENDING : PREVIEW_STATECLASS_NONE;
}

// START before END; an inverted range is swapped.
void OrderRange(ProjektInfo* pi) {
    // Both points are read before either is written. In 96000 with Out 48000 becomes In 48000 with
    // Out 96000; equal points, an empty range, stay as they are.
    const int32_t in = GetPreviewInPoint(pi);
    const int32_t out = GetPreviewOutPoint(pi);
    if (out >= in) return;
    StorePreviewInPoint(pi, out);
    StorePreviewOutPoint(pi, in);
}

int32_t MarkerPosition(ProjektInfo* pi, int32_t kind, int32_t fallback) {
    const MarkerListEntry* mle = FindCursorEntry(pi, kind, nullptr);
    return mle != nullptr ? mle->mle_StartSample : fallback;
}

// The string table's text is itself the format and takes the value as its one string argument. A
// result longer than 127 characters is cut.
std::string RangeText(long id, const std::string& value) {
    char text[128];
    std::snprintf(text, sizeof text, LoadMessageText(id).c_str(), value.c_str());
    return text;
}

}  // namespace

int TogglePlayback(ProjektInfo* pi) {
    if (Guarded()) return 1;
    IPreviewHostServices& host = PreviewHostServices();
    const uint32_t s = GetPreviewState();
    if (s == PREVIEW_STATE_NONE) {
        // A remote that takes the command ends it here, before the shuttle, the range or the
        // playback is touched.
        if (host.SendRemotePlay(pi)) return 1;
        if (pi == nullptr) return 0;
        // A scrubbing shuttle ends where it got to; the playback starts there.
        ResetTransportShuttle();
        OrderRange(pi);
        const int32_t from = GetPlayCursorPosition(pi);
        // In play-once mode the marked range plays. Otherwise playback starts at the cursor, which
        // is read after the shuttle reset because ending a scrub moves it.
        const bool started = (GetProjectPlayMode(pi) & PLAY_MODE_ONCE) != 0 ? TogglePlayMarkedRange(pi)
                                                                             : StartPlayback(pi, 0, from) == 1;
        if (started)
            TraceLine("TRANSPORT %s plays from %d\n", pi->pi_FileName, from);
        else
            TraceLine("TRANSPORT %s cannot play (nothing to play or no output)\n", pi->pi_FileName);
    } else if (s == PREVIEW_STATE_ARRANGER_PLAYBACK || s == PREVIEW_STATE_PREVIEW_MONITOR_RUNNING) {
        if (host.SendRemoteStop(pi)) return 1;
        // A shuttle playing at normal speed ends with the playback.
        ResetTransportShuttle();
        // Both are read before the stop, so that the trace can set where the sound was against
        // where the cursor ended up.
        ProjektInfo* playing = GetPlayingProject();
        const int32_t heard = GetAudiblePlayPosition();
        if (StopPlaybackForEdit(nullptr, 0) && playing != nullptr) {
            const int32_t at = GetPlayCursorPosition(playing);
            TraceLine("TRANSPORT %s stopped at %d (%s), heard %d\n", playing->pi_FileName, at,
                      FormatTimecodeEx(playing, at, TIME_FULL, 0).c_str(), heard);
        }
    } else if (IsPlayWaveState(s)) {
        RequestPreviewStateChange(s, BackToPendingOrNone(), false);
    } else if (s == PREVIEW_STATE_SMARTPREVIEW_RUNNING) {
        RequestPreviewStateChange(s, PREVIEW_STATECLASS_PAUSED, false);
    } else {
        RequestPreviewStateChange(s, PREVIEW_STATECLASS_RUN, false);
    }
    return 0;
}

void StopPreview(ProjektInfo* pi) {
    if (Guarded()) return;
    ResetTransportShuttle();
    const uint32_t s = GetPreviewState();
    if (IsIdleOrArranger(s)) {
        if (PreviewHostServices().SendRemoteStop(pi)) return;
        // The default 7 has bit 2 set, so without an entry in the settings the cursor is kept and
        // the stop gets code 0.
        const bool keepCursor = (AppServices().GetIniInt("system", "BasicsettingFlags", 7) & 2) != 0;
        StopPlaybackForEdit(pi, keepCursor ? 0 : 1);
    } else if (IsPlayWaveState(s) || s == PREVIEW_STATE_SMARTPREVIEW_RUNNING) {
        RequestPreviewStateChange(s, BackToPendingOrNone(), false);
    }
}

void StepBackward(ProjektInfo* pi) {
    if (Guarded()) return;
    const uint32_t s = GetPreviewState();
    if (IsIdleOrArranger(s)) {
        StepPlayCursorBack(pi);
        return;
    }
    const bool smart = s == PREVIEW_STATE_SMARTPREVIEW_RUNNING;
    // A running smart preview is paused for the step and set running again afterwards. The other
    // states ask for themselves, with the last argument true.
    RequestPreviewStateChange(s, smart ? PREVIEW_STATECLASS_PAUSED : s, true);
    if (IsPlayWaveState(s) || s == PREVIEW_STATE_PREVIEW_PENDING) return;
    if (ProjektInfo* playing = GetPlayingProject()) StepPlayCursorBack(playing);
    // The state is read afresh, because the pause request above may have changed it since s was
    // taken.
    if (smart) RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATECLASS_RUN, false);
}

void StepForward(ProjektInfo* pi) {
    if (Guarded()) return;
    const uint32_t s = GetPreviewState();
    if (IsIdleOrArranger(s)) {
        StepPlayCursorForward(pi);
        return;
    }
    const bool smart = s == PREVIEW_STATE_SMARTPREVIEW_RUNNING;
    // Unlike the step back, a pending preview is asked to pause here. The cursor then moves if the
    // state really is a paused one after the request.
    const bool toPaused = smart || s == PREVIEW_STATE_PREVIEW_PENDING;
    RequestPreviewStateChange(s, toPaused ? PREVIEW_STATECLASS_PAUSED : s, smart);
    if (PreviewStateClass(GetPreviewState()) == PREVIEW_STATECLASS_PAUSED)
        if (ProjektInfo* playing = GetPlayingProject()) StepPlayCursorForward(playing);
    if (smart) RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATE_SMARTPREVIEW_RUNNING, false);
}

void GoToPosition(ProjektInfo* pi, int32_t position) {
    if (Guarded()) return;
    const uint32_t s = GetPreviewState();
    if (IsIdleOrArranger(s)) {
        SetPlayCursorKeepingRange(pi, position);
        return;
    }
    uint32_t target = s;
    if (IsPlayWaveState(s)) target = PREVIEW_STATECLASS_NONE;
    if (s == PREVIEW_STATE_SMARTPREVIEW_RUNNING) target = PREVIEW_STATECLASS_PAUSED;
    RequestPreviewStateChange(s, target, true);
    // Wave previews and a pending preview end here: the request is made, but no play cursor is
    // moved.
    if (IsPlayWaveState(s) || s == PREVIEW_STATE_PREVIEW_PENDING) return;
    if (ProjektInfo* playing = GetPlayingProject()) SetPlayCursorKeepingRange(playing, position);
}

void GoToEnd(ProjektInfo* pi) {
    if (Guarded() || pi == nullptr) return;
    if (UsesSeparatePlayCursor())
        MovePlayCursorToEnd(pi);
    else
        SetPlayCursorKeepingRange(pi, GetEndOfLastObject(pi, 0));
}

PlayPositionListener::PlayPositionListener() { Listeners().push_back(this); }
PlayPositionListener::~PlayPositionListener() {
    auto& l = Listeners();
    // Erasing during a round would shift later listeners down and make the index loop skip one, so
    // the entry is nulled and the outermost round removes it.
    if (g_notifying > 0)
        std::replace(l.begin(), l.end(), static_cast<PlayPositionListener*>(this), static_cast<PlayPositionListener*>(nullptr));
    else
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

// The project goes in and out: *pi must be set on entry, and in the preview states it is replaced
// by the playing project, to which the returned position belongs.
int32_t DerivePlayPosition(ProjektInfo** pi) {
    const uint32_t s = GetPreviewState();
    ProjektInfo* playing = GetPlayingProject();
    int32_t position = 0;
    switch (s) {
        case PREVIEW_STATE_NONE: position = MarkerPosition(*pi, MARKER_START, 0); break;
        case PREVIEW_STATE_ARRANGER_PLAYBACK: position = GetPlayStartPosition(*pi); break;
        case PREVIEW_STATE_PREVIEW_MONITOR_RUNNING:
        case PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING:
        case PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING:
        case PREVIEW_STATE_SMARTPREVIEW_RUNNING:
            if (playing != nullptr) {
                *pi = playing;
                position = GetPlayStartPosition(playing);
            }
            break;
        case PREVIEW_STATE_SMARTPREVIEW_PAUSED:
            if (playing != nullptr) {
                *pi = playing;
                position = MarkerPosition(playing, MARKER_START, 0);
            }
            break;
        default: break;  // pending and anything else: 0
    }
    // Negative positions become 0, so a caller that uses a negative position as "derive it" does
    // not get one back.
    return std::max(position, 0);
}

void NotifyPlayPositionChanged(ProjektInfo* pi, int32_t position, bool refreshVideo) {
    if (pi == nullptr) return;
    // This comes before the first receiver is told, since it may also switch pi to the playing
    // project; all of them then get the same pair.
    if (position < 0) position = DerivePlayPosition(&pi);
    IPreviewHostServices& host = PreviewHostServices();
    host.TellDvOutput(pi, position);
    if (refreshVideo && IsVirtualProjekt(pi)) host.RefreshVideoPreview(pi);
    if (host.StyleWizardShown()) host.TellStyleWizard(FormatTimecodeEx(pi, position, TIME_FULL, 0));
    BroadcastProjectEvent(pi, nullptr, 43, position);
    // By index: a listener may come (it is told too) or go (it leaves a gap) meanwhile.
    auto& listeners = Listeners();
    // Counts nested rounds: a listener may publish a position itself, and the inner round must not
    // close gaps while the outer one still holds an index.
    ++g_notifying;
    for (size_t i = 0; i < listeners.size(); ++i)
        if (PlayPositionListener* listener = listeners[i]) listener->OnPlayPositionChanged(pi, position);
    if (--g_notifying == 0)
        listeners.erase(std::remove(listeners.begin(), listeners.end(), nullptr), listeners.end());
    host.UpdatePlayPositionWindows();
}

void UpdateRangeInfoDisplay(ProjektInfo* pi) {
    if (pi == nullptr || !IsLoadedProjekt(pi) || !IsVirtualProjekt(pi)) return;
    const int32_t in = MarkerPosition(pi, MARKER_START, 0);
    const int32_t out = MarkerPosition(pi, MARKER_END, pi->pi_Size);
    // With In at 24000 and Out at 72000 the length is 48000, one second at 48 kHz. A missing In
    // marker counts as 0 and a missing Out as the project's end; an inverted range shows nothing.
    const int32_t length = out - in;
    if (length < 0 || pi->pi_Size < 0) return;
    auto time = [pi](int32_t p) { return FormatTimecodeEx(pi, p, TIME_FULL, 0); };
    PreviewHostServices().ShowRangeInfo(pi, RangeText(8248, time(in)), RangeText(8249, time(out)),
                                        RangeText(8250, time(length)), RangeText(8365, time(pi->pi_Size)));
    BroadcastProjectEvent(pi, nullptr, 44, length);
}

bool JumpSourcePreviewToIn() {
    // Promotion comes first because the source project and the active state are read from its
    // result.
    PromotePendingPreview();
    ProjektInfo* source = GetPreviewSourceProject();
    if (!IsPreviewActive() || source == nullptr) return false;
    SetPreviewPosition(source, GetPreviewInPoint(source));
    return true;
}
