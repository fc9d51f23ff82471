#pragma once
// Audio project files: a wave project kept as a project of its own. An
// ".HDP" ("SHDP" header) names the wave file its samples lie in; an ".RAP"
// ("SRAP" header) holds the samples in its own "data" chunk, channel after
// channel. Both keep the project's "PROI" record; an ".HDP" also keeps the
// parent video ("HOVN") and the fingerprints of its media ("mcso", "mcao"),
// by which a moved media file finds its audio project again. The reader is
// model/media/audio_project_load.h.

#include <string>

#include "platform/base/hresult.h"

namespace plat {
class MmioFile;
}
struct ProjektInfo;

// Header kind flags beyond the project's creation flags.
inline constexpr uint32_t kAudioProjectDecodedSource = 0x40000000;  // the source is a decoded compressed file
// pi_Flags: the project belongs to a video (its path in pi_ParentVideoFilePath).
inline constexpr uint32_t kProjektHasParentVideo = 0x2000000;

// Writes the wave project as an ".HDP" at path through the crash-safe writer.
// The samples stay in the wave file the project reads them from (its changed
// pages written back first); a project held in memory, or spread over more
// than one channel file, is written as "<title>.WAV" beside the ".HDP" (a
// file of that name that this audio project does not name already is never
// overwritten: false). That wave file and the ".HDP" change as a pair: a
// failed or interrupted save leaves the older pair (see HdpWaveBackupPath).
// Without force, a file-backed project marked as read from a foreign file
// (pi_Flags 0x10, no external reader) is left unwritten (true). False for a
// null or non-wave project, a layout a wave file cannot hold, or a failed
// write (the older files stay).
bool SaveHdpProject(ProjektInfo* pi, const std::string& path, bool force);
// Writes the wave project as an ".RAP" with its samples inside: 8- and
// 16-bit (and float) channel samples, each written whole. False as above.
bool SaveRapProject(ProjektInfo* pi, const std::string& path);

// "mcso" (the source's fingerprint; the original's when the source is empty)
// and "mcao" (the original's, when both are set and differ without regard to
// case) into the open file. A fingerprint that cannot be computed writes no
// chunk and is no error; a failed chunk write gives E_FAIL.
// The fingerprint of the file `named` is taken from the bytes at `readFrom`
// when both are given (a wave file still under its temporary name).
HRESULT WriteMediaChecksumChunks(plat::MmioFile& file, const std::string& source, const std::string& original,
                                 const std::string& named = {}, const std::string& readFrom = {});

// The second name the old wave file of an ".HDP" has while a save replaces
// the pair (".<name>.vcprev" beside it). Until the new ".HDP" is in place,
// the old ".HDP" and this file are the older consistent pair; it is removed
// once the new pair is in place.
std::string HdpWaveBackupPath(const std::string& wave);

// True when the ".HDP" at path names a parent video ("HOVN" after "SHDP")
// that exists.
bool HdpHasParentVideo(const std::string& path);
