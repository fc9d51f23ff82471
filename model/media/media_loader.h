#pragma once
// The project loader as the model uses it: a media file becomes a wave
// project, which objects of an arrangement then play. Media goes through
// OpenMediaFileAsWaveProject: a loaded project of the file is reused, a wave
// file is opened where it lies (and is never rewritten by the program when
// the project closes), other kinds go to the media import.
//
// User-interface thread, like every caller.

#include <cstdint>

#include "model/arrangement/media_tempo_state.h"

struct ProjektInfo;
class CFileType;

// Loads the file as a project for the parent (the target arrangement, whose
// tempo the project is fitted to; may be null). The option words, frame
// range and tempo are the media import's (this build's opener reads only
// wave files itself); type: the file's kind, or null to ask for it. Null
// when the file cannot be loaded, after the loader's message.
ProjektInfo* LoadProject(const char* path, int mode, ProjektInfo* parent, uint32_t optionsLow, uint32_t optionsHigh,
                         int32_t frameRange, float tempo, const CFileType* type);

// The tempo, pitch and transpose the loader leaves in a media project:
// model/arrangement/media_tempo_state.h.
