/*
 * Implements the reference-counted frame: a colour block and an optional alpha block, each holding
 * header, colour table and pixels together, plus one format record. The create and copy functions
 * build or adopt the blocks, the getters derive pixel addresses from the headers at each call, and
 * the last Release either deletes the frame or passes it to its recycler. Sizes for freeing and
 * counting are recomputed from the headers, so a header's dimensions must stay as they were while
 * a frame owns the block. GetFlags and SetFlags treat the flags word inside the format atomically;
 * the other format fields are read and written plainly.
 */
#include "engine/video/frames/video_frame.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/log/logger.h"
#include "core/memory/tracked_alloc.h"

namespace {
// Pixels behind header and colour table; a header size of 0 is read as 40 and 40 written back.
uint8_t* PixelsOf(void* block) {
    if (block == nullptr) return nullptr;
    auto* h = static_cast<BitmapInfoHeader*>(block);
    if (h->biSize == 0) h->biSize = 40;
    // Bit-field bitmaps carry three 4-byte masks here, others biClrUsed entries of 4 bytes. With a
    // 40-byte header and 256 colours the pixels start at 40 + 1024 = 1064. A biClrUsed of 0 means
    // no table, even at 8 bits.
    const int64_t table = h->biCompression == kBiBitfields ? 12 : int64_t{h->biClrUsed} * 4;
    return static_cast<uint8_t*>(block) + h->biSize + table;
}

int64_t BlockBytes(void* block) {
    return block == nullptr ? 0 : GetPackedDIBSize(static_cast<BitmapInfoHeader*>(block));
}

void FreeBlock(void* block, int32_t memType) {
    if (block != nullptr) FreePackedDIB(block, BlockBytes(block), memType);
}

// Widened before negating, because the lowest int32_t has no positive counterpart in 32 bits.
int64_t AbsSide(int32_t v) { return v < 0 ? -int64_t{v} : v; }

uint8_t LowByte(int v) { return static_cast<uint8_t>(v & 0xFF); }
}  // namespace

// The new frame already counts one reference, the creator's. When it owns the blocks they must
// have been allocated under memType, since they are freed under it.
CQZVideoFrame::CQZVideoFrame(void* colour, void* alpha, const VideoFrameFormat& format, bool owns,
                             int32_t memType)
    : colour_(colour), alpha_(alpha), format_(format), owns_(owns), memType_(memType) {}

bool CQZVideoFrame::RebindBorrowed(void* colour, void* alpha, const VideoFrameFormat& format) {
    // An owning frame is refused because overwriting its pointers would lose the only record of
    // its blocks.
    if (owns_) return false;
    colour_ = colour;
    alpha_ = alpha;
    format_ = format;
    return true;
}

CQZVideoFrame::~CQZVideoFrame() {
    // Borrowed blocks stay with their owner; only the frame object goes.
    if (!owns_) return;
    FreeBlock(colour_, memType_);
    FreeBlock(alpha_, memType_);
}

HRESULT CQZVideoFrame::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IQZVideoFrame && iid != IID_IUnknown) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IQZVideoFrame*>(this);
    return S_OK;
}

ULONG CQZVideoFrame::AddRef() { return static_cast<ULONG>(refs_.fetch_add(1) + 1); }

ULONG CQZVideoFrame::Release() {
    // The release half publishes this holder's writes, the acquire half lets the last holder see
    // them before the frame is freed or reused. The count is kept in a local because the object
    // may be gone, or revived for someone else, by the time it is returned.
    const int32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        // The recycler receives the frame with a count of 0 and takes over its lifetime: Revive
        // puts the count back to 1, Destroy deletes it.
        if (recycler_ != nullptr)
            recycler_(this);
        else
            delete this;
    }
    return static_cast<ULONG>(left);
}

BitmapInfoHeader* CQZVideoFrame::GetBitmapInfoHeader() {
    return static_cast<BitmapInfoHeader*>(colour_);
}

uint8_t* CQZVideoFrame::GetBits() { return PixelsOf(colour_); }

BitmapInfoHeader* CQZVideoFrame::GetAlphaBitmapInfoHeader() {
    return (GetFlags() & FRAME_FLAG_ALPHA_HIDDEN) != 0 ? nullptr
                                                        : static_cast<BitmapInfoHeader*>(alpha_);
}

uint8_t* CQZVideoFrame::GetAlphaBits() {
    return (GetFlags() & FRAME_FLAG_ALPHA_HIDDEN) != 0 ? nullptr : PixelsOf(alpha_);
}

int64_t CQZVideoFrame::GetSize() { return BlockBytes(colour_) + BlockBytes(alpha_); }

HRESULT CQZVideoFrame::GetFormat(VideoFrameFormat* out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = format_;
    // Taken through the atomic load, so the copy reports the flags the way GetFlags does.
    out->flags = GetFlags();
    return S_OK;
}

// Writes two values, the visible width and the height. The stored row may be longer, see
// GetRowLength.
void CQZVideoFrame::GetDimensions(int32_t* wh) {
    if (wh == nullptr) return;
    wh[0] = format_.width;
    wh[1] = format_.height;
}

double CQZVideoFrame::GetAspectRatio() { return format_.GetAspectRatio(); }

int32_t CQZVideoFrame::GetRowLength() { return format_.RowLength(); }

void CQZVideoFrame::GetValidRect(DibRect* out) {
    if (out != nullptr) *out = format_.validRect;
}

uint32_t CQZVideoFrame::GetFlags() {
    // The atomic view lets the flags stay a plain word in the fixed 64-byte record.
    return std::atomic_ref<uint32_t>(format_.flags).load(std::memory_order_acquire);
}

HRESULT CQZVideoFrame::SetValidRect(const DibRect* rect) {
    if (rect == nullptr) return E_INVALIDARG;
    format_.validRect = *rect;
    return S_OK;
}

// Replaces the whole word, so a caller who wants to add a flag must pass the present ones too.
HRESULT CQZVideoFrame::SetFlags(uint32_t flags) {
    std::atomic_ref<uint32_t> word(format_.flags);
    uint32_t current = word.load(std::memory_order_acquire);
    do {
        if ((flags & FRAME_FLAG_ALPHA_HIDDEN) != 0 && alpha_ == nullptr) return E_INVALIDARG;
        const uint32_t sticky = FRAME_FLAG_CACHED | FRAME_FLAG_READER;
        // With current flags 3 (cached and reader), a request for 4 leaves 3 & 3 & ~4 = 3 and is
        // refused, while 7 passes if there is an alpha plane. A failed exchange reloads current,
        // so both checks run again on the newest value.
        if ((current & sticky & ~flags) != 0) return E_INVALIDARG;
    } while (!word.compare_exchange_weak(current, flags, std::memory_order_acq_rel));
    return S_OK;
}

HRESULT CQZVideoFrame::ReplaceFormat(const VideoFrameFormat& format) {
    // Compatible formats describe the same memory layout, so the blocks still fit. Visible width,
    // aspect, valid rectangle and flags may differ, and the flags bypass the sticky check of
    // SetFlags.
    if (!IsVideoFrameFormatCompatible(format, format_)) return E_INVALIDARG;
    format_ = format;
    return S_OK;
}

void CQZVideoFrame::ChangeMemoryType(int32_t memType) {
    if (memType == memType_) return;
    MoveTrackedBytes(GetSize(), memType_, memType);
    // Stored because the destructor frees the blocks under this type.
    memType_ = memType;
}

IQZVideoFrame* CreateVideoFrame(const VideoFrameFormat* format, uint32_t createFlags,
                                int32_t memType, const char* file, int line) {
    (void)file;
    (void)line;
    if (format == nullptr) return nullptr;
    int64_t colourSize = 0;
    void* colour = CreateBitmapForFormat(*format, memType, &colourSize);
    if (colour == nullptr) return nullptr;
    // The alpha plane is sized from the finished colour header, whose width is the row length, not
    // the visible width, so both planes share pixel positions.
    const auto* h = static_cast<const BitmapInfoHeader*>(colour);
    void* alpha = nullptr;
    BitmapInfoHeader plain{};
    // The alpha plane has no palette: one byte per pixel, 0 transparent.
    if ((createFlags & (VIDEOFRAME_CREATE_ALPHA | VIDEOFRAME_CREATE_OPAQUE_ALPHA)) != 0 &&
        InitDIBHeader(&plain, h->biWidth, h->biHeight, 8, 0, false)) {
        const int64_t bytes = GetPackedDIBSize(&plain);
        alpha = TrackedAlloc(bytes, memType);
        // A failed alpha allocation does not fail the call; the frame is then made without an
        // alpha plane.
        if (alpha != nullptr) {
            // The clearing must come before the header copy, or it would wipe the header.
            std::memset(alpha, 0, static_cast<size_t>(bytes));
            std::memcpy(alpha, &plain, sizeof plain);
        }
    }
    auto* frame = new (std::nothrow) CQZVideoFrame(colour, alpha, *format, true, memType);
    if (frame == nullptr) {
        // No frame exists to own the blocks, so they are freed here.
        FreeBlock(colour, memType);
        FreeBlock(alpha, memType);
        return nullptr;
    }
    // Black comes before opaque because SetBlack also zeroes the alpha plane and would undo the
    // 255s.
    if ((createFlags & VIDEOFRAME_CREATE_BLACK) != 0) SetBlack(frame);
    if ((createFlags & VIDEOFRAME_CREATE_OPAQUE_ALPHA) != 0)
        FillDIBRectWithByte(frame->GetAlphaBitmapInfoHeader(), frame->GetAlphaBits(), 255, nullptr);
    return frame;
}

IQZVideoFrame* CreateVideoFrameFromDIB(void* colour, void* alpha, double aspect, int32_t width,
                                       bool owns, int32_t memType) {
    if (colour == nullptr) return nullptr;
    const auto* ch = static_cast<const BitmapInfoHeader*>(colour);
    if (alpha != nullptr) {
        const auto* ah = static_cast<const BitmapInfoHeader*>(alpha);
        // Negative widths count as 0 and heights compare by magnitude, so a 720 x 576 colour
        // bitmap accepts a 720 x -576 alpha plane.
        if (std::max(ah->biWidth, 0) != std::max(ch->biWidth, 0) ||
            AbsSide(ah->biHeight) != AbsSide(ch->biHeight))
            return nullptr;
    }
    VideoFrameFormat format;
    format.FromBitmapInfo(ch, aspect, width);
    // If the object cannot be allocated the result is null and the blocks still belong to the
    // caller, even with owns set.
    return new (std::nothrow) CQZVideoFrame(colour, alpha, format, owns, memType);
}

IQZVideoFrame* CopyVideoFrame(IQZVideoFrame* source, int32_t memType, bool withAlpha, bool share) {
    if (source == nullptr) return nullptr;
    // A caller who wants no alpha can share only a frame that shows none; a hidden plane counts as
    // none. Sharing ignores memType.
    if (share && (withAlpha || source->GetAlphaBitmapInfoHeader() == nullptr)) {
        source->AddRef();
        return source;
    }
    BitmapInfoHeader* h = source->GetBitmapInfoHeader();
    uint8_t* bits = source->GetBits();
    VideoFrameFormat format;
    if (h == nullptr || bits == nullptr || FAILED(source->GetFormat(&format))) return nullptr;
    void* colour = ClonePackedDIB(h, bits, memType);
    if (colour == nullptr) return nullptr;
    void* alpha = nullptr;
    if (withAlpha) {
        // A hidden plane is read through the frame, never by toggling its flags.
        BitmapInfoHeader* ah = source->GetAlphaBitmapInfoHeader();
        uint8_t* abits = source->GetAlphaBits();
        // Only the concrete class can give out a hidden plane; for another implementation of the
        // interface the visible plane is all there is.
        auto* plain = dynamic_cast<CQZVideoFrame*>(source);
        if (ah == nullptr && plain != nullptr && plain->KeptAlphaHeader() != nullptr) {
            ah = plain->KeptAlphaHeader();
            abits = PixelsOf(ah);
        }
        if (ah != nullptr && abits != nullptr) {
            alpha = ClonePackedDIB(ah, abits, memType);
            if (alpha == nullptr) {
                FreeBlock(colour, memType);
                return nullptr;
            }
        }
    }
    // Without a plane the hidden flag would describe a state that SetFlags refuses.
    if (alpha == nullptr) format.flags &= ~FRAME_FLAG_ALPHA_HIDDEN;
    auto* frame = new (std::nothrow) CQZVideoFrame(colour, alpha, format, true, memType);
    if (frame == nullptr) {
        FreeBlock(colour, memType);
        FreeBlock(alpha, memType);
    }
    return frame;
}

IQZVideoFrame* DuplicateVideoFrame(IQZVideoFrame* source, int32_t memType) {
    return CopyVideoFrame(source, memType, true, false);
}

HRESULT SetVideoFrameAlphaHidden(IQZVideoFrame* frame, bool hide) {
    if (frame == nullptr) return E_INVALIDARG;
    if (hide) return frame->SetFlags(frame->GetFlags() | FRAME_FLAG_ALPHA_HIDDEN);
    // Showing is judged by the outcome, so a frame without an alpha plane gives E_FAIL.
    frame->SetFlags(frame->GetFlags() & ~FRAME_FLAG_ALPHA_HIDDEN);
    return frame->GetAlphaBitmapInfoHeader() != nullptr && frame->GetAlphaBits() != nullptr
               ? S_OK
               : E_FAIL;
}

bool IsVideoFrameFormatCompatible(const VideoFrameFormat& a, const VideoFrameFormat& b) {
    // Visible widths are not compared: width 720 with row length 736 matches width 736 with row
    // length 0.
    return a.RowLength() == b.RowLength() && a.height == b.height && a.subtype == b.subtype;
}

void SetBlack(IQZVideoFrame* frame) {
    if (frame == nullptr) return;
    BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    uint8_t* bits = frame->GetBits();
    if (h != nullptr && bits != nullptr) {
        if (IsPacked422DibCode(h->biCompression)) {
            // Zero bytes are not black in YUV, hence luma 16 and neutral chroma 128.
            FillDIBRectWithYUV(h, bits, 16, 128, 128, nullptr);
        } else {
            if (h->biCompression != kBiRgb)
                TraceLine("%s(%ld) SetBlack ERROR - color format not supported\n", __FILE__,
                          static_cast<long>(__LINE__));
            ClearDIBRect(h, bits, nullptr);
        }
    }
    // The getters give null for a hidden plane, so its contents are kept.
    ClearDIBRect(frame->GetAlphaBitmapInfoHeader(), frame->GetAlphaBits(), nullptr);
}

void FillVideoFrame(IQZVideoFrame* frame, uint32_t colorref) {
    if (frame == nullptr) return;
    BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    uint8_t* bits = frame->GetBits();
    if (h == nullptr || bits == nullptr) return;
    if (h->biCompression == kBiRgb) {
        FillDIBRectWithColor(h, bits, colorref, nullptr);
        return;
    }
    if (IsPacked422DibCode(h->biCompression)) {
        const int r = colorref & 0xFF, g = colorref >> 8 & 0xFF, b = colorref >> 16 & 0xFF;
        // Integer conversion with weights scaled by 256; the 128 rounds before the shift. White
        // gives 219 + 16 = 235 with chroma 128 and 128, pure red gives 82, 90 and 240. Results
        // stay within 16 to 240, so LowByte cuts nothing off.
        const uint8_t y = LowByte(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
        const uint8_t u = LowByte(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
        const uint8_t v = LowByte(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        FillDIBRectWithYUV(h, bits, y, u, v, nullptr);
        return;
    }
    TraceLine("%s(%ld) FillVideoFrame ERROR - color format not supported\n", __FILE__,
              static_cast<long>(__LINE__));
    ClearDIBRect(h, bits, nullptr);
}
