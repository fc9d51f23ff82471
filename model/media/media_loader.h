#pragma once
// The project loader as the model uses it: a media file becomes a wave
// project, which objects of an arrangement then play. Media goes through
// OpenMediaFileAsWaveProject: a loaded project of the file is reused, a wave
// file is opened where it lies (and is never rewritten by the program when
// the project closes), other kinds go to the media import.
//
// User-interface thread, like every caller.

#include <cstdint>

struct ProjektInfo;
class CFileType;

// Loads the file as a project for the parent (the target arrangement, whose
// tempo the project is fitted to; may be null). The option words, frame
// range and tempo are the media import's (this build's opener reads only
// wave files itself); type: the file's kind, or null to ask for it. Null
// when the file cannot be loaded, after the loader's message.
ProjektInfo* LoadProject(const char* path, int mode, ProjektInfo* parent, uint32_t optionsLow, uint32_t optionsHigh,
                         int32_t frameRange, float tempo, const CFileType* type);

// What the tempo fitting of the loader leaves in a freshly loaded media
// project for the object made from it: a tempo factor and a pitch shift in
// semitones (1.0 and 0 when nothing was fitted), and the transpose value of
// the media (semitones, 0 by default). The record is kept beside the project
// and dropped when the project record is freed (project_release_hooks.h):
// whoever uses the tempo and pitch resets them, and whoever closes a media
// project it loaded forgets the record at once.
void SetLoaderTempoPitch(ProjektInfo* pi, double tempoFactor, double pitch);
void GetLoaderTempoPitch(const ProjektInfo* pi, double* tempoFactor, double* pitch);
void SetMediaTranspose(ProjektInfo* pi, int32_t semitones);
int32_t GetMediaTranspose(const ProjektInfo* pi);
// Back to 1.0 and 0 (the transpose value stays).
void ResetLoaderTempoPitch(ProjektInfo* pi);
// Forgets everything recorded for the address.
void ForgetLoaderState(const ProjektInfo* pi);
