#pragma once
// Reading audio project files (".HDP", ".RAP"; the writer is
// model/projects/wave/audio_project_file.h) into wave projects.

#include <string>

struct ProjektInfo;

// Reads an ".HDP" or ".RAP" into a new wave project named after the file;
// null with the reason in *error (may be null) when it is no audio project,
// is cut short or damaged, names impossible values (channels 1 to 16,
// lengths up to 2^31 - 1 frames, 8, 16, 24 or 32 bits), holds fewer sample
// bytes than its header promises, or (".HDP") its wave file is found
// neither where the header says, nor as the source of a loaded project of
// that name, nor in the audio temporary folder, or no longer has the
// header's shape. Nothing is left loaded on failure. The overview data of
// an ".RAP" is built after its samples were read.
ProjektInfo* LoadAudioProjectFile(const std::string& path, std::string* error = nullptr);
