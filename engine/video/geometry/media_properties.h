#pragma once
// What a media project tells of its pictures: the display aspect ratio and
// the frame rate, read from the reader's stream information once, corrected
// for well-known frame sizes whose pixels are not square, and kept in the
// project (pi_AspectRatio, pi_FrameRate; render threads read and write them
// without a lock, so every access here is atomic).
//
// Readers mark the aspect ratio and frame rate valid with their flag
// (kStreamInfoAspect, kStreamInfoFrameRate); a positive value without the
// flag counts as given as well, as the program's readers have always filled
// the record.

#include <cstdint>

#include "engine/video/frames/dib_measures.h"
#include "engine/video/geometry/source_sizes.h"
#include "engine/video/readers/media_frame_rates.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "model/thumbnails/thumbnails_dib.h"

struct PlayListEntry;
struct ProjektInfo;

// Frame sizes with non-square pixels: LookUpFrameAspect (model/projects/movie_format_aspect.h).
// -1 when the record says nothing usable.
double AspectFromMediaInfo(const StreamInfo& info);
// -1 without a reader or when it does not answer.
double AspectFromReader(IUnknown* reader);
// A media project's aspect: the stored one when within 0.1..10 (any stored
// value of a project that is not media), else computed and stored.
double GetAspectRatio(ProjektInfo* project);
double ComputeMediaAspect(ProjektInfo* media);
double GetObjectAspectRatio(PlayListEntry* object);
// 0 changed, 1 equal within 0.01 (nothing changed), E_INVALIDARG for no
// object or an aspect outside 0.1..10.
int32_t SetObjectAspectRatio(PlayListEntry* object, double aspect);

