/*
 * Runs the frame's periodic work from one timer entry, with the outside parts reached through a
 * replaceable services object. RunMainFrameTimer ticks the shuttle, leaves early for the preview
 * timer, then follows position and meters, and finally lets WatchTimeCode have a say in whether
 * the autosave gets its tick. The watchdog works on the shared g_timeCode, whose flags and message
 * tick decide what it does.
 */
#include "app/frame/main_frame_timers.h"

#include "app/arranger/arranger_mouse_services.h"
#include "app/frame/main_frame_meters.h"
#include "app/preview/play_position_display.h"
#include "app/preview/transport_shuttle.h"
#include "core/log/logger.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/play_unit.h"
#include "model/projects/saving/autosave.h"
#include "model/projects/saving/saver_services.h"
#include "platform/base/clock.h"
#include "platform/ui/timers.h"

namespace {

IMainFrameTimerServices g_defaults;
IMainFrameTimerServices* g_services = nullptr;
TimeCodeWatch g_timeCode;

}  // namespace

TimeCodeWatch& MainFrameTimeCode() { return g_timeCode; }

uint32_t IMainFrameTimerServices::Now() { return plat::clock::TickCount(); }
void IMainFrameTimerServices::ShuttleTick() { ShuttleTimerTick(); }
// The three busy answers come from the saver's services, so the timer and the saver judge by the
// same source.
bool IMainFrameTimerServices::IsPlaybackRunning() { return SaverServices().IsPlaybackRunning(); }
bool IMainFrameTimerServices::IsRecordingRunning() { return SaverServices().IsRecordingRunning(); }
bool IMainFrameTimerServices::IsDiscMakerBusy() { return SaverServices().IsBurnerRunning(); }
void IMainFrameTimerServices::FollowPlayPosition() {
    PrepCacheFrame(&PlayUnits()[0]);
    FollowPlayingPosition();
}
void IMainFrameTimerServices::FollowStoppedPlayback() { ShowStoppedPosition(); }
void IMainFrameTimerServices::FollowMasterMeters(bool playing) { ::FollowMasterMeters(playing); }
void IMainFrameTimerServices::StopTimeCodeSync() {
    TraceLine("Main frame: the time-code synchronisation is not available to stop\n");
}
void IMainFrameTimerServices::AutosaveTick(uint32_t now) { AutosaveTimerTick(now); }
void IMainFrameTimerServices::AutoScrollMouseDrag() {
    IRulerMouseActions* ruler = RulerMouseActions();
    // There may be no ruler actions object at all; without one, or without a running drag, the
    // tick does nothing.
    if (ruler != nullptr && ruler->DragActive()) ruler->AutoScrollDrag();
}

IMainFrameTimerServices& MainFrameTimerServices() { return g_services != nullptr ? *g_services : g_defaults; }
// The pointer is kept as given, so the object must live until it is replaced or null is set.
void SetMainFrameTimerServices(IMainFrameTimerServices* services) { g_services = services; }

bool WatchTimeCode(TimeCodeWatch& watch, uint32_t now, bool playingOrRecording, IMainFrameTimerServices& services) {
    if ((watch.flags & (kTimeCodeSlave | kTimeCodeReceiving)) == 0) return true;
    // The unsigned difference holds across the wrap: last message at 0xFFFFFF00 and now 0x00000100
    // give 512, which counts as silence, while exactly 500 does not.
    if (static_cast<uint32_t>(now - watch.lastMessageMs) <= kTimeCodeSilenceMs) return true;
    // Tested first, so it also decides when both flags are set, even during playback; the autosave
    // stays allowed.
    if (watch.flags & kTimeCodeSlave) {
        TraceLine("No SMPTE Messages - Stop SMPTE - Time: %u\n", static_cast<unsigned>(now));
        services.StopTimeCodeSync();
        return true;
    }
    // Only received: a running playback or recording keeps it, and this
    // tick's autosave waits.
    if (playingOrRecording) return false;
    TraceLine("No SMPTE Messages - Stop SMPTE - Time: %u\n", static_cast<unsigned>(now));
    watch.lastValue = 0;
    watch.flags &= static_cast<uint8_t>(~(kTimeCodeReceiving | kTimeCodeSlave));
    return true;
}

bool RunMainFrameTimer(UINT id, HWND frame, IMainFrameTimerServices& services) {
    services.ShuttleTick();
    if (id == kNewsFeedTimerId && services.HasNewsFeed()) {
        services.StartNewsFeed();
        ::KillTimer(frame, kNewsFeedTimerId);
    }
    // The preview tick ends here, after the shuttle but before the position, meters and autosave,
    // which therefore do not run at its faster rate.
    if (id == kPreviewTimerId) {
        services.PreviewTick();
        return true;
    }
    // Time and states are read once, so the later steps agree with each other even if one of them
    // changes the playback.
    const uint32_t now = services.Now();
    const bool playing = services.IsPlaybackRunning();
    const bool recording = services.IsRecordingRunning();
    if (playing)
        services.FollowPlayPosition();
    else
        services.FollowStoppedPlayback();
    services.FollowMasterMeters(playing);
    if (services.RangeViewActionPending()) services.RunRangeViewAction();
    // Bound to the heartbeat id, so a tick of the news feed timer adds no extra scroll step.
    if (id == kHeartbeatTimerId) services.AutoScrollMouseDrag();
    // Called outside the condition below, so the silence check also runs on ticks where playback
    // or recording already rules out the autosave.
    const bool autosave = WatchTimeCode(MainFrameTimeCode(), now, playing || recording, services);
    if (autosave && !playing && !recording && !services.IsDiscMakerBusy()) services.AutosaveTick(now);
    return false;
}
