#pragma once
// Per media project state left by the project loader and read by whoever
// places the media (and by the project file writer): kept beside the
// project record, dropped when the record is freed.

#include <cstdint>

struct ProjektInfo;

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
