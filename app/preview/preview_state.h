#pragma once
// The preview's state machine: what the transport does at this moment
// (nothing, the arrangement playing, the smart pre-listening monitor, a
// media file pre-listened with or without its picture, or a file waiting
// for the source monitor). The state is never stored: every query derives
// it from the play engine, the smart pre-listening object, the pre-listen
// player and the preview file model here; registered state providers may
// answer first. Changes go through RequestPreviewStateChange alone, which
// traces the request and asks the main frame for one refresh.
// User-interface thread only.

#include <cstdint>
#include <string>

// A state: its class in the upper 16 bits, the number in the class below. A
// value whose lower half is 0 is the class itself (a request's target).
inline constexpr uint32_t PREVIEW_STATECLASS_NONE = 0x00000;
inline constexpr uint32_t PREVIEW_STATE_NONE = 0x00001;
inline constexpr uint32_t PREVIEW_STATECLASS_ARRANGER_PLAYBACK = 0x40000;
inline constexpr uint32_t PREVIEW_STATE_ARRANGER_PLAYBACK = 0x40001;
inline constexpr uint32_t PREVIEW_STATE_PREVIEW_MONITOR_RUNNING = 0x40002;
inline constexpr uint32_t PREVIEW_STATECLASS_RUN = 0x110000;
inline constexpr uint32_t PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING = 0x110001;
inline constexpr uint32_t PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING = 0x110002;
inline constexpr uint32_t PREVIEW_STATE_SMARTPREVIEW_RUNNING = 0x110003;
inline constexpr uint32_t PREVIEW_STATECLASS_PENDING = 0x120000;
inline constexpr uint32_t PREVIEW_STATE_PREVIEW_PENDING = 0x120001;
inline constexpr uint32_t PREVIEW_STATECLASS_PAUSED = 0x130000;
inline constexpr uint32_t PREVIEW_STATE_SMARTPREVIEW_PAUSED = 0x130001;
inline constexpr uint32_t PREVIEW_STATECLASS_SHOW = 0x140000;

inline constexpr uint32_t PreviewStateClass(uint32_t state) { return state & 0xFFFF0000u; }
// The name the trace prints; "unknown" for any other value.
const char* PreviewStateName(uint32_t state);

// A transport bar that may answer the state query first: true when it takes
// over the answer (having written the state). Providers add themselves
// while they live.
class IPreviewStateProvider {
public:
    virtual ~IPreviewStateProvider() = default;
    virtual bool QueryPreviewState(uint32_t* state) = 0;
};
void AddPreviewStateProvider(IPreviewStateProvider* provider);
void RemovePreviewStateProvider(IPreviewStateProvider* provider);

uint32_t GetPreviewState();
uint32_t GetInternalPreviewState();
// Same-class requests do nothing at all; any other writes one trace line and
// asks the main frame for one refresh when it (with the requests it makes
// itself) is done.
void RequestPreviewStateChange(uint32_t from, uint32_t to, bool internalRequest);
// The main frame's refresh: posted now, or once at the end of the running request.
void RequestUserInterfaceRefresh();
// Commands 0..6 (see the transport's menu): true when carried out.
bool ExecutePreviewCommand(int command, const char* fileName);
bool StopAllPreviews(bool internalRequest);
bool IsPreviewActive();
bool IsSourcePreviewActive();
bool PromotePendingPreview();
void CueCurrentPreviewFile();

// The preview file model.
void SetPendingPreviewFile(const char* name);
const char* GetPendingPreviewFile();  // null when empty
void SetCurrentPreviewFile(const char* name, bool video);
const char* GetCurrentPreviewFile();  // null when empty
bool CurrentPreviewFileIsVideo();
inline constexpr uint32_t kPreviewModeRangeApplied = 1;
inline constexpr uint32_t kPreviewModeCueing = 2;
uint32_t PreviewModeFlags();
// Empties the whole model (the program's exit and tests).
void ResetPreviewFileModel();

// The In/Out point cache, by full path compared exactly (two names that
// differ only in case are two files on Linux). A null output is skipped; a
// null input keeps the value of the record it replaces (0 when none).
bool FindInOutCacheEntry(const char* name, int32_t* in, int32_t* out, int32_t* position);
void StoreInOutCacheEntry(const char* name, const int32_t* in, const int32_t* out, const int32_t* position);
void ClearInOutCache();
size_t InOutCacheSize();

// The preview class of a file kind: -1 none, 0, 1 or 2.
int GetFilePreviewClass(int32_t kind, const char* fileName);
bool IsVideoPreviewFile(const char* fileName);
bool IsTutorialPreviewFile();
