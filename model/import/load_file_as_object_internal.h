#pragma once
// The branches of LoadFileAsObject, shared by its source files.

#include <cstdint>

#include "model/media/file_kinds.h"

struct ProjektInfo;
struct PlayListEntry;

struct LoadRequest {
    const char* path;
    const char* tempoPath;
    int32_t track;
    int32_t position;
    ProjektInfo* pi;
    int32_t creationMode;
    int loaderDefaults;
    uint32_t objectFlags;
    uint32_t flags;
    int32_t frameRange;
    int32_t start;     // the position in samples (automatic place resolved)
    int32_t slotEnd;   // end of the storyboard slot a border picture takes; 0 for none
    CFileType* type;
};

// How a branch that may hand the file on ended.
enum class BranchResult {
    Done,        // the result is final
    AsMedia,     // load the file as media instead
    AsObjectFile // insert the file as an object file (titles that become new objects)
};

// Transitions (kinds 104, 204, 206, 207 and qualifying kind-45 files).
BranchResult LoadAsTransition(LoadRequest& request);
// Audio, video and 3D effect settings (kinds 200, 201, 203).
void ApplyEffectFile(LoadRequest& request);
// Title files (kind 202); openEditor tells the object-file branch to open the title editor.
BranchResult LoadAsTitle(LoadRequest& request, bool* openEditor);
// Object files (kind 103 and titles that become objects).
PlayListEntry* LoadAsObjectFile(LoadRequest& request, bool openEditor);
// Every other kind.
PlayListEntry* LoadAsMedia(LoadRequest& request);

// Sets the object's end, moving its media end with it.
void SetObjectEndZeit(PlayListEntry* ple, int32_t end);
// Case-insensitive: the text holds the part.
bool ContainsNoCase(const char* text, const char* part);
