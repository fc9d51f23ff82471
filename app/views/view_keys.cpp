/*
 * Turns key presses into cursor moves, playback and range previews for a project, falling back to
 * the current one when none is given. A first press of an arrow moves the cursor at once, while a
 * held arrow is taken over by a timer whose ticks move it until the arrows are up. Playback
 * stopped by an arrow is remembered in the shared key state and started again when the arrow is
 * released. Dialogs go through HandleDialogKeys, which tries these handlers in turn and then
 * offers the message to the owner and frame windows. The handlers' return value tells whether the
 * key was used.
 */
#include "app/views/view_keys.h"

#include <cmath>

#include "app/arranger/arranger_key_services.h"
#include "app/frame/current_project.h"
#include "app/preview/preview_time.h"
#include "app/preview/transport_services.h"
#include "app/views/view_services.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/insert/insert_commands_services.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/project_close.h"
#include "model/records/program_settings.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/app.h"
#include "platform/afx/frame.h"
#include "platform/afx/wnd.h"
#include "platform/base/performance_counter.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"
#include "platform/ui/keyboard_repeat.h"
#include "platform/ui/timers.h"
#include "platform/ui/window_tree.h"

#include <cstring>

namespace {

// Shared by key down, the repeat timer and key up, so there is one held arrow for the whole
// program and not one per view.
ViewKeyState g_viewKeys;
int g_keyRepeatPeriodMs = 0;  // 0: not read yet

// GetKeyState sets the high bit while a key is down; the low bit is only the toggle state and must
// be masked out.
bool IsHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

bool AnyModifierHeld() { return IsHeld(VK_CONTROL) || IsHeld(VK_SHIFT) || IsHeld(VK_MENU); }

// May still be null when no project is current, so callers check the result.
ProjektInfo* OrCurrent(ProjektInfo* pi) { return pi != nullptr ? pi : GetCurrentPI(); }

// Playback is running (also while a preview plays).
bool PlaybackRuns() { return IsPlaying(nullptr, 2); }

bool SpaceStopsInPlace() {
    ProgramSettingsAccess settings;
    return (settings->BasicsettingFlags & kBasicSpaceStopsInPlace) != 0;
}

void RepeatTimerProc(HWND, UINT, uintptr_t, DWORD time) { CursorKeyRepeatTick(time); }

// The arrow key a press counts as: Shift and Ctrl pressed while an arrow is
// held are another press of that arrow; 0 for every other key.
UINT CursorKeyOf(UINT key) {
    // Examples: Shift pressed while Right is held yields VK_RIGHT, and Shift alone yields 0. With
    // both arrows held, Left wins.
    if (key == static_cast<UINT>(VK_LEFT) || key == static_cast<UINT>(VK_RIGHT)) return key;
    if (key != static_cast<UINT>(VK_SHIFT) && key != static_cast<UINT>(VK_CONTROL)) return 0;
    if (IsHeld(VK_LEFT)) return VK_LEFT;
    if (IsHeld(VK_RIGHT)) return VK_RIGHT;
    return 0;
}

void StartCursorKeyRepeat(UINT key, UINT repeat, UINT flags, ProjektInfo* pi) {
    // The system keeps sending repeats while the key is held; once the timer runs, they are
    // swallowed so the cursor does not move twice as often.
    if (g_viewKeys.repeatRunning) return;
    g_viewKeys.repeatTarget = pi;
    // Only when the target is not a shown project does the current one go along as the second
    // project of the move.
    g_viewKeys.repeatSecond = IsShownProjekt(pi) ? nullptr : GetCurrentPI();
    ArrangerKeyServices().MoveCursorByKey(pi, static_cast<int>(key), static_cast<int>(repeat), flags, -1,
                                          g_viewKeys.repeatSecond);
    // A timer without a window gets its id from the return value, which StopCursorKeyRepeat needs
    // to end it. If none could be made, `repeatRunning` stays false and each system repeat moves
    // the cursor through this function instead.
    g_viewKeys.repeatTimer = SetTimer(nullptr, 0, static_cast<UINT>(GetKeyboardRepeatPeriod()), RepeatTimerProc);
    if (g_viewKeys.repeatTimer != 0) g_viewKeys.repeatRunning = true;
}

bool IsEditControl(HWND window) {
    char name[32] = {};
    return window != nullptr && GetClassName(window, name, sizeof name) > 0 && strcasecmp(name, "Edit") == 0;
}

// The search begins at the parent, so a frame passed in is never returned itself.
CFrameWnd* ParentFrameOf(HWND window) {
    for (HWND w = window != nullptr ? GetParent(window) : nullptr; w != nullptr; w = GetParent(w))
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(w))) return frame;
    return nullptr;
}

}  // namespace

ViewKeyState& ViewKeys() { return g_viewKeys; }

bool HandleCursorKeys(UINT key, UINT repeat, UINT flags, ProjektInfo* pi) {
    pi = OrCurrent(pi);
    if (pi == nullptr) return false;
    key = CursorKeyOf(key);
    if (key == 0) return false;
    // The flag marks an auto-repeat, not a new press. Playback was dealt with at the first press,
    // so here only the timer is started.
    if ((flags & kKeyFlagWasDown) != 0) {
        StartCursorKeyRepeat(key, repeat, flags, pi);
        return true;
    }
    // Read before the stop, since afterwards the answer would be no. HandlePlaybackKeyUp uses it
    // to start playback again.
    g_viewKeys.restartAfterKey = PlaybackRuns();
    if (g_viewKeys.restartAfterKey) ProjectViewServices().StopPlaybackForEdit(pi, 0);
    ArrangerKeyServices().MoveCursorByKey(pi, static_cast<int>(key), static_cast<int>(repeat), flags, -1, nullptr);
    return true;
}

void CursorKeyRepeatTick(int64_t tickMs) {
    if (!g_viewKeys.repeatRunning) return;
    // The state of the keys is asked on each tick, so the repeat ends even if the key-up message
    // went to another window.
    if (!IsHeld(VK_LEFT) && !IsHeld(VK_RIGHT)) {
        StopCursorKeyRepeat();
        return;
    }
    if (g_viewKeys.repeatTarget != nullptr) {
        const int key = IsHeld(VK_LEFT) ? VK_LEFT : VK_RIGHT;
        int64_t steps = 1;
        // A negative value, as StopCursorKeyRepeat leaves it, means there is no earlier tick to
        // measure from, and a single step is taken.
        if (g_viewKeys.previousTick >= 0) {
            const int64_t elapsed = tickMs - g_viewKeys.previousTick;
            const int period = GetKeyboardRepeatPeriod();
            // A late tick catches up with the steps that fell due meanwhile.
            if (elapsed / period >= 1) {
                // With a period of 30 ms, a tick 95 ms after the last gives 95 / 30 = 3 steps. An
                // early tick, say after 25 ms, still gives one.
                steps = elapsed / period;
                TraceLine("Speed = %ld, CurentTime-s_dwPrevTime = %ld\n", static_cast<long>(period),
                          static_cast<long>(elapsed));
            }
        }
        ArrangerKeyServices().MoveCursorByKey(g_viewKeys.repeatTarget, key, static_cast<int>(steps), kKeyFlagWasDown, 10,
                                              g_viewKeys.repeatSecond);
    }
    g_viewKeys.previousTick = tickMs;
}

// May be called when nothing repeats. Clearing the project pointers keeps the state from referring
// to a project that is closed later.
void StopCursorKeyRepeat() {
    if (g_viewKeys.repeatTimer != 0) KillTimer(nullptr, g_viewKeys.repeatTimer);
    g_viewKeys.repeatTimer = 0;
    g_viewKeys.previousTick = -1;
    g_viewKeys.repeatRunning = false;
    g_viewKeys.repeatTarget = g_viewKeys.repeatSecond = nullptr;
}

bool HandlePlaybackKeyDown(UINT key, UINT, UINT flags, ProjektInfo* pi) {
    pi = OrCurrent(pi);
    if (pi == nullptr) return false;
    const bool modifier = AnyModifierHeld();
    IProjectViewServices& view = ProjectViewServices();
    if (key == static_cast<UINT>(VK_UP) && modifier) return false;
    bool result = false;
    // Only a fresh press counts; otherwise holding Space would switch playback on and off at the
    // repeat rate.
    if ((key == static_cast<UINT>(VK_SPACE) || key == static_cast<UINT>(VK_UP)) && (flags & kKeyFlagWasDown) == 0) {
        // While MMC output is active, these keys drive the remote device and the project's own
        // playback is left alone.
        if (view.IsMMCOutputActive()) {
            if (view.IsMMCRemotePlaying())
                view.SendMMCStop(pi);
            else
                view.SendMMCPlay(pi);
            return true;
        }
        if (key == static_cast<UINT>(VK_SPACE) && SpaceStopsInPlace() && PlaybackRuns())
            view.StopPlaybackForEdit(pi, 0);
        else
            view.ToggleProjectPlayback(pi, 0);
        return true;
    }
    if (key == static_cast<UINT>(VK_DOWN) && modifier) return result;
    // The keypad's Insert comes without the extended-key flag; the main block's does not preview.
    const bool keypadInsert = key == static_cast<UINT>(VK_INSERT) && (flags & kKeyFlagExtended) == 0;
    if (key != static_cast<UINT>(VK_DOWN) && key != static_cast<UINT>(VK_NUMPAD0) && !keypadInsert) return result;
    IArrangerKeyServices& arranger = ArrangerKeyServices();
    const bool previewPlays = arranger.IsRangePreviewPlaying();
    // A fresh press during playback only stops it and starts no preview. Down is exempt while a
    // range preview plays, because the preview itself counts as running playback. Auto-repeats
    // skip this branch, so holding the key goes on to start the preview.
    if (PlaybackRuns() && !(key == static_cast<UINT>(VK_DOWN) && previewPlays) && (flags & kKeyFlagWasDown) == 0) {
        view.StopPlaybackForEdit(pi, 0);
        return true;
    }
    if (previewPlays) return result;
    // Substitutes for a project without a frame rate or sample rate also keep the division below
    // away from zero. At 25 frames and 48000 Hz a frame lasts 40 ms, which is 1920 samples.
    const double frameRate = pi->pi_FrameRate > 0 ? pi->pi_FrameRate : 25.0;
    const int32_t rate = pi->pi_Periods > 0 ? pi->pi_Periods : GetDefaultSampleRate();
    // One frame's worth of samples: small enough to need no bounds.
    const auto frameSamples = static_cast<int32_t>(std::lround(MillisecondsToSamplesAtRate(rate, 1000.0 / frameRate)));
    view.StartRangePreview(pi, frameSamples, pi->pi_RangeInfo.ri_Left);
    return true;
}

bool HandlePlaybackKeyUp(UINT key, UINT, UINT, ProjektInfo* pi) {
    if (key == static_cast<UINT>(VK_DOWN)) return ArrangerKeyServices().StopRangePreview(OrCurrent(pi));
    // Only the arrows themselves restart playback, so letting go of Shift or Ctrl does not. The
    // flag is cleared first, so one stop leads to one restart.
    if ((key == static_cast<UINT>(VK_LEFT) || key == static_cast<UINT>(VK_RIGHT)) && g_viewKeys.restartAfterKey) {
        g_viewKeys.restartAfterKey = false;
        ProjectViewServices().ToggleProjectPlayback(OrCurrent(pi), 0);
        return true;
    }
    return false;
}

bool HandleDialogKeys(HWND window, const MSG* msg, ProjektInfo* pi, bool passOn) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP)) return false;
    const auto key = static_cast<UINT>(msg->wParam);
    const bool typingKey = key == static_cast<UINT>(VK_SPACE) || key == static_cast<UINT>(VK_LEFT) ||
                           key == static_cast<UINT>(VK_RIGHT) || key == static_cast<UINT>(VK_NUMPAD0);
    // An edit field types these keys itself.
    if (typingKey && (msg->message == WM_KEYUP || IsEditControl(msg->hwnd))) return false;
    if (pi == nullptr) pi = GetMainPreviewProject();
    const auto repeat = static_cast<UINT>(msg->lParam & 0xFFFF);
    // The upper half of lParam holds the key flags: bit 24, extended key, becomes 0x100 here, and
    // bit 30, key was down before, becomes 0x4000.
    const auto flags = static_cast<UINT>((msg->lParam >> 16) & 0xFFFF);
    if (msg->message == WM_KEYDOWN) {
        // The first handler that uses the key ends the chain, so the order sets the priority: the
        // arrows come before playback, and playback before the smart preview.
        if (HandleCursorKeys(key, repeat, flags, pi) || HandlePlaybackKeyDown(key, repeat, flags, pi) ||
            ProjectViewServices().SmartPreviewKeyDown(key, repeat, flags, pi) ||
            HandlePlaybackKeyUp(key, repeat, flags, pi))
            return true;
    } else if (HandlePlaybackKeyUp(key, repeat, flags, pi)) {
        return true;
    }
    if (!passOn || window == nullptr) return false;
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_bHelpMode) return false;
    // The owner comes first, as for a popup dialog, then the parent. FromHandlePermanent finds
    // only windows that have a lasting CWnd object; without one the nearest frame above is asked
    // instead.
    HWND next = GetWindow(window, GW_OWNER);
    if (next == nullptr) next = GetParent(window);
    CWnd* offered = next != nullptr ? CWnd::FromHandlePermanent(next) : nullptr;
    if (offered == nullptr) offered = ParentFrameOf(window);
    if (offered == nullptr) return false;
    // PreTranslateMessage takes a pointer it may write through, so the caller's message is kept
    // out of its reach.
    MSG copy = *msg;
    if (offered->PreTranslateMessage(&copy)) return true;
    CFrameWnd* frame = ParentFrameOf(offered->m_hWnd);
    // The comparison keeps one window from being offered the same message twice.
    return frame != nullptr && frame != offered && frame->PreTranslateMessage(&copy);
}

void ViewKeyDown(UINT key, UINT repeat, UINT flags) {
    ProjektInfo* pi = GetMainPreviewProject();
    if (pi == nullptr) return;
    // The result is ignored on purpose of control flow: unlike in HandleDialogKeys, the smart
    // preview sees the key even when playback used it.
    HandlePlaybackKeyDown(key, repeat, flags, pi);
    ProjectViewServices().SmartPreviewKeyDown(key, repeat, flags, pi);
}

int GetKeyboardRepeatPeriod() {
    // The value is read once and kept, so a change of the system setting takes effect only after
    // ForgetKeyboardRepeatPeriod.
    if (g_keyRepeatPeriodMs > 0) return g_keyRepeatPeriodMs;
    // The system's keyboard speed (0..31) as the screen reports it; the default period when it does not.
    DWORD speed = 0;
    g_keyRepeatPeriodMs = SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed, 0)
                              ? plat::ui::KeyRepeatPeriodOfSpeed(static_cast<int>(speed))
                              : plat::ui::kDefaultKeyRepeatPeriodMs;
    return g_keyRepeatPeriodMs;
}

void ForgetKeyboardRepeatPeriod() { g_keyRepeatPeriodMs = 0; }

// Values outside 100 to 900 ms are replaced by 500, not moved to the nearest limit: 950 gives 500,
// while 900 stays.
int ReadDoubleClickSpeed() {
    const UINT ms = GetDoubleClickTime();
    return ms >= 100 && ms <= 900 ? static_cast<int>(ms) : 500;
}

// True means the command belongs to this function, even if there was nothing to do, such as Escape
// with playback stopped. False leaves an unknown id to the caller.
bool OnViewPlaybackCommand(ProjektInfo* pi, UINT id) {
    ITransportServices& transport = TransportServices();
    switch (id) {
        case kCommandCloseAll:
            CloseAllProjekte();
            return true;
        case kCommandFullScreen:
            transport.SetMainPreviewFullScreen(!transport.IsMainPreviewFullScreen());
            return true;
        case kCommandEscape:
            if (transport.IsMainPreviewFullScreen())
                transport.SetMainPreviewFullScreen(false);
            else if (PlaybackRuns() && pi != nullptr)
                ProjectViewServices().StopPlaybackForEdit(pi, 0);
            return true;
        // These commands need a project, so they leave the switch for the shared null check below.
        case kCommandLoopPlayback:
        case kCommandTogglePlayback:
        case kCommandStopPlayback:
        case kCommandRenderMarkedRange:
        case kCommandSeparatePlayCursor:
            break;
        default:
            return false;
    }
    if (pi == nullptr) return true;
    // Looping clears the play-once bit and then goes through the same toggle as the plain command,
    // so it also stops playback that is running.
    if (id == kCommandLoopPlayback) pi->pi_PlayMode &= ~kPlayModeOnce;
    if (id == kCommandLoopPlayback || id == kCommandTogglePlayback) transport.TogglePlayback(pi);
    if (id == kCommandStopPlayback) transport.StopPreview(pi);
    if (id == kCommandRenderMarkedRange) ProjectViewServices().TogglePlayMarkedRange(pi);
    if (id == kCommandSeparatePlayCursor) SetSeparatePlayCursorMode(pi, !UsesSeparatePlayCursor());
    return true;
}

namespace {

class InsertCommandKeys final : public IInsertCommandServices {
public:
    uint32_t KeyboardFlags() override {
        // Shift is 1, Ctrl 2 and Alt 4, added up: Shift with Alt gives 5.
        return (IsHeld(VK_SHIFT) ? 0x1u : 0u) | (IsHeld(VK_CONTROL) ? 0x2u : 0u) | (IsHeld(VK_MENU) ? 0x4u : 0u);
    }
    // The leading `::` picks the global function; without it the method would call itself without
    // end.
    ProjektInfo* GetMainPreviewProject() override { return ::GetMainPreviewProject(); }
};

}  // namespace

IInsertCommandServices& ProgramInsertCommandKeys() {
    // Made on the first call and kept until the program ends, so the returned reference can be
    // stored.
    static InsertCommandKeys keys;
    return keys;
}
