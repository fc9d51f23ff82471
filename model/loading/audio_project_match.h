#pragma once
// Whether an audio project (".HDP") belongs to a media file: its header
// names the media, and the fingerprints it keeps of the media ("mcso") and
// of its audio file ("mcao") still match the files. A media file replaced
// by another of the same name thus gets a fresh audio project instead of
// the old file's.

#include <cstdint>
#include <string>

#include "platform/base/hresult.h"

// The header chunk "SHDP" is read up to 824 bytes; "mcso" and "mcao" must
// hold exactly 16 bytes (another size never matches). A missing, cut or
// foreign file does not belong.
bool AudioProjectMatchesMedia(const std::string& audioProject, const std::string& media);

// The audio project made earlier for a media file, looked for in the media's
// own folder, the audio temporary folder and the export folder, in this
// order: "<title>_<ext>.HDP", then "<title>.HDP" (unless flags2 has 0x20000,
// a surround file), then the numbered parts "<title>_<ext>_*.HDP" in listing
// order (unless flags2 has 0x10000, a file known not to be surround). Only
// one that AudioProjectMatchesMedia accepts is taken.
bool FindAudioProjectOfMedia(const std::string& media, uint32_t flags2, std::string* out);

// The check of an audio project's data before it is loaded (the ".HDP" at
// `audioProject`; `projectPlace` is where the project that names it lies,
// may be empty). The data file is the header's source file in mode 1, else
// its original file, else the first channel's data file:
// - S_OK: the data file exists (*name is it), or there is none but the
//   original is a wave file;
// - 0x80004F0E: the data file moved; *dataPath is where it was found (beside
//   the audio project, in the audio temporary folder, beside projectPlace or
//   in the alternate import folder);
// - 0x80004F0F: the original is no wave file and must be converted; *name is
//   the wave file to convert it into ("<title>_<ext>.WAV" beside it);
// - 0x80004F01: no audio project, or one naming nothing usable.
HRESULT CheckAudioProjectData(const std::string& audioProject, const std::string& projectPlace, int mode,
                              std::string* dataPath, std::string* name);

// The recorded-audio name kept in the file at `place` (an audio project or
// a video description file): the path at the start of its first "HOAN"
// chunk (at most 280 bytes read, a name of at most 260 characters) goes
// to *name. For an audio project the result is then that of
// CheckAudioProjectData for it (with *dataPath); for a description file
// S_OK when the named file exists, else 0x80004F01.
// E_POINTER without out strings; E_FAIL when place is no existing file or
// a chunk runs past the form or the file; 0x80004F01 when it is no "KTRV"
// form or has no "HOAN" chunk.
HRESULT ReadAudioProjectDataName(const std::string& place, std::string* dataPath, std::string* name);
