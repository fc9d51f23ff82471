#pragma once
// An effect set inside a file: LIST "vdfx" holding its "vdsi" record (and,
// where the set carries them, its key-frame curves as "orul"/"orup"). The
// preset slot lists of an object hold two of them: the preset's set and the
// set the object had before.

#include "model/effects/effect_transfer_set.h"
#include "platform/riff/mmio_file.h"

inline constexpr FOURCC kEffectSetListType = mmioFOURCC('v', 'd', 'f', 'x');
inline constexpr FOURCC kEffectSetInfoId = mmioFOURCC('v', 'd', 's', 'i');

// Writes LIST "vdfx" at the file's position. False for an empty set (a slot
// without its set cannot be written) or a failed write.
bool WriteEffectSetSnapshot(const CVideoEffects& set, plat::MmioFile& file);
// Reads the LIST "vdfx" the file is descended into over an emptied set: a
// "vdsi" shorter than its 628 bytes keeps the defaults for the rest, a list
// without one gives the defaults. The set's key-frame curves are held by
// the effect subsystem's part of the set, so "orul"/"orup" are passed over
// here. False on a short read.
bool ReadEffectSetSnapshot(CVideoEffects& set, plat::MmioFile& file, const MMCKINFO& list);
