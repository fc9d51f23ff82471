/*
 * Delivers a picture or title frame in the processing state a request names as a set of key bits.
 * GetPictureFrame first searches the cache's entries for a matching result. Failing that, it
 * starts from the best usable entry or a fresh decode and runs the remaining steps in fixed order,
 * adding a key bit after each one and caching results the level allows. Cached frames are shared,
 * so they are not written to: GetWritableFrame copies them before an effect or fade, and AlphaView
 * changes only what a caller sees of the alpha plane. The caller must read the returned key,
 * because a low cache level can end the work before the wanted stages are reached.
 */
#include "engine/video/pictures/picture_pipeline.h"

#include <cmath>
#include <cstring>

#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/pictures/counted_object.h"
#include "engine/video/titles/title_render.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "model/thumbnails/thumbnails_stretch.h"
#include "platform/base/media_subtypes.h"

namespace {

// The pixels of a frame's alpha plane behind its header and colour table, as
// the frames lay them out (a table of biClrUsed entries).
uint8_t* AlphaPixels(BitmapInfoHeader* h) {
    if (h == nullptr) return nullptr;
    const int64_t header = h->biSize == 0 ? 40 : h->biSize;
    // A bitfields header is followed by three 4-byte masks instead of colours. For an 8-bit plane
    // with 256 table entries the pixels start at 40 + 256 * 4 = 1064 bytes. With biClrUsed 0 no
    // table is skipped, even for 8 bits.
    const int64_t table = h->biCompression == kBiBitfields ? 12 : int64_t{h->biClrUsed} * 4;
    return reinterpret_cast<uint8_t*>(h) + header + table;
}

// A cached frame seen with another alpha visibility: the cached frame's
// bitmaps, its own flags. The cached frame is never written, so threads that
// ask for different visibilities never see each other's choice.
class AlphaView final : public CountedObject<IQZVideoFrame, IID_IQZVideoFrame> {
public:
    // Holds a reference on the inner frame for the view's whole life, given back in the
    // destructor. The hidden bit is taken from showAlpha and not from the inner frame. The cached
    // bit is always set, so GetWritableFrame makes a copy instead of handing out the shared
    // pixels.
    AlphaView(IQZVideoFrame* inner, bool showAlpha) : inner_(inner), show_(showAlpha) {
        inner_->AddRef();
        flags_ = (inner_->GetFlags() & ~FRAME_FLAG_ALPHA_HIDDEN) | FRAME_FLAG_CACHED |
                 (showAlpha ? 0u : FRAME_FLAG_ALPHA_HIDDEN);
    }
    BitmapInfoHeader* GetBitmapInfoHeader() override { return inner_->GetBitmapInfoHeader(); }
    uint8_t* GetBits() override { return inner_->GetBits(); }
    BitmapInfoHeader* GetAlphaBitmapInfoHeader() override { return show_ ? Kept() : nullptr; }
    uint8_t* GetAlphaBits() override { return show_ ? AlphaPixels(Kept()) : nullptr; }
    int64_t GetSize() override { return inner_->GetSize(); }
    HRESULT GetFormat(VideoFrameFormat* out) override {
        const HRESULT hr = inner_->GetFormat(out);
        // The inner frame reports its own flags, so they are overwritten here; otherwise the
        // format and GetFlags would disagree about the alpha plane.
        if (SUCCEEDED(hr)) out->flags = flags_;
        return hr;
    }
    void GetDimensions(int32_t* wh) override { inner_->GetDimensions(wh); }
    double GetAspectRatio() override { return inner_->GetAspectRatio(); }
    int32_t GetRowLength() override { return inner_->GetRowLength(); }
    void GetValidRect(DibRect* out) override { inner_->GetValidRect(out); }
    uint32_t GetFlags() override { return flags_; }
    HRESULT SetValidRect(const DibRect*) override { return E_ACCESSDENIED; }  // the cache's frame is read-only
    HRESULT SetFlags(uint32_t) override { return E_INVALIDARG; }

private:
    ~AlphaView() override { inner_->Release(); }
    // Finds the plane even when the inner frame hides it, which its public getter would not
    // reveal. Only a CQZVideoFrame can be asked for a hidden plane; other frames answer with what
    // they show.
    BitmapInfoHeader* Kept() {
        auto* plain = dynamic_cast<CQZVideoFrame*>(inner_);
        return plain != nullptr ? plain->KeptAlphaHeader() : inner_->GetAlphaBitmapInfoHeader();
    }
    IQZVideoFrame* inner_;
    bool show_;
    uint32_t flags_;
};

// True for a visible plane and for a hidden one in a CQZVideoFrame. An AlphaView that hides its
// plane is no CQZVideoFrame and so counts as having none.
bool KeepsAlpha(IQZVideoFrame* frame) {
    if (frame->GetAlphaBitmapInfoHeader() != nullptr) return true;
    auto* plain = dynamic_cast<CQZVideoFrame*>(frame);
    return plain != nullptr && plain->KeptAlphaHeader() != nullptr;
}

// The frame as the request sees it: itself when its alpha visibility is
// already the wanted one, else a view.
IQZVideoFrame* PresentFrame(IQZVideoFrame* frame, bool wantAlpha) {
    const bool shows = frame->GetAlphaBitmapInfoHeader() != nullptr;
    // When alpha is wanted but the frame has no plane at all, the frame itself is returned, so a
    // caller can get a frame without alpha despite asking. Both ways out give the caller one
    // reference.
    if (shows == wantAlpha || (wantAlpha && !KeepsAlpha(frame))) {
        frame->AddRef();
        return frame;
    }
    return new AlphaView(frame, wantAlpha);
}

int32_t Width(IQZVideoFrame* f) {
    int32_t wh[2] = {0, 0};
    f->GetDimensions(wh);
    return wh[0];
}
int32_t Height(IQZVideoFrame* f) {
    int32_t wh[2] = {0, 0};
    f->GetDimensions(wh);
    return wh[1];
}

// Row y counted from the top of a packed bitmap's pixels.
uint8_t* TopRow(const BitmapInfoHeader* h, uint8_t* bits, int32_t y) {
    const int64_t stride = DibRowBytes(h->biWidth, h->biBitCount);
    const int32_t height = std::abs(h->biHeight);
    // A positive biHeight means the rows are stored bottom-up. With height 4, top row 0 is then
    // the stored row 3; with height -4 it is the stored row 0.
    return bits + stride * (h->biHeight > 0 ? height - 1 - y : y);
}

// Walks the destination and fetches the source pixel for each position. The destination must
// already have width and height swapped for odd turns, or the source coordinates run out of range,
// and the two planes must not overlap. Example: a 3x2 source with turn 1 fills a 2x3 plane, and
// its pixel (0,0) comes from source (0,1), the bottom left corner, which is a clockwise turn.
void RotatePlane(const BitmapInfoHeader* sh, uint8_t* sb, const BitmapInfoHeader* dh, uint8_t* db, int bytes,
                 uint32_t turns) {
    const int32_t w = sh->biWidth, h = std::abs(sh->biHeight);
    const int32_t dw = dh->biWidth, dhh = std::abs(dh->biHeight);
    for (int32_t y = 0; y < dhh; ++y) {
        uint8_t* out = TopRow(dh, db, y);
        for (int32_t x = 0; x < dw; ++x) {
            int32_t sx = x, sy = y;
            switch (turns & 3) {
            case 1: sx = y, sy = h - 1 - x; break;
            case 2: sx = w - 1 - x, sy = h - 1 - y; break;
            case 3: sx = w - 1 - y, sy = x; break;
            default: break;
            }
            std::memcpy(out + x * bytes, TopRow(sh, sb, sy) + sx * bytes, static_cast<size_t>(bytes));
        }
    }
}

// Guards the code that addresses pixels as 3 bytes each. A null frame, a failed format query and a
// frame without pixels all answer false, so callers need no null test of their own.
bool IsRGB24(IQZVideoFrame* frame) {
    VideoFrameFormat format;
    return frame != nullptr && SUCCEEDED(frame->GetFormat(&format)) && format.subtype == MEDIASUBTYPE_RGB24 &&
           frame->GetBits() != nullptr;
}

// A new RGB24 frame of the size, its display aspect keeping the source's pixel aspect.
IQZVideoFrame* NewFrameLike(IQZVideoFrame* source, int32_t width, int32_t height, bool alpha) {
    VideoFrameFormat sf;
    source->GetFormat(&sf);
    double aspect = -1.0;
    if (sf.aspectNumerator != 0 && sf.aspectDenominator != 0 && sf.width > 0 && sf.height > 0) {
        // Pixel aspect is display aspect * height / width. A 720x576 source at 4:3 gives 1.0667;
        // resized to 360x576 the new display aspect is 1.0667 * 360 / 576 = 0.6667. Without a
        // usable source aspect the value stays -1.
        const double pixel = double(sf.aspectNumerator) / sf.aspectDenominator * sf.height / sf.width;
        aspect = pixel * width / height;
    }
    VideoFrameFormat f;
    f.Set(MEDIASUBTYPE_RGB24, width, height, aspect);
    return CreateVideoFrame(&f, alpha ? VIDEOFRAME_CREATE_OPAQUE_ALPHA : 0, kBitmapCacheMemType, __FILE__, __LINE__);
}

// Same search as KeepsAlpha, but returns the header. The resize and rotate steps use it so that a
// hidden plane is carried along and can still be shown later.
BitmapInfoHeader* KeptAlpha(IQZVideoFrame* frame) {
    if (BitmapInfoHeader* h = frame->GetAlphaBitmapInfoHeader(); h != nullptr) return h;
    auto* plain = dynamic_cast<CQZVideoFrame*>(frame);
    return plain != nullptr ? plain->KeptAlphaHeader() : nullptr;
}

// Stores the output size and aspect only when withState is set, because the look-up compares them
// later; otherwise 0 x 0 and -1 are stored. The render position is stored only with a non-zero
// disabled word. The cached flag has to be set on the frame, since GetWritableFrame relies on it
// to leave the pixels alone.
void CacheFrame(BMProject* cache, IQZVideoFrame* frame, uint32_t key, IPictureRenderEntry* entry, bool withState,
                uint32_t disabled) {
    int32_t w = 0, h = 0;
    double aspect = -1.0;
    if (withState && entry != nullptr) entry->OutputState(&w, &h, &aspect);
    const int32_t position = entry != nullptr && disabled != 0 ? entry->RenderPosition() : -1;
    frame->SetFlags(frame->GetFlags() | FRAME_FLAG_CACHED);
    cache->ReplaceAndInsert(frame, key, w, h, aspect, position, disabled);
}

// Returns the full picture with one reference for the caller, or null. A title is drawn from the
// entry's object at the current output size, so it needs an entry, and that size is stored with it
// for the look-up to compare. With insert false an existing base frame stays in the cache and the
// new frame is returned uncached; if there is none, the new frame is cached anyway.
IQZVideoFrame* LoadBaseFrame(BMProject* cache, bool insert, IPictureRenderEntry* entry) {
    IQZVideoFrame* frame = nullptr;
    int32_t w = 0, h = 0;
    double aspect = -1.0;
    const bool title = (cache->Flags() & BMFLAG_TITLE) != 0;
    if (title) {
        if (entry == nullptr) return nullptr;
        entry->OutputState(&w, &h, &aspect);
        frame = CreateBitmapFromRTF(entry->Object(), w, h, aspect);
    } else {
        uint32_t flags = LOADPIC_QUIET_OPEN;
        frame = vidcraft::video::LoadPictureAsVideoFrame(cache->FileName(), &flags);
    }
    if (frame == nullptr) return nullptr;
    // Once this mark is set, NeedsAlphaPlane answers true for every key of this cache, so it has
    // to be set before the first frame is delivered.
    if (KeepsAlpha(frame)) cache->SetFlags(BMFLAG_ALPHA);
    cache->SetSourceSize(Width(frame), Height(frame));
    if (!insert) {
        if (IQZVideoFrame* base = cache->GetBaseFrame(); base != nullptr) {
            base->Release();
            return frame;
        }
    }
    frame->SetFlags(frame->GetFlags() | FRAME_FLAG_CACHED);
    cache->ReplaceAndInsert(frame, BMKEY_BASE, title ? w : 0, title ? h : 0, title ? aspect : -1.0, -1, 0);
    EnforceBitmapCacheLimit(cache);
    return frame;
}

// The embedded thumbnail, cached under key 2. A file without one marks the
// cache; the full picture the loader then gave is kept as the base picture
// so that it is not decoded a second time.
IQZVideoFrame* LoadPreviewFrame(BMProject* cache) {
    if ((cache->Flags() & BMFLAG_NO_PREVIEW) != 0) return nullptr;
    uint32_t flags = LOADPIC_THUMBNAIL | LOADPIC_QUIET_OPEN;
    IQZVideoFrame* frame = vidcraft::video::LoadPictureAsVideoFrame(cache->FileName(), &flags);
    if (frame == nullptr) return nullptr;
    frame->SetFlags(frame->GetFlags() | FRAME_FLAG_CACHED);
    // The loader reports through the same flags word whether it really gave a thumbnail. If the
    // bit is gone the frame is the full picture, so its alpha mark and source size are recorded as
    // in LoadBaseFrame. The null result then makes GetPictureFrame ask again for the base picture.
    if ((flags & LOADPIC_THUMBNAIL) != 0) {
        cache->ReplaceAndInsert(frame, BMKEY_PREVIEW, 0, 0, -1.0, -1, 0);
        return frame;
    }
    cache->SetFlags(BMFLAG_NO_PREVIEW);
    if (KeepsAlpha(frame)) cache->SetFlags(BMFLAG_ALPHA);
    cache->SetSourceSize(Width(frame), Height(frame));
    cache->ReplaceAndInsert(frame, BMKEY_BASE, 0, 0, -1.0, -1, 0);
    frame->Release();
    return nullptr;
}

// A key collects the bits of all stages passed, so the test runs from the last stage back. A key
// with geometry and effects gives 2, the number to pass to VariantTest. A plain decoded frame
// gives -1 and has no variant to compare.
int VariantStage(uint32_t key) {
    if ((key & BMKEY_OPACITY) != 0) return 3;
    if ((key & BMKEY_EFFECTS) != 0) return 2;
    if ((key & (BMKEY_GEOMETRY | BMKEY_CROPPED)) != 0) return 1;
    if ((key & BMKEY_SOURCE) != 0) return 0;
    return -1;
}

bool SameAspect(double a, double b) { return std::fabs(a - b) < 1e-6; }

struct Answers {
    bool S = false, F = false, A = false, G = false, X = false, R = false;
    bool V() const { return S || F; }
};

// The alpha rule is applied to the key reported and not to the key wanted. PresentFrame adds a
// reference for the caller, so the reference held by the calling code still has to be released
// there.
HRESULT Deliver(BMFrameRequest& r, IQZVideoFrame* frame, uint32_t key, const BMProject* cache,
                IPictureRenderEntry* entry) {
    *r.frame = PresentFrame(frame, NeedsAlphaPlane(cache, key, entry));
    *r.key = key;
    return S_OK;
}

}  // namespace

bool NeedsAlphaPlane(const BMProject* cache, uint32_t key, IPictureRenderEntry* entry) {
    if (cache != nullptr && (cache->Flags() & BMFLAG_ALPHA) != 0) return true;
    if (entry == nullptr) return false;
    const uint32_t flags = entry->EntryFlags();
    // The effects bit is tested first because such a key usually has the geometry bit too, and the
    // two cases use different flag masks. With entry flag 0x080 a geometry key needs no plane, but
    // the same key with effects does. Effects without geometry never ask for one here.
    if ((key & BMKEY_EFFECTS) != 0) return (key & BMKEY_GEOMETRY) != 0 && (flags & 0x1e0) != 0;
    if ((key & (BMKEY_CROPPED | BMKEY_GEOMETRY)) != 0) return (flags & 0x040) != 0;
    return false;
}

// In the cache test the opacity and fade bits are dropped, so only effect 77 and unknown bits can
// answer true. For example 0xB loses the ignored 8 and then 3, and answers false, while 0x10 is
// unknown and answers true even without an entry.
bool IsSingleFXDisabled(IPictureRenderEntry* entry, uint32_t disabled, bool inCacheTest) {
    disabled &= ~DISABLE_SINGLEFX_IGNORED;
    if (inCacheTest) disabled &= ~(DISABLE_SINGLEFX_OPACITY | DISABLE_SINGLEFX_FADE);
    if (disabled == 0) return false;
    if ((disabled & ~7u) != 0) {
        PictureCacheTrace("%s(%ld) DisabledSingleFX warning: unknown DISABLE_SINGLEFX_* flag\n", __FILE__,
                          long{__LINE__});
        return true;
    }
    if (entry == nullptr) return false;
    return ((disabled & DISABLE_SINGLEFX_OPACITY) != 0 && entry->NeedsOpacity(0)) ||
           ((disabled & DISABLE_SINGLEFX_FADE) != 0 && entry->InFadeRamp()) ||
           ((disabled & DISABLE_SINGLEFX_EFFECT77) != 0 && entry->Effect77Active());
}

HRESULT ResizeFrameToSize(IQZVideoFrame** target, IQZVideoFrame* source, int32_t width, int32_t height,
                          bool withAlpha) {
    if (target == nullptr || source == nullptr) return E_POINTER;
    if (width <= 0 || height <= 0) return S_OK;
    if (!IsRGB24(source)) return E_FAIL;
    IQZVideoFrame* out = *target;
    // A target of the wrong size, or without a plane when one is needed, cannot be reused. *target
    // is cleared together with the release, so that a later failure does not leave the caller a
    // pointer to a released frame.
    if (out != nullptr && (Width(out) != width || Height(out) != height || (withAlpha && !KeepsAlpha(out)))) {
        out->Release();
        out = *target = nullptr;
    }
    if (out == nullptr) out = NewFrameLike(source, width, height, withAlpha);
    if (out == nullptr) return E_FAIL;
    const DibRect to{0, 0, width, height};
    const DibRect from{0, 0, Width(source), Height(source)};
    bool ok = StretchBilinearRGB24(out->GetBitmapInfoHeader(), out->GetBits(), to, source->GetBitmapInfoHeader(),
                                   source->GetBits(), from);
    if (ok && withAlpha) {
        BitmapInfoHeader* sa = KeptAlpha(source);
        BitmapInfoHeader* da = KeptAlpha(out);
        if (da == nullptr) ok = false;
        else if (sa != nullptr) ok = StretchBilinearGrey8(da, AlphaPixels(da), to, sa, AlphaPixels(sa), from);
        else std::memset(AlphaPixels(da), 255, static_cast<size_t>(DibRowBytes(width, 8) * height));
    }
    if (!ok) {
        // Only a frame created here is released. A reused target still belongs to the caller,
        // although its pixels may already be partly overwritten.
        if (*target == nullptr) out->Release();
        return E_FAIL;
    }
    *target = out;
    return S_OK;
}

IQZVideoFrame* RotateVideoFrame(IQZVideoFrame* frame, uint32_t turns) {
    if (!IsRGB24(frame)) return nullptr;
    const int32_t w = Width(frame), h = Height(frame);
    const bool quarter = (turns & 1) != 0;
    BitmapInfoHeader* sa = KeptAlpha(frame);
    IQZVideoFrame* out = NewFrameLike(frame, quarter ? h : w, quarter ? w : h, sa != nullptr);
    if (out == nullptr) return nullptr;
    RotatePlane(frame->GetBitmapInfoHeader(), frame->GetBits(), out->GetBitmapInfoHeader(), out->GetBits(), 3, turns);
    if (sa != nullptr) {
        BitmapInfoHeader* da = KeptAlpha(out);
        RotatePlane(sa, AlphaPixels(sa), da, AlphaPixels(da), 1, turns);
        // Keeps a hidden plane hidden, so the turned frame shows alpha exactly when the source
        // does.
        if (frame->GetAlphaBitmapInfoHeader() == nullptr) SetVideoFrameAlphaHidden(out, true);
    }
    return out;
}

// Writes into the frame, so callers pass the result of GetWritableFrame. A hidden alpha plane is
// not used and the colour is darkened instead, which is why the plane must be made visible first
// when alpha is needed. Negative levels count as 0. Level 128 turns 255 into 255 * 128 >> 8 = 127.
// Row padding is left alone.
void FadeBitmap(IQZVideoFrame* frame, int32_t level) {
    if (frame == nullptr || level >= 256) return;
    level = std::max(level, 0);
    BitmapInfoHeader* h = frame->GetAlphaBitmapInfoHeader();
    uint8_t* bits = frame->GetAlphaBits();
    if (h == nullptr || bits == nullptr) {
        h = frame->GetBitmapInfoHeader();
        bits = frame->GetBits();
    }
    if (h == nullptr || bits == nullptr) return;
    const int64_t rowBytes = h->biWidth * (h->biBitCount / 8);
    const int32_t rows = std::abs(h->biHeight);
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t* p = TopRow(h, bits, y);
        for (int64_t i = 0; i < rowBytes; ++i) p[i] = static_cast<uint8_t>((p[i] * level) >> 8);
    }
}

IQZVideoFrame* ScaleAndRotateFrame(IQZVideoFrame* frame, int32_t width, int32_t height, uint32_t rotation) {
    if (frame == nullptr) return nullptr;
    // The size passed in is that of the finished frame, so it is swapped before scaling and the
    // turn swaps it back. For 100x50 with rotation 1 the frame is scaled to 50x100 and then turned
    // to 100x50.
    if ((rotation & 1) != 0) std::swap(width, height);
    IQZVideoFrame* sized = nullptr;
    if (width > 0 && height > 0 && (Width(frame) != width || Height(frame) != height)) {
        if (FAILED(ResizeFrameToSize(&sized, frame, width, height, KeepsAlpha(frame)))) return nullptr;
    } else {
        sized = frame;
        sized->AddRef();
    }
    if ((rotation & 3) == 0) return sized;
    IQZVideoFrame* turned = RotateVideoFrame(sized, rotation);
    sized->Release();
    return turned;
}

IQZVideoFrame* GetWritableFrame(BMProject* cache, IQZVideoFrame* frame, bool needsAlpha) {
    if (frame == nullptr) return nullptr;
    // The flag also catches an AlphaView, which is not itself in the cache but shares its pixels
    // with a frame that is. The second test catches a cached frame whose flag is not set.
    const bool shared = (frame->GetFlags() & FRAME_FLAG_CACHED) != 0 || (cache != nullptr && cache->ContainsFrame(frame));
    if (!shared) {
        if (!needsAlpha || frame->GetAlphaBitmapInfoHeader() != nullptr ||
            (KeepsAlpha(frame) && SUCCEEDED(SetVideoFrameAlphaHidden(frame, false)))) {
            frame->AddRef();
            return frame;
        }
        PictureCacheTrace("%s(%ld) ERROR:  no alpha channel\n", __FILE__, long{__LINE__});
    }
    if (!needsAlpha || KeepsAlpha(frame)) {
        IQZVideoFrame* copy = DuplicateVideoFrame(frame, kBitmapCacheMemType);
        // The plane is made visible on the copy only, so other holders of the original keep seeing
        // it as before.
        if (copy != nullptr && needsAlpha) SetVideoFrameAlphaHidden(copy, false);
        return copy;
    }
    if (!IsRGB24(frame)) return nullptr;
    IQZVideoFrame* copy = NewFrameLike(frame, Width(frame), Height(frame), true);
    if (copy == nullptr) return nullptr;
    const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    std::memcpy(copy->GetBits(), frame->GetBits(), static_cast<size_t>(DibRowBytes(h->biWidth, 24) * std::abs(h->biHeight)));
    return copy;
}

HRESULT GetPictureFrame(BMProject* cache, BMFrameRequest& r) {
    if (r.frame == nullptr || r.key == nullptr) return E_POINTER;
    *r.frame = nullptr;
    uint32_t W = *r.key;
    *r.key = 0;
    IPictureRenderEntry* E = r.entry;
    if (W == 0) return E_INVALIDARG;
    // The mask 0x54 covers 0x004, 0x010 and 0x040, the steps that call the entry. Refusing them
    // here lets those steps use E without a null test. On this and later errors the caller finds a
    // null frame and key 0.
    if (E == nullptr && (W & 0x54) != 0) return E_POINTER;
    if (cache == nullptr) return E_POINTER;

    // 1. Preloaded mark and a known missing thumbnail.
    const bool wasPreloaded = (cache->Flags() & BMFLAG_PRELOADED) != 0;
    if ((r.options & BMREQ_CONSUME_PRELOADED) != 0 && (r.options & BMREQ_LOOKUP_ONLY) == 0)
        cache->ClearFlags(BMFLAG_PRELOADED);
    if ((cache->Flags() & BMFLAG_NO_PREVIEW) != 0 && (W & BMKEY_PREVIEW) != 0) W = (W & ~BMKEY_PREVIEW) | BMKEY_BASE;
    // Remembers the request before step 4 adds opacity or removes effects, so that a finished
    // result can be reported under the key the caller asked for.
    const uint32_t wanted = W;
    const uint32_t O = r.disabledFx;

    // 2. What the object needs.
    Answers a;
    if (E != nullptr) {
        // Bit 1 is added to the disabled word so that opacity does not count as a single effect;
        // it is judged separately on the next line. Entry flags 0x100 and 0x1000 set together
        // force the effects step.
        a.S = E->NeedsSingleFX(O | 1) || ((E->EntryFlags() & 0x100) != 0 && (E->EntryFlags() & 0x1000) != 0);
        a.F = E->NeedsOpacity(O) && E->OpacityAllowed(O);
        a.A = E->HasSourcePluginChain();
        a.G = E->GeometryVaries();
        a.X = E->SingleFXVary(O | 1);
        a.R = E->FadeRampApplies(O | 2);
        // Full opacity of 256 outside a fade ramp changes no pixel, so the opacity work is
        // dropped.
        if (a.F && !a.R && E->MixVolume(O | 2) >= 256) a.F = false;
    }

    // 3. Effective cache level.
    int32_t L = cache->CacheLevel();
    if (cache->IsFrozen()) L = 1;
    else if ((W & BMKEY_QUALITY2) == 0) {
        if (a.A) L = std::min(L, 1);
        else if (a.G) L = std::min(L, 3);
        else if (a.X || a.R || IsSingleFXDisabled(E, O, true)) L = std::min(L, 4);
    }

    // 4. Opacity joins the wanted stages; without effects the effects stage goes.
    const bool opacityStage = a.F && !a.R && E->NeedsOpacity(O | 2) && E->OpacityAllowed(O | 2);
    if (opacityStage) W |= BMKEY_OPACITY;
    if (!a.S && !opacityStage) {
        if (L == 5) L = 4;
        W &= ~BMKEY_EFFECTS;
    }

    int32_t outW = 0, outH = 0;
    double outAspect = -1.0;
    if (E != nullptr) E->OutputState(&outW, &outH, &outAspect);
    int32_t cropW = 0, cropH = 0;
    if (E != nullptr) E->CropSize(&cropW, &cropH);
    const bool title = (cache->Flags() & BMFLAG_TITLE) != 0;

    // 5. Look-up.
    IQZVideoFrame* best = nullptr;
    uint32_t bestKey = 0;
    {
        const std::vector<BMCacheEntry*> entries = cache->TakeEntries();
        for (BMCacheEntry* e : entries) {
            const uint32_t k = e->key;
            IQZVideoFrame* f = e->frame;
            // A step cannot be undone, so an entry with a stage that was not asked for is useless:
            // a cached 0x050 result does not serve a 0x010 request. The variant and cropped bits
            // only qualify a stage and are judged further down.
            if ((k & ~(BMKEY_VARIANT | BMKEY_CROPPED) & ~W) != 0 || f == nullptr) continue;
            if (title && (k & BMKEY_BASE) != 0 &&
                (e->width != outW || e->height != outH || !SameAspect(e->aspect, outAspect)))
                continue;
            if ((k & (BMKEY_OUTPUT | BMKEY_SIZED)) != 0 && r.width > 0 && r.height > 0 &&
                (Width(f) != r.width || Height(f) != r.height))
                continue;
            if ((k & BMKEY_GEOMETRY) != 0 &&
                (e->width != outW || e->height != outH || (!title && !SameAspect(e->aspect, outAspect))))
                continue;
            if (a.A && (k & BMKEY_SOURCE) != 0) continue;
            // A late result without alpha cannot be used when the request needs a plane. Earlier
            // stages are let through, because the steps still to run can supply one.
            if (CacheKeyLevel(k) >= 3 && NeedsAlphaPlane(cache, W, E) && !KeepsAlpha(f)) continue;
            if ((k & BMKEY_CROPPED) != 0 && L == 3 && (Width(f) != cropW || Height(f) != cropH)) continue;
            if ((W & BMKEY_QUALITY2) == 0 && ((a.G && (k & BMKEY_GEOMETRY) != 0) || (a.X && (k & BMKEY_EFFECTS) != 0)))
                continue;
            if ((k & BMKEY_OPACITY) != 0 && !(E != nullptr && E->NeedsOpacity(O) && E->OpacityAllowed(O))) continue;
            const int stage = VariantStage(k);
            const bool variant = stage >= 0 && E != nullptr && E->VariantTest(stage);
            // The entry's variant bit must agree with what the object answers now for the last
            // stage in the key; otherwise the frame was made under another condition.
            if (stage >= 0 && ((k & BMKEY_VARIANT) != 0) != variant) continue;
            const uint32_t plain = k & ~BMKEY_CROPPED;
            // Besides an equal key, an entry at the effective cache level is accepted if QUALITY1
            // is wanted and its opacity bit agrees. It may have fewer stages than asked, just as
            // steps 8 and 9 stop at that level.
            const bool exact = plain == W || (plain == (W & ~BMKEY_EFFECTS) && !a.V()) ||
                               (CacheKeyLevel(k) == L && ((k ^ W) & BMKEY_OPACITY) == 0 &&
                                (W & BMKEY_QUALITY1) != 0 && E != nullptr);
            if (exact) {
                // The frame is held only through the entries here, so Deliver must take its
                // reference before they are released.
                const HRESULT hr = Deliver(r, f, k, cache, E);
                BMProject::ReleaseEntries(entries);
                if (best != nullptr) best->Release();
                return hr;
            }
            // Keys are compared as numbers, so the entry with the highest stage bit wins. An own
            // reference is taken because the entries are released after the loop.
            if (best == nullptr || k > bestKey) {
                if (best != nullptr) best->Release();
                best = f;
                best->AddRef();
                bestKey = k;
            }
        }
        BMProject::ReleaseEntries(entries);
    }

    // 6. Look-up only.
    if ((r.options & BMREQ_LOOKUP_ONLY) != 0) {
        if (best != nullptr) best->Release();
        return E_FAIL;
    }
    BitmapCacheLimitLift lift(cache);

    // 7. Start value.
    if (best != nullptr) {
        // A thumbnail may serve only a request that allows a preview. A request for the full
        // picture needs an entry made from the base picture, however advanced a preview result may
        // be.
        const bool usable = (W & BMKEY_PREVIEW) != 0 ? (bestKey & 3) != 0
                                                     : (bestKey & BMKEY_BASE) != 0 && (bestKey & BMKEY_PREVIEW) == 0;
        if (!usable) {
            best->Release();
            best = nullptr;
        }
    }
    IQZVideoFrame* frame = best;
    uint32_t key = bestKey;
    if (frame == nullptr) {
        if ((W & BMKEY_PREVIEW) != 0) frame = LoadPreviewFrame(cache);
        if (frame == nullptr && (W & BMKEY_PREVIEW) != 0) {
            *r.key = (wanted & ~BMKEY_PREVIEW) | BMKEY_BASE;
            // The new key has no preview bit, so this repeats at most once. If the loader gave the
            // full picture instead of a thumbnail, the second pass finds it in the cache and does
            // not decode again.
            return GetPictureFrame(cache, r);
        }
        if (frame == nullptr) {
            if (wasPreloaded)
                PictureCacheTrace("%s(%ld): WARNING! %s needs to be reloaded although it was preloaded.\n", __FILE__,
                                  long{__LINE__}, cache->FileName().c_str());
            frame = LoadBaseFrame(cache, true, E);
        }
        if (frame == nullptr) return E_FAIL;
        key = W & 3;
    }
    // From here `frame` holds one reference of the current result.
    auto finish = [&](uint32_t reported) {
        const HRESULT hr = Deliver(r, frame, reported, cache, E);
        frame->Release();
        return hr;
    };
    auto fail = [&]() {
        frame->Release();
        return E_FAIL;
    };
    auto done = [&](uint32_t k) { return (k & ~(BMKEY_VARIANT | BMKEY_CROPPED)) == (W & ~(BMKEY_VARIANT | BMKEY_CROPPED)); };
    // At level 1, which includes a frozen cache, the decoded or cached start frame is returned as
    // it is. The reported key tells the caller which stages are still to be done.
    if (L == 1 || key == W) return finish(key);

    // 8. Source step.
    if ((W & BMKEY_SOURCE) != 0 && (key & BMKEY_SOURCE) == 0) {
        // A failing step may leave the old frame in place or set it to null. The reference is
        // released only in the first case. The same pattern follows the geometry and effects
        // steps.
        if (FAILED(E->ApplySourceStep(&frame)) || frame == nullptr) return frame != nullptr ? fail() : E_FAIL;
        key |= BMKEY_SOURCE | (E->VariantTest(0) ? BMKEY_VARIANT : 0);
        if (L >= 2) CacheFrame(cache, frame, key, E, title, 0);
        if (L == 2) return finish(key);
    }

    // 9. Geometry.
    if ((W & BMKEY_GEOMETRY) != 0 && (key & BMKEY_GEOMETRY) == 0) {
        const uint32_t quality = W & (BMKEY_QUALITY1 | BMKEY_QUALITY2);
        // At level 3 the picture is only cut to size and turned, then returned with the cropped
        // bit and without the geometry bit, so the caller can see that positioning remains. The
        // look-up checks the frame size against the current crop size to notice a change.
        if (L == 3 && (key & BMKEY_CROPPED) == 0 && cropW > 0 && cropH > 0) {
            IQZVideoFrame* cut = ScaleAndRotateFrame(frame, cropW, cropH, E->RotationCode());
            if (cut == nullptr) return fail();
            frame->Release();
            frame = cut;
            key |= BMKEY_CROPPED | quality;
            CacheFrame(cache, frame, key, E, true, 0);
            return finish(key);
        }
        if (FAILED(E->ResizePosRotate(&frame)) || frame == nullptr) return frame != nullptr ? fail() : E_FAIL;
        key |= BMKEY_GEOMETRY | quality | (E->VariantTest(1) ? BMKEY_VARIANT : 0);
        if (L >= 4 && !(a.G && (W & BMKEY_QUALITY2) == 0)) CacheFrame(cache, frame, key, E, true, 0);
        if (L == 3 || L == 4) {
            if (!a.V()) key |= W & BMKEY_EFFECTS;
            return finish(key);
        }
    }

    // 10. Requested size.
    if ((W & BMKEY_SIZED) != 0 && (key & BMKEY_SIZED) == 0 && r.width > 0 && r.height > 0) {
        IQZVideoFrame* sized = nullptr;
        if (FAILED(ResizeFrameToSize(&sized, frame, r.width, r.height, KeepsAlpha(frame)))) return fail();
        frame->Release();
        frame = sized;
        key |= BMKEY_SIZED | (W & (BMKEY_QUALITY1 | BMKEY_QUALITY2));
        if (done(key)) return finish(key);
        if (done(key | BMKEY_EFFECTS) && (W & BMKEY_EFFECTS) != 0 && !a.V()) return finish(key | BMKEY_EFFECTS);
    }

    // 11. Single effects, opacity and the fade ramp.
    if (a.V() && (W & BMKEY_EFFECTS) != 0) {
        if (a.S && (key & BMKEY_EFFECTS) == 0) {
            // Effects may write into the pixels, so a cached frame is copied first.
            // GetWritableFrame always returns a reference of its own, so the old one is released
            // even if both are the same frame.
            IQZVideoFrame* writable = GetWritableFrame(cache, frame, false);
            frame->Release();
            frame = writable;
            if (frame == nullptr) return E_FAIL;
            if (FAILED(E->ApplySingleFX(&frame, O | 1)) || frame == nullptr) return frame != nullptr ? fail() : E_FAIL;
            key |= BMKEY_EFFECTS | (E->VariantTest(2) ? BMKEY_VARIANT : 0);
            if (L > 4 && !a.X && (key & (BMKEY_GEOMETRY | BMKEY_SIZED)) != 0) CacheFrame(cache, frame, key, E, true, O | 1);
        }
        // If there are no single effects, the opacity step also marks the effects stage as done;
        // otherwise the key would never match a request that contains it.
        const uint32_t effectBits = a.S ? 0 : (E->VariantTest(2) ? BMKEY_EFFECTS | BMKEY_VARIANT : BMKEY_EFFECTS);
        if (a.F && E->OpacityAllowed(O | 2) && (key & BMKEY_OPACITY) == 0) {
            const int32_t level = E->MixVolume(O | 2);
            if (level < 256) {
                IQZVideoFrame* writable =
                    GetWritableFrame(cache, frame, NeedsAlphaPlane(cache, key | BMKEY_EFFECTS, E));
                frame->Release();
                frame = writable;
                if (frame == nullptr) return E_FAIL;
                FadeBitmap(frame, level);
                key |= BMKEY_OPACITY | effectBits | (E->VariantTest(3) ? BMKEY_VARIANT : 0);
                if (L > 4 && !a.R) CacheFrame(cache, frame, key, E, true, O | 2);
            } else {
                // Full opacity needs no copy and no pixel work, but the stage is still marked, or
                // the request would count as unfinished.
                key |= BMKEY_OPACITY | effectBits;
            }
        }
        if (a.F && !a.R && E->OpacityAllowed(O)) {
            const int32_t level = E->FadeLevel();
            if (level < 256) {
                IQZVideoFrame* writable = GetWritableFrame(cache, frame, NeedsAlphaPlane(cache, key, E));
                frame->Release();
                frame = writable;
                if (frame == nullptr) return E_FAIL;
                FadeBitmap(frame, level);
            }
            key |= BMKEY_OPACITY | BMKEY_EFFECTS;
        }
        if (done(key)) return finish(key);
    }

    // 12. Output size.
    if ((W & BMKEY_OUTPUT) != 0 && (key & BMKEY_OUTPUT) == 0 && r.width > 0 && r.height > 0) {
        IQZVideoFrame* sized = nullptr;
        if (FAILED(ResizeFrameToSize(&sized, frame, r.width, r.height, KeepsAlpha(frame)))) return fail();
        frame->Release();
        frame = sized;
        key |= BMKEY_OUTPUT | (W & (BMKEY_QUALITY1 | BMKEY_QUALITY2));
        // Reads the configured level again instead of L, because step 4 lowers L from 5 to 4 when
        // no effects apply, and a finished output frame is still worth caching then.
        if ((key & BMKEY_QUALITY2) != 0 && !cache->IsFrozen() && cache->CacheLevel() > 4)
            CacheFrame(cache, frame, key, E, E != nullptr, O | (a.R ? 0 : 2));
    }
    const uint32_t missing = W & ~key & ~(BMKEY_VARIANT | BMKEY_CROPPED);
    // An effects bit left over when the object has no single effects is no missing work. The
    // result is reported under the original request, including stages that step 4 removed because
    // they would change nothing.
    if (missing == 0 || (missing == BMKEY_EFFECTS && !a.S)) return finish(wanted);

    // 13. Nothing more to do.
    return fail();
}
