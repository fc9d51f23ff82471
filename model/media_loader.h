#pragma once
// The project loader as the model uses it: a media file becomes a wave
// project (one sample info over the file's own data), which objects of an
// arrangement then play. Wave files are loaded here, opened in place (the
// file is neither copied nor ever rewritten by the program); other media
// kinds go to the media import (IMediaLoaderServices), which answers null
// until its readers exist.
//
// User-interface thread, like every caller.

#include <cstdint>

struct ProjektInfo;
class CFileType;

// Loads the file as a project. mode, frame range and the option words are
// handed on to the media import for other kinds. tempo: the target's tempo
// (120 when none is known); type: the file's kind, or null to ask for it.
// A wave file that is loaded already (same path) gives that project. Null
// when the file cannot be loaded, after the loader's message.
ProjektInfo* LoadProject(const char* path, int mode, ProjektInfo* parent, uint32_t optionsLow, uint32_t optionsHigh,
                         int32_t frameRange, float tempo, const CFileType* type);

// What the tempo fitting of the loader leaves in a freshly loaded media
// project for the object made from it: a tempo factor and a pitch shift in
// semitones (1.0 and 0 when nothing was fitted), and the transpose value of
// the media (semitones, 0 by default). The record goes with the project's
// address; LoadProject starts every new project with a clean one.
void SetLoaderTempoPitch(ProjektInfo* pi, double tempoFactor, double pitch);
void GetLoaderTempoPitch(const ProjektInfo* pi, double* tempoFactor, double* pitch);
void SetMediaTranspose(ProjektInfo* pi, int32_t semitones);
int32_t GetMediaTranspose(const ProjektInfo* pi);
// Back to 1.0 and 0 (the transpose value stays).
void ResetLoaderTempoPitch(ProjektInfo* pi);
// Forgets everything recorded for the address.
void ForgetLoaderState(const ProjektInfo* pi);
