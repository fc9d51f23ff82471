#pragma once
// One frame of a run of frames that several threads render at once
// (sequence_render.h). Readers decode forward, so the frames read their
// sources in the order of the run: a frame waits for its turn before it
// lists and reads its layers, ends its turn once every layer's picture is
// read (shared with its reader or copied: no reader lock stays held), and
// then mixes them while the next frame reads.

#include <cstdint>

#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"

struct ProjektInfo;

class RenderTurn {
public:
    // False when the run was cancelled meanwhile: the frame is not rendered.
    virtual bool BeginReads() = 0;
    virtual void EndReads() = 0;
    // Before the mix: the next frame's reads are done (or it never comes), so
    // a reader has let go of the picture it shared with this frame.
    virtual void BeforeMix() = 0;

protected:
    ~RenderTurn() = default;
};

// The arrangement's frame at the position, as GetVIPVideoFrame renders it,
// read in its turn. The caller holds the arrangement render for the run (no
// other render runs meanwhile). Null when the run is cancelled or the frame
// cannot be rendered.
IQZVideoFrame* RenderFrameInTurn(ProjektInfo* project, int32_t position, const VideoFrameFormat& format,
                                 IQZVideoAllocator* allocator, RenderTurn& turn);

// The arrangement render for a run: false while another render holds it.
bool TakeArrangementRender();
void GiveBackArrangementRender();
