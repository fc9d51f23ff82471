#pragma once
// The movie reader of the MPEG-4 family ("MP4|MPEG4|MPEG-4|M4V|3GP|3G2"),
// AVI and MPEG-2 transport files ("M2TS|MTS"): it drives a decoding chain
// (graph_source.h), maps wanted milliseconds onto its pictures in frames or
// in media time, reads forward while that is cheaper than a seek, checks the
// frame rate of MPEG-4 family files and converts the pictures to 24-bit RGB,
// optionally with one field doubled.

#include <functional>
#include <memory>

#include "engine/video/readers/movie/graph_source.h"
#include "engine/video/readers/video_stream.h"

using GraphSourceFactory = std::function<std::unique_ptr<GraphSource>()>;

// A new reader with one reference over the program's FFmpeg chain (the
// factory of its import table row).
IUnknown* CreateAviDsStreamReader();
// The same over chains made by `factory`.
IUnknown* CreateAviDsStreamReaderWith(GraphSourceFactory factory);

// Read flags of the movie reader.
inline constexpr uint32_t kReadKeepPosition = 1;  // read at the chain's position
inline constexpr uint32_t kReadUnlimited = 2;     // read forward any distance
inline constexpr uint32_t kReadExport = 4;        // sequential export reads
inline constexpr uint32_t kReadRaw = 8;           // the renderer's picture as it is

// The display resolution of a DV decoder: no such decoder exists here, so the
// setter leaves every filter alone and the getter answers 0.
void SetDVDecoderDisplay(IUnknown* filter, int sizeCode);
int GetDVDecoderDisplay(IUnknown* filter);
