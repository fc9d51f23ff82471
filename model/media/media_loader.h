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
#include "platform/base/hresult.h"

struct ProjektInfo;
class CFileType;

// Loads the file as a project for the parent (the target arrangement, whose
// tempo the project is fitted to; may be null). The option words, frame
// range and tempo are the media import's (this build's opener reads only
// wave files itself); type: the file's kind, or null to ask for it. Null
// when the file cannot be loaded, after the loader's message.
// A disc project (".DIP") needs the disc project loader, which this build
// does not have: the load fails with kLoadProjectFailed and its message.
// A virtual project file (".ZUZ" or kind 100) is read whole
// (project_file_load.h); a damaged one shows why and gives null.
ProjektInfo* LoadProject(const char* path, int mode, ProjektInfo* parent, uint32_t optionsLow, uint32_t optionsHigh,
                         int32_t frameRange, float tempo, const CFileType* type);

// The project lookup as the program answers it: LoadProjektDefault goes
// through LoadProject in mode 5 (installed at start-up; the rest are the
// lookup's own defaults).
class IProjectLookupServices;
IProjectLookupServices& LoaderProjectLookup();

// The result code of the last LoadProject on this thread: 0, or
// kLoadProjectFailed (the load failed), kLoadProjectMissing (no such file),
// kLoadProjectEmpty (the file has no bytes).
inline constexpr HRESULT kLoadProjectFailed = MakeHResultFromBits(0x80004F01);
inline constexpr HRESULT kLoadProjectMissing = MakeHResultFromBits(0x80004F04);
inline constexpr HRESULT kLoadProjectEmpty = MakeHResultFromBits(0x80004F07);
HRESULT LastLoadProjectResult();

// The tempo, pitch and transpose the loader leaves in a media project:
// model/arrangement/media_tempo_state.h.
