#pragma once
// The program's answer to what transitions ask of the media: a transition
// file (an effect description, a 3D transition or an alpha video) opens as a
// media project through the project loader, as any media file an object of
// the arrangement uses; an alpha video's length comes from that project.

#include "engine/video/transitions/transition_services.h"

class ProjectLoaderTransitionMedia : public ITransitionServices {
public:
    // The media project of the file, loaded for the arrangement (mode 1) and
    // made the root record's current wave project; null when the loader
    // refuses the file (LastLoadProjectResult says why).
    ProjektInfo* LoadTransitionMedia(const char* path, ProjektInfo* parent) override;
    // The file's length at the arrangement's rate; -1 when it cannot be
    // loaded. A project loaded only for the question is closed again.
    int32_t GetVideoFileLength(ProjektInfo* pi, const char* path) override;
};

ProjectLoaderTransitionMedia& TransitionMediaLoader();

