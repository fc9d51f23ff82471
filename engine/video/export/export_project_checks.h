#pragma once
// What an export asks of the project and its objects: whether its video is
// likely interlaced (the default field order offered to exporters), whether
// an object's frames must be rendered or can be copied as they are, the
// chapter markers a disc export takes, and the exporter of the running
// export, which the project holds while it runs.

#include <cstdint>
#include <vector>

#include "engine/video/export/video_export.h"

struct MarkerListEntry;
struct PlayListEntry;
struct ProjektInfo;

namespace video_export {

// The exporter of the export running on the project (no reference added),
// or null.
IQZVideoExport* GetProjectCurrentExporter(const ProjektInfo* project);
// Makes `exporter` (null: none) the project's current exporter, with a
// reference of the project's own; the one before is released.
void SetProjectCurrentExporter(ProjektInfo* project, IQZVideoExport* exporter);

// True when the object's media is video that is likely interlaced: what the
// program learnt about the file (an interlaced frame structure or a field
// order in the media's info record) says so, or, where it learnt nothing,
// the reader's picture is at least 480 lines high (a television picture).
// With `requireAutomatic` an object whose field order the user chose counts
// as not interlaced: the choice stands.
bool IsLikelyInterlacedMedia(const PlayListEntry* object, bool requireAutomatic);
// Some object on a track that takes part (track flag bit 0 clear) has media
// for which IsLikelyInterlacedMedia (with requireAutomatic) holds; false for
// no project or a wave project.
bool ProjectHasLikelyInterlacedMedia(ProjektInfo* project);

// 1 when the frame at `position` of the object must be rendered: the object
// plays at another tempo, the position lies in its transitions (before
// start + start overlap, after the effective end less its overlap), its
// volume is not unity, or the object or its track has effects; else 0 (and
// 0 for a null object).
int ObjectNeedsRendering(ProjektInfo* project, const PlayListEntry* object, int64_t position);
// True when the object's media can be copied into the export unchanged:
// the current exporter of `holder` writes DV of the same frame size as the
// object's reader delivers, or both are QZV. False without a current
// exporter, without video media or without a reader.
bool IsSameCompressedFormat(ProjektInfo* holder, const PlayListEntry* object);

// The project's frame rate becomes the current exporter's (doubled with
// `fieldRate`); nothing changes without a current exporter or when the
// exporter tells no rate above 0.
void SetProjectFrameRateFromExporter(ProjektInfo* project, bool fieldRate);

// Empties `markers` and fills it with the project's chapter markers in list
// order, without those flagged with bit 0 when `skipFlagged`. E_FAIL (the
// list left empty) for anything but a loaded movie project; E_POINTER for a
// null list.
HRESULT CollectChapterMarkers(ProjektInfo* project, std::vector<MarkerListEntry*>* markers, bool skipFlagged);

}  // namespace video_export
