#pragma once
// The project lookup as the program answers it: LoadProjektDefault goes
// through LoadProject in mode 5, DeleteAudioProjectFiles deletes an audio
// project with the files the program made for it (installed at start-up;
// the rest are the lookup's own defaults).

struct ProjektInfo;
class IProjectLookupServices;

IProjectLookupServices& LoaderProjectLookup();
// The video engine's writer of a media project's ".AVD", which the lookup's
// SaveVideoDescriptionFile calls (null: nothing is written).
void SetVideoDescriptionWriter(bool (*writer)(ProjektInfo*));
