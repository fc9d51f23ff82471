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
    kCursors,               // the cursor entries (and the focus entry)
    kTemplatePlaceholders,  // the copies of the template's placeholders
    kUndoHistory,           // the undo snapshots
    kMediaReader,           // a media project's reader and its media info record
    kVideoDescription,      // the video description read for a media project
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

// Tables kept beside the project records, keyed by a record's address, drop
// their entry when the record (a project or an undo snapshot) is freed: a
// project made later at the same address must not inherit it. Each table adds
// its hook once, while its file's statics are set up; the code that frees
// project records runs the hooks just before the record goes.
using ProjektReleaseHook = void (*)(const ProjektInfo* pi);

// Adds the hook; the same hook a second time is ignored. True, so that a
// table can add it in the initialiser of a static.
bool AddProjektReleaseHook(ProjektReleaseHook hook);
// Runs every hook for a record that is about to be freed. Nothing for null.
void RunProjektReleaseHooks(const ProjektInfo* pi);

// Holders of what points into a project's tracks (sample pointers that a
// plug-in reads through) give it back while the tracks still exist: the code
// that frees project records runs these hooks before the tracks go. Added
// and run as the release hooks above.
using ProjektTracksReleaseHook = void (*)(ProjektInfo* pi);
bool AddProjektTracksReleaseHook(ProjektTracksReleaseHook hook);
void RunProjektTracksReleaseHooks(ProjektInfo* pi);
