/*
 * Turns neighbouring entries of the render list into ones the layer mixing can use, editing the
 * caller's std::list in place. MixTransition is the dispatcher: it sorts an entry into cross fade,
 * VFX or matte transition, passes it to the matching function and falls back to a blend or a
 * surviving neighbour when that returns end(). Frames are fetched on demand and kept in the entry;
 * the caller of a fetch owns a second reference and must release it. Since mixing erases list
 * nodes, survivors are found again by address. Matte results are shared between calls through a
 * small process-wide cache.
 */
#include "engine/video/render/engine_transitions.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/video/frames/frame_copies.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/mixing/mix_primitives.h"
#include "engine/video/placing/stretch_warps.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/vfx/frame_effects.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/objects/object_queries.h"

namespace {


// ---- The alpha-mix cache ----------------------------------------------------

struct AlphaMixRecord {
    // A record owns one reference on each non-null frame. Holding the two source frames also keeps
    // their addresses from being reused for other frames, so FindAlphaMix can recognise a mix by
    // comparing pointers.
    IQZVideoFrame* result;
    IQZVideoFrame* incoming;
    IQZVideoFrame* matte;
    int32_t kind, lower, upper;
    uint64_t used;  // the order of use: the smallest is the oldest
};

constexpr size_t kAlphaMixCacheRecords = 5;

std::mutex g_alphaMixLock;
// Call with g_alphaMixLock held. The vector is created on first use and never destroyed, so no
// destructor runs over it at process exit.
std::vector<AlphaMixRecord>& AlphaMixes() {
    static auto* records = new std::vector<AlphaMixRecord>();  // frames released by ClearAlphaMixCache
    return *records;
}
// Guarded by g_alphaMixLock. Each hit or store takes the next number, so no two records carry the
// same one.
uint64_t g_alphaMixClock = 0;

// A mix made in place has the same frame as result and incoming; StoreAlphaMix referenced it
// twice, so releasing it twice here is balanced.
void ReleaseRecord(AlphaMixRecord& r) {
    for (IQZVideoFrame* f : {r.result, r.incoming, r.matte})
        if (f != nullptr) f->Release();
}

// ---- Small helpers ------------------------------------------------------------

DibRect Union(const DibRect& a, const DibRect& b) {
    // An empty side must stay out of the min/max. Joining {0,0,0,0} with {100,50,200,150} gives
    // the second rectangle, not {0,0,200,150}.
    if (a.right <= a.left || a.bottom <= a.top) return b;
    if (b.right <= b.left || b.bottom <= b.top) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

DibRect Clip(const DibRect& a, const DibRect& b) { return IntersectDibRect(a, b); }

bool SameRect(const DibRect& a, const DibRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool IsTitle(const PlayListEntry* o) { return o != nullptr && ObjectMatches(o, kMaterialTitle); }

// The answer can change with the frame's flags, which is why GetFrameForCrossFade asks again after
// clearing them.
bool HasVisibleAlpha(IQZVideoFrame* f) { return f != nullptr && f->GetAlphaBitmapInfoHeader() != nullptr; }

bool AboveBottom(const TransitionEntry& e) { return e.layerIndex > 0 || (e.flags & kEntryAboveOthers) != 0; }

// The alpha scaled by the matte's brightness between the two percents; swapped
// percents (the outgoing object cut where nothing comes in) invert the
// matte: the alpha keeps what the ramp in the usual order would take.
bool CutAlphaByMatte(IQZVideoFrame* q, IQZVideoFrame* matte, int32_t lower, int32_t upper, const DibRect& valid) {
    const BitmapInfoHeader* ah = q->GetAlphaBitmapInfoHeader();
    uint8_t* a = q->GetAlphaBits();
    if (lower <= upper)
        return ApplyLumaMatteToAlpha(ah, a, matte->GetBitmapInfoHeader(), matte->GetBits(), lower, upper, valid);
    // biHeight is negative for a top-down bitmap, so its absolute value gives the size of the
    // alpha plane.
    const size_t bytes = static_cast<size_t>(DibRowBytes(ah->biWidth, 8) * (ah->biHeight < 0 ? -ah->biHeight : ah->biHeight));
    std::vector<uint8_t> before(a, a + bytes);
    // Swapped percents are put back in order for the ramp; the inversion comes from the
    // subtraction below.
    if (!ApplyLumaMatteToAlpha(ah, a, matte->GetBitmapInfoHeader(), matte->GetBits(), upper, lower, valid))
        return false;
    // Keeps what the ramp took away: alpha 200 that the ramp cut to 50 becomes 150, and a byte the
    // ramp left unchanged becomes 0.
    for (size_t i = 0; i < bytes; ++i) a[i] = static_cast<uint8_t>(before[i] - a[i]);
    return true;
}

}  // namespace

namespace {
// The pointer is not owned: replacing it deletes nothing, so whoever installs a renderer must keep
// it alive while it can still be used.
std::atomic<IVfxTransitionRenderer*> g_vfxRenderer{nullptr};
}  // namespace

// The acquire load pairs with the release store in the setter, so a thread that sees the pointer
// also sees the renderer as it was set up before being installed.
IVfxTransitionRenderer* GetVfxTransitionRenderer() { return g_vfxRenderer.load(std::memory_order_acquire); }
void SetVfxTransitionRenderer(IVfxTransitionRenderer* renderer) {
    g_vfxRenderer.store(renderer, std::memory_order_release);
}

IQZVideoFrame* FindAlphaMix(IQZVideoFrame* incoming, IQZVideoFrame* matte, int32_t kind, int32_t lower,
                            int32_t upper) {
    std::lock_guard<std::mutex> hold(g_alphaMixLock);
    for (AlphaMixRecord& r : AlphaMixes())
        if (r.incoming == incoming && r.matte == matte && r.kind == kind && r.lower == lower && r.upper == upper) {
            // A hit makes the record the youngest, so mixes still in use outlive ones that are no
            // longer asked for.
            r.used = ++g_alphaMixClock;
            // The reference is taken while the lock is held; otherwise another thread could trim
            // the record and free the frame before the caller has it.
            r.result->AddRef();
            return r.result;
        }
    return nullptr;
}

void StoreAlphaMix(IQZVideoFrame* result, IQZVideoFrame* incoming, IQZVideoFrame* matte, int32_t kind,
                   int32_t lower, int32_t upper) {
    if (result == nullptr) return;
    std::lock_guard<std::mutex> hold(g_alphaMixLock);
    // The cache takes its own references, so the caller still has to release its own. An equal
    // record is not searched for here; MixAlphaTransition looks one up before it stores.
    for (IQZVideoFrame* f : {result, incoming, matte})
        if (f != nullptr) f->AddRef();
    auto& records = AlphaMixes();
    records.push_back({result, incoming, matte, kind, lower, upper, ++g_alphaMixClock});
    // With five records present, the push makes six and the one with the smallest use number goes.
    // The new record has the largest number, so it is not the one dropped.
    while (records.size() > kAlphaMixCacheRecords) {
        auto oldest = std::min_element(records.begin(), records.end(),
                                       [](const AlphaMixRecord& a, const AlphaMixRecord& b) { return a.used < b.used; });
        ReleaseRecord(*oldest);
        records.erase(oldest);
    }
}

void ClearAlphaMixCache() {
    std::lock_guard<std::mutex> hold(g_alphaMixLock);
    // References are dropped before the records are cleared, because AlphaMixRecord has no
    // destructor that would do it.
    for (AlphaMixRecord& r : AlphaMixes()) ReleaseRecord(r);
    AlphaMixes().clear();
}

size_t AlphaMixCacheSize() {
    std::lock_guard<std::mutex> hold(g_alphaMixLock);
    return AlphaMixes().size();
}

void EngineTransitions::Trace(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut off; vsnprintf still ends the line with a zero.
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (s_.trace)
        s_.trace(line);
    else
        VideoEngineTrace("%s", line);
}

void EngineTransitions::Remove(It entry) {
    // Accepting end() lets callers pass a neighbour that may be missing without testing it first.
    // Erasing from a std::list invalidates only iterators to the erased entry, so iterators to the
    // others stay usable.
    if (entry == entries_.end()) return;
    if (entry->frame != nullptr) entry->frame->Release();
    entries_.erase(entry);
}

IQZVideoFrame* EngineTransitions::EntryFrame(TransitionEntry& entry) {
    // The first request fetches the frame and leaves the getter's reference in the entry; later
    // requests reuse it. The AddRef below is the caller's share, so null is returned only when the
    // fetch gave nothing.
    if (entry.frame == nullptr && s_.getFrame) entry.frame = s_.getFrame(entry);
    if (entry.frame != nullptr) entry.frame->AddRef();
    return entry.frame;
}

IQZVideoFrame* EngineTransitions::EmptyFrame(uint32_t flags) {
    IQZVideoFrame* frame = nullptr;
    // The frame comes back with one reference that belongs to the caller. A missing pool and a
    // failed allocation both answer null.
    if (s_.pool == nullptr || FAILED(s_.pool->AllocateFrame(&frame, &s_.format, flags, __FILE__, __LINE__)))
        return nullptr;
    return frame;
}

// The entry's frame, writeable (a copy replaces a read-only one, also as
// the entry's frame) and with a visible alpha plane when asked for.
IQZVideoFrame* EngineTransitions::GetFrameForCrossFade(TransitionEntry& entry, uint32_t flags) {
    // Set before the frame is fetched, so that getFrame, which receives the entry, can already see
    // that alpha is wanted.
    if ((flags & kTransitionFrameAlpha) != 0) entry.flags |= kEntryWantsAlpha;
    IQZVideoFrame* frame = EntryFrame(entry);
    if (frame == nullptr) return nullptr;
    const auto writeableCopy = [&](const char* who) -> bool {
        // The caller's reference moves from the old frame to the copy. If the copy fails, the
        // entry still holds its old frame.
        IQZVideoFrame* copy = GetWriteableVideoFrame(frame, s_.pool, __FILE__, __LINE__);
        frame->Release();
        frame = copy;
        if (frame == nullptr) {
            Trace("%s(%d) %s ERROR - failed to copy read only frame (out of memory?) -> failed to calculate "
                  "SingleFX\n",
                  __FILE__, __LINE__, who);
            return false;
        }
        // The copy must also become the entry's frame, or pixels mixed into it would be lost when
        // the entry is used later. It then has two references: the entry's and the caller's.
        if (entry.frame != frame) {
            entry.frame->Release();
            entry.frame = frame;
            frame->AddRef();
        }
        return true;
    };
    // Any flag on the frame counts as not writeable; only a frame with flags 0 is changed in
    // place.
    if ((flags & kTransitionFrameWriteable) != 0 && frame->GetFlags() != 0 && !writeableCopy("GetFrameForCrossFade"))
        return nullptr;
    if ((flags & kTransitionFrameAlpha) != 0 && !HasVisibleAlpha(frame)) {
        // Hidden alpha is brought back by clearing the flags, but not when other flags are set.
        // The entry changes to mixing through alpha only if a plane really appears.
        if (frame->GetFlags() == FRAME_FLAG_ALPHA_HIDDEN || frame->GetFlags() == 0) frame->SetFlags(0);
        if (HasVisibleAlpha(frame)) {
            entry.flags |= kEntryMixesThroughAlpha;
            entry.mixType = kMixTypeOver;
        } else {
            Trace("%s(%d) CVideoEngine::GetFrameForCrossFade ERROR: ALPHA_REQUIRED but no alpha has been allocated\n",
                  __FILE__, __LINE__);
        }
    }
    // The frame can come back without alpha although it was asked for, so callers test
    // HasVisibleAlpha themselves.
    return frame;
}

IQZVideoFrame* EngineTransitions::GetFrameForTransition(TransitionEntry* entry, uint32_t flags) {
    if (entry == nullptr) {
        // No entry on this side means black, so a transition at the start or end of a track still
        // gets two pictures.
        IQZVideoFrame* empty = EmptyFrame((flags & kTransitionFrameAlpha) | VA_FLAG_BLACK | VA_FLAG_REUSABLE);
        return empty;
    }
    IQZVideoFrame* frame = GetFrameForCrossFade(*entry, flags & (kTransitionFrameAlpha | kTransitionFrameWriteable));
    if (frame == nullptr) return nullptr;
    // The level is worked into the alpha plane in place, and only for entries below the full level
    // of 256.
    if ((flags & kTransitionFrameAlpha) != 0 && entry->mixLevel < 256 && HasVisibleAlpha(frame))
        vidcraft::video::vfx::FadeBitmap(frame->GetAlphaBitmapInfoHeader(), frame->GetAlphaBits(), entry->mixLevel,
                                         true);
    return frame;
}

EngineTransitions::It EngineTransitions::CrossFadePartner(It entry) {
    // Both entries of a pair must carry matching flags: the left one kEntryCrossFadeLeft, the
    // right one kEntryCrossFadeRight. An entry with both flags tries the one before it first, so a
    // chain of fades is resolved from the front.
    if ((entry->flags & kEntryCrossFadeRight) != 0 && entry != entries_.begin()) {
        It before = std::prev(entry);
        if ((before->flags & kEntryCrossFadeLeft) != 0) return before;
    }
    if ((entry->flags & kEntryCrossFadeLeft) != 0) {
        It after = std::next(entry);
        if (after != entries_.end() && (after->flags & kEntryCrossFadeRight) != 0) return after;
    }
    return entries_.end();
}

EngineTransitions::It EngineTransitions::FindTransitionEntry(It entry) {
    if ((entry->flags & (kEntryAlphaTransition | kEntryVfxTransition)) != 0) return entry;
    return entries_.end();
}

EngineTransitions::It EngineTransitions::NeighbourVisualEntry(It entry, bool backwards) {
    SampleInfo* track = entry->track;
    It n = entry;
    for (;;) {
        if (backwards) {
            if (n == entries_.begin()) return entries_.end();
            --n;
        } else {
            ++n;
            if (n == entries_.end()) return entries_.end();
        }
        // Entries without an object are stepped over. The first entry with an object decides the
        // answer; the search does not go on behind an unsuitable one.
        if (n->object != nullptr) break;
    }
    const PlayListEntry* o = n->object;
    const bool visual = ObjectMatches(o, kMaterialVisualCore) && !ObjectMatches(o, kMaterial3DEffect) &&
                        (VideoMixFlagWord(o, 0) & GRAPHIC_ALPHA_KEYING) == 0 &&
                        (n->flags & (kEntryAlphaTransition | kEntryVfxTransition)) == 0;
    // A non-visual entry, such as another transition, still counts as neighbour if it already has
    // a frame.
    if (!visual && n->frame == nullptr) return entries_.end();
    // A transition without a track accepts a neighbour from whatever track it is on.
    if (track != nullptr && n->track != track) return entries_.end();
    return n;
}

EngineTransitions::It EngineTransitions::Find(const TransitionEntry* entry) {
    // Compares addresses without reading through the pointer, so a pointer to an erased entry can
    // be passed. Null matches nothing and gives end().
    for (It i = entries_.begin(); i != entries_.end(); ++i)
        if (&*i == entry) return i;
    return entries_.end();
}

EngineTransitions::It EngineTransitions::MixTransition(It entry) {
    const It none = entries_.end();
    // Kept as plain pointers because the mix functions may erase these entries, and an iterator to
    // an erased entry must not even be compared. Find turns them back into iterators.
    const TransitionEntry* self = &*entry;
    const TransitionEntry* successor = std::next(entry) != none ? &*std::next(entry) : nullptr;
    HRESULT result = S_OK;
    if (CrossFadePartner(entry) != none) {
        It mixed = MixCrossFadeAt(entry, &result);
        if (mixed != none) return mixed;
        Trace("%s(%d) MixTransition: WARNING - cross fade failed\n", __FILE__, __LINE__);
    } else if (FindTransitionEntry(entry) == none) {
        Trace("%s(%d) MixTransition: ERROR - not a transition\n", __FILE__, __LINE__);
    } else {
        It transition = entry;
        It left = NeighbourVisualEntry(transition, true), right = NeighbourVisualEntry(transition, false);
        if (left == none && right == none) {
            // With nothing on either side there is nothing to mix, so the transition is dropped
            // and the walk goes on behind it.
            Remove(transition);
            return Find(successor);
        }
        const TransitionEntry* leftEntry = left != none ? &*left : nullptr;
        const TransitionEntry* rightEntry = right != none ? &*right : nullptr;
        It mixed = none;
        if ((transition->flags & kEntryVfxTransition) != 0) {
            mixed = MixVfxTransition(left, transition, right, &result);
        } else if ((transition->flags & kEntryAlphaTransition) != 0) {
            if (right == none) {
                // With nothing coming in, the outgoing object takes the incoming place and is cut
                // by the inverted matte. Percents 0 and 100 become 100 and 0, which
                // CutAlphaByMatte reads as the request to invert.
                std::swap(transition->matteLower, transition->matteUpper);
                std::swap(left, right);
                std::swap(leftEntry, rightEntry);
            }
            mixed = MixAlphaTransition(left, transition, right, &result);
        }
        if (mixed != none) return mixed;
        // Fall-back with the partners still in the list.
        left = Find(leftEntry);
        right = Find(rightEntry);
        if (left == none && right != none) return right;
        if (right == none && left != none) return left;
        if (left != none && right != none) return MixBlend(left, Find(self), right, &result);
        return Find(successor);
    }
    // Reached when a cross fade failed or the entry was no transition. It is removed if still
    // listed, so the walk cannot meet it again.
    if (It still = Find(self); still != none) Remove(still);
    return Find(successor);
}

EngineTransitions::It EngineTransitions::MixCrossFadeAt(It entry, HRESULT* result) {
    It partner = CrossFadePartner(entry);
    It successor = std::next(entry);
    if (partner == entries_.end()) {
        Remove(entry);
        if (result != nullptr) *result = E_FAIL;
        // The removed entry may have been the successor's left partner, so the successor must stop
        // looking for one.
        if (successor != entries_.end()) successor->flags &= ~kEntryCrossFadeRight;
        return successor;
    }
    // CrossFadePartner returns a direct neighbour, so a partner that is not the successor is the
    // entry before and takes the left side.
    if (partner != successor) return MixCrossFade(partner, entry, result);
    return MixCrossFade(entry, successor, result);
}

EngineTransitions::It EngineTransitions::MixCrossFade(It left, It right, HRESULT* result) {
    HRESULT dummy = S_OK;
    HRESULT& r = result != nullptr ? *result : dummy;
    const It none = entries_.end();
    if (left == none || right == none) {
        Trace("%s(%d) CVideoEngine::MixCrossFade ERROR: NULL argument\n", __FILE__, __LINE__);
        r = E_INVALIDARG;
        return none;
    }
    // A level of 256 means fully shown, so there is no fade to compute. The left side is tested
    // first and wins when both are full.
    if (left->mixLevel >= 256) {
        Remove(right);
        r = 1;
        left->flags &= ~kEntryCrossFadeLeft;
        return left;
    }
    if (right->mixLevel >= 256) {
        Trace("%s(%d) CVideoEngine::MixCrossFade WARNING: this is not a cross fade - just taking right video frame\n",
              __FILE__, __LINE__);
        Remove(left);
        r = 1;
        right->flags &= ~kEntryCrossFadeRight;
        return right;
    }
    const DibRect frameRect{0, 0, s_.format.width, s_.format.height};
    // The XOR leaves the black-keying bit set only when exactly one of the two titles is keyed.
    // Both then count as covering the whole frame.
    if (IsTitle(left->object) && IsTitle(right->object) &&
        ((VideoMixFlagWord(left->object, 0) ^ VideoMixFlagWord(right->object, 0)) & GRAPHIC_BLACK_KEYING) != 0)
        left->destRect = right->destRect = frameRect;
    // In a 320x240 frame, {0,0,100,100} and {50,50,400,300} join to {0,0,400,300} and are clipped
    // to {0,0,320,240}.
    const DibRect unionRect = Clip(Union(left->destRect, right->destRect), frameRect);
    const bool leftAbove = AboveBottom(*left);
    // Alpha is requested from the start only when the pair lies above other layers and the visible
    // rectangles differ. With equal rectangles it depends on the right frame's own alpha, tested
    // below.
    const uint32_t mode = leftAbove && !SameRect(Clip(left->destRect, frameRect), Clip(right->destRect, frameRect))
                              ? kTransitionFrameAlpha
                              : 0;
    // The mixer path needs both sides to be flagged for it; a mixed pair is computed in software.
    if (s_.mixer != nullptr && (left->hwFlags & kHwMixesLayer) != 0 && (right->hwFlags & kHwMixesLayer) != 0) {
        s_.mixer->BeginLayer(kMixerCrossFadeLayer, nullptr, 0, 0);
        It kept = HardwareCrossFade(left, right);
        r = S_OK;
        IQZVideoFrame* mixed = nullptr;
        // The output is collected while the layer is still open, and it replaces the left entry's
        // frame.
        s_.mixer->GetLayerOutput(kMixerCrossFadeLayer, nullptr, &mixed);
        if (left->frame != nullptr) left->frame->Release();
        left->frame = mixed;
        s_.mixer->EndLayer(kMixerCrossFadeLayer, 0);
        left->mixLevel += right->mixLevel;  // the mixer's sum, not capped
        left->destRect = unionRect;
        Remove(kept == right ? left : right);
        return kept;
    }
    // The right frame is fetched first because its alpha helps decide what is asked of the left
    // one. The left frame must be writeable, as the result is written into it.
    IQZVideoFrame* m = GetFrameForCrossFade(*right, mode);
    if (m == nullptr) {
        Remove(right);
        r = kTransitionPartnerMissing;
        return left;
    }
    const uint32_t f = mode | kTransitionFrameWriteable | (leftAbove && HasVisibleAlpha(m) ? kTransitionFrameAlpha : 0);
    IQZVideoFrame* t = GetFrameForCrossFade(*left, f);
    if (t == nullptr) {
        Remove(left);
        r = kTransitionPartnerMissing;
        m->Release();
        return right;
    }
    bool alphaValid = HasVisibleAlpha(t);
    const HRESULT mixed = CrossFade(t->GetBitmapInfoHeader(), t->GetBits(), unionRect, t->GetAlphaBitmapInfoHeader(),
                                    t->GetAlphaBits(), &alphaValid, static_cast<uint32_t>(left->mixLevel),
                                    m->GetBitmapInfoHeader(), m->GetBits(), unionRect, m->GetAlphaBitmapInfoHeader(),
                                    m->GetAlphaBits(), static_cast<uint32_t>(right->mixLevel));
    left->flags &= ~kEntryCrossFadeLeft;
    right->flags &= ~kEntryCrossFadeRight;
    It kept = left;
    if (mixed == S_OK) {
        r = S_OK;
        // Levels 100 and 180 add up to 280 and are capped at 256.
        left->mixLevel = std::min(256, left->mixLevel + right->mixLevel);
        left->destRect = unionRect;
        t->SetValidRect(&unionRect);
        // Above other layers the entry goes over them through its alpha at full level, which
        // replaces the sum just set.
        if (leftAbove && HasVisibleAlpha(t)) {
            left->mixType = kMixTypeOver;
            left->flags |= kEntryMixesThroughAlpha | 0x200;
            left->mixLevel = 256;
        }
        Remove(right);
    } else if (mixed == kCrossFadeNoOverlap) {
        r = 1;
        Remove(right);
    } else if (mixed == 1) {
        Trace("%s(%d) CVideoEngine::MixCrossFade WARNING: this is not a cross fade but we've called CrossFade. How "
              "did that happen?\n",
              __FILE__, __LINE__);
        r = 1;
        Remove(right);
    } else {
        // On an error the left side is dropped and the right one carries on.
        r = mixed;
        Remove(left);
        kept = right;
    }
    // These are the fetch references. Removing an entry released only its own, so both frames
    // stayed valid up to here.
    m->Release();
    t->Release();
    return kept;
}

EngineTransitions::It EngineTransitions::HardwareCrossFade(It left, It right) {
    IHardwareMixer* mixer = s_.mixer;
    const auto hand = [&](TransitionEntry& side, const GUID& input, uint32_t again) -> bool {
        const bool ownLayer = (side.hwFlags & kHwPluginChain) != 0;
        if (ownLayer) {
            // A side with its own plug-in chain is fetched inside its own input layer. The
            // cross-fade layer is closed meanwhile and reopened before values and frame are set,
            // so the two are not open together. The caller must have opened the cross-fade layer.
            mixer->EndLayer(kMixerCrossFadeLayer, 0);
            mixer->BeginLayer(input, nullptr, 0, 0);
        }
        IQZVideoFrame* frame = GetFrameForCrossFade(side, 0);
        if (ownLayer) {
            mixer->EndLayer(input, 0);
            mixer->BeginLayer(kMixerCrossFadeLayer, nullptr, again, 0);
        }
        if (frame == nullptr) return false;
        const double fade = GetFadeFactor(side.object, s_.position, 0);
        // The factor is scaled to 256 steps and truncated: 0.5 becomes 128 and 0.3 becomes 76.
        mixer->SetLayerValue(kMixerCrossFadeLayer, nullptr, nullptr, 20, 0, static_cast<int64_t>(fade * 256));
        mixer->SetLayerValue(kMixerCrossFadeLayer, nullptr, nullptr, 1, 0, side.mixType);
        mixer->SetLayerFrame(kMixerCrossFadeLayer, nullptr, frame);
        frame->Release();
        return true;
    };
    // Without a left frame the right entry continues and is not handed over. A missing right frame
    // does not change the outcome; left continues.
    if (!hand(*left, kMixerTransitionLeft, 0)) return right;
    hand(*right, kMixerTransitionRight, 1);
    return left;
}

EngineTransitions::It EngineTransitions::MixBlend(It left, It transition, It right, HRESULT* result) {
    // Level 0 keeps MixCrossFade from taking the left side as fully shown. A right side at 256
    // then simply replaces the left with result 1; one at 100 is mixed with levels 0 and 100.
    left->mixLevel = 0;
    if (transition != entries_.end()) Remove(transition);
    It mixed = MixCrossFade(left, right, result);
    if (mixed != entries_.end()) return mixed;
    Remove(left);
    return right;
}

EngineTransitions::It EngineTransitions::MixAlphaTransition(It left, It transition, It right, HRESULT* result) {
    HRESULT dummy = S_OK;
    HRESULT& r = result != nullptr ? *result : dummy;
    const It none = entries_.end();
    const PlayListEntry* o = transition->object;
    if (o == nullptr || !ObjectMatches(o, kMaterialVisualCore) ||
        (VideoMixFlagWord(o, 0) & GRAPHIC_ALPHA_KEYING) == 0) {
        r = E_INVALIDARG;
        Remove(transition);
        return left != none ? left : right;
    }
    if (left == none && right == none) {
        r = E_INVALIDARG;
        return none;
    }
    // The transition object's own picture serves as the matte; its brightness drives the cut.
    IQZVideoFrame* matte = EntryFrame(*transition);
    if (matte == nullptr) {
        r = kTransitionOwnFrameMissing;
        Remove(transition);
        return left;
    }
    IQZVideoFrame* fetched = nullptr;
    if (right != none) {
        fetched = EntryFrame(*right);
        if (fetched == nullptr) {
            r = kTransitionPartnerMissing;
            matte->Release();
            Remove(transition);
            Remove(right);
            return left;
        }
    }
    const int32_t lower = transition->matteLower, upper = transition->matteUpper;
    IQZVideoFrame* q = nullptr;
    // The lookup must use the same kind and percents as StoreAlphaMix below, or a stored mix would
    // not be found again.
    if (fetched != nullptr) q = FindAlphaMix(fetched, matte, 7, lower, upper);
    if (q == nullptr) {
        // The incoming picture made writeable with an alpha plane: a black,
        // transparent frame when nothing comes in.
        if (right == none) {
            q = EmptyFrame(VA_FLAG_BLACK | VA_FLAG_ALPHA | VA_FLAG_REUSABLE);
        } else if (fetched->GetFlags() == 0 && HasVisibleAlpha(fetched)) {
            // A writeable frame that has alpha is cut in place. It is stored as its own result, so
            // while the record lives, another pass with the same matte and percents finds it and
            // does not cut it twice.
            q = fetched;
            q->AddRef();
        } else {
            right->flags |= kEntryWantsAlpha;
            // Otherwise the cut goes into a new frame, which leaves the fetched picture itself
            // uncut.
            q = EmptyFrame(VA_FLAG_ALPHA | VA_FLAG_REUSABLE);
            if (q != nullptr) {
                const uint32_t flags = fetched->GetFlags();
                // Hidden alpha is made visible only for the copy; the original flags are put back
                // below, also when the copy failed.
                if ((flags & FRAME_FLAG_ALPHA_HIDDEN) != 0) fetched->SetFlags(flags & ~FRAME_FLAG_ALPHA_HIDDEN);
                const bool hadAlpha = HasVisibleAlpha(fetched);
                if (FAILED(CopyVideoFrame(q, fetched))) {
                    q->Release();
                    q = nullptr;
                } else if (!hadAlpha) {
                    // Opaque where the incoming object shows.
                    const DibRect all{0, 0, s_.format.width, s_.format.height};
                    FillDIBRectWithByte(q->GetAlphaBitmapInfoHeader(), q->GetAlphaBits(), 255, &all);
                }
                if ((flags & FRAME_FLAG_ALPHA_HIDDEN) != 0) fetched->SetFlags(flags);
            }
        }
        // Without alpha the matte has nothing to cut. The three references taken so far are
        // released, and both the transition and the incoming entry are removed.
        if (q == nullptr || !HasVisibleAlpha(q)) {
            Trace("%s(%d) CVideoEngine::MixAlphaTransition ERROR: alpha required but no alpha has been allocated\n",
                  __FILE__, __LINE__);
            if (q != nullptr) q->Release();
            if (fetched != nullptr) fetched->Release();
            matte->Release();
            r = kTransitionPartnerMissing;
            Remove(transition);
            Remove(right);
            return left;
        }
        DibRect valid{};
        q->GetValidRect(&valid);
        // An empty valid rectangle is taken as the whole frame.
        if (valid.right <= valid.left || valid.bottom <= valid.top) valid = {0, 0, s_.format.width, s_.format.height};
        if (CutAlphaByMatte(q, matte, lower, upper, valid)) {
            r = S_OK;
            // Only a successful cut is stored, and only with an incoming frame, since that frame
            // is part of the key.
            if (fetched != nullptr) StoreAlphaMix(q, fetched, matte, 7, lower, upper);
        }
    } else {
        r = S_OK;
    }
    if (fetched != nullptr) fetched->Release();
    matte->Release();
    It target = right;
    if (right != none) {
        // The entry takes over the reference held in q. If the frame was cut in place the entry
        // already owns it, so the extra reference is released.
        if (right->frame != q) {
            right->frame->Release();
            right->frame = q;
        } else {
            q->Release();
        }
        Remove(transition);
    } else {
        // The transition entry plays the incoming object: the matte cut out of black.
        transition->frame->Release();
        transition->frame = q;
        // Without these flags the entry is an ordinary picture and will not be taken for a
        // transition again.
        transition->flags &= ~(kEntryAlphaTransition | kEntryVfxTransition);
        target = transition;
    }
    // No pixels of the two sides are combined here. The incoming entry stays listed behind the
    // left one and is marked to go over it through the cut alpha.
    target->mixType = kMixTypeOver;
    target->flags |= kEntryMixesThroughAlpha | kEntryAboveOthers;
    return left != none ? left : target;
}

EngineTransitions::It EngineTransitions::MixVfxTransition(It left, It transition, It right, HRESULT* result) {
    HRESULT dummy = S_OK;
    HRESULT& r = result != nullptr ? *result : dummy;
    const It none = entries_.end();
    PlayListEntry* o = transition->object;
    if (o == nullptr || !ObjectMatches(o, kMaterial3DEffect) || transition->track == nullptr ||
        (left == none && right == none)) {
        // Failures in this function leave the three entries listed, so MixTransition can fall back
        // to a blend.
        r = E_INVALIDARG;
        return none;
    }
    if ((o->ple_Flags & kObjectFailedVfx) != 0 || s_.vfx == nullptr) {
        r = E_NOTIMPL;
        return none;
    }
    // A missing side is given as a black frame, so the renderer receives two pictures in either
    // case.
    IQZVideoFrame* l = GetFrameForTransition(left != none ? &*left : nullptr, kTransitionFrameWriteable);
    IQZVideoFrame* rf = GetFrameForTransition(right != none ? &*right : nullptr, kTransitionFrameWriteable);
    if (l == nullptr || rf == nullptr) {
        if (l != nullptr) l->Release();
        if (rf != nullptr) rf->Release();
        r = kTransitionPartnerMissing;
        return none;
    }
    IQZVideoFrame* output = nullptr;
    const HRESULT rendered = s_.vfx->Render(o, transition->track, s_.position, l, rf, &output);
    l->Release();
    rf->Release();
    if (FAILED(rendered) || output == nullptr) {
        // The mark on the object makes later calls return before any frame is fetched.
        if (rendered == E_NOTIMPL) o->ple_Flags |= kObjectFailedVfx;  // left out of later renders
        if (output != nullptr) output->Release();
        r = FAILED(rendered) ? rendered : E_FAIL;
        return none;
    }
    It target = left != none ? left : right;
    if (target->frame != nullptr) target->frame->Release();
    // The output's single reference passes to the surviving entry: the left one, or the right one
    // when there is no left. Its level becomes 256, and the other side and the transition are
    // removed.
    target->frame = output;
    target->mixLevel = 256;
    target->mixType = kMixTypeOver;
    if (HasVisibleAlpha(output)) target->flags |= kEntryMixesThroughAlpha;
    if (left != none && left != target) Remove(left);
    if (right != none && right != target) Remove(right);
    Remove(transition);
    r = S_OK;
    return target;
}
