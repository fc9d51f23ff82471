#pragma once
// The model's questions about "Plugins" folders answered by the real scan
// (HasVfxFilesInPluginsFolder): loading a file as an object (with the title
// calls of the title code) and the object colours.

#include "engine/video/titles/title_load_services.h"
#include "model/objects/object_colours_services.h"

class VideoLoadFileServices : public TitleLoadFileServices {
public:
    bool HasVfxFilesInPluginsFolder(const char* path) override;
};

class VideoObjectColourServices : public IObjectColourServices {
public:
    int HasVfxFilesInPluginsFolder(const char* path) override;
};

// The program's instances.
VideoLoadFileServices& VideoLoadServices();
VideoObjectColourServices& VideoObjectColours();
