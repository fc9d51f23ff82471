#pragma once
// A virtual clip: a hidden, temporary virtual project into which material is
// loaded before it goes into the real arrangement as one block. The clip's
// objects keep their relative times and tracks; the insert modes then paste,
// insert, overwrite or move them.
//
// The clip project is made on first use and closed by the last release of
// the clip (or by Close, or by the destructor): an operation that loads into
// the clip or works on it takes references and releases every one of them,
// also when it fails, so a clip holds no project between two insert calls.
// User-interface thread; the count itself is atomic.

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "model/placement/file_to_add.h"

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

class CVirtClip {
public:
    // templ: the project whose settings the clip project copies (null: the
    // current project or the settings).
    explicit CVirtClip(ProjektInfo* templ = nullptr) : m_template(templ) {}
    ~CVirtClip() { Close(); }
    CVirtClip(const CVirtClip&) = delete;
    CVirtClip& operator=(const CVirtClip&) = delete;

    // The clip project, made on first use; null when it cannot be made.
    ProjektInfo* GetClipProject();
    ProjektInfo* ClipProjectIfMade() const { return m_clip; }
    // Closes the clip project (when made); the count becomes 0.
    void Close();
    void AddRef();
    // One reference fewer; the last (or one too many) closes the clip.
    void Release();
    int32_t RefCount() const { return m_refCount.load(); }

    // End of the last object minus start of the first (0 without clip project).
    int32_t GetLength();
    // Tracks from the first to the last that hold objects (0 when none).
    int32_t GetTrackSpan();

    // Loads a file into the clip; a made object holds one reference.
    PlayListEntry* LoadFile(const char* path, int32_t position, int32_t track, uint32_t loadFlags,
                            uint32_t fileLoadFlags);
    // LoadFile for a FileToAdd, the object (with its group) cut to the
    // material from its start to its end.
    HRESULT AddFile(const FileToAdd& file, int32_t position, int32_t track, uint32_t loadFlags);
    // Every path at the automatic place of track 0; one reference for the
    // caller. E_FAIL when none loaded, 1 when some failed, 0.
    HRESULT AddFiles(std::span<const std::string> paths);
    // The source range as an object on track 0 (and its second project on
    // track 1, grouped with it); one reference for the caller.
    HRESULT AddFilesToClip(const SourceRange& range);
    // Copies of the ranges of loaded virtual projects (a project without a
    // range: all of it), one after another, objects cut at the range's edges,
    // locked tracks left out; one reference for the caller. 0 when at least
    // one was copied.
    HRESULT AddProjects(std::span<ProjektInfo* const> projects);

    // Placements into a target project.
    HRESULT Paste(ProjektInfo* target, int32_t position, int32_t track);
    HRESULT PasteAt(ProjektInfo* target, int32_t position, int32_t track, uint32_t flags);
    HRESULT InsertRange(ProjektInfo* target, int32_t position, int32_t track);
    HRESULT InsertTracks(ProjektInfo* target, int32_t position, int32_t track, bool withNeighbours);
    HRESULT Overwrite(ProjektInfo* target, int32_t position, int32_t track);
    // Moves (not copies) the clip's objects into the target's tracks from
    // the index on, the first object of the first clip track landing at the
    // position; the clip moves as one block and no object lands before 0.
    void MoveIntoTracks(ProjektInfo* target, int32_t position, int32_t track);
    // Appends a copy of [from, to) of the object's material to the clip's first track.
    HRESULT AppendObjectPart(PlayListEntry* source, int32_t from, int32_t to);
    // Puts the clip's first object (with its audio partner) in the place of
    // the object on the track (replace_objects.cpp). E_FAIL for an empty clip.
    HRESULT Replace(PlayListEntry* object, SampleInfo* track, ProjektInfo* target, uint32_t flags);

private:
    std::atomic<int32_t> m_refCount{0};
    ProjektInfo* m_clip = nullptr;
    ProjektInfo* m_template = nullptr;
};

// Releases one reference on the clip when the scope ends (the last release
// closes it): what an operation took is given back on every path. With
// take, the reference is taken here too.
class CVirtClipUse {
public:
    explicit CVirtClipUse(CVirtClip& clip, bool take = false) : clip_(clip) {
        if (take) clip_.AddRef();
    }
    ~CVirtClipUse() { clip_.Release(); }
    CVirtClipUse(const CVirtClipUse&) = delete;
    CVirtClipUse& operator=(const CVirtClipUse&) = delete;

private:
    CVirtClip& clip_;
};

// The first and last track holding an object: 0, or 1 when the project has
// none; E_INVALIDARG for a null project or when neither out value is wanted.
HRESULT GetUsedTrackRange(ProjektInfo* pi, int32_t* first, int32_t* last);
// Fits [first, last] into the project's tracks: moved up to end on the last
// track when it runs past it. E_FAIL when it has more tracks than the
// project; E_INVALIDARG for a null project or when neither out value is wanted.
HRESULT FitTrackRange(ProjektInfo* pi, int32_t first, int32_t last, int32_t* outFirst, int32_t* outLast);
// The unique name of a new clip project ("viñt_clöp_{<GUID>}_#<counter>.prv").
std::string MakeClipProjectName();
