#pragma once
// What every insert mode is handed and how an add is asked for: the flags
// word, one file or source range to add, the insert mode interface
// (IAddFileToArrangement; the modes themselves and their factory are in
// add_file.h), and the placing steps that the modes share with the other
// parts that put objects into a track (storyboard slots, the end of a
// track's content, the common end of an add).
//
// User-interface thread only. HRESULTs: 0 success, 1 (S_FALSE) partial
// success or nothing to do, E_INVALIDARG, E_POINTER, E_OUTOFMEMORY,
// E_NOTIMPL, E_FAIL.

#include <cstdint>
#include <span>
#include <string>

#include "platform/base/guid.h"
#include "platform/com/unknown.h"

struct ProjektInfo;

// Flags word of every Add. The low bits carry the keyboard state.
inline constexpr uint32_t kAddShift = 0x1;
inline constexpr uint32_t kAddCtrl = 0x2;
inline constexpr uint32_t kAddAlt = 0x4;
inline constexpr uint32_t kAddNoUndo = 0x8;             // no undo step for this call
inline constexpr uint32_t kAddNoRedraw = 0x10;
inline constexpr uint32_t kAddAlreadySplit = 0x20;      // plain insert: split and mark done already
inline constexpr uint32_t kAddStoryboard = 0x80;        // the position is a slot number on the track
inline constexpr uint32_t kAddAtPosition = 0x100;
inline constexpr uint32_t kAddTemplateLoadFlag = 0x800;
inline constexpr uint32_t kAddNoLengthUpdate = 0x4000;  // no recomputation of the project length

// One file to add: the material from start to end (-1: from the beginning,
// to the end), with load flags of its own for LoadFileAsObject.
struct FileToAdd {
    std::string path;
    int32_t start = -1;
    int32_t end = -1;
    uint32_t loadFlags = 0;
};

// The range of a source project that the source monitor offers.
struct SourceRange {
    int32_t start = 0;
    int32_t end = 0;
    ProjektInfo* second = nullptr;   // audio part, placed on the track below and grouped
    ProjektInfo* project = nullptr;  // its folder and name decide the track
};

// {357D3E4C-5385-483A-91C5-2F02F3A1B75F}
inline constexpr IID IID_IAddFileToArrangement = {
    0x357D3E4C, 0x5385, 0x483A, {0x91, 0xC5, 0x2F, 0x02, 0xF3, 0xA1, 0xB7, 0x5F}};

struct IAddFileToArrangement : public IUnknown {
    // The insert mode number (1..7) of the object.
    virtual int32_t GetMode() = 0;
    // Projects, into the current project and at a place.
    virtual HRESULT Add(std::span<ProjektInfo* const> projects, uint32_t flags) = 0;
    virtual HRESULT Add(std::span<ProjektInfo* const> projects, ProjektInfo* target, int32_t position,
                        int32_t track, uint32_t flags) = 0;
    // A source range into the current project.
    virtual HRESULT Add(const SourceRange& range, uint32_t flags) = 0;
    // Files, into the current project and at a place.
    virtual HRESULT Add(std::span<const std::string> paths, uint32_t flags) = 0;
    virtual HRESULT Add(const FileToAdd& file, uint32_t flags) = 0;
    virtual HRESULT Add(std::span<const std::string> paths, ProjektInfo* target, int32_t position, int32_t track,
                        uint32_t flags) = 0;
    virtual HRESULT Add(const FileToAdd& file, ProjektInfo* target, int32_t position, int32_t track,
                        uint32_t flags) = 0;

protected:
    ~IAddFileToArrangement() = default;
};

// The common end of an add: unless the flags say otherwise, the project's
// length is recomputed, an undo step taken and the views redrawn; the
// project is always marked changed.
void FinishAdd(ProjektInfo* pi, uint32_t flags);
// With kAddStoryboard: the slot number in *position becomes the start of the
// object in that slot of the track (behind the last: the track's content
// end; no track: 0).
void ResolveStoryboardPosition(ProjektInfo* pi, int32_t* position, int32_t track, uint32_t flags);
// Where the track's content ends: the end of its last object, or of the one
// before it when the last is disabled; 0 for an empty or missing track.
int32_t TrackContentEnd(ProjektInfo* pi, int32_t track);
