#pragma once
// The audio engine's playback state as the model (and every subsystem below
// the engine) asks for it. The engine is not part of the model: it installs
// itself at start-up (SetPlaybackServices); until then nothing is ever
// playing, the calls that stop or update a playback have nothing to do, and
// a preview start is refused.

#include <cstdint>
#include <string>

struct ProjektInfo;

// One output buffer a preview source fills: interleaved integer PCM of
// `channels` channels and `bits` bits, `frames` frames at `buffer`.
struct PreviewFillRequest {
    void* buffer = nullptr;
    uint32_t bytes = 0;
    uint32_t frames = 0;
    int32_t channels = 0;
    int32_t bits = 0;
    int32_t kind = 0;
    void* user = nullptr;
};

// The fill routine of a preview kind: true when the buffer holds samples,
// false when the source failed or ended (playback then ends).
using PreviewFill = bool (*)(PreviewFillRequest& request);

// What a preview start hands to the engine. Kind 8 plays raw PCM from one
// file (interleaved) or two (left, right) descriptors that the engine takes
// over; every other kind plays through the fill installed for it.
struct PreviewStart {
    ProjektInfo* project = nullptr;
    int32_t kind = 8;
    int32_t channels = 2;
    int32_t bits = 16;
    int32_t rate = 44100;
    int files[2] = {-1, -1};
    int32_t fileCount = 0;
    int64_t bytes = 0;   // raw bytes to play per file
    void* user = nullptr;
};

class IPlaybackServices {
public:
    virtual ~IPlaybackServices() = default;
    virtual ProjektInfo* GetPlayingProject() = 0;
    virtual bool IsPlaying(ProjektInfo* pi, uint32_t flags) = 0;
    virtual void StopPlayback(uint32_t options) = 0;
    virtual void AbortPlayback() = 0;
    virtual int32_t GetPlayStartPosition(ProjektInfo* pi) = 0;
    virtual void MarkPlayingProjectChanged(ProjektInfo* pi, int32_t from, int32_t to) = 0;
    // Starts a preview on the engine's play unit; false (with the reason in
    // `error`) when it cannot: no fill for the kind, no device, bad format.
    virtual bool StartPreviewPlayback(const PreviewStart& start, std::string& error) = 0;
    // Installs (or with null removes) the fill of a preview kind.
    virtual void SetPreviewFill(int32_t kind, PreviewFill fill) = 0;
};

// Installs the engine (null: nothing plays again). The caller keeps ownership.
void SetPlaybackServices(IPlaybackServices* engine);
IPlaybackServices* GetPlaybackServices();

// The virtual project being played, or null.
ProjektInfo* GetPlayingProject();
// True while arrangement playback runs (flags bit 0: also while a preview
// plays) and pi is null or the project being played.
bool IsPlaying(ProjektInfo* pi, uint32_t flags);
// Stops arrangement playback if it runs.
void StopPlayback(uint32_t options);
// Ends a running playback at once.
void AbortPlayback();
// The sample position at which the running playback started; -1 when none.
int32_t GetPlayStartPosition(ProjektInfo* pi);
// Makes a running playback of the project pick up a change.
void MarkPlayingProjectChanged(ProjektInfo* pi, int32_t from, int32_t to);
// Starts a preview through the installed engine; without one the start is
// refused with "audio playback is not available".
bool StartPreviewPlayback(const PreviewStart& start, std::string& error);

// The program-wide after-playback hook: what the transport runs once, with the
// project, when a playback of the marked range ends. Whoever sets one keeps
// the one it replaced and runs it in turn (the transition preview puts the
// cursors back first). It is set while the program runs, for one playback,
// and lives beside the transport so that the play units below the video
// engine can run it. Returns the hook replaced; null removes it.
using AfterPlaybackHook = int (*)(ProjektInfo* pi);
AfterPlaybackHook SetAfterPlaybackHook(AfterPlaybackHook hook);
// Runs and forgets the installed hook; 0 without one.
int RunAfterPlaybackHook(ProjektInfo* pi);
