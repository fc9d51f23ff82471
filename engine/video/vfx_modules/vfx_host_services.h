#pragma once
// What the effect module hosts ask of the preview, the main frame and the
// sound pool, which sit above the engine. The application installs its
// implementation at start-up; until then (and in tests without a fake) the
// defaults answer "nothing there": no main window, no video mode with a
// hardware mixer, no playback, no length from the sound pool.

#include <cstdint>
#include <string>

struct PlayListEntry;
struct ProjektInfo;

class IVfxHostServices {
public:
    virtual ~IVfxHostServices() = default;
    // The main frame's window, or null.
    virtual void* GetMainFrameHwnd() { return nullptr; }
    // Posts a message to the main frame; false without one.
    virtual bool PostMainFrameMessage(uint32_t /*message*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) {
        return false;
    }
    // The current preview video mode mixes in hardware.
    virtual bool VideoModeSupportsHardwareMixer() { return false; }
    // A preview video mode exists.
    virtual bool HasVideoMode() { return false; }
    // Changing the preview video mode: prepare (clears the 3D manager's
    // report), activate a mode by number (false when it fails), set a mode
    // through the video mode's set-up, store the current mode number.
    virtual void PrepareVideoModeChange() {}
    virtual bool ActivateVideoMode(int32_t /*mode*/) { return false; }
    virtual void SetVideoModeThroughSetUp(int32_t /*mode*/, bool /*showMessage*/) {}
    virtual void StoreVideoMode(int32_t /*mode*/) {}
    // Resets the preview video mode through its set-up (with its messages when asked).
    virtual void ResetVideoMode(bool /*showMessage*/) {}
    // The program settings dialog is applying changed settings.
    virtual bool IsApplyingProgramSettings() { return false; }
    // Moves every open media reader to decoding on the processor.
    virtual void SwitchReadersToProcessor() {}
    // Sets bits of the program-wide video option word.
    virtual void SetVideoOptionBits(uint32_t /*bits*/) {}
    // Shows the message of a string id.
    virtual void ShowMessage(int32_t /*stringId*/) {}
    // A requester with the text of a string id, its "don't show again" key
    // (null: none) and the buttons "Ignore" and "Cancel": 0 Ignore (also a
    // remembered answer), 1 Cancel, -1 when it cannot be shown. Headless: -1.
    virtual int32_t AskIgnoreOrCancel(int32_t /*stringId*/, const char* /*dontShowKey*/) { return -1; }
    // A one-button notice with a "don't show again" key.
    virtual void ShowNotice(int32_t /*stringId*/, const char* /*dontShowKey*/) {}
    // The video output's four-step setting word (1, 2, 4 or 8; 0 unknown).
    virtual int32_t VideoOutputStepSetting() { return 0; }
    // Playback runs; stops it.
    virtual bool IsPlaying() { return false; }
    virtual void StopPlayback() {}
    // The length in samples the sound pool gives an effect file used by the
    // object in the project; -1 when it has none.
    virtual int32_t GetAdaptedSoundFileLength(ProjektInfo* /*pi*/, const std::string& /*path*/,
                                              PlayListEntry* /*ple*/) {
        return -1;
    }
};

IVfxHostServices& VfxHostServices();
// Null restores the defaults.
void SetVfxHostServices(IVfxHostServices* services);

// The preview's video-mode lock: one recursive mutex, taken with the
// caller's source file and line.
void LockVideoMode(const char* file, int line);
void UnlockVideoMode(const char* file, int line);

// The program-wide 3D state word (bit 0: 3D rendering available) and the
// 3D-running flag, which the 3D transition modules read and change.
uint32_t Get3dStateWord();
void Set3dStateWord(uint32_t word);
bool Is3dRunning();
void Set3dRunning(bool running);

// The open video plug-in manager dialog's window: null while it is closed.
bool IsVideoPluginManagerOpen();
void* GetVideoPluginManagerWindow();
void SetVideoPluginManagerWindow(void* window);

// Log lines of the effect module hosts ("Aufruf von ..."); tests listen.
void VfxLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetVfxLogReceiver(void (*receiver)(const std::string& line));
