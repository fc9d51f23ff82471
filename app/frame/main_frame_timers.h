#pragma once
// The main frame's periodic work. Its three window timers all arrive in one
// handler: the 20 ms heartbeat (the play position's follow-up, the range
// view's pending action, the auto-scroll of a ruler or range drag, the time-code watchdog, the autosave clock and the
// menu bar's key repeat), the 10 ms media preview of the transport (nothing
// else) and the five-minute timer that starts the news feed once that exists
// and until then keeps running the heartbeat's work every five minutes.
//
// Times are 32-bit millisecond ticks compared by unsigned difference, so
// the work stays right across the wrap of the counter.

#include <cstdint>

#include "platform/ui/ui_types.h"

inline constexpr UINT kHeartbeatTimerId = 1;
inline constexpr UINT kPreviewTimerId = 23;
inline constexpr UINT kNewsFeedTimerId = 35177;

// The time-code synchronisation's state the watchdog reads and clears.
inline constexpr uint8_t kTimeCodeReceiving = 0x04;
inline constexpr uint8_t kTimeCodeSlave = 0x10;
inline constexpr uint32_t kTimeCodeSilenceMs = 500;

struct TimeCodeWatch {
    uint8_t flags = 0;            // kTimeCodeReceiving, kTimeCodeSlave
    uint32_t lastMessageMs = 0;   // tick of the latest time-code message
    int32_t lastValue = 0;        // the latest time code received
};
// The program's time-code state (the synchronisation writes it on this thread).
TimeCodeWatch& MainFrameTimeCode();

// What the timers drive in the parts around the frame. The defaults are the
// program's own where those parts exist and say what they cannot do where
// they do not.
class IMainFrameTimerServices {
public:
    virtual ~IMainFrameTimerServices() = default;
    virtual uint32_t Now();
    // The transport's shuttle driver brought up to date while it runs, and
    // its media preview (not built: no preview plays).
    virtual void ShuttleTick();
    virtual void PreviewTick() {}
    // The news feed control: none yet, so its timer keeps running.
    virtual bool HasNewsFeed() { return false; }
    virtual void StartNewsFeed() {}
    virtual bool IsPlaybackRunning();
    virtual bool IsRecordingRunning();
    virtual bool IsDiscMakerBusy();
    // The play position's follow-up: frame cache and smart preview of the
    // playing unit, and the position heard published.
    virtual void FollowPlayPosition();
    // After a playback stopped: its last position put back to the play cursor and published.
    virtual void FollowStoppedPlayback();
    // The master level meters on every heartbeat, playing or not (FollowMasterMeters).
    virtual void FollowMasterMeters(bool playing);
    // The range view's pending mouse action (no range view yet: none pending).
    virtual bool RangeViewActionPending() { return false; }
    virtual void RunRangeViewAction() {}
    // Ends the time-code synchronisation after the master fell silent.
    virtual void StopTimeCodeSync();
    // The autosave clock's tick at `now` (the autosave decides what it writes).
    virtual void AutosaveTick(uint32_t now);
    // One auto-scroll step of a ruler or range drag in a view while one runs.
    virtual void AutoScrollMouseDrag();
};
IMainFrameTimerServices& MainFrameTimerServices();
// Null restores the defaults.
void SetMainFrameTimerServices(IMainFrameTimerServices* services);

// The time-code watchdog at `now`. Answers false when the autosave check of
// this tick is to be skipped (time code received while playing or recording).
bool WatchTimeCode(TimeCodeWatch& watch, uint32_t now, bool playingOrRecording, IMainFrameTimerServices& services);

// One WM_TIMER of the frame up to the menu bar's tick; the news feed's timer
// of `frame` ends once the feed has started. Answers true when the message ends here (the
// preview timer: no further steps, no default processing).
bool RunMainFrameTimer(UINT id, HWND frame, IMainFrameTimerServices& services);
