#pragma once
// Mixdown: a range of a project is played through play unit 0 without a
// device, once, and every buffer goes to a file or the caller instead of a
// sound card. A failed fill or write fails the whole mixdown: the partial
// file or project is deleted and the arrangement is left as it was.
//
// Play-session recording: while a project whose play mode has bit 0x800
// plays, every buffer is also written to "MixToFile.wv" in the audio working
// folder; at the stop the user decides what becomes of it.

#include <cstdint>
#include <functional>
#include <string>

struct ProjektInfo;
struct PlayUnit;
class IArrangementMixdown;

inline constexpr uint32_t PLAY_MODE_RECORD_SESSION = 0x800;
inline constexpr int64_t kSessionFreeSpaceReserve = 102400;

// Receives each mixed buffer: `frames` interleaved 16-bit stereo frames.
// Returning false stops the mixdown as failed.
using MixBufferSink = std::function<bool(const int16_t* samples, int64_t frames)>;

// Mixes [start, start + frames) (start -1: from 0; frames cut at the project's
// length) in buffers of `bufferFrames` (0: the configured playback buffer);
// the last buffer is cut to what remains. The project's play mode and marked
// range are restored. False when nothing is to be mixed, or a fill or the
// sink failed.
bool MixRangeIntoBuffers(ProjektInfo* pi, int64_t start, int64_t frames, int32_t bufferFrames,
                         const MixBufferSink& sink);

// The mixdown as the layers below the engine reach it (arrangement_mixdown.h):
// MixRangeIntoBuffers behind the model's seam. Installed at start-up.
IArrangementMixdown* EngineArrangementMixdown();

// Writes the mix as 16-bit PCM into an open file descriptor at its current
// offset: 4 bytes a frame, or with `mono` 2 bytes of the left channel.
bool MixRangeIntoFile(ProjektInfo* pi, int fd, int64_t frames, bool mono, int64_t start, int32_t bufferFrames = 0);

// A complete WAV file (PCM, 16-bit, 1 or 2 channels, the project's rate);
// on failure nothing is left at path.
bool WriteMixToWaveFile(ProjektInfo* pi, const std::string& path, int64_t frames, bool mono, int64_t start,
                        int32_t bufferFrames = 0);

// Mixes [start, end) of the project into a new 16-bit stereo wave project
// held in the WAV file `path`. Mode 1 mixes only and deletes the result
// (null returned on success as well: check `ok`); modes 0 and 2 return the
// new wave project (putting it back into the arrangement is the export
// dispatch's work). On failure the file and project are gone and `ok` is
// false.
ProjektInfo* MixToFile(ProjektInfo* pi, const std::string& path, int32_t mode, int64_t start, int64_t end,
                       bool& ok);

// The first of "<title>0.HDP" .. "<title>99.HDP" (title of `name`, "MIXDOWN"
// when empty) that is not a file in `folder`; empty when all 100 are.
std::string MakeUniqueMixName(const std::string& name, const std::string& folder);

// --- Play-session recording ----------------------------------------------

// What becomes of a finished recording is asked through
// IPlayQuestionsUi::DecideSessionRecording (play_questions_ui.h).

// Opens the recording when the unit's project asks for it. False when the
// file cannot be made.
bool OpenMixToFileIfAsked(PlayUnit* pu);
// Writes one output buffer into an open recording (when the folder's drive
// keeps kSessionFreeSpaceReserve bytes free). False only for a failed write.
bool FinishPlayBuffer(PlayUnit* pu, const uint8_t* buffer, int64_t bytes);
// Finishes the file and asks what to do with it.
void CloseMixToFile(PlayUnit* pu);
// Where the recording goes: "MixToFile.wv" in the audio working folder.
std::string PlaySessionPath(ProjektInfo* pi);
