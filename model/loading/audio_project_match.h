#pragma once
// Whether an audio project (".HDP") belongs to a media file: its header
// names the media, and the fingerprints it keeps of the media ("mcso") and
// of its audio file ("mcao") still match the files. A media file replaced
// by another of the same name thus gets a fresh audio project instead of
// the old file's.

#include <string>

// The header chunk "SHDP" is read up to 824 bytes; "mcso" and "mcao" must
// hold exactly 16 bytes (another size never matches). A missing, cut or
// foreign file does not belong.
bool AudioProjectMatchesMedia(const std::string& audioProject, const std::string& media);
