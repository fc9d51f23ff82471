#pragma once
// The audio commands that change the media the selected objects play, not
// the objects: each selected object's wave project is copied into a new
// wave project in the audio temporary folder, the command's processing runs
// on the copy, and the object (with every other selected object of the same
// media) plays the copy afterwards, its positions following a change of
// length or direction. A hard-disk project is processed in place, without a
// copy for undo, when the program option asks for it or the command is the
// second normaliser's. An object whose processing cannot run or fails is
// left selected and unchanged, and what was made for it goes again.
// User-interface thread.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct PlayListEntry;

// Command identifiers of the processing.
inline constexpr uint32_t kProcessRenderEffects = 32817;
inline constexpr uint32_t kProcessRackEffects = 32818;
inline constexpr uint32_t kProcessReverse = 33132;
inline constexpr uint32_t kProcessGater = 33147;
inline constexpr uint32_t kProcessNormalize = 33148;
inline constexpr uint32_t kProcessResample = 33150;
inline constexpr uint32_t kProcessTimeStretch = 33151;
inline constexpr uint32_t kProcessPitchShift = 33152;
inline constexpr uint32_t kProcessMidiTranspose = 33153;
inline constexpr uint32_t kProcessChannels = 33154;
inline constexpr uint32_t kProcessMidiTempo = 33155;
inline constexpr uint32_t kProcessFreehandFilter = 33268;
inline constexpr uint32_t kProcessSoundTransfer = 33269;
inline constexpr uint32_t kProcessNormalizeInPlace = 34600;

// The program option bit (ProgramSettings::ProgramOptions) that processes
// hard-disk projects in place.
inline constexpr int32_t kProgramOptionProcessInPlace = 0x100000;
// Object is in an external program and therefore cannot be modified!
inline constexpr long kMediaInOutsideProgramMessage = 1637;
// How many numbered names a processed copy may try.
inline constexpr int kProcessingNameCount = 1000;

// What the caller asks, changed on the way.
struct ProcessingRequest {
    ProjektInfo* project = nullptr;  // the arrangement whose selected objects are processed
    uint32_t command = 0;
    double factor = 1.0;             // stretch or resample factor (new length / old length), pitch factor
    int32_t rate = 0;                // the processed media's sample rate, set per object
};

// CreateProcessingTargetProject option: one bar is appended.
inline constexpr uint32_t kProcessingAppendBar = 0x100;

// Processes the selected objects of the arrangement. False (nothing done)
// for a missing project or one that is not an arrangement; otherwise true
// when at least one object was processed: the changed tracks redrawn (with
// redraw), the arrangement marked changed, one undo step, unused wave
// projects closed. A source open in an outside program shows 1637 and ends
// the walk; the objects done before stay done. A time stretch or pitch
// shift of media without a tempo leaves its objects as they were and says
// so once, at the end of the walk.
bool ProcessSelectedObjectsMedia(ProcessingRequest& request, bool redraw);

// A name for the processed copy in `folder`: the source file's title with
// 000 .. 999 behind it and the extension of the project made ("HDP" for a
// hard-disk project, else "wav"). A candidate is free only when no loaded
// wave project has that folder and name (compared exactly) and no file
// holds it. A hard-disk copy's ".HDP" is created there exclusively (left
// empty as the name's reservation, the project then writes it) and also
// needs its channel and wave file names free, and no loaded copy in memory
// of the title ("title.wav"). A copy in memory reserves no file: its name is
// free when neither "title.wav" nor "title.WAV" holds a file (an empty one
// is an earlier reservation, never written) and no "title.HDP" is there.
// False when all 1000 are taken or the folder refuses files.
bool MakeUniqueProcessingFileName(uint32_t createFlags, const std::string& sourcePath, const std::string& folder,
                                  std::string* name);

// The new wave project for the processed media, in the audio temporary
// folder of the arrangement, or null (no folder, no free name, a length
// outside 32 bits, or the project could not be made: 1499). Length:
// factor x length + 1 for resample, time stretch and pitch shift, the
// source's length (and its samples copied over) for the others.
ProjektInfo* CreateProcessingTargetProject(ProjektInfo* source, const ProcessingRequest& request, uint32_t options,
                                           PlayListEntry* object);
// Deletes a target that was not used, with the files made for it.
void DiscardProcessingTarget(ProjektInfo* target);

// Points the object at the channel of the new project with the index of its
// channel in the old one, its positions following the command (reversed:
// mirrored in the media; resampled or stretched: scaled by the factor; no
// request: limited to a shorter media). A reversed object's loop is mirrored
// with it (no loop end: the loop ran to the media's end), a looped object
// that would start before the media starts whole media lengths later, and
// the stretched positions are derived again under the object's tempo
// factor. 0 when the new project has no such channel (nothing changes), else 1.
int RepointProcessedObject(PlayListEntry* object, ProjektInfo* newProject, const ProcessingRequest* request,
                           uint32_t options);
