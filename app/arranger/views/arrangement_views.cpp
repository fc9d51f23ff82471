/*
 * Converts between samples and pixels and derives nested rectangles: from a view to its track
 * area, to an object in it, to the object's media part. GetObjectViewRect runs these stages in
 * order through TrackAreaOfView, GetView and GetObjectMediaRect. The conversions first narrow a
 * whole view to its track area by the same function, then choose the storyboard mapping or the
 * linear one. GetView in turn uses the conversions, which ends there because its rectangle is
 * already at track depth. The visibility tests at the end build on the same spans and rectangles.
 */
#include "app/arranger/views/arrangement_views.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/storyboard_layout.h"
#include "app/arranger/views/storyboard_spans.h"
#include "app/arranger/views/view_coordinates.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"

namespace {

// si_TrackFlags: the top of each object follows its volume.
constexpr uint32_t kTrackObjectsFollowVolume = 0x2000;
// First draw-mode word: media parts show values from 0 up.
constexpr uint32_t kDrawModePositiveValuesOnly = 0x20;
constexpr int32_t kUnityVolume = 0xFFFF;

int32_t RectClamp(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Only a rectangle at track depth can map by slots, so callers narrow a whole view first. With the
// overview flag set, the view with index 1 stays linear even in storyboard mode.
bool UsesStoryboardMapping(const ViewRect& r, ProjektInfo* pi) {
    if (r.Depth != kViewDepthTrack || !IsStoryboardViewMode(pi)) return false;
    return !((pi->pi_Flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0 && r.ViewIndex == 1);
}

// The rectangle at track depth: a whole view narrowed, deeper ones as they are.
bool Narrowed(const ViewRect* r, ProjektInfo* pi, ViewRect* out) {
    if (r == nullptr) return false;
    if (r->Depth != kViewDepthView) {
        *out = *r;
        return true;
    }
    // Passing r's own origin keeps the result in the caller's coordinates. With kViewOriginRect, a
    // view at Left 200 with an 80 pixel header gives a track area at 80, not 280.
    return GetObjectViewRect(out, r, nullptr, nullptr, pi, kViewDepthTrack, r->Origin, 0);
}

// The inverse of SampleToPixelUnclamped. For samples 0 to 1000 over 500 pixels from Left 100, x =
// 350 gives 1000 * 250 / 500 = 500. An x beside the rectangle gives a sample outside the range.
int32_t LinearPixelToSample(const ViewRect& r, int32_t x) {
    const int64_t width = r.Width > 0 ? r.Width : kFallbackViewWidth;
    const double span = static_cast<double>(r.EndSample) - r.StartSample;
    return RectClamp(r.StartSample + std::llround(span * (static_cast<double>(x) - r.Left) / static_cast<double>(width)));
}

}  // namespace

bool IsStoryboardTrack(const SampleInfo* track, const ProjektInfo* pi) {
    return track != nullptr && track->si_TrackNumber == 0 && IsStoryboardViewMode(pi);
}

// Sample 250 of 0 to 1000 over 500 pixels from Left 100 gives 100 + 125 = 225. The -1 for an
// unusable rectangle can also be a real position left of the origin, so it is no certain sign of
// failure.
int32_t SampleToPixelUnclamped(const ViewRect* r, int32_t sample) {
    if (r == nullptr || r->Width <= 0 || r->StartSample >= r->EndSample) return -1;
    const double span = static_cast<double>(r->EndSample) - r->StartSample;
    return RectClamp(r->Left + std::llround((static_cast<double>(sample) - r->StartSample) / span * r->Width));
}

int32_t SampleToPixelInView(int32_t sample, const ViewRect* r, ProjektInfo* pi) {
    if (r == nullptr) return 0;
    ViewRect track;
    if (!Narrowed(r, pi, &track)) return r->Left;
    if (UsesStoryboardMapping(track, pi)) return StoryboardSampleToPixelIn(pi, track, sample);
    return SampleToPixelUnclamped(&track, sample);
}

int32_t PixelToSampleInView(int32_t x, const ViewRect* r, ProjektInfo* pi) {
    if (r == nullptr) return 0;
    ViewRect track;
    if (!Narrowed(r, pi, &track)) return r->StartSample;
    if (UsesStoryboardMapping(track, pi)) return StoryboardPixelToSampleIn(pi, track, x);
    return LinearPixelToSample(track, x);
}

int32_t ClampedPixelToSampleInView(int32_t x, const ViewRect* r, ProjektInfo* pi) {
    if (r == nullptr) return 0;
    const int32_t sample = PixelToSampleInView(x, r, pi);
    // std::clamp needs its low bound not above its high one, so a reversed range is put in order
    // first.
    const int32_t low = std::min(r->StartSample, r->EndSample);
    const int32_t high = std::max(r->StartSample, r->EndSample);
    return std::clamp(sample, low, high);
}

// Works on a copy, so out and r may be the same rectangle. Width can end at zero or below when the
// header is as wide as the view; GetObjectViewRect checks for that.
void TrackAreaOfView(ViewRect* out, const ViewRect* r) {
    if (out == nullptr || r == nullptr) return;
    ViewRect t = *r;
    if (t.Depth == kViewDepthView) {
        t.Left += t.HeaderWidth;
        t.Width -= t.HeaderWidth;
        t.HeaderWidth = 0;
        t.Depth = kViewDepthTrack;
    }
    *out = t;
}

// The pixels by which a quieter audio object's top is lowered: volume 0x8000 in a height of 100
// gives 50. A negative volume counts as 0 and gives the whole height.
int32_t GetObjectVolumeOffset(const PlayListEntry* object, int32_t height) {
    if (object == nullptr || height <= 0 || !ObjectMatches(object, kMaterialAudio)) return 0;
    if (object->ple_Volume >= kUnityVolume) return 0;
    const double v = std::max(0, object->ple_Volume) / static_cast<double>(kUnityVolume);
    return static_cast<int32_t>(std::lround((1.0 - v) * height));
}

// Fills the rectangle of an object within a track rectangle. The new StartSample and EndSample are
// still timeline positions, which GetObjectMediaRect relies on. On false, out is left untouched.
bool GetView(ViewRect* out, const ViewRect* trackRect, PlayListEntry* object, SampleInfo* track, ProjektInfo* pi,
             int32_t flags) {
    if (out == nullptr || trackRect == nullptr || object == nullptr) return false;
    ViewRect r = *trackRect;
    const bool storyboard = IsStoryboardTrack(track, pi);
    int32_t start = object->ple_StartZeit;
    int32_t end = object->ple_TempEndZeit;
    if (storyboard) GetStoryboardSpan(pi, object, &start, &end);
    if ((flags & kObjectRectUnclipped) == 0) {
        // An object that starts exactly at EndSample passes this test, but clipping makes its
        // start and end equal, so the zero width below rejects it.
        if (end <= r.StartSample || start > r.EndSample) return false;
        start = std::max(start, r.StartSample);
        end = std::min(end, r.EndSample);
    }
    if (end < start) TraceLine("GetView: lStartZeit>lEndZeit\n");
    const int32_t x0 = SampleToPixelInView(start, trackRect, pi);
    const int64_t width = static_cast<int64_t>(SampleToPixelInView(end, trackRect, pi)) - x0;
    if (width < 0) {
        TraceLine("GetView: lPixelDifX<0\n");
        return false;
    }
    if (width == 0) return false;

    // The vertical extent in the track.
    int32_t top = trackRect->Top;
    // A track without a value scale shows its objects over its whole height.
    int32_t bottom = trackRect->TopValue == trackRect->BottomValue
                         ? RectClamp(static_cast<int64_t>(trackRect->Top) + trackRect->Height)
                         : ValueToPixel(trackRect, trackRect->BottomValue);
    int32_t volume = kUnityVolume;
    if (storyboard) {
        const int32_t slotHeight = GetStoryboardSlotHeight();
        // Centres the slot in the track: a track height of 200 and a slot height of 120 move the
        // top down by 40.
        if (track != nullptr && track->si_TrackNumber == 0) top += (trackRect->Height - slotHeight) / 2;
        bottom = top + slotHeight;
    } else if ((flags & kObjectRectFullVolume) == 0 && track != nullptr &&
               (track->si_TrackFlags & kTrackObjectsFollowVolume) != 0) {
        volume = object->ple_Volume;
        top += GetObjectVolumeOffset(object, bottom - top);
    }
    if (ArrangerSkinHasTrackCutLine()) --bottom;

    r.Left = x0;
    r.Width = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
    r.Top = top;
    r.Height = std::max(0, bottom - top);
    r.StartSample = start;
    r.EndSample = end;
    // Shifts the volume to a signed scale: 0 becomes -0x8000 and 0xFFFF becomes 0x7FFF, which
    // larger volumes get too.
    r.TopValue = volume < 0x10000 ? volume - 0x8000 : 0x7FFF;
    *out = r;
    return true;
}

bool GetObjectMediaRect(ViewRect* out, const ViewRect* objectRect, PlayListEntry* object, SampleInfo* track,
                        ProjektInfo* pi, int32_t flags) {
    if (out == nullptr || objectRect == nullptr || object == nullptr) return false;
    ViewRect r = *objectRect;
    if ((flags & kObjectRectWithLabel) == 0) r.Height = std::max(0, r.Height - kObjectLabelBarHeight);
    const bool storyboard = IsStoryboardTrack(track, pi);
    if (storyboard) {
        const StoryboardLayout* layout = GetStoryboardLayout();
        r.Left += layout->gap / 2 + layout->picture.left;
        r.Top += layout->picture.top;
        r.Width = layout->picture.right - layout->picture.left;
        r.Height = layout->picture.bottom - layout->picture.top;
    }
    // The distance from timeline to media positions, measured at the object's end. With
    // ple_EndZeit 5000 and ple_EndSample 7000 it is 2000, so a working end of 4500 shows media up
    // to 6500.
    const int64_t outside = static_cast<int64_t>(object->ple_EndSample) - object->ple_EndZeit;
    int64_t startSample = object->ple_StartSample;
    int64_t endSample = object->ple_TempEndZeit + outside;
    // A clipped object shows only the matching media: starting at 1000 with media start 300, in a
    // range from 1500, it begins at media sample 800. A storyboard picture stands for the whole
    // object, so scrolling does not change its media.
    if (!storyboard) {
        if (object->ple_StartZeit < objectRect->StartSample)
            startSample = static_cast<int64_t>(objectRect->StartSample) + object->ple_StartSample - object->ple_StartZeit;
        if (object->ple_TempEndZeit > objectRect->EndSample) endSample = objectRect->EndSample + outside;
    }
    // Both ends move by the same amount, so the length stays. With a loop from 500 to 1500, a
    // start of 100 moves to 1100; a free-length object is moved to start at 0 instead.
    if ((object->ple_Flags & PLE_LOOP_ON) != 0 && startSample < object->ple_LoopStart) {
        const int64_t shift = IsFreeLengthObject(object)
                                  ? -startSample
                                  : static_cast<int64_t>(object->ple_LoopEnd) - object->ple_LoopStart;
        startSample += shift;
        endSample += shift;
    }
    r.StartSample = RectClamp(startSample);
    r.EndSample = RectClamp(endSample);
    if (const SampleInfo* media = object->ple_SampleInfo) {
        r.TopValue = media->si_MaxValue;
        const DrawModeTableWords table = GetDrawModeTable();
        const bool positiveOnly = pi != nullptr && IsValidDrawMode(table, pi->pi_DrawMode) &&
                                  (table[static_cast<size_t>(pi->pi_DrawMode)].first & kDrawModePositiveValuesOnly) != 0;
        r.BottomValue = positiveOnly ? 0 : media->si_MinValue;
    }
    *out = r;
    return true;
}

// Each stage refines the result of the one before, so the depth constants must keep rising from
// view to track, object and media. An object and its track are needed only from object depth on.
// Out is written last, so a failure leaves it as it was.
bool GetObjectViewRect(ViewRect* out, const ViewRect* r, PlayListEntry* object, SampleInfo* track, ProjektInfo* pi,
                       int32_t depth, int32_t origin, int32_t flags) {
    if (out == nullptr || r == nullptr) return false;
    ViewRect result = *r;
    ViewRect objectRect{};
    if (depth >= kViewDepthTrack) {
        TrackAreaOfView(&result, r);
        // A view whose header strip takes its whole width shows no track area.
        if (r->Depth == kViewDepthView && result.Width <= 0) return false;
    }
    if (depth >= kViewDepthObject) {
        if (object == nullptr || track == nullptr) return false;
        const ViewRect trackRect = result;
        if (!GetView(&result, &trackRect, object, track, pi, flags)) return false;
        objectRect = result;
    }
    if (depth >= kViewDepthMedia) {
        const ViewRect whole = result;
        if (!GetObjectMediaRect(&result, &whole, object, track, pi, flags)) return false;
    }
    // With the object origin, an object rectangle ends up at 0, 0 and a media rectangle at its
    // offset within the object. Other combinations keep r's coordinates.
    if (origin == kViewOriginRect) {
        result.Left -= r->Left;
        result.Top -= r->Top;
    } else if (origin == kViewOriginObject && depth >= kViewDepthObject) {
        result.Left -= objectRect.Left;
        result.Top -= objectRect.Top;
    }
    result.Depth = depth;
    result.Origin = origin;
    result.Flags = flags;
    *out = result;
    return true;
}

bool IsTrackVisibleInView(const ProjektInfo* pi, int view, const SampleInfo* track) {
    if (pi == nullptr || track == nullptr || view < 0 || view >= kProjektViewCount) return false;
    return track->si_TrackNumber >= pi->pi_ViewFirstTrack[view] && track->si_TrackNumber < pi->pi_ViewEndTrack[view];
}

// Unlike IsObjectVisibleInView, this takes the stored end rather than the working end, and an
// object ending exactly at StartSample is outside.
bool IsObjectInViewRange(const PlayListEntry* object, const ViewRect* r) {
    if (object == nullptr || r == nullptr) return false;
    return object->ple_StartZeit < r->EndSample && object->ple_EndZeit > r->StartSample &&
           object->ple_EndZeit > object->ple_StartZeit;
}

bool IsObjectVisibleInView(const ViewRect* r, const PlayListEntry* object, SampleInfo* track, ProjektInfo* pi) {
    if (r == nullptr || object == nullptr) return false;
    if (!IsStoryboardTrack(track, pi))
        return object->ple_StartZeit < r->EndSample && object->ple_TempEndZeit >= r->StartSample;
    if (object->ple_EndZeit <= object->ple_StartZeit || IsLinkedPartObject(object)) return false;
    int32_t start = 0;
    int32_t end = 0;
    GetStoryboardSpan(pi, object, &start, &end);
    if (end < r->StartSample || start > r->EndSample) return false;
    ViewRect trackRect;
    TrackAreaOfView(&trackRect, r);
    ViewRect slot;
    // GetView reads the object only.
    if (!GetView(&slot, &trackRect, const_cast<PlayListEntry*>(object), track, pi, kObjectRectUnclipped)) return false;
    // The sample test above lets through slots that only touch the range, so the whole slot's
    // pixels decide here.
    const int64_t right = static_cast<int64_t>(trackRect.Left) + trackRect.Width;
    return slot.Left < right && static_cast<int64_t>(slot.Left) + slot.Width > trackRect.Left;
}

PlayListEntry* FirstObjectVisibleInView(const ViewRect* r, SampleInfo* track, ProjektInfo* pi) {
    if (r == nullptr || track == nullptr) return nullptr;
    if (!IsStoryboardTrack(track, pi)) {
        // Visible: starting before EndSample with a working end at or after StartSample.
        const int32_t before = r->StartSample > INT32_MIN ? r->StartSample - 1 : r->StartSample;
        // Looking one sample earlier also finds an object ending exactly at StartSample, which
        // counts as visible. The loop may stop at the first start past the range only because the
        // list is in order of start.
        PlayListEntry* o = FirstObjectEndingAfter(track, before);
        for (; o != nullptr && o->ple_StartZeit < r->EndSample; o = ListNextAs(o))
            if (IsObjectVisibleInView(r, o, track, pi)) return o;
        return nullptr;
    }
    // The row is scrolled so that the slot holding StartSample (or the next)
    // is the first one reaching into the view; empty objects are skipped.
    for (PlayListEntry* o = StoryboardFirstObjectEndingAfter(pi, r->StartSample); o != nullptr;
         o = NextObjectSkipLinked(o)) {
        if (IsObjectVisibleInView(r, o, track, pi)) return o;
        if (o->ple_EndZeit > o->ple_StartZeit) return nullptr;  // a shown slot outside the view: none is
    }
    return nullptr;
}

bool IsObjectHighlighted(const PlayListEntry* object) {
    return object != nullptr && (object->ple_Flags & PLE_SELECTED) != 0;
}
