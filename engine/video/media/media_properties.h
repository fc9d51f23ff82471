#pragma once
// What a media project tells of its pictures: the display aspect ratio and
// the frame rate, read from the reader's stream information once, corrected
// for well-known frame sizes whose pixels are not square, and kept in the
// project (pi_AspectRatio, pi_FrameRate; render threads read and write them
// without a lock, so every access here is atomic). Also the painting of a
// packed bitmap into a device context.
//
// Readers mark the aspect ratio and frame rate valid with their flag
// (kStreamInfoAspect, kStreamInfoFrameRate); a positive value without the
// flag counts as given as well, as the program's readers have always filled
// the record.

#include <cstdint>
#include <mutex>

#include "engine/video/frames/dib_measures.h"
#include "engine/video/readers/media_frame_rates.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/gdi/drawdib.h"

struct PlayListEntry;
struct ProjektInfo;


// Frame sizes with non-square pixels: LookUpFrameAspect (model/projects/movie_format_aspect.h).
// The shown rectangle of the pictures (the display rectangle, else the
// source rectangle); false when the record gives neither.
bool StreamFrameRect(const StreamInfo& info, DibRect* rect);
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

// The drawing handle for a media project (null for none). DIB drawing keeps
// no state between calls, so every media project shares the program's one.
HDRAWDIB GetDrawDib(ProjektInfo* project);
// The lock every DIB drawing of the program runs under.
std::recursive_mutex& BitmapDrawingLock();
// Paints the source part of the bitmap into the destination rectangle, or
// dark grey (64, 64, 64) without a bitmap. The vertical-blank wait asked for
// is timed but does not wait: no display offers one here.
void PaintVideo(HDRAWDIB drawDib, HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                BitmapInfoHeader* header, const void* bits, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                int32_t srcBottom, bool waitForVerticalBlank);
