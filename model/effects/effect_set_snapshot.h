#pragma once
// An effect set inside a file: LIST "vdfx" holding its "vdsi" record and its
// key-frame curves as "orul" with their "orup" chunks, in list order. The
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
// without one gives the defaults. Curves of an id outside the table, and
// points of another effect than their curve, are dropped. False on a short
// read.
bool ReadEffectSetSnapshot(CVideoEffects& set, plat::MmioFile& file, const MMCKINFO& list);
