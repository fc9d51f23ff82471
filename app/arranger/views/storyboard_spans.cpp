/*
 * Lays the objects of a project's first track out as storyboard slots of equal pixel width and
 * converts between samples and pixels slot by slot. Rebuild turns the track into a table of spans
 * in rising order without overlaps, and the conversions search it by span end. A
 * StoryboardSpanScope builds the table once and keeps it for the conversions made while it is
 * open; outside a scope WithTable rebuilds a shared scratch table on each call. Scopes form a
 * stack linked through g_innermost and must close in reverse order.
 */
#include "app/arranger/views/storyboard_spans.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

#include "app/arranger/storyboard_layout.h"
#include "app/arranger/arranger_thread.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"

namespace {

// Saturates instead of wrapping: the arithmetic here runs in 64 bits, and a far position ends at
// the int32 limit rather than changing sign.
int32_t SpanClamp(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Rounds to the nearest whole number, halves away from zero: 5 / 2 gives 3 and -5 / 2 gives -3.
// den must not be 0.
int64_t RoundDiv(int64_t num, int64_t den) {
    return static_cast<int64_t>(std::llround(static_cast<double>(num) / static_cast<double>(den)));
}

StoryboardSpanScope* g_innermost = nullptr;

// The table of the innermost scope of the project, else null.
const StoryboardSpanTable* ScopedTable(ProjektInfo* pi);

// Outside the row of slots a pixel stands for a hundredth of a second: 441 samples at a rate of
// 44100. The minimum of 1 keeps it usable as a divisor at very low rates.
int32_t SamplesPerPixelBeyond(int32_t rate) { return std::max<int32_t>(1, rate / 100); }

// Storage kept between drawings: the table of conversions made outside a
// scope, and the buffer the next scope takes.
StoryboardSpanTable& ScratchTable() {
    static StoryboardSpanTable table;
    return table;
}
StoryboardSpanTable& SpareStorage() {
    static StoryboardSpanTable spare;
    return spare;
}

template <class Use>
auto WithTable(ProjektInfo* pi, Use use) {
    // An open scope's table is used as it stands, so changes to the track made after the scope
    // opened do not show in it. The result of use must not refer into the table, since the scratch
    // one is overwritten by the next call.
    if (const StoryboardSpanTable* kept = ScopedTable(pi)) return use(*kept);
    AssertOnArrangerThread();  // the scratch table is the user-interface thread's
    StoryboardSpanTable& fresh = ScratchTable();
    fresh.Rebuild(pi);
    return use(static_cast<const StoryboardSpanTable&>(fresh));
}

// The distance from the view's left edge to slot 0, zero or negative when scrolled. With pitch
// 100, StartSample 1250 and slot 2 spanning 1000 to 2000, two whole slots give -200 and the
// quarter already passed gives -25, together -225.
int64_t ScrollOffset(const StoryboardSpanTable& t, const ViewRect& r, int32_t pitch) {
    const auto& spans = t.Spans();
    const size_t k = t.FirstEndingAfter(r.StartSample);
    int64_t offset = -static_cast<int64_t>(pitch) * static_cast<int64_t>(k);
    // When StartSample lies in a gap before span k there is no partial slot to take off, and slot
    // k begins exactly at the left edge.
    if (k < spans.size() && spans[k].start <= r.StartSample) {
        const int64_t length = static_cast<int64_t>(spans[k].end) - spans[k].start;
        offset += RoundDiv(static_cast<int64_t>(pitch) * (static_cast<int64_t>(spans[k].start) - r.StartSample), length);
    }
    return offset;
}

// Continues the example of ScrollOffset with Left 0: sample 1500 falls in slot 2, which starts at
// -225 + 200 = -25, and half its length adds 50, giving pixel 25.
int32_t SampleToPixelWith(const StoryboardSpanTable& t, const ViewRect& r, int32_t sample, int32_t pitch) {
    const auto& spans = t.Spans();
    const int64_t base = r.Left + ScrollOffset(t, r, pitch);
    const size_t i = t.FirstEndingAfter(sample);
    // Past the last span the scale becomes linear, counted from the right end of the row: at
    // 44100, a sample 4410 after the last end lies 10 pixels beyond it.
    if (i == spans.size()) {
        const int64_t lastEnd = spans.empty() ? 0 : spans.back().end;
        const int64_t rowEnd = base + static_cast<int64_t>(pitch) * static_cast<int64_t>(spans.size());
        return SpanClamp(rowEnd + (static_cast<int64_t>(sample) - lastEnd) / SamplesPerPixelBeyond(t.sampleRate()));
    }
    const int64_t slotStart = base + static_cast<int64_t>(pitch) * static_cast<int64_t>(i);
    // Before the first span, and in a gap between two spans: the start of the next slot.
    if (sample < spans[i].start) return SpanClamp(slotStart);
    const int64_t length = static_cast<int64_t>(spans[i].end) - spans[i].start;
    return SpanClamp(slotStart + RoundDiv((static_cast<int64_t>(sample) - spans[i].start) * pitch, length));
}

// The inverse of SampleToPixelWith inside a slot: with the same numbers pixel 25 is 250 from the
// base, so slot 2, and 50 of its 100 pixels give sample 1000 + 500 = 1500. The pitch must be
// positive, which the callers check first.
int32_t PixelToSampleWith(const StoryboardSpanTable& t, const ViewRect& r, int32_t x, int32_t pitch) {
    const auto& spans = t.Spans();
    const int64_t base = r.Left + ScrollOffset(t, r, pitch);
    const int32_t beyond = SamplesPerPixelBeyond(t.sampleRate());
    if (spans.empty()) return SpanClamp(std::max<int64_t>(0, (x - base) * beyond));
    // Pixels left of the row are taken to slot 0 and pixels right of it to the last slot, so the
    // index is valid below.
    int64_t i = std::max<int64_t>(0, (x - base) / pitch);
    if (i >= static_cast<int64_t>(spans.size())) i = static_cast<int64_t>(spans.size()) - 1;
    const StoryboardSpan& s = spans[static_cast<size_t>(i)];
    const int64_t slotStart = base + static_cast<int64_t>(pitch) * i;
    const int64_t slotEnd = slotStart + pitch;
    if (static_cast<size_t>(i) + 1 == spans.size() && x >= slotEnd)
        return SpanClamp(s.end + (x - slotEnd) * beyond);
    const int64_t length = static_cast<int64_t>(s.end) - s.start;
    // A pixel left of slot 0 extrapolates backwards from its start; the lower bound keeps the
    // result from going below sample 0.
    return SpanClamp(std::max<int64_t>(0, s.start + RoundDiv((x - slotStart) * length, pitch)));
}

const StoryboardSpanTable* ScopedTable(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    // Scopes live on the stack of the user-interface thread, innermost first.
    for (const StoryboardSpanScope* s = g_innermost; s != nullptr; s = s->Outer())
        if (s->Project() == pi) return &s->Table();
    return nullptr;
}

}  // namespace

// Builds one span per object, skipping linked ones. Each span starts no earlier than the one
// before it ends and covers at least one sample before the clamping; the searches by end and the
// divisions by length rely on this.
void StoryboardSpanTable::Rebuild(ProjektInfo* pi) {
    spans_.clear();
    // Stays in force for a null project and for one without a positive rate.
    rate_ = 44100;
    if (pi == nullptr) return;
    if (pi->pi_Periods > 0) rate_ = pi->pi_Periods;
    auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (track == nullptr) return;
    PlayListEntry* previous = nullptr;
    for (PlayListEntry* o = FirstObjectSkipLinked(track); o != nullptr; previous = o, o = NextObjectSkipLinked(o)) {
        // The start of a joined object moves to the middle of the overlap: a predecessor ending at
        // 1000 and a start of 800 give 900.
        int64_t start = o->ple_StartZeit;
        // Joined to its predecessor: the overlap is shared in the middle.
        if ((o->ple_Flags & PLE_JOINED_PREV) != 0 && previous != nullptr && previous->ple_EndZeit > start)
            start += (static_cast<int64_t>(previous->ple_EndZeit) - start) / 2;
        int64_t end = o->ple_TempEndZeit;
        // A transition at its end: back by half the overlap with the next object, rounded up.
        PlayListEntry* next = (o->ple_Flags & PLE_JOINED_NEXT) != 0 ? NextObjectSkipLinked(o) : nullptr;
        if (next != nullptr) {
            // The overlap is measured to the earliest end in the run of following objects that
            // each end sooner, so a short object lying inside this one limits it. The walk stops
            // at the first that does not end sooner.
            int32_t smallest = o->ple_EndZeit;
            for (PlayListEntry* j = next; j != nullptr && j->ple_EndZeit < smallest; j = NextObjectSkipLinked(j))
                smallest = j->ple_EndZeit;
            const int64_t overlap = static_cast<int64_t>(smallest) - next->ple_StartZeit;
            // Rounding up here matches the rounding down at the next object's start: with an end
            // of 1001 and a next start of 800, this span ends at 1001 - 101 = 900 and the next
            // starts at 800 + 100 = 900, without gap or overlap.
            if (overlap > 0) end -= (overlap + 1) / 2;
        }
        if (end <= start) end = start + 1;
        if (previous != nullptr) {
            // Each earlier pass has added a span, so a non-null previous means the table is not
            // empty.
            const int64_t previousEnd = spans_.back().end;
            // Same start as the predecessor, or anything else reaching back
            // into its span: the slot follows the predecessor's span.
            if (o->ple_StartZeit == previous->ple_StartZeit || start < previousEnd) {
                start = previousEnd;
                end = std::max(end, start + 1);
            }
        }
        // The object's unshifted start is stored beside the span, because SlotOf searches by it
        // while the span's own start may have moved.
        spans_.push_back(StoryboardSpan{o, o->ple_StartZeit, SpanClamp(start), SpanClamp(std::max(end, start + 1))});
    }
}

// Finds the first entry with the object's start by binary search, then compares pointers among
// entries sharing that start. It reads the object's present start, so an object moved since the
// table was built may not be found; that and null give -1.
int32_t StoryboardSpanTable::SlotOf(const PlayListEntry* object) const {
    if (object == nullptr) return -1;
    // The track keeps its objects in start order.
    auto it = std::lower_bound(spans_.begin(), spans_.end(), object->ple_StartZeit,
                               [](const StoryboardSpan& span, int32_t s) { return span.objectStart < s; });
    for (; it != spans_.end() && it->objectStart == object->ple_StartZeit; ++it)
        if (it->object == object) return static_cast<int32_t>(it - spans_.begin());
    return -1;
}

// Ends are exclusive: with spans ending at 100 and 200, sample 100 gives index 1. When no span
// ends after the sample the result is the number of spans, so callers must test it before
// indexing.
size_t StoryboardSpanTable::FirstEndingAfter(int32_t sample) const {
    const auto it = std::upper_bound(spans_.begin(), spans_.end(), sample,
                                     [](int32_t s, const StoryboardSpan& span) { return s < span.end; });
    return static_cast<size_t>(it - spans_.begin());
}

StoryboardSpanScope::StoryboardSpanScope(ProjektInfo* pi) : pi_(pi), outer_(g_innermost) {
    AssertOnArrangerThread();
    table_.SwapStorage(SpareStorage());
    table_.Rebuild(pi);
    // Linked in only after the table is filled, so no conversion can pick up an unfinished one.
    g_innermost = this;
}

StoryboardSpanScope::~StoryboardSpanScope() {
    assert(g_innermost == this && "storyboard span scopes close in the order they opened");
    // Unlinked before the storage goes back to the spare, so lookups no longer reach this table
    // once its contents are swapped out.
    g_innermost = outer_;
    table_.SwapStorage(SpareStorage());
}

// False only for a null object. An object without a slot gets its own start and temporary end with
// true, so the result does not show whether a slot was found.
bool GetStoryboardSpan(ProjektInfo* pi, const PlayListEntry* object, int32_t* start, int32_t* end) {
    if (object == nullptr) return false;
    int32_t s = object->ple_StartZeit;
    int32_t e = object->ple_TempEndZeit;
    WithTable(pi, [&](const StoryboardSpanTable& t) {
        const int32_t slot = t.SlotOf(object);
        if (slot >= 0) {
            s = t.Spans()[static_cast<size_t>(slot)].start;
            e = t.Spans()[static_cast<size_t>(slot)].end;
        }
        return 0;
    });
    if (start != nullptr) *start = s;
    if (end != nullptr) *end = e;
    return true;
}

PlayListEntry* StoryboardFirstObjectEndingAfter(ProjektInfo* pi, int32_t sample) {
    return WithTable(pi, [&](const StoryboardSpanTable& t) -> PlayListEntry* {
        const size_t i = t.FirstEndingAfter(sample);
        return i < t.Spans().size() ? t.Spans()[i].object : nullptr;
    });
}

int32_t StoryboardScrollOffset(ProjektInfo* pi, const ViewRect& r) {
    const int32_t pitch = GetStoryboardSlotPitch(true);
    // Without a positive pitch there are no slots to measure by, and the conversions return early
    // with a fixed answer instead of dividing by it.
    if (pitch <= 0) return 0;
    return WithTable(pi, [&](const StoryboardSpanTable& t) { return SpanClamp(ScrollOffset(t, r, pitch)); });
}

int32_t StoryboardSampleToPixelIn(ProjektInfo* pi, const ViewRect& r, int32_t sample) {
    const int32_t pitch = GetStoryboardSlotPitch(true);
    if (pitch <= 0) return r.Left;
    return WithTable(pi, [&](const StoryboardSpanTable& t) { return SampleToPixelWith(t, r, sample, pitch); });
}

int32_t StoryboardPixelToSampleIn(ProjektInfo* pi, const ViewRect& r, int32_t x) {
    const int32_t pitch = GetStoryboardSlotPitch(true);
    if (pitch <= 0) return r.StartSample;
    return WithTable(pi, [&](const StoryboardSpanTable& t) { return PixelToSampleWith(t, r, x, pitch); });
}

namespace {

// With Left and StartSample both 0, the conversions below count pixels from the unscrolled start
// of the row.
ViewRect ZeroTrackRect() {
    ViewRect r{};
    r.Depth = kViewDepthTrack;
    return r;
}

}  // namespace

int32_t StoryboardPixelToSample(int32_t x, ProjektInfo* pi) {
    // Negative pixels count as 0 here, while the sample in the reverse conversion is passed on
    // unchanged.
    return StoryboardPixelToSampleIn(pi, ZeroTrackRect(), std::max<int32_t>(0, x));
}

int32_t StoryboardSampleToPixel(int32_t sample, ProjektInfo* pi) {
    return StoryboardSampleToPixelIn(pi, ZeroTrackRect(), sample);
}
