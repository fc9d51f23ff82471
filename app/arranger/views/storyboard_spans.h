#pragma once
// The storyboard's row of slots: the objects of a movie's first track, linked
// parts skipped, each owning one slot and a span of project time, and the
// mapping between project samples and pixels across the row.
//
// An object's span runs from its start to its working end, with the
// overlaps of joined neighbours shared half and half; an empty span becomes
// one sample long, and an object that starts where its predecessor starts
// begins where the predecessor's span ends, so every slot has a span of its
// own and the spans follow each other without overlapping.
//
// Building the table walks the track once. A drawing converts many
// positions: it opens a StoryboardSpanScope for the project, and every
// conversion on that project while the scope lives uses the one table
// (found by binary search) instead of walking the track again. Without a
// scope each conversion builds the table anew. Both reuse kept storage, so
// neither allocates once the first drawing has sized it. User-interface
// thread only.

#include <cstdint>
#include <vector>

#include "model/arrangement/view_rect.h"

struct ProjektInfo;
struct PlayListEntry;

struct StoryboardSpan {
    PlayListEntry* object = nullptr;
    int32_t objectStart = 0;  // the object's own start (the track's order)
    int32_t start = 0;
    int32_t end = 0;  // exclusive, above start
};

class StoryboardSpanTable {
public:
    // The spans of the project's first track (none without project or track).
    explicit StoryboardSpanTable(ProjektInfo* pi) { Rebuild(pi); }
    StoryboardSpanTable() = default;
    // Reads the track again, keeping the table's storage.
    void Rebuild(ProjektInfo* pi);
    // Exchanges the storage with a spare table (scopes reuse one buffer).
    void SwapStorage(StoryboardSpanTable& other) noexcept { spans_.swap(other.spans_); }

    const std::vector<StoryboardSpan>& Spans() const { return spans_; }
    // The slot of the object (its index in Spans(), found by its start), -1
    // when it has none.
    int32_t SlotOf(const PlayListEntry* object) const;
    // The index of the first span whose end lies beyond the sample (Spans().size() when none).
    size_t FirstEndingAfter(int32_t sample) const;
    int32_t sampleRate() const { return rate_; }

private:
    std::vector<StoryboardSpan> spans_;
    int32_t rate_ = 44100;
};

// While alive, conversions on the project use this table. Scopes nest (the
// innermost one of a project is used); a scope is closed on the thread that
// opened it.
class StoryboardSpanScope {
public:
    explicit StoryboardSpanScope(ProjektInfo* pi);
    ~StoryboardSpanScope();
    StoryboardSpanScope(const StoryboardSpanScope&) = delete;
    StoryboardSpanScope& operator=(const StoryboardSpanScope&) = delete;
    const StoryboardSpanTable& Table() const { return table_; }
    ProjektInfo* Project() const { return pi_; }
    const StoryboardSpanScope* Outer() const { return outer_; }

private:
    ProjektInfo* pi_;
    StoryboardSpanTable table_;
    StoryboardSpanScope* outer_;
};

// The span of one object on the storyboard (the object's own start and
// working end when it has no slot); false for no object.
bool GetStoryboardSpan(ProjektInfo* pi, const PlayListEntry* object, int32_t* start, int32_t* end);

// The mapping inside a rectangle (its Left and StartSample place the row).
// Right of the last slot one pixel stands for 10 ms. With a slot pitch of 0
// (no storyboard layout) a pixel maps to the rectangle's StartSample and a
// sample to its Left.
int32_t StoryboardSampleToPixelIn(ProjektInfo* pi, const ViewRect& r, int32_t sample);
int32_t StoryboardPixelToSampleIn(ProjektInfo* pi, const ViewRect& r, int32_t x);
// The object of the first slot whose span ends after the sample (null when none).
PlayListEntry* StoryboardFirstObjectEndingAfter(ProjektInfo* pi, int32_t sample);
// The row's scroll offset for a rectangle (0 or negative).
int32_t StoryboardScrollOffset(ProjektInfo* pi, const ViewRect& r);

// Without a view: a rectangle of zeros at track depth; a negative x counts as 0.
int32_t StoryboardPixelToSample(int32_t x, ProjektInfo* pi);
int32_t StoryboardSampleToPixel(int32_t sample, ProjektInfo* pi);
