#pragma once
// The sample data moves of the range commands on a wave project: copies of
// a span of values within a channel or between channels (forwards for
// moves down, backwards for moves up, so an overlapping move never reads a
// value it already overwrote), the length of all channels, and the objects
// of the loaded arrangements that play a channel: whether a span is used,
// their shift when samples move and their move from a clip to the project
// the clip was pasted into. Positions count values (frames x channels).
// User-interface thread.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// The channel of the project at the index (null when there is none), and
// the index of a channel in the project (-1 when it is not one of its).
SampleInfo* WaveChannelAt(ProjektInfo* pi, int32_t index);
int32_t WaveChannelIndex(ProjektInfo* pi, const SampleInfo* channel);

// Copies count values from source [from, ...) to target [to, ...); the count
// is cut to what both channels hold. False for channels of different value
// widths or when a page cannot be read.
bool CopyChannelValues(SampleInfo* source, SampleInfo* target, int64_t from, int64_t to, int64_t count,
                       bool backward);
// An object of a loaded arrangement plays the channel with its start sample
// before b and its end sample after a.
bool IsSampleRangeUsed(const SampleInfo* channel, int32_t a, int32_t b);
// The same for any channel of the wave project (a, b in frames).
bool IsWaveRangeUsed(ProjektInfo* pi, int32_t a, int32_t b);
// The media positions at or behind b move left by b - a (cut), or those at
// or behind a move right by b - a, for every object playing a channel of
// the wave project. The number of objects moved.
int32_t ShiftWaveObjects(ProjektInfo* pi, int32_t a, int32_t b, bool cut);
// Every channel gets `frames` frames; pi_Size follows. False when a channel
// could not be resized (the ones before it keep their new size: the caller
// sets them back).
bool SetWaveProjectLength(ProjektInfo* pi, int32_t frames);
// The objects of every loaded arrangement playing a channel of the clip (or
// of any wave project) play the project's channel of the same index
// instead, their media positions shifted by `shift` frames; each
// arrangement with a moved object is marked changed. An object whose
// channel has no counterpart keeps it, and the call shows "Trouble while
// Changing Objects" once. The number of objects moved over.
int32_t RepointObjectsToProject(ProjektInfo* clip, ProjektInfo* pi, int32_t shift);
