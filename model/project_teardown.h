#pragma once
// What parts above the project kernel keep per project or per root record
// and must give back when that record goes. Each owner registers its
// releaser while the program starts (during static set-up, so a part that is
// not linked has nothing registered and nothing to give back); DeleteProjekt
// and ReleaseSampleBase run them in the fixed order of the parts below,
// without knowing the owners.

#include <cstddef>

struct ProjektInfo;

// The per-project parts in the order they are released.
enum class ProjectPart : size_t {
    kRanges,                // the range list (and the current range pointer)
    kObjectColour,          // the colour word kept beside the record
    kCursors,               // the cursor entries (and the focus entry)
    kTemplatePlaceholders,  // the copies of the template's placeholders
    kUndoHistory,           // the undo snapshots
    kCount
};

// Parts of the root record, released first in ReleaseSampleBase.
enum class RootPart : size_t {
    kVideoEffectClipboard,  // a copied effect set that uses the root's effect hosts
    kCount
};

using ProjectReleaser = void (*)(ProjektInfo* pi);
using RootReleaser = void (*)();

// Registers the releaser of a part (null removes it); the last one wins.
void SetProjectReleaser(ProjectPart part, ProjectReleaser release);
void SetRootReleaser(RootPart part, RootReleaser release);

// Runs the registered releasers of every part, in order.
void ReleaseProjectParts(ProjektInfo* pi);
void ReleaseRootParts();
