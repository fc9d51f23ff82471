#pragma once
// Engine services around the object chains: preparing a chain for a running
// playback, and rendering an object's effects into its sample memory.

#include <cstdint>
#include <string>

class IAudioEffect;
struct AudioEffectInitData;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Brings a chain (and its members) into the state of a running playback
// described by the record: a chain playing with another block size or
// without a format is stopped and started again. False for a null chain or
// record, or an effect that is not a chain.
bool PrepareChainForPlaying(IAudioEffect* chain, const AudioEffectInitData* initData);

// Set while object effects are rendered into sample memory.
bool IsOfflineFXRunning();

// Renders `count` frames of the object's effects, reading the sample from
// frame `from` and writing from frame `position`, at `rate`: every chain of
// the object runs over each block (in 32-bit float, two values a frame), and
// the result is written back as 8-bit, 16-bit or float elements of the
// sample. Progress "Calculating audio effects..." (271). The chains are
// stopped and their rate restored afterwards. The frames written; 0 for bad
// arguments, -1 when the object has no main chain or a chain cannot start.
int64_t RenderSampleWithObjectEffects(SampleInfo* sample, int64_t position, int32_t rate, PlayListEntry* ple,
                                      int64_t from, int64_t count);
// The part of the object's source sample it plays (or the whole sample)
// rendered through its effects; false when nothing was written. Synthesizer
// objects and sources with more than one sample are left alone.
bool RenderObjectEffectsIntoProject(ProjektInfo* source, PlayListEntry* ple, bool whole);

// A new, empty temporary file "TUV....tmp" in the temporary folder, created
// exclusively with mode 0600 before its name is handed out; false (name
// untouched) when it cannot be made.
bool MakeTempFileName(std::string* name);
