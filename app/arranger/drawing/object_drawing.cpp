/*
 * Draws a track's objects into its picture and works out the zones of their handles.
 * DrawAllObjectsForOneView walks the visible objects; in view 0 it asks ObjectNeedsRedraw whether
 * the kept pixels still fit and copies them, otherwise DrawObject paints a new bitmap of the
 * object's size. RememberObjectDrawState then stores what the picture was made from, so it and
 * ObjectNeedsRedraw must cover the same fields. DrawObject puts down background, media and
 * decoration in that order, in pixels counted from the object's own corner. ComputeObjectHandles
 * answers in the coordinates of the area it is given.
 */
#include "app/arranger/drawing/object_drawing.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/arranger/drawing/arranger_colours.h"
#include "app/arranger/drawing/arranger_skin_values.h"
#include "app/arranger/drawing/drawing_shading.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/drawing/object_labels.h"
#include "app/arranger/drawing/object_volume_display.h"
#include "app/arranger/drawing/storyboard_slots.h"
#include "app/arranger/drawing/video_thumbnails.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/drawing/waveform.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/skin/skin_colours.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "gui/Spindo/colour_blend.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/timecode/time_units.h"

namespace {

// Set through SetObjectOverlayDrawer; while it is null DrawObject leaves the overlay out.
ObjectOverlayDrawer g_objectOverlay = nullptr;

// The skin colours of objects, read once per run.
struct ObjectColours {
    // The two border colours are read with a fallback and used as they are; the others may be
    // kNoSkinColor and are tested where they are used.
    COLORREF selectedBackground, selectedForeground, border, selectedBorder;
    COLORREF titleBackground, selectedTitleBackground, titleForeground, selectedTitleForeground;
    COLORREF handles, selectedHandles;
    COLORREF volumeLine, selectedVolumeLine;
};
const ObjectColours& Colours() {
    // Filled on the first call and kept until the program ends, so a skin loaded later does not
    // change these colours.
    static const ObjectColours c = [] {
        const char* s = "ARRANGEMENT_OBJECT";
        ObjectColours o{};
        o.selectedBackground = ArrangerSkinColor(s, "SEL_OBJECT_BKG");
        o.selectedForeground = ArrangerSkinColor(s, "SEL_OBJECT_FG");
        o.border = ArrangerSkinColorOr(s, "OBJECT_BORDER", RGB(255, 255, 255));
        o.selectedBorder = ArrangerSkinColorOr(s, "SEL_OBJECT_BORDER", RGB(255, 255, 255));
        o.titleBackground = ArrangerSkinColor(s, "OBJECT_TITLE_BG");
        o.selectedTitleBackground = ArrangerSkinColor(s, "SEL_OBJECT_TITLE_BG");
        o.titleForeground = ArrangerSkinColor(s, "OBJECT_TITLE_FG");
        o.selectedTitleForeground = ArrangerSkinColor(s, "SEL_OBJECT_TITLE_FG");
        o.handles = ArrangerSkinColor(s, "OBJECT_START_END_HANDLES");
        o.selectedHandles = ArrangerSkinColor(s, "SEL_OBJECT_START_END_HANDLES");
        o.volumeLine = ArrangerSkinColor(s, "OBJECT_VOLUME_LINE");
        o.selectedVolumeLine = ArrangerSkinColor(s, "SEL_OBJECT_VOLUME_LINE");
        return o;
    }();
    return c;
}

COLORREF BackgroundColour(const PlayListEntry* o) {
    const COLORREF sel = Colours().selectedBackground;
    if (IsObjectHighlighted(o) && sel != kNoSkinColor) return sel;
    // The mask clears the top byte, which in a COLORREF is not part of the colour.
    return static_cast<COLORREF>(o->ple_BackColor & 0xFFFFFF);
}
COLORREF ContentColour(const PlayListEntry* o) {
    const COLORREF sel = Colours().selectedForeground;
    if (IsObjectHighlighted(o) && sel != kNoSkinColor) return sel;
    return static_cast<COLORREF>(o->ple_ForeColor & 0xFFFFFF);
}
COLORREF TitleBackground(const PlayListEntry* o) {
    const COLORREF c = IsObjectHighlighted(o) ? Colours().selectedTitleBackground : Colours().titleBackground;
    return c != kNoSkinColor ? c : BlendColor(BackgroundColour(o), RGB(255, 255, 255), 40);
}
// Without a skin colour the text would take the label bar's own fallback
// colour and not be seen: it is black on a light bar, white on a dark one.
COLORREF TitleForeground(const PlayListEntry* o) {
    const COLORREF c = IsObjectHighlighted(o) ? Colours().selectedTitleForeground : Colours().titleForeground;
    if (c != kNoSkinColor) return c;
    const COLORREF bar = TitleBackground(o);
    // The weights for red, green and blue add up to 1000, so the result stays within 0..255. Pure
    // red gives 299 * 255 / 1000 = 76 and gets white text, pure green gives 149 and gets black.
    const int light = (299 * (bar & 0xFF) + 587 * ((bar >> 8) & 0xFF) + 114 * ((bar >> 16) & 0xFF)) / 1000;
    return light >= 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// The kept state of the last drawing: rectangle width and height, offsets,
// sample range and times, then the cache state and the track area's start.
enum KeptField : int {
    // These are indexes into ple_DrawCache; the cache state and the area's start are in
    // ple_DrawWords[0] and [1].
    kKeptWidth,
    kKeptHeight,
    kKeptStartOffset,
    kKeptEndOffset,
    kKeptStartSample,
    kKeptEndSample,
    kKeptStartZeit,
    kKeptEndZeit,
};
// The values of ple_DrawWords[0]. Complete means that the fields of ple_DrawCache describe the
// kept pixels; quick means that the last drawing failed or was made in mode 2 and the fields were
// not updated.
constexpr int32_t kCacheComplete = 1;
constexpr int32_t kCacheQuick = 2;

bool IsAudioMedia(const PlayListEntry* o) {
    // An object without media is not audio, so DrawObject looks for no waveform in it.
    const SampleInfo* m = o->ple_SampleInfo;
    return m != nullptr && (m->si_Flags & (SI_FLAG_VIDEO | SI_FLAG_PICTURE | SI_FLAG_TITLE | SI_FLAG_3D_EFFECT |
                                           SI_FLAG_MIDI | SI_FLAG_SYNTH)) == 0;
}

}  // namespace

// True when the kept pixels cannot stand for the object as it is now. Each test compares one thing
// the picture depends on with what RememberObjectDrawState stored; a new influence on the picture
// needs a field in both, or old pixels stay on the screen.
bool ObjectNeedsRedraw(const PlayListEntry* o, const ViewRect& r, const ViewRect& area, SampleInfo*, ProjektInfo*,
                       int* mode) {
    const int32_t state = o->ple_DrawWords[0];
    if (ObjectSavedBits(o) == nullptr || (o->ple_Flags & PLE_NEEDS_REDRAW) != 0) return true;
    if (state != kCacheComplete && state != kCacheQuick) return true;
    // A quick picture will do for another quick pass, but not for a full one.
    if (state == kCacheQuick && mode != nullptr && *mode != 2) return true;
    // The highlight changes the colours all over the picture, so pixels kept in the other state
    // are of no use.
    if (IsObjectHighlighted(o) != ((o->ple_Flags3 & kObjectKeptHighlighted) != 0)) return true;
    const int32_t* k = o->ple_DrawCache;
    if (r.Height != k[kKeptHeight]) return true;
    // An object cut at the area's left edge shows another part after a scroll.
    if (area.StartSample >= o->ple_StartZeit &&
        (o->ple_StartZeit != k[kKeptStartZeit] || area.StartSample != o->ple_DrawWords[1]))
        return true;
    if (o->ple_StartOffset != k[kKeptStartOffset] || o->ple_EndOffset != k[kKeptEndOffset]) return true;
    if (o->ple_StartSample != k[kKeptStartSample] || o->ple_EndSample != k[kKeptEndSample]) return true;
    if (o->ple_StartZeit != k[kKeptStartZeit] || o->ple_TempEndZeit != k[kKeptEndZeit]) return true;
    // Mode 2 accepts kept pixels that are too wide, since DrawSavedBits shows at most the columns
    // asked for. With 120 kept columns and a rectangle of 100, mode 2 copies the first 100 and
    // other modes draw anew.
    if (mode != nullptr && *mode == 2) return k[kKeptWidth] < r.Width;
    return k[kKeptWidth] != r.Width;
}

// Records the drawing that ObjectNeedsRedraw compares with next time. It has to run with the same
// rectangle and area the object was drawn with.
void RememberObjectDrawState(PlayListEntry* o, const ViewRect& r, const ViewRect& area, int mode, bool drawnOk) {
    // A failed or quick drawing leaves the old fields alone and sets PLE_NEEDS_REDRAW, so that a
    // later pass draws the object again.
    if (!drawnOk || mode == 2) {
        o->ple_DrawWords[0] = kCacheQuick;
        o->ple_Flags |= PLE_NEEDS_REDRAW;
        return;
    }
    // The kept pixels belong to view 0, so a drawing in another view must not change their
    // description.
    if (r.ViewIndex != 0) return;
    int32_t* k = o->ple_DrawCache;
    k[kKeptWidth] = r.Width;
    k[kKeptHeight] = r.Height;
    k[kKeptStartOffset] = o->ple_StartOffset;
    k[kKeptEndOffset] = o->ple_EndOffset;
    k[kKeptStartSample] = o->ple_StartSample;
    k[kKeptEndSample] = o->ple_EndSample;
    k[kKeptStartZeit] = o->ple_StartZeit;
    k[kKeptEndZeit] = o->ple_TempEndZeit;
    o->ple_DrawWords[0] = kCacheComplete;
    o->ple_DrawWords[1] = area.StartSample;
    o->ple_Flags &= ~(PLE_NEEDS_REDRAW | kObjectSelectionChanged);
    if (IsObjectHighlighted(o))
        o->ple_Flags3 |= kObjectKeptHighlighted;
    else
        o->ple_Flags3 &= ~kObjectKeptHighlighted;
}

// Draws the visible objects of one track into trackDC, in list order, so that a later object
// covers an earlier one where they overlap. trackDC must already be on a bitmap for the area. In
// view 0 each newly drawn object also renews its kept pixels.
void DrawAllObjectsForOneView(HDC viewDC, const ViewRect* viewRect, HDC trackDC, const ViewRect* area,
                              ProjektInfo* pi, SampleInfo* track, int flags, int redrawMode) {
    (void)viewDC;
    if (trackDC == nullptr || area == nullptr || area->Height <= 0 || track == nullptr) return;
    const int32_t view = viewRect != nullptr ? viewRect->ViewIndex : area->ViewIndex;
    // Only view 0 keeps pixels; the other views draw their objects anew.
    const bool keeps = view == 0;
    ArrangerDrawingCounts& counts = DrawingCounts();
    ComputeThumbnailPositions(viewDC, pi, track, area, flags);
    for (PlayListEntry* o = FirstObjectVisibleInView(area, track, pi); o != nullptr; o = ListNextAs(o)) {
        // Ending at the first object that starts at or beyond the area relies on the list being
        // sorted by start.
        if (o->ple_StartZeit >= area->EndSample) break;
        if ((o->ple_Flags2 & PLE2_LINKED_PART) != 0) continue;
        ViewRect r;
        if (!GetView(&r, area, o, track, pi, 0) || r.Width <= 0 || r.Height <= 0) continue;
        r.ViewIndex = view;
        // Each object gets its own copy, because ObjectNeedsRedraw takes the mode through a
        // pointer.
        int mode = redrawMode;
        const bool fresh = !keeps || ObjectNeedsRedraw(o, r, *area, track, pi, &mode);
        // When the kept pixels cannot be copied after all, control falls through to a new drawing.
        if (!fresh) {
            // The kept pixels go straight to the track's picture.
            if (DrawSavedBits(trackDC, r.Left, r.Top, r.Width, ObjectSavedBits(o))) {
                // ObjectNeedsRedraw has already found that the kept pixels show the present
                // highlight, so the change of selection is dealt with.
                o->ple_Flags &= ~kObjectSelectionChanged;
                ++counts.objectsCopied;
                continue;
            }
        }
        ObjectDCState state;
        // Without a bitmap this object is left out of the picture and the walk goes on with the
        // next one.
        if (!PrepareObjectDC(o, r, trackDC, true, &state)) {
            TraceLine("%s(%ld) DrawAllObjectsForOneView: no bitmap for the object\n", "object_drawing.cpp",
                      static_cast<long>(__LINE__));
            continue;
        }
        HDC objectDC = static_cast<HDC>(o->ple_TempDC);
        const int result = DrawObject(objectDC, r, *area, pi, track, o, flags, mode);
        // The result is -1 when DrawObject could not draw; the record is then marked quick and the
        // object is drawn again later.
        if (keeps) RememberObjectDrawState(o, r, *area, mode, result != -1);
        ++counts.objectsDrawn;
        ::BitBlt(trackDC, r.Left, r.Top, r.Width, r.Height, objectDC, 0, 0, SRCCOPY);
        // Comes after the copy to trackDC, because it deletes the object's context and bitmap. In
        // view 0 it first keeps the pixels.
        ReleaseObjectDC(o, &state, keeps);
    }
}

// Draws the waveform of one stretch of media; DrawObject calls it once for each loop pass. An
// empty result comes back for an object without media, for kNoWaveColour, and while the display
// options switch waveforms off.
WaveformDrawing DrawObjectWaveform(HDC dc, const ProjektInfo* pi, const ViewRect& mediaRect, PlayListEntry* o,
                                   COLORREF colour) {
    if (o == nullptr || o->ple_SampleInfo == nullptr || colour == kNoWaveColour) return {};
    if ((GetArrangerDisplayOptions() & kArrangerNoWaveforms) != 0) return {};
    return DrawWaveform(dc, pi, o->ple_SampleInfo, ObjectWaveformSpan(mediaRect, o, const_cast<ProjektInfo*>(pi)),
                        ObjectWaveformStyle(colour));
}

// How many loop passes the media rectangle shows, at least 1. It asks LoopPassRect for one pass
// after another until it refuses, so the count and the rectangles cannot disagree.
int LoopPassCount(const ViewRect& media, const PlayListEntry* o, ProjektInfo* pi) {
    if ((o->ple_Flags & PLE_LOOP_ON) == 0) return 1;
    const int64_t loop = static_cast<int64_t>(o->ple_LoopEnd) - o->ple_LoopStart;
    // A loop shorter than two frames is drawn as one plain stretch; this also catches a loop of
    // zero or negative length.
    if (loop < static_cast<int64_t>(FramesToSamples(pi, 2.0))) return 1;
    int n = 0;
    RECT r;
    while (n < 100000 && LoopPassRect(&r, media, o, n)) ++n;
    return std::max(1, n);
}

// The pixel rectangle of one pass, counted from the first pass visible in the media rectangle;
// false when the pass starts beyond its end. Take a loop from 1000 to 5000 and media from 10000 to
// 20000 over 100 pixels at Left 0: pass 0 covers pixels 0 to 30, pass 1 30 to 70, pass 2 70 to
// 100, and pass 3 is refused.
bool LoopPassRect(RECT* out, const ViewRect& media, const PlayListEntry* o, int pass) {
    const int64_t loop = static_cast<int64_t>(o->ple_LoopEnd) - o->ple_LoopStart;
    if (loop <= 0 && pass >= 1) return false;
    // The whole loops that lie before the visible part: (10000 - 1000) / 4000 = 2 in the example,
    // so pass 0 starts at sample 9000 and is cut to 10000 below.
    const int64_t k = loop > 0 ? (static_cast<int64_t>(media.StartSample) - o->ple_LoopStart) / loop : 0;
    const int64_t start = o->ple_LoopStart + loop * (pass + k);
    if (start >= media.EndSample) return false;
    const int64_t end = loop > 0 ? start + loop : media.EndSample;
    const int64_t s = std::max<int64_t>(start, media.StartSample), e = std::min<int64_t>(end, media.EndSample);
    // At least 1, because the pixel formula divides by it.
    const int64_t span = std::max<int64_t>(1, static_cast<int64_t>(media.EndSample) - media.StartSample);
    // The product is made in 64 bits, since samples times width can exceed 32. One pass ends on
    // the same sample at which the next begins, so both get the same pixel and no gap is left.
    auto px = [&](int64_t sample) {
        return static_cast<int>(media.Left + (sample - media.StartSample) * media.Width / span);
    };
    if (out != nullptr) *out = RECT{px(s), media.Top, px(e), media.Top + media.Height};
    return true;
}

// Paints one object into a context whose origin is the object's top left corner. Returns 0 when
// drawn and -1 without a context or object. With kObjectDrawNoDecoration the slot, fades, frame,
// row shading and overlay are left out.
int DrawObject(HDC dc, const ViewRect& objectRect, const ViewRect& trackArea, ProjektInfo* pi, SampleInfo* track,
               PlayListEntry* o, int flags, int) {
    if (dc == nullptr || o == nullptr) return -1;
    // The copy keeps the size and sample span but moves to the origin, because the object has a
    // bitmap of its own.
    ViewRect local = objectRect;
    local.Left = 0;
    local.Top = 0;
    ViewRect media{};
    const bool hasMedia = GetObjectMediaRect(&media, &local, o, track, pi,
                                             (flags & kObjectDrawNoDecoration) != 0 ? kObjectRectWithLabel : 0);
    const COLORREF background = BackgroundColour(o);
    FillRectSolid(dc, RECT{0, 0, local.Width, local.Height}, background);
    const bool slot = IsStoryboardTrack(track, pi);
    if (slot) PrepareStoryboardSlotArea(dc, local, media, pi, track);
    if (hasMedia && media.Height > 0 && media.Width > 0 && IsAudioMedia(o)) {
        const int passes = LoopPassCount(media, o, pi);
        for (int i = 0; i < passes; ++i) {
            RECT pass{};
            // With a single pass the rectangle stays empty and is not used; the whole media
            // rectangle is drawn instead.
            if (passes > 1 && !LoopPassRect(&pass, media, o, i)) break;
            ViewRect part = media;
            if (passes > 1) {
                // The pass shows the loop's own frames: its span moved back by the passes before it.
                const int64_t loop = static_cast<int64_t>(o->ple_LoopEnd) - o->ple_LoopStart;
                const int64_t span = std::max<int64_t>(1, static_cast<int64_t>(media.EndSample) - media.StartSample);
                const int64_t from = media.StartSample + static_cast<int64_t>(pass.left - media.Left) * span / media.Width;
                const int64_t to = media.StartSample + static_cast<int64_t>(pass.right - media.Left) * span / media.Width;
                // Whole loops are taken off to get back into the loop. In the example of
                // LoopPassRect, pass 1 runs from 13000 to 17000; back is (12000 / 4000) * 4000 =
                // 12000, which gives samples 1000 to 5000, the loop itself.
                const int64_t back = loop > 0 ? ((from - o->ple_LoopStart) / loop) * loop : 0;
                part.Left = pass.left;
                part.Width = pass.right - pass.left;
                part.StartSample = static_cast<int32_t>(from - back);
                part.EndSample = static_cast<int32_t>(to - back);
            }
            DrawObjectWaveform(dc, pi, part, o, ContentColour(o));
            // A line marks the end of every pass inside the object.
            if (passes > 1 && (flags & kObjectDrawNoDecoration) == 0 && pass.right < media.Left + media.Width &&
                pass.right - pass.left >= 3) {
                ::PatBlt(dc, pass.right - 1, media.Top, 1, media.Height, DSTINVERT);
            }
        }
    }
    if (hasMedia) DrawVideoThumbnails(dc, pi, media, o, flags);
    // The shading comes after waveform and thumbnails so that it lies over them; a storyboard slot
    // does without it.
    if (hasMedia && !slot && (flags & kObjectDrawNoDecoration) == 0)
        ShadeObjectRows(dc, RECT{media.Left, media.Top, media.Left + media.Width, media.Top + media.Height});
    // A storyboard slot has a decoration of its own that takes the place of fade lines, frame and
    // overlay.
    if ((flags & kObjectDrawNoDecoration) == 0 && slot) {
        DrawStoryboardSlot(dc, local, o, pi, track);
    } else if ((flags & kObjectDrawNoDecoration) == 0) {
        DrawFadeLines(dc, pi, track, objectRect, o, trackArea);
        DrawObjectFrame(dc, pi, track, objectRect, o, trackArea);
        if (g_objectOverlay != nullptr && hasMedia) {
            // The overlay gets the media's pixels together with the sample span of the object's
            // rectangle.
            ViewRect area = media;
            area.StartSample = local.StartSample;
            area.EndSample = local.EndSample;
            g_objectOverlay(dc, pi, track, o, &area);
        }
    }
    return 0;
}

// There is one drawer for all objects; a new one replaces the old, and null switches the overlay
// off.
void SetObjectOverlayDrawer(ObjectOverlayDrawer drawer) { g_objectOverlay = drawer; }

// Draws the volume curve as up to three lines, rising from the bottom, level, and falling back,
// and adds the fade-out of a joined predecessor. Returns the number of lines. Nothing is drawn
// when the track does not show fade lines, on a storyboard track, or when the object is too small.
int DrawFadeLines(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect& r, PlayListEntry* o,
                  const ViewRect& trackArea) {
    if (dc == nullptr || o == nullptr || track == nullptr || (track->si_TrackFlags & kTrackShowsFadeLines) == 0 ||
        IsStoryboardTrack(track, pi))
        return 0;
    // The last row above the label bar, where the volume is zero.
    const int32_t bottom = r.Height - kObjectLabelBarHeight - 1;
    if (bottom <= 0 || r.Width < 2) return 0;
    // The level: the object's top where its height follows its volume.
    const bool logDisplay = UsesLogVolumeDisplay(o);
    const int32_t level = (track->si_TrackFlags & kTrackObjectsFollowTheirVolume) != 0 ? 0
                          : logDisplay ? VolumeToPixel(o, ObjectVolumeRows{0, bottom / 2, bottom}, true)
                                       : VolumeToPixel(o, 0, bottom);
    // Sample positions in the object's own pixels, clipped to what the view shows.
    ViewRect area = trackArea;
    // Shifting the area by the object's position makes SampleToPixelInView answer in pixels of the
    // object's own bitmap.
    area.Left -= r.Left;
    area.Top -= r.Top;
    auto px = [&](int64_t sample) {
        // Clamping the 64-bit sum to the view first keeps the cast to 32 bits in range; the second
        // clamp keeps the line inside the bitmap.
        sample = std::clamp<int64_t>(sample, area.StartSample, area.EndSample);
        return std::clamp<int32_t>(SampleToPixelInView(static_cast<int32_t>(sample), &area, pi), 0, r.Width - 1);
    };
    const int32_t start = px(o->ple_StartZeit), end = px(o->ple_TempEndZeit);
    const int32_t inEnd = px(static_cast<int64_t>(o->ple_StartZeit) + GetFadeInLength(o));
    // The fade-out does not start left of the fade-in's end. In an object from 0 to 10000 with
    // fades of 7000 and 5000 both meet at 7000, and the level line shrinks to one pixel.
    const int32_t outStart = std::max(inEnd, px(static_cast<int64_t>(o->ple_TempEndZeit) - GetFadeOutLength(o)));
    const COLORREF colour = [&] {
        const COLORREF c = IsObjectHighlighted(o) ? Colours().selectedVolumeLine : Colours().volumeLine;
        return c != kNoSkinColor ? c : (IsObjectHighlighted(o) ? Colours().selectedBorder : Colours().border);
    }();
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    int lines = 0;
    if (inEnd > start) {
        DrawLineInclusive(dc, start, bottom, inEnd, level);
        ++lines;
    }
    DrawLineInclusive(dc, inEnd, level, outStart, level);
    ++lines;
    if (end > outStart) {
        DrawLineInclusive(dc, outStart, level, end, bottom);
        ++lines;
    }
    // Called while the pen is still selected, and with the shifted area, so that it works in the
    // same pixels.
    lines += DrawJoinedPredecessorFadeOut(dc, pi, track, r, o, area, bottom);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
    return lines;
}

// ---- frame and handles ----

void ResetObjectHandles(ObjectHandles* h) {
    // Four edges of -1 mark a handle as absent; ComputeObjectHandles starts from this and fills in
    // the ones that apply.
    for (RECT& r : h->r) r = RECT{-1, -1, -1, -1};
}

// After a linked predecessor the overlap of the two is the fade: if that ends at 12000 and this
// object starts at 10000, the answer is 2000, whatever ple_FadeIn holds. With a gap between them
// the object's own value counts.
int32_t GetFadeInLength(const PlayListEntry* o) {
    const auto* prev = reinterpret_cast<const PlayListEntry*>(o->ple_Node.ln_Pred);
    // A node without a predecessor of its own is the list's head and not an object, so its fields
    // must not be read.
    if (prev != nullptr && prev->ple_Node.ln_Pred != nullptr && (prev->ple_Flags2 & PLE2_LINKED_PART) != 0) {
        const int32_t overlap = prev->ple_EndZeit - o->ple_StartZeit;
        if (overlap >= 0) return overlap;
    }
    return o->ple_FadeIn;
}

// The mirror of GetFadeInLength: an object that ends at 20000 before a linked one starting at
// 17000 fades out over 3000. The linked flag is read from the following object here.
int32_t GetFadeOutLength(const PlayListEntry* o) {
    const auto* next = reinterpret_cast<const PlayListEntry*>(o->ple_Node.ln_Succ);
    if (next != nullptr && next->ple_Node.ln_Succ != nullptr && (next->ple_Flags2 & PLE2_LINKED_PART) != 0) {
        const int32_t overlap = o->ple_TempEndZeit - next->ple_StartZeit;
        if (overlap >= 0) return overlap;
    }
    return o->ple_FadeOut;
}

// Linear: volume 65535 gives top, 0 gives bottom, and values outside are clamped. With top 0 and
// bottom 100 a volume of 32768 gives row 50.
int32_t VolumeToPixel(const PlayListEntry* o, int32_t top, int32_t bottom) {
    const double v = std::clamp(o->ple_Volume / 65535.0, 0.0, 1.0);
    return bottom + static_cast<int32_t>(std::lround(v * (top - bottom)));
}

// Moves the two curve handles apart when fewer than 12 pixels lie between them. Handles at 40 to
// 52 and 50 to 62 have their middle at 51 and go to 33 to 45 and 57 to 69; the 12 pixels between
// take the volume handle, which is 12 wide.
void ResolveHandleOverlap(ObjectHandles* h) {
    RECT& in = h->r[kHandleFadeInCurve];
    RECT& out = h->r[kHandleFadeOutCurve];
    if (ObjectHandles::IsAbsentHandle(in) || ObjectHandles::IsAbsentHandle(out)) return;
    if (in.right + 12 > out.left) {
        const int middle = (in.left + out.right) / 2;
        in.right = middle - 6;
        in.left = in.right - 12;
        out.left = middle + 6;
        out.right = out.left + 12;
    }
}

// Fills in the zones that the object's size and position allow, in the coordinates of `area`.
// Narrow objects get none, low ones keep the trim zones and whatever ComputeObjectButtons gives.
void ComputeObjectHandles(ObjectHandles* h, PlayListEntry* o, const ViewRect& area, SampleInfo* track,
                          ProjektInfo* pi) {
    ResetObjectHandles(h);
    if (o == nullptr || track == nullptr) return;
    if ((o->ple_Flags2 & PLE2_LINKED_PART) != 0 && o->ple_StartZeit >= o->ple_EndZeit) return;
    ViewRect r;
    if (!GetView(&r, &area, o, track, pi, 0) || r.Width < 12) return;
    const int32_t left = r.Left, right = r.Left + r.Width, top = r.Top, bottom = r.Top + r.Height;
    const bool startsInView = o->ple_StartZeit >= area.StartSample;
    const auto* next = reinterpret_cast<const PlayListEntry*>(o->ple_Node.ln_Succ);
    // A successor that starts before this object's end covers that end, so the handles there are
    // left out. The test of ln_Succ rules out the list's tail.
    const bool nextOverlaps = next != nullptr && next->ple_Node.ln_Succ != nullptr &&
                              next->ple_StartZeit < o->ple_TempEndZeit;
    const bool endsInView = o->ple_TempEndZeit <= area.EndSample && !nextOverlaps;
    if (startsInView) {
        if (r.Height > 24) h->r[kHandleFadeIn] = RECT{left, bottom - 8, left + 12, bottom};
        h->r[kHandleLeftTrim] = RECT{left, top, left + 6, bottom};
    }
    if (endsInView) {
        if (r.Height > 24) h->r[kHandleFadeOut] = RECT{right - 12, bottom - 8, right, bottom};
        h->r[kHandleRightTrim] = RECT{right - 6, top, right, bottom};
    }
    // Stands before the height test so that low objects are handled as well.
    ComputeObjectButtons(h, o, r, area, pi);
    if (r.Height < 25) return;
    auto px = [&](int64_t sample) {
        sample = std::clamp<int64_t>(sample, area.StartSample, area.EndSample);
        return SampleToPixelInView(static_cast<int32_t>(sample), &area, pi);
    };
    const int32_t fadeInEnd = px(static_cast<int64_t>(o->ple_StartZeit) + GetFadeInLength(o));
    const int32_t fadeOutStart = px(static_cast<int64_t>(o->ple_TempEndZeit) - GetFadeOutLength(o));
    const int32_t x = (fadeInEnd + fadeOutStart) / 2;
    // With the decibel display the handles sit on the volume's row, else at the top.
    int32_t handleTop = top;
    if (UsesLogVolumeDisplay(o)) {
        const int32_t row = VolumeToPixel(o, ObjectVolumeRange(r), true);
        // The handle is 11 rows high and sits centred on the volume's row. With top 0, bottom 30
        // and row 25 the wish is 20, but the limit of 30 - 12 gives 18. The inner max keeps the
        // upper limit from falling below the lower one.
        handleTop = std::clamp(row - 5, top, std::max(top, bottom - 12));
    }
    h->r[kHandleVolume] = RECT{x - 6, handleTop, x + 6, handleTop + 11};
    // The pitch handle: the volume handle on the row of the pitch shift.
    if (ShowsPitchHandle(o)) {
        const int32_t row = PitchToPixel(o, ObjectVolumeRange(r));
        h->r[kHandleVolume].top = row - 5;
        h->r[kHandleVolume].bottom = row + 6;
    }
    // The curve handles are 11 rows high but end 12 above the bottom; where that leaves no room
    // they keep one row.
    const int32_t curveBottom = std::max(handleTop + 1, std::min(handleTop + 11, bottom - 12));
    // Centred on the end of the fade-in but not past the object's right edge; the fade-out handle
    // below is held at the left edge in the same way.
    int32_t inRight = std::min(fadeInEnd + 6, right);
    h->r[kHandleFadeInCurve] = RECT{inRight - 12, handleTop, inRight, curveBottom};
    int32_t outLeft = std::max(fadeOutStart - 6, left);
    h->r[kHandleFadeOutCurve] = RECT{outLeft, handleTop, outLeft + 12, curveBottom};
    ResolveHandleOverlap(h);
    // The label-end button where the label band leaves room for it.
    const int32_t from = h->Has(kHandleFadeIn) ? h->r[kHandleFadeIn].right : left;
    // The button is 12 wide and ends 4 before the fade-out handle. An object from 0 to 100 with
    // both corner handles leaves 12 to 88, and the button goes to 72 to 84.
    const int32_t to = h->Has(kHandleFadeOut) ? h->r[kHandleFadeOut].left : right;
    if (to - from > 16) h->r[kHandleLabelEnd] = RECT{to - 16, bottom - 10, to - 4, bottom - 2};
}

// Draws label bar, outline, hot point, handles, buttons and label over the finished content, in
// the object's own pixels. The places come from ComputeObjectHandles, so that picture and zones
// agree.
void DrawObjectFrame(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect& r, PlayListEntry* o,
                     const ViewRect& trackArea) {
    if (dc == nullptr || o == nullptr) return;
    const int32_t w = r.Width, h = r.Height;
    // The label bar.
    FillRectSolid(dc, RECT{0, std::max(0, h - kObjectLabelBarHeight), w, h}, TitleBackground(o));
    // The outline.
    const COLORREF border = IsObjectHighlighted(o) ? Colours().selectedBorder : Colours().border;
    DrawRectFrame(dc, RECT{0, 0, w, h}, border);
    // A narrow object shows just its bar and outline.
    if (w < 25) return;
    DrawHotPointMark(dc, r, trackArea, pi, o, TitleForeground(o));
    // The fade handles: eight lines shrinking towards the object's middle.
    // The zones, with the object's corner at the origin.
    ObjectHandles handles;
    ViewRect area = trackArea;
    area.Left -= r.Left;
    area.Top -= r.Top;
    ComputeObjectHandles(&handles, o, area, track, pi);
    const COLORREF handleColour = [&] {
        const COLORREF c = IsObjectHighlighted(o) ? Colours().selectedHandles : Colours().handles;
        return c != kNoSkinColor ? c : TitleForeground(o);
    }();
    HPEN pen = ::CreatePen(PS_SOLID, 1, handleColour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    if (handles.Has(kHandleFadeIn)) {
        const RECT& f = handles.r[kHandleFadeIn];
        // The first row is 7 pixels long and each next one a pixel shorter; in the last the two
        // points are equal, which still draws one pixel.
        for (int i = 0; i < 8; ++i) DrawLineInclusive(dc, f.left, f.top + i, f.left + 12 - i - 1 - 4, f.top + i);
    }
    if (handles.Has(kHandleFadeOut)) {
        const RECT& f = handles.r[kHandleFadeOut];
        // The same wedge for the other end, starting one column further right in each row.
        for (int i = 0; i < 8; ++i) DrawLineInclusive(dc, f.left + i + 4, f.top + i, f.right - 1, f.top + i);
    }
    // The label-end button: a raised box with four lines inside.
    if (handles.Has(kHandleLabelEnd) && (o->ple_Flags & PLE_DISABLED) == 0) {
        const RECT& b = handles.r[kHandleLabelEnd];
        const COLORREF face = TitleBackground(o);
        FillRectSolid(dc, b, face);
        DrawLineInclusive(dc, b.left, b.top, b.right - 1, b.top);
        DrawLineInclusive(dc, b.left, b.top, b.left, b.bottom - 1);
        HPEN shade = ::CreatePen(PS_SOLID, 1, BlendColor(face, RGB(0, 0, 0), 50));
        // The handle pen has to be back in the context before the four inner lines, which are
        // drawn with it.
        HGDIOBJ before = ::SelectObject(dc, shade);
        DrawLineInclusive(dc, b.left, b.bottom - 1, b.right, b.bottom - 1);
        DrawLineInclusive(dc, b.right - 1, b.top, b.right - 1, b.bottom);
        ::SelectObject(dc, before);
        ::DeleteObject(shade);
        for (int i = 0; i < 4; ++i) DrawLineInclusive(dc, b.left + 3, b.top + 2 + i, b.right - 3, b.top + 2 + i);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
    DrawVolumeHandlesOfFrame(dc, handles, o, r);
    DrawObjectButtons(dc, handles);
    DrawObjectLabel(dc, pi, o, w, h, handles, TitleForeground(o));
    // The object was drawn as highlighted or not.
    if (IsObjectHighlighted(o))
        o->ple_Flags |= 0x2;
    else
        o->ple_Flags &= ~0x2u;
}
