#pragma once
// The model's questions about "Plugins" folders answered by the real scan
// (HasVfxFilesInPluginsFolder): loading a file as an object (with the title
// calls of the title code) and the object colours.

#include "engine/video/title_editing/title_load_services.h"
#include "model/insert/open_file_services.h"
#include "model/objects/object_colours_services.h"

class VideoLoadFileServices : public TitleLoadFileServices {
public:
    bool HasVfxFilesInPluginsFolder(const char* path) override;
    // Transitions: the arranger's neighbours within a second of the drop
    // position on the track, the length of the transition at an object, and
    // a transition file applied there (its new length; the old one when it
    // could not be applied).
    bool FindTransitionPair(ProjektInfo* pi, int32_t position, int32_t track, PlayListEntry** left,
                            PlayListEntry** right) override;
    int32_t GetTransitionLength(PlayListEntry* ple) override;
    int32_t ApplyTransitionType(PlayListEntry* left, const char* path, int32_t oldLength) override;
    // An animated GIF's looping block; -1 for any other media.
    int32_t MediaLoopCount(ProjektInfo* media) override;
};

// Opening a file: an alpha video of the transition lists is a transition.
class TransitionOpenFileServices : public IOpenFileServices {
public:
    bool IsTransitionFile(const char* path) override;
};
TransitionOpenFileServices& TransitionOpenFiles();

class VideoObjectColourServices : public IObjectColourServices {
public:
    int HasVfxFilesInPluginsFolder(const char* path) override;
};

// The program's instances.
VideoLoadFileServices& VideoLoadServices();
VideoObjectColourServices& VideoObjectColours();
