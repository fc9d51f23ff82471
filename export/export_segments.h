#pragma once
// What one frame of an export is made of, as the smart paths of the frame
// loop need it: a frame copied unchanged from one object's media ("copy"), a
// still picture ("still"), or a frame to be rendered ("render"). This is the
// stand-in of the segment analysis, which decides it from the arrangement
// until the piece that owns the segmenter lands (export_segment_stand_ins.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/export/video_export.h"

struct PlayListEntry;
struct ProjektInfo;

enum class ExportSegmentKind { Render, Copy, Still };

struct ExportSegment {
    ExportSegmentKind kind = ExportSegmentKind::Render;
    const PlayListEntry* object = nullptr;  // the one object the frame shows (copy, still)
};

// The frame at `position`: "copy" when exactly one object is seen there, a
// video object without effects, plug-ins or a transition; "still" for such a
// picture object; "render" for everything else (several objects, titles,
// effects, nothing at all).
ExportSegment ExportSegmentAt(ProjektInfo* project, int32_t position);

// --- The analysis of a whole range against an exporter ------------------------
// What the whole-project MPEG copy reads: mode 1 when the range can be built
// entirely from unchanged MPEG material that the exporter copies (its smart
// copy interface, smart rendering on), as one copy segment per piece of a
// source; mode 0, with no segments, when anything in the range must be
// rendered.

inline constexpr int kExportSegmentCopy = 7;      // a piece copied from its source file
inline constexpr int kExportSourceFile = 4;       // a source that is a media file
inline constexpr int kExportSourceSoundCopies = 2;  // the source's sound can be copied as it is

struct ExportCopySource {
    int kind = kExportSourceFile;
    std::string fileName;
    int64_t offset = 0;  // the media position less the arrangement position, in samples
    int audioKind = 0;
};

struct ExportRangeSegment {
    int kind = 0;
    int64_t start = 0;  // arrangement samples, the end not included
    int64_t end = 0;
    bool hasSource = false;
    ExportCopySource source;
};

struct ExportSegmentAnalysis {
    int mode = 0;
    std::vector<ExportRangeSegment> segments;
};

// [start, start + length) of `project` against `exporter`, whose format is `info`.
ExportSegmentAnalysis AnalyseExportRange(ProjektInfo* project, int64_t start, int64_t length, IQZVideoExport* exporter,
                                         const MediaFormatInfo& info);

// --- Pictures copied inside the frame loop ------------------------------------
// When the movie cannot be copied whole, the frame loop still copies the
// pictures of unchanged MPEG objects one by one (their sound is mixed and
// encoded with the rest of the movie's).

// The exporter copies MPEG material and its smart rendering is on.
bool ExporterCopiesMpeg(IQZVideoExport* exporter);
// `file` is MPEG-2 of the export's size and frame rate (format `info`).
bool MpegSourceFitsExport(const std::string& file, const MediaFormatInfo& info);
// The media file of a "copy" frame's object of `project` whose pictures may
// be copied into an export of format `info` (played at its own speed);
// empty when they may not.
std::string MpegCopySourceOf(ProjektInfo* project, const PlayListEntry* object, const MediaFormatInfo& info);
// Any frame of [start, start + length) shows such an object.
bool RangeHasMpegCopies(ProjektInfo* project, int64_t start, int64_t length, const MediaFormatInfo& info);
