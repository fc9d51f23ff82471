#pragma once
// The project lookup as the program answers it: LoadProjectDefault goes
// through LoadProject in mode 5, DeleteAudioProjectFiles deletes an audio
// project with the files the program made for it (installed at start-up;
// the rest are the lookup's own defaults).

struct ProjektInfo;
class IProjectLookupServices;

IProjectLookupServices& LoaderProjectLookup();
// The lookup's SaveVideoDescriptionFile writes through the video description
// services (model/media/video_description_services.h).
