#pragma once
// The project loader as the model's lower folders call it: a file on disk
// becomes a project. A media file becomes a wave project, which objects of
// an arrangement then play; a wave file is opened where it lies (and is
// never rewritten by the program when the project closes), other kinds go
// to the media import. The loader itself (CProjectLoader, its option words,
// modes and services) is model/loading/project_loader.h.
//
// User-interface thread, like every caller.

#include <cstdint>

#include "model/arrangement/media_tempo_state.h"
#include "platform/base/hresult.h"

struct ProjektInfo;
class CFileType;

// Loads the file in a mode (1 object media, 2 media a list names, 3
// preview, 4 wizard, 5 a file for itself) for the parent (the target
// arrangement, whose tempo the project is fitted to; may be null: the
// current project then). The two option words are the loader's (`LoadFlags`,
// `LoadFlags2`); readerOption goes to the media import, tempo to the tempo
// adaption; type: the file's kind, or null to ask for it. Null when the file
// cannot be loaded; LastLoadProjectResult then says why.
// A disc project (".DIP") needs the disc project loader, which this build
// does not have: the load fails with kLoadProjectFailed and its message.
// A movie file (".ZUZ" and its backup names) is read whole
// (project_file_load.h); a damaged one shows why and gives null.
ProjektInfo* LoadProject(const char* path, int mode, ProjektInfo* parent, uint32_t optionsLow, uint32_t optionsHigh,
                         int32_t readerOption, float tempo, const CFileType* type);

// The project lookup as the program answers it: LoadProjektDefault goes
// through LoadProject in mode 5, DeleteAudioProjectFiles deletes an audio
// project with the files the program made for it (installed at start-up;
// the rest are the lookup's own defaults).
class IProjectLookupServices;
IProjectLookupServices& LoaderProjectLookup();
// The lookup's SaveVideoDescriptionFile writes through the video description
// services (model/media/video_description_services.h).

// The result code of the last LoadProject on this thread: 0, or
// kLoadProjectFailed (the load failed), 0x80004F03 (media for an object
// without an arrangement), kLoadProjectMissing (no such file),
// kLoadProjectEmpty (the file has no bytes), E_FAIL (no reader takes the
// file, or it holds nothing), or an answer of the file search.
inline constexpr HRESULT kLoadProjectFailed = MakeHResultFromBits(0x80004F01);
inline constexpr HRESULT kLoadProjectMissing = MakeHResultFromBits(0x80004F04);
inline constexpr HRESULT kLoadProjectEmpty = MakeHResultFromBits(0x80004F07);
HRESULT LastLoadProjectResult();

// The tempo, pitch and transpose the loader leaves in a media project:
// model/arrangement/media_tempo_state.h.
