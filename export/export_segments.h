#pragma once
// What one frame of an export is made of, as the smart paths of the frame
// loop need it: a frame copied unchanged from one object's media ("copy"), a
// still picture ("still"), or a frame to be rendered ("render"). This is the
// stand-in of the segment analysis, which decides it from the arrangement
// until the piece that owns the segmenter lands (export_segment_stand_ins.cpp).

#include <cstdint>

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
