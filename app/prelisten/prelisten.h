#pragma once
// Pre-listening of a media file without adding it to the arrangement: the
// skinned player buttons, the recording dialog and the transport's media
// preview call PlayWave. Wave files play through the preview playback of
// play unit 0; the other kinds go to their players through the pre-listen
// seam. A second call for the file that still plays stops it.
// User-interface thread only.

#include <cstdint>
#include <string>

// 1 when the file is handled or the running pre-listen was stopped, 0 when
// it was not pre-listened (unreadable, more than 16 bits per sample, a kind
// no reader takes, a player that is not there).
int PlayWave(const std::string& path);
// True while the last timed pre-listen (the path compared exactly) has not
// reached its end time.
bool IsPreListenRunning(const std::string& path);

// The program-wide pre-listen state, as the transport's media preview reads it.
struct PreListenState {
    bool busy = false;           // set while PlayWave runs
    std::string currentFile;     // the file being pre-listened; empty = none
    std::string lastFile;        // the last timed pre-listen
    uint32_t endTime = 0;        // its end on the millisecond tick
    uint32_t startTime = 0;      // the start of a timed pre-listen; 0 = none
};
const PreListenState& GetPreListenState();
// Forgets everything (program exit, tests).
void ResetPreListenState();

// A nearly standard sample rate snapped to the standard one (44090..44110 to
// 44100, 47990..48010 to 48000, 22040..22060 to 22050, 23990..24010 to
// 24000); any other rate unchanged.
int32_t SnapPreListenRate(int32_t rate);
