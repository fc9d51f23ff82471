/*
 * Picks formats for new frames, allocates them from a pool and copies pixels, valid rectangle and
 * alpha between frames. Pixel copies move raw bytes without converting, so they come after a check
 * that the two formats are compatible. The write guards at the end rest on one rule: a frame with
 * non-zero flags is copied before it is written, one without is written as it is. Frames are
 * reference counted, and a function that returns one hands the caller a reference to release.
 */
#include "engine/video/frames/frame_copies.h"

#include <algorithm>
#include <cstring>

#include "engine/video/frames/dib_measures.h"
#include "engine/video/frames/engine_traces.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/objects/object_queries.h"

namespace {

VideoFrameFormat Cleared() {
    VideoFrameFormat f;
    f.Clear();
    return f;
}

// Bytes of a packed bitmap's pixels as its header gives them.
size_t PixelBytes(BitmapInfoHeader* header) { return header != nullptr ? GetDibImageSize(header) : 0; }

// The smaller of the two sizes bounds the copy when the headers disagree; a missing header counts
// as 0 bytes, so nothing is copied.
void CopyPixels(BitmapInfoHeader* toHeader, uint8_t* to, BitmapInfoHeader* fromHeader, const uint8_t* from) {
    if (to == nullptr || from == nullptr) return;
    std::memcpy(to, from, std::min(PixelBytes(toHeader), PixelBytes(fromHeader)));
}

bool HasAnyFlag(IQZVideoFrame* frame) { return frame->GetFlags() != 0; }

}  // namespace

VideoFrameFormat GetVideoFrameInfo(IQZVideoFrame* frame) {
    if (frame == nullptr) return Cleared();
    VideoFrameFormat format;
    if (FAILED(frame->GetFormat(&format))) {
        VideoEngineTrace("%s(%ld) GetVideoFrameInfo WARNING: failed to get video frame info from video frame\n",
                         __FILE__, static_cast<long>(__LINE__));
        return Cleared();
    }
    return format;
}

VideoFrameFormat DstVideoFrameInfo(const EntryFrameContext& entry, const GUID& subtype) {
    VideoFrameFormat format = entry.workFormat;
    if (subtype == format.subtype) return format;
    if (subtype == MEDIASUBTYPE_RGB24) {
        format.SetRGB24();
        return format;
    }
    VideoEngineTrace("%s(%ld) CVideoListEntry::DstVideoFrameInfo ERROR: MediaSubType incompatible\n", __FILE__,
                     static_cast<long>(__LINE__));
    return Cleared();
}

// Only the subtype is taken from the frame; size and everything else come from the entry, so the
// result can differ from the frame's own format.
VideoFrameFormat DstVideoFrameInfo(const EntryFrameContext& entry, IQZVideoFrame* frame) {
    if (frame == nullptr) return Cleared();
    VideoFrameFormat own;
    if (FAILED(frame->GetFormat(&own))) return Cleared();
    return DstVideoFrameInfo(entry, own.subtype);
}

uint32_t GetAllocFlags(const EntryFrameContext& entry) {
    return (entry.entryFlags & kEntryWithAlpha) != 0 ? VA_FLAG_REUSABLE | VA_FLAG_ALPHA : VA_FLAG_REUSABLE;
}

IQZVideoFrame* AllocWorkFrame(const EntryFrameContext& entry, const VideoFrameFormat& format, const char* file,
                              int line) {
    if (entry.pool == nullptr) return nullptr;
    IQZVideoFrame* frame = nullptr;
    if (FAILED(entry.pool->AllocateFrame(&frame, &format, GetAllocFlags(entry), file, line))) return nullptr;
    return frame;
}

// The source's subtype settles the format first, then the object settles how the frame is filled.
// Unlike AllocWorkFrame, this does not ask for an alpha plane, even when the entry is flagged for
// alpha.
IQZVideoFrame* NewDstVideoFrame(const EntryFrameContext& entry, IQZVideoFrame* frame, const char* file, int line) {
    if (entry.pool == nullptr) return nullptr;
    VideoFrameFormat own = GetVideoFrameInfo(frame);
    // A source without a valid format counts as RGB24.
    const GUID subtype = own.IsValid() ? own.subtype : MEDIASUBTYPE_RGB24;
    VideoFrameFormat format = entry.workFormat;
    if (subtype == MEDIASUBTYPE_RGB24 && !(format.subtype == MEDIASUBTYPE_RGB24)) format.SetRGB24();
    IQZVideoFrame* out = nullptr;
    const bool colourBackground = entry.object != nullptr && SFXIsActive(entry.object, FX_COLOR_BACKGROUND);
    const bool whiteTitle = entry.object != nullptr && ObjectMatches(entry.object, kMaterialTitle) &&
                            (entry.mixWord & kMixWordWhiteKeying) != 0;
    // Both coloured cases switch to RGB24 whatever the source's subtype. FillVideoFrame then
    // paints the frame, so the allocator is not asked for a black one.
    if (colourBackground || whiteTitle) {
        format.SetRGB24();
        if (FAILED(entry.pool->AllocateFrame(&out, &format, VA_FLAG_REUSABLE, file, line))) return nullptr;
        // The effect's colour wins when both cases hold. The mask keeps the low 24 bits: a stored
        // 0xFF102030 fills with 0x102030.
        const uint32_t colour = colourBackground
                                    ? static_cast<uint32_t>(entry.object->ple_FXValues[FX_COLOR_BACKGROUND]) & 0xFFFFFF
                                    : 0xFFFFFF;
        FillVideoFrame(out, colour);
        return out;
    }
    if (FAILED(entry.pool->AllocateFrame(&out, &format, VA_FLAG_REUSABLE | VA_FLAG_BLACK, file, line)))
        return nullptr;
    return out;
}

IQZVideoFrame* CopyToNewDstVideoFrame(const EntryFrameContext& entry, IQZVideoFrame* frame, const char* file,
                                      int line) {
    if (frame == nullptr || frame->GetBitmapInfoHeader() == nullptr) return nullptr;
    const VideoFrameFormat format = DstVideoFrameInfo(entry, frame);
    VideoFrameFormat own;
    // A valid destination format does not yet show that the frame matches it, because only the
    // subtype was looked at. The compatibility check has to pass before raw bytes are copied.
    if (!format.IsValid() || FAILED(frame->GetFormat(&own)) || !IsVideoFrameFormatCompatible(own, format)) {
        VideoEngineTrace("%s(%ld) CopyToNewDstVideoFrame ERROR - incorrect source video frame format\n", __FILE__,
                         static_cast<long>(__LINE__));
        return nullptr;
    }
    IQZVideoFrame* out = AllocWorkFrame(entry, format, file, line);
    if (out == nullptr) return nullptr;
    CopyPixels(out->GetBitmapInfoHeader(), out->GetBits(), frame->GetBitmapInfoHeader(), frame->GetBits());
    DibRect valid{};
    frame->GetValidRect(&valid);
    out->SetValidRect(&valid);
    // The new frame is asked for an alpha plane only when the entry is flagged for it. If the
    // source offers no alpha, nothing was copied into that plane, so it is marked hidden.
    if (out->GetAlphaBits() != nullptr) {
        if (frame->GetAlphaBits() != nullptr)
            CopyPixels(out->GetAlphaBitmapInfoHeader(), out->GetAlphaBits(), frame->GetAlphaBitmapInfoHeader(),
                       frame->GetAlphaBits());
        else
            out->SetFlags(out->GetFlags() | FRAME_FLAG_ALPHA_HIDDEN);
    }
    return out;
}

// Both formats are read and compared before anything is written, so a call that fails leaves the
// destination as it was.
HRESULT CopyVideoFrame(IQZVideoFrame* destination, IQZVideoFrame* source) {
    if (destination == nullptr || source == nullptr) return E_INVALIDARG;
    VideoFrameFormat to, from;
    if (FAILED(destination->GetFormat(&to)) || FAILED(source->GetFormat(&from)) ||
        !IsVideoFrameFormatCompatible(to, from))
        return E_FAIL;
    CopyPixels(destination->GetBitmapInfoHeader(), destination->GetBits(), source->GetBitmapInfoHeader(),
               source->GetBits());
    DibRect valid{};
    source->GetValidRect(&valid);
    destination->SetValidRect(&valid);
    // A hidden alpha plane is shown on both frames for the copy and hidden again after it.
    const bool hidden = (source->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN) != 0;
    // The marks are lifted before either frame is asked for its alpha bits. The matching block
    // below must run afterwards: a return added between the two would leave the source changed.
    if (hidden) {
        SetVideoFrameAlphaHidden(source, false);
        SetVideoFrameAlphaHidden(destination, false);
    }
    // A source without alpha leaves the destination's plane untouched. A destination without a
    // plane costs only a trace, and the result is still S_OK.
    if (source->GetAlphaBits() != nullptr) {
        if (destination->GetAlphaBits() != nullptr)
            CopyPixels(destination->GetAlphaBitmapInfoHeader(), destination->GetAlphaBits(),
                       source->GetAlphaBitmapInfoHeader(), source->GetAlphaBits());
        else
            VideoEngineTrace("%s(%ld) CopyVideoFrame ERROR: no dest alpha channel\n", __FILE__,
                             static_cast<long>(__LINE__));
    }
    if (hidden) {
        SetVideoFrameAlphaHidden(source, true);
        SetVideoFrameAlphaHidden(destination, true);
    }
    return S_OK;
}

IQZVideoFrame* CloneVideoFrame(IQZVideoFrame* source, IQZVideoAllocator* pool, const char* file, int line,
                               double aspect) {
    if (source == nullptr || pool == nullptr) return nullptr;
    VideoFrameFormat format;
    if (FAILED(source->GetFormat(&format))) return nullptr;
    // The value is compared exactly, so only -1.0 itself keeps the source's aspect.
    if (aspect != -1.0) format.SetAspectRatio(aspect);
    // The source's flags are not requested for the new frame; CopyVideoFrame sets the hidden-alpha
    // mark on it later if the source has one.
    format.flags = 0;
    const bool hidden = (source->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN) != 0;
    // The mark is lifted for the question, as in CopyVideoFrame, and put back at once, before any
    // of the returns below.
    if (hidden) SetVideoFrameAlphaHidden(source, false);
    const bool withAlpha = source->GetAlphaBits() != nullptr;
    if (hidden) SetVideoFrameAlphaHidden(source, true);
    IQZVideoFrame* out = nullptr;
    const uint32_t flags = withAlpha ? VA_FLAG_REUSABLE | VA_FLAG_ALPHA : VA_FLAG_REUSABLE;
    if (FAILED(pool->AllocateFrame(&out, &format, flags, file, line))) return nullptr;
    // When the copy fails, the reference obtained from the pool is given back here, as no caller
    // will see the frame.
    if (CopyVideoFrame(out, source) != S_OK) {
        out->Release();
        return nullptr;
    }
    return out;
}

IQZVideoFrame* CloneVideoFrameKeepAspect(IQZVideoFrame* source, IQZVideoAllocator* pool, const char* file,
                                         int line) {
    return CloneVideoFrame(source, pool, file, line, -1.0);
}

// An unflagged frame comes back as itself, so writes to it are seen by its other holders; a clone
// is separate. The caller releases the result in both cases.
IQZVideoFrame* GetWriteableVideoFrame(IQZVideoFrame* frame, IQZVideoAllocator* pool, const char* file, int line) {
    if (frame == nullptr) return nullptr;
    if (!HasAnyFlag(frame)) {
        frame->AddRef();
        return frame;
    }
    return CloneVideoFrameKeepAspect(frame, pool, file, line);
}

HRESULT MakeVideoFrameWriteable(IQZVideoFrame** frame, IQZVideoAllocator* pool) {
    if (frame == nullptr) return E_FAIL;
    IQZVideoFrame* writeable = GetWriteableVideoFrame(*frame, pool, __FILE__, __LINE__);
    // The old reference goes only after the new one is taken. For an unflagged frame held once the
    // count runs 1, 2, 1; releasing first would drop it to 0. If cloning failed, the old frame is
    // released all the same and the caller's pointer becomes null.
    if (*frame != nullptr) (*frame)->Release();
    *frame = writeable;
    return writeable != nullptr ? S_OK : E_FAIL;
}

// In contrast to MakeVideoFrameWriteable, a failed copy leaves the held frame in place, because
// the release comes after the check. Both 0 and 1 pass SUCCEEDED, so a caller that must know
// whether its pointer changed has to compare the value.
HRESULT EnsureVideoFrameWriteable(IQZVideoFrame** holder, int32_t memType, const char* file, int line) {
    if (holder == nullptr) return E_FAIL;
    if (*holder != nullptr && !HasAnyFlag(*holder)) return 1;
    IQZVideoFrame* copy = DuplicateVideoFrame(*holder, memType);
    if (copy != nullptr) {
        // The copy is the holder's own: only the hidden-alpha mark carries over.
        VideoFrameFormat format;
        copy->GetFormat(&format);
        format.flags &= FRAME_FLAG_ALPHA_HIDDEN;
        // The format is read, narrowed and written back whole, so its other fields stay. The cast
        // relies on DuplicateVideoFrame handing out a CQZVideoFrame.
        static_cast<CQZVideoFrame*>(copy)->ReplaceFormat(format);
    }
    if (copy == nullptr) {
        VideoEngineTrace("%s(%ld) EnsureVideoFrameWriteable ERROR - failed to copy read only frame (out of memory?)\n",
                         file != nullptr ? file : "", static_cast<long>(line));
        return E_FAIL;
    }
    (*holder)->Release();
    *holder = copy;
    return 0;
}
