#pragma once
// Whether an audio project (".HDP") belongs to a media file: its header
// names the media, and the fingerprints it keeps of the media ("mcso") and
// of its audio file ("mcao") still match the files. A media file replaced
// by another of the same name thus gets a fresh audio project instead of
// the old file's.

#include <cstdint>
#include <string>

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
