/*
 * Finds ad blocks in the video objects of one track, marks them with START and END markers in the
 * media projects, and cuts the arrangement at such markers. InitSearch must come first, as it sets
 * the project, track and range the rest relies on. Run then scans frames, turns the finds into
 * candidate spans, refines their edges and sets the markers; the cutting methods later map those
 * markers back to arrangement positions. workStart_ and workEnd_ limit both halves, and abort_
 * ends the scanning loops early.
 */
#include "app/dialogs/commercials/cut_commercial.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "app/dialogs/commercials/analysis_frame_source.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/scenes/scene_markers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/records/status_progress.h"
#include "model/timecode/time_units.h"

namespace {

// The kind bits of a material; a video file has exactly the video bit of
// them. The storage bits (memory, disk, wave file) say where a video's sound
// lies and do not change its kind.
constexpr uint32_t kMaterialKindBits = kMaterialMidi | kMaterialVisual | kMaterialSynth | kMaterial3DEffect;

constexpr long kStringFindCommercials = 3516;
constexpr long kStringTuneStart = 3517;
constexpr long kStringTuneEnd = 3518;

// Lengths count both end frames: a black run 100..124 has 25 frames and is used, 100..125 has 26
// and is ignored. Runs up to 3000 frames apart, two minutes at 25 frames per second, can belong to
// one ad block.
constexpr int32_t kShortestRunFrames = 1;
constexpr int32_t kLongestRunFrames = 25;
constexpr int32_t kRunJoinFrames = 3000;

// The frame and sample conversions are divisions in floating point; a whole
// number of frames must not come out one lower through the rounding of the
// division before it is truncated.
int32_t Truncate(double value) { return static_cast<int32_t>(std::floor(value + 1e-6)); }

bool IsVideoFileObject(const PlayListEntry* ple) {
    return ple != nullptr && (ObjectMaterial(ple) & kMaterialKindBits) == kMaterialVideoFile;
}

}  // namespace

CCutCommercial::CCutCommercial() {
    current_.Reset();
    previous_.Reset();
}

CCutCommercial::~CCutCommercial() { FreeSpanList(candidates_); }

bool CCutCommercial::InitSearch(ProjektInfo* project, SampleInfo* track, bool wholeMovie, bool blackBars,
                                float blackValue) {
    if (project == nullptr) return false;
    project_ = project;
    // Without a given track, the track of the first selected object is taken, then the first track
    // of the project. track_ can still end up null in a project without tracks, which is why the
    // scanning and cutting methods test it again.
    if (track == nullptr) {
        SampleInfo* selectedTrack = nullptr;
        if (PlayListEntry* selected = FindFirstSelectedObject(project, &selectedTrack)) {
            track = selectedTrack != nullptr ? selectedTrack : FindTrackOfObjectIn(project, selected);
        }
        if (track == nullptr) track = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList);
    }
    track_ = track;
    if (wholeMovie) {
        requestedStart_ = GetStartOfFirstObject(project);
        requestedEnd_ = GetEndOfLastObject(project, 0);
    } else {
        requestedStart_ = GetStartCursorPos(project);
        requestedEnd_ = GetEndCursorPos(project);
    }
    // The requested range is kept apart from the work range because Run narrows the latter for its
    // search and restores it afterwards. Setting both here lets DetectBlackBars and the cutting
    // methods work without a preceding Run.
    workStart_ = requestedStart_;
    workEnd_ = requestedEnd_;
    blackBarMode_ = blackBars ? 1 : 0;
    blackValue_ = blackValue;
    return true;
}

// ---------------------------------------------------------------------------
// Objects and frames.

bool CCutCommercial::Analysable(PlayListEntry* ple) const {
    // The range test is inclusive at both ends: with a work range of 1000..5000, an object at
    // 5000..9000 still counts. A null object gives false, so callers can pass on the result of
    // ObjectAt or of a list step without a test of their own.
    return project_ != nullptr && ple != nullptr && ple->ple_Projekt != nullptr && IsVideoFileObject(ple) &&
           AnalysisFrameSource().HasVideoReader(ple->ple_Projekt) && ple->ple_StartZeit <= workEnd_ &&
           ple->ple_EndZeit >= workStart_;
}

// Both ends of an object count as inside it. Where one object ends at the position at which the
// next one starts, the earlier in the list is returned; a caller that wants the later one has to
// ask for position + 1.
PlayListEntry* CCutCommercial::ObjectAt(int32_t position) const {
    for (PlayListEntry* o = FirstObjectSkipLinked(track_); o != nullptr; o = NextObjectSkipLinked(o)) {
        if (!ObjectMatches(o, kMaterialVideoFile)) continue;
        if (o->ple_StartZeit <= position && position <= o->ple_EndZeit) return o;
    }
    return nullptr;
}

PlayListEntry* CCutCommercial::FirstObjectFrom(int32_t position) const {
    if (PlayListEntry* o = ObjectAt(position)) return o;
    // If the position lies in a gap, the walk starts at the first object of the track. The callers
    // pass over objects outside the work range through Analysable.
    return FirstObjectSkipLinked(track_);
}

// Needed before each new series of frames. previous_ still holds the last frame of the former
// series, so firstFrame in current_ is the mark that a new series begins.
void CCutCommercial::BeginSequence() {
    current_.Reset();
    current_.firstFrame = 1;
    current_.darkThreshold = blackValue_;
}

// Returns the frame's flags, or -1 when no frame could be read. Callers must test for a negative
// result before they test bits, since -1 has all bits set. A failed read leaves current_ and
// previous_ untouched, so the mark set by BeginSequence lasts until the first readable frame.
int CCutCommercial::TestFrame(PlayListEntry* ple, int32_t position, int what, bool withPrevious) {
    const int32_t media = ArrangementToMediaPos(ple, position);
    IQZVideoFrame* frame = AnalysisFrameSource().GetAnalysisFrame(project_, media, ple->ple_Projekt);
    if (frame == nullptr) return -1;
    const BitmapInfoHeader* header = frame->GetBitmapInfoHeader();
    if (header == nullptr) {
        frame->Release();
        return -1;
    }
    current_.darkThreshold = blackValue_;
    current_.AnalyzeFrame(header, frame->GetBits(), withPrevious ? &previous_ : nullptr, what);
    // The flags are taken out here because current_ is reset below, after its values have moved to
    // previous_ for comparison with the next frame. The pixel data is not needed after the
    // analysis, so the frame can be released.
    const int flags = current_.flags;
    frame->Release();
    previous_.CopyFrom(current_);
    current_.Reset();
    return flags;
}

int32_t CCutCommercial::SecondsToSamples(double seconds) const {
    return static_cast<int32_t>(seconds * project_->pi_Periods);
}

// Samples per frame, cut down to a whole number: 48000 / 25 gives 1920, 48000 / 29.97 gives 1601.
// Rounding down keeps the step from exceeding a frame's length, so a scan does not jump over one.
// The minimum of 1 keeps the scan loops moving.
int32_t CCutCommercial::FrameStep(PlayListEntry* ple) const {
    double fps = 25.0;
    if (!AnalysisFrameSource().GetFrameRate(ple->ple_Projekt, &fps) || !(fps > 0.0)) fps = 25.0;
    return std::max<int32_t>(1, static_cast<int32_t>(project_->pi_Periods / fps));
}

// Polled between frames. The loops test abort_ and unwind normally, so Run still reaches its
// cleanup; without an owner a search cannot be stopped.
void CCutCommercial::CheckAbort() {
    if (owner_ != nullptr && owner_->PollStop()) abort_ = true;
}

int32_t CCutCommercial::Snap(int32_t position) const {
    return ArrangerServices().SnapToGridInActiveView(project_, position, 0, 6);
}

// ---------------------------------------------------------------------------
// Detection.

void CCutCommercial::DetectBlackBars() {
    if (project_ == nullptr || track_ == nullptr) return;
    const int64_t span = int64_t{workEnd_} - workStart_;
    // About 21 samples spread over the range, but no more than ten minutes apart: two hours give a
    // step of 360 seconds, while five hours would give 900 and are held to 600. The lower limit of
    // 1 keeps the loop from standing still on a very short range.
    int32_t step = static_cast<int32_t>(std::min<int64_t>(span / 20, SecondsToSamples(600)));
    step = std::max(step, 1);
    int withBars = 0, withoutBars = 0;
    // The position is 64 bits wide so that adding the step near the top of the 32-bit range cannot
    // wrap around and keep the loop running.
    for (int64_t pos = workStart_; pos <= workEnd_; pos += step) {
        PlayListEntry* o = ObjectAt(static_cast<int32_t>(pos));
        if (!Analysable(o)) continue;
        BeginSequence();
        const int flags = TestFrame(o, static_cast<int32_t>(pos), IMAGEINFO_LETTERBOX, false);
        if (flags < 0) continue;
        if ((flags & IMAGEINFO_LETTERBOX) != 0) ++withBars;
        else ++withoutBars;
    }
    // Three quarters of the readable samples must show bars: 15 of 20 set the mode, 14 of 20 do
    // not. If no sample could be read, the comparison is 0 >= 0 and the mode is 1.
    blackBarMode_ = withBars >= 0.75 * (withBars + withoutBars) ? 1 : 0;
}

// Returns the number of blocks marked, 0 without a project or track, and -1 when the search was
// stopped. Blocks marked before a stop keep their markers in the media projects.
int CCutCommercial::Run() {
    if (project_ == nullptr || track_ == nullptr) return 0;
    abort_ = false;
    FreeSpanList(candidates_);
    const int32_t second = SecondsToSamples(1);
    // The search leaves out one second at each end of the requested range. MarkAdBlock makes up
    // for it by moving a block that reaches the narrowed edge out to the requested one.
    workStart_ = requestedStart_ + second;
    workEnd_ = requestedEnd_ - second;

    if (blackBarMode_ != 0) {
        ScanBlackBars();
        CandidatesFromMidMarkers();
    } else {
        ScanBlackFrames();
        CandidatesFromBlackFrames();
    }
    const int count = FineTuneAndMark();

    // The cutting methods use the same work range, so it has to be the requested one again. The
    // stop is evaluated only after these steps, so they are carried out for a stopped search too.
    workStart_ = requestedStart_;
    workEnd_ = requestedEnd_;
    FreeSpanList(candidates_);
    DeleteCommercialMarkers(project_, true);
    if (abort_) {
        abort_ = false;
        return -1;
    }
    return count;
}

// Coarse search for a movie with black bars: one frame every 15 seconds, with a MID marker
// wherever the picture has no bars. CandidatesFromMidMarkers then gathers these markers into
// blocks.
void CCutCommercial::ScanBlackBars() {
    const int32_t step = SecondsToSamples(15);
    int32_t pos = workStart_;
    OpenStatusProgress(workStart_, workEnd_, kStringFindCommercials, 0, 0, kProgressPlainCaption);
    for (PlayListEntry* o = FirstObjectFrom(workStart_); o != nullptr && pos <= workEnd_ && !abort_;
         o = NextObjectSkipLinked(o)) {
        if (!Analysable(o)) continue;
        RemoveCommercialMarkersInRange();
        BeginSequence();
        // The position runs on from object to object. If the last step went to 106 seconds and the
        // next object starts at 100, the scan goes on at 106; if that object starts at 120, it
        // jumps there.
        pos = std::max(pos, o->ple_StartZeit);
        const int32_t end = std::min(o->ple_EndZeit, workEnd_);
        while (pos < end && !abort_) {
            // A black frame cannot show whether the picture has bars, so it sets no marker, and
            // neither does a frame that could not be read.
            const int flags = TestFrame(o, pos, IMAGEINFO_BLACK_FRAME | IMAGEINFO_LETTERBOX, false);
            if (flags >= 0 && (flags & (IMAGEINFO_BLACK_FRAME | IMAGEINFO_LETTERBOX)) == 0)
                AddCommercialMidMarker(project_, pos);
            pos += step;
            SetStatusProgress(std::min(pos, workEnd_), true);
            CheckAbort();
        }
        CheckAbort();
    }
    CloseStatusProgress();
}

void CCutCommercial::ScanBlackFrames() {
    // Several objects can show the same media project and share its run list. Clearing therefore
    // has its own pass before the scan; done inside the scan loop, it would wipe the runs found
    // through an earlier object.
    for (PlayListEntry* o = FirstObjectSkipLinked(track_); o != nullptr; o = NextObjectSkipLinked(o))
        if (Analysable(o)) ClearBlackFrameRuns(o->ple_Projekt);
    int32_t pos = workStart_;
    OpenStatusProgress(workStart_, workEnd_, kStringFindCommercials, 0, 0, kProgressPlainCaption);
    for (PlayListEntry* o = FirstObjectFrom(workStart_); o != nullptr && pos <= workEnd_ && !abort_;
         o = NextObjectSkipLinked(o)) {
        if (!Analysable(o)) continue;
        const int32_t frameStep = FrameStep(o);
        // Frame numbers of the run being collected, with -1 for none. runEnd stays -1 while the
        // run has a single frame.
        int32_t runStart = -1, runEnd = -1;
        RemoveCommercialMarkersInRange();
        BeginSequence();
        SpanEntryList* runs = BlackFrameRuns(o->ple_Projekt);
        pos = std::max(pos, o->ple_StartZeit);
        const int32_t end = std::min(o->ple_EndZeit, workEnd_);
        while (pos < end && !abort_) {
            const int32_t media = ArrangementToMediaPos(o, pos);
            // Neighbouring frames are read here, so the values of the preceding one are passed in;
            // ScanBlackBars jumps 15 seconds at a time and passes none.
            const int flags = TestFrame(o, pos, IMAGEINFO_BLACK_FRAME, true);
            // An unreadable frame neither extends nor closes a run, so black frames on both sides
            // of it stay in one run.
            if (flags >= 0) {
                if ((flags & IMAGEINFO_BLACK_FRAME) != 0) {
                    const int32_t frame = Truncate(SamplesToFrames(project_, media));
                    if (runStart < 0) runStart = frame;
                    else runEnd = frame;
                } else if (runStart >= 0) {
                    // Black frames 10, 11, 12 followed by a picture give the run 10..12; a single
                    // black frame 10 gives 10..10.
                    if (runEnd == -1) runEnd = runStart;
                    InsertSpanSorted(*runs, runStart, runEnd);
                    runStart = runEnd = -1;
                }
            }
            pos += frameStep;
            SetStatusProgress(std::min(pos, workEnd_), true);
            CheckAbort();
        }
        // A run still open where the object's part of the range ends is not recorded.
        CheckAbort();
    }
    CloseStatusProgress();
}

// Builds candidate spans from the MID markers in two stages: chains of markers at most 90 seconds
// apart become spans, then neighbouring spans are merged up to the block length limit.
void CCutCommercial::CandidatesFromMidMarkers() {
    SpanEntryList local;
    const int32_t join = SecondsToSamples(90);
    // The marker search looks strictly behind the given position, so starting one sample earlier
    // includes a marker exactly at workStart_.
    int32_t after = workStart_ - 1;
    while (MarkerListEntry* first = FindNextMarkerOfKind(project_, after, MARKER_COMM_MID)) {
        MarkerListEntry* last = first;
        while (MarkerListEntry* next = FindNextMarkerOfKind(project_, last->mle_StartSample, MARKER_COMM_MID)) {
            // The gap is measured from the last marker joined, not from the first. Markers at 100,
            // 115, 190 and 300 seconds give the spans 100..190 and 300..300, since the final gap
            // is 110 seconds.
            if (int64_t{next->mle_StartSample} - last->mle_StartSample > join) break;
            last = next;
        }
        InsertSpanSorted(local, first->mle_StartSample, last->mle_StartSample);
        after = last->mle_StartSample;
    }

    // Grow the longest unused span towards its nearer neighbour while the
    // block stays within 720 seconds.
    const int64_t longest = SecondsToSamples(720);
    // Spans already taken into a block are passed over, so the neighbour returned may lie beyond
    // one of them.
    auto unusedBefore = [](SpanEntry* s) {
        for (auto* p = reinterpret_cast<SpanEntry*>(ListPrev(&s->se_Node)); p != nullptr;
             p = reinterpret_cast<SpanEntry*>(ListPrev(&p->se_Node)))
            if ((p->se_Flags & kSpanFlagUsed) == 0) return p;
        return static_cast<SpanEntry*>(nullptr);
    };
    auto unusedAfter = [](SpanEntry* s) {
        for (auto* n = ListNextAs(s); n != nullptr; n = ListNextAs(n))
            if ((n->se_Flags & kSpanFlagUsed) == 0) return n;
        return static_cast<SpanEntry*>(nullptr);
    };
    // Each pass starts a block from the longest span left, the earliest one among equals. The seed
    // is flagged as used at the end of the pass, so the loop ends once every span has been a seed
    // or been merged.
    for (;;) {
        SpanEntry* seed = nullptr;
        for (auto* s = ListFirstAs<SpanEntry>(&local.sl_List); s != nullptr; s = ListNextAs(s)) {
            if ((s->se_Flags & kSpanFlagUsed) != 0) continue;
            if (seed == nullptr || s->se_End - s->se_Start > seed->se_End - seed->se_Start) seed = s;
        }
        if (seed == nullptr) break;
        int32_t start = seed->se_Start, end = seed->se_End;
        SpanEntry* prev = unusedBefore(seed);
        SpanEntry* next = unusedAfter(seed);
        for (;;) {
            const int64_t gapPrev = prev != nullptr ? int64_t{start} - prev->se_End : -1;
            const int64_t gapNext = next != nullptr ? int64_t{next->se_Start} - end : -1;
            if (prev == nullptr && next == nullptr) break;
            // The nearer neighbour goes first, the earlier one on a tie. Say the seed is
            // 1000..1300 seconds with neighbours 700..800 and 1450..1600: the later gap of 150
            // beats 200 and the block becomes 1000..1600. The earlier span would then make 900
            // seconds, over the limit of 720, so growth stops.
            const bool takeNext = prev == nullptr || (next != nullptr && gapNext < gapPrev);
            if (takeNext) {
                if (int64_t{next->se_End} - start > longest) break;
                next->se_Flags |= kSpanFlagUsed;
                end = next->se_End;
                next = unusedAfter(next);
            } else {
                if (int64_t{end} - prev->se_Start > longest) break;
                prev->se_Flags |= kSpanFlagUsed;
                start = prev->se_Start;
                prev = unusedBefore(prev);
            }
        }
        seed->se_Flags |= kSpanFlagUsed;
        // A span of one lone marker that found no neighbour has equal ends and is dropped here.
        if (start < end) InsertSpanSorted(candidates_, start, end);
    }
    FreeSpanList(local);
}

// Builds candidate blocks from groups of short black runs: a block reaches from the first run of a
// group to its last. The object count of the track bounds the walk.
void CCutCommercial::CandidatesFromBlackFrames() {
    int32_t steps = track_->si_PlayListEntryCount;
    for (PlayListEntry* o = FirstObjectFrom(workStart_); o != nullptr && steps > 0;
         o = NextObjectSkipLinked(o), --steps) {
        if (!Analysable(o)) continue;
        SpanEntryList* runs = BlackFrameRuns(o->ple_Projekt);
        std::vector<SpanEntry*> valid;
        for (auto* r = ListFirstAs<SpanEntry>(&runs->sl_List); r != nullptr; r = ListNextAs(r)) {
            // The end frame belongs to the run, hence the + 1.
            const int64_t length = int64_t{r->se_End} - r->se_Start + 1;
            if (length < kShortestRunFrames || length > kLongestRunFrames) r->se_Flags |= kSpanFlagIgnored;
            else valid.push_back(r);
        }
        std::vector<std::pair<int32_t, int32_t>> blocks;
        if (runs->sl_Count >= 2) {
            bool open = false;
            int32_t blockStart = 0;
            for (size_t i = 0; i < valid.size(); ++i) {
                // A distance of 0 stands for having no neighbour on that side, which the tests
                // below treat like a distant one.
                const int64_t before = i > 0 ? int64_t{valid[i]->se_Start} - valid[i - 1]->se_End : 0;
                const int64_t after = i + 1 < valid.size() ? int64_t{valid[i + 1]->se_Start} - valid[i]->se_End : 0;
                // A block opens at a run with a near successor and no near predecessor, and closes
                // at one with a near predecessor and no near successor. Single-frame runs at 1000,
                // 2000, 2900 and 9000 give one block: it opens at 1000, stays open at 2000 and
                // closes at 2900, where the next run is 6100 frames away. The run at 9000 opens
                // another that does not close, so it adds nothing.
                if (!open && after <= kRunJoinFrames && (before == 0 || before >= kRunJoinFrames)) {
                    blockStart = valid[i]->se_Start;
                    open = true;
                }
                if (open && (after == 0 || after >= kRunJoinFrames) && before <= kRunJoinFrames) {
                    blocks.emplace_back(blockStart, valid[i]->se_End);
                    open = false;
                }
            }
        }
        // The runs stay in the media project's list and are judged again for the next object that
        // shows the same media, so the flags must not remain on them.
        for (auto* r = ListFirstAs<SpanEntry>(&runs->sl_List); r != nullptr; r = ListNextAs(r))
            r->se_Flags &= ~kSpanFlagIgnored;
        for (const auto& [first, last] : blocks) {
            // Runs are kept as media frame numbers, while candidates are arrangement samples, so
            // each end is converted to media samples and then mapped through this object.
            const int32_t start = MediaToArrangementPos(o, Truncate(FramesToSamples(project_, first)));
            const int32_t end = MediaToArrangementPos(o, Truncate(FramesToSamples(project_, last)));
            InsertSpanSorted(candidates_, start, end);
        }
    }
}

int CCutCommercial::FineTuneAndMark() {
    const int32_t second = SecondsToSamples(1);
    int32_t lastEnd = 0;
    int count = 0;
    int block = 0;
    const int32_t total = candidates_.sl_Count;
    int32_t remaining = total;
    SpanEntry* c = ListFirstAs<SpanEntry>(&candidates_.sl_List);
    while (c != nullptr && remaining-- > 0 && !abort_) {
        // Fetched before the candidate is processed, because a block that is too short is freed
        // below.
        SpanEntry* following = ListNextAs(c);
        PlayListEntry* o = ObjectAt(c->se_Start);
        if (!Analysable(o)) {
            c = following;
            continue;
        }
        ++block;
        const int32_t frameStep = FrameStep(o);
        int32_t start = c->se_Start, end = c->se_End;
        // Only the bar search needs tuning, since its markers lie 15 seconds apart. Blocks from
        // black runs already have frame-accurate edges and go straight to the length test.
        if (blackBarMode_ != 0) {
            // The 77 seconds of progress are the 75 of the coarse pass plus the 2 of the fine one.
            OpenStatusProgress(0, 77 * int64_t{second}, kStringTuneStart, block, total, kProgressIndexOfCount);
            progressValue_ = 0;
            // The search may go back 75 seconds, but not past the work range or into the block
            // before: for a start at 600 seconds the limit is 525, or 540 if the previous block
            // ended there.
            int32_t lower = std::max({start - 75 * second, 0, workStart_, lastEnd});
            start = SearchBlockStart(o, start, lower, second);
            progressValue_ = 75 * second;
            // The coarse pass tests one frame per second, so the true edge can lie just before its
            // hit. A hit at 560 seconds is searched again from 558 in single frames.
            lower = std::max({start - 2 * second, 0, workStart_, lastEnd});
            start = SearchBlockStart(o, start, lower, frameStep);
            CloseStatusProgress();
            OpenStatusProgress(0, 77 * int64_t{second}, kStringTuneEnd, block, total, kProgressIndexOfCount);
            progressValue_ = 0;
            int32_t upper = std::min(end + 75 * second, workEnd_);
            end = SearchBlockEnd(o, end, upper, second);
            progressValue_ = 75 * second;
            upper = std::min(end + 2 * second, workEnd_);
            // The search returns the position of the last ad frame. One frame more puts the end
            // behind that frame, held to the search limit.
            end = std::min(SearchBlockEnd(o, end, upper, frameStep) + frameStep, upper);
            CloseStatusProgress();
            progressValue_ = 0;
        }
        // Blocks shorter than ten seconds are discarded, as are those whose ends met or crossed
        // during tuning.
        if (start < end && int64_t{end} - start >= 10 * int64_t{second}) {
            c->se_Start = start;
            c->se_End = end;
            if (MarkAdBlock(start, end)) ++count;
            // The next block's start search is kept at least one frame behind this end, so two
            // blocks cannot overlap through tuning.
            lastEnd = end + frameStep;
        } else {
            FreeSpan(candidates_, c);
        }
        CheckAbort();
        c = following;
    }
    return count;
}

// Walks upwards from the lower limit to the known start and returns the first ad frame it meets,
// so an ad frame far out wins even if movie frames follow it. Without a hit, or after a stop, the
// given start is returned unchanged.
int32_t CCutCommercial::SearchBlockStart(PlayListEntry* ple, int32_t start, int32_t lower, int32_t step) {
    if (abort_ || project_ == nullptr || track_ == nullptr || !Analysable(ple)) return start;
    // Earlier objects of the same media continue the search backwards.
    if (lower < ple->ple_StartZeit) {
        PlayListEntry* first = ple;
        for (PlayListEntry* p = PrevObjectSkipLinked(ple); lower < first->ple_StartZeit; p = PrevObjectSkipLinked(p)) {
            // The walk back ends at an object of other media or at the start of the track, where
            // Analysable answers false for null. The limit is then raised to the earliest object
            // reached.
            if (!Analysable(p) || p->ple_Projekt != ple->ple_Projekt) {
                lower = first->ple_StartZeit;
                break;
            }
            first = p;
        }
        ple = first;
    }
    BeginSequence();
    if (lower >= start) return start;
    int32_t pos = lower;
    PlayListEntry* o = ObjectAt(pos);
    while (!abort_ && pos < start) {
        const bool hit = o != nullptr && IsAdFrame(o, pos);
        progressValue_ += step;
        SetStatusProgress(progressValue_, true);
        if (hit) return pos;
        // At an object's last position ObjectAt(pos) would return the same object again. Asking
        // for pos + 1 moves on to the next one while pos stays, so a cut point is also tested in
        // the object that starts there. The object found ends later than pos, so this cannot
        // repeat forever.
        if (o != nullptr && pos == o->ple_EndZeit) {
            o = ObjectAt(pos + 1);
        } else {
            pos += step;
            if (o == nullptr || pos > o->ple_EndZeit) o = ObjectAt(pos);
        }
        CheckAbort();
    }
    return start;
}

// Mirror of SearchBlockStart: it walks down from the upper limit, so the first hit is the last ad
// frame in reach. With a known end of 900 seconds and a limit of 975, an ad frame at 940 with only
// movie frames above it gives 940.
int32_t CCutCommercial::SearchBlockEnd(PlayListEntry* ple, int32_t end, int32_t upper, int32_t step) {
    if (abort_ || project_ == nullptr || track_ == nullptr || !Analysable(ple)) return end;
    if (upper > ple->ple_EndZeit) {
        PlayListEntry* last = ple;
        for (PlayListEntry* n = NextObjectSkipLinked(ple); upper > last->ple_EndZeit; n = NextObjectSkipLinked(n)) {
            // An object of other media, or the end of the track, lowers the limit to the end of
            // the last object reached.
            if (!Analysable(n) || n->ple_Projekt != ple->ple_Projekt) {
                upper = last->ple_EndZeit;
                break;
            }
            last = n;
        }
    }
    BeginSequence();
    if (upper <= end) return end;
    int32_t pos = upper;
    PlayListEntry* o = ObjectAt(pos);
    while (!abort_ && pos > end) {
        const bool hit = o != nullptr && IsAdFrame(o, pos);
        progressValue_ += step;
        SetStatusProgress(progressValue_, true);
        if (hit) return pos;
        pos -= step;
        if (o == nullptr || pos < o->ple_StartZeit) o = ObjectAt(pos);
        CheckAbort();
    }
    return end;
}

bool CCutCommercial::IsAdFrame(PlayListEntry* ple, int32_t position) {
    if (position < ple->ple_StartZeit || position > ple->ple_EndZeit) return false;
    const int flags = TestFrame(ple, position, IMAGEINFO_LETTERBOX, true);
    if (flags < 0) return false;
    // A frame belongs to an ad when its bars differ from the movie's: in a movie with bars, a
    // picture without them. An unreadable frame has already been answered with false, so it cannot
    // shift a block's edge.
    return ((flags & IMAGEINFO_LETTERBOX) != 0 ? 1 : 0) != blackBarMode_;
}

// Sets the START and END markers in the media project of the object at each edge; the two edges
// may lie in different objects. True means that at least one of them was placed.
bool CCutCommercial::MarkAdBlock(int32_t start, int32_t end) {
    if (abort_ || project_ == nullptr || track_ == nullptr) return false;
    if (start >= requestedEnd_ || end <= requestedStart_) return false;
    bool placed = false;
    if (PlayListEntry* o = ObjectAt(start); o != nullptr && o->ple_Projekt != nullptr) {
        // Undoes the narrowing by Run: with a requested start of 0 and a work start of 48000, a
        // block starting at 48000 is marked from 0. The object has been looked up with the unmoved
        // position.
        if (start <= workStart_) start = requestedStart_;
        // Held to the object's first media sample, so the marker stays in the part of the media
        // that the object shows.
        const int32_t media = std::max(ArrangementToMediaPos(o, start), o->ple_StartSample);
        placed = AddCommercialMarker(o->ple_Projekt, media, true) || placed;
    }
    if (PlayListEntry* o = ObjectAt(end); o != nullptr && o->ple_Projekt != nullptr) {
        if (end >= workEnd_) end = requestedEnd_;
        const int32_t media = std::min(ArrangementToMediaPos(o, end), o->ple_EndSample);
        // The call stands left of ||, so the END marker is set even when the START marker already
        // was.
        placed = AddCommercialMarker(o->ple_Projekt, media, false) || placed;
    }
    return placed;
}

// Deletes the marker pairs of earlier searches. A pair goes as soon as one of its ends lies in the
// work range, while a marker without a partner is left alone. The walk begins at the object at
// workStart_, so nothing is removed if there is none.
bool CCutCommercial::RemoveCommercialMarkersInRange() {
    if (project_ == nullptr || track_ == nullptr) return false;
    bool removed = false;
    for (PlayListEntry* o = ObjectAt(workStart_); o != nullptr && o->ple_Projekt != nullptr &&
                                                 o->ple_StartZeit < workEnd_;
         o = NextObjectSkipLinked(o)) {
        ProjektInfo* media = o->ple_Projekt;
        MarkerListEntry* m = FindNextMarkerOfKind(media, o->ple_StartSample - 1, MARKER_COMM_START);
        if (m == nullptr) m = FindNextMarkerOfKind(media, o->ple_StartSample - 1, MARKER_COMM_END);
        while (m != nullptr && m->mle_StartSample >= o->ple_StartSample && m->mle_StartSample <= o->ple_EndSample) {
            MarkerListEntry* partner = FindCommercialPartner(media, m);
            MarkerListEntry* following = NextMarkerOfKind(m, MARKER_COMM_START);
            if (following == nullptr) following = NextMarkerOfKind(m, MARKER_COMM_END);
            // The successor is determined before anything is deleted. If it is the partner, it
            // would be deleted together with this marker, so the walk through this object ends
            // instead.
            if (following == partner) following = nullptr;
            if (partner != nullptr) {
                const int32_t a = MediaToArrangementPos(o, m->mle_StartSample);
                const int32_t b = MediaToArrangementPos(o, partner->mle_StartSample);
                const bool inRange = (a >= workStart_ && a <= workEnd_) || (b >= workStart_ && b <= workEnd_);
                if (inRange) {
                    DeleteCursorEntry(media, m);
                    DeleteCursorEntry(media, partner);
                    removed = true;
                }
            }
            m = following;
        }
    }
    return removed;
}

// ---------------------------------------------------------------------------
// Cutting.

PlayListEntry* CCutCommercial::SplitWithSound(PlayListEntry* ple, int32_t position) {
    // The group number is read while the object is still whole, and the sound partners are split
    // before the picture. The result is the right part, or null when the picture could not be
    // split.
    const int32_t group = ple->ple_GroupNumber;
    const bool withSound = ApplyToPartnerAudioObjects(project_, ple, kPartnerOpSplit, position);
    PlayListEntry* right = SplitPlayListEntry(track_, ple, position);
    if (right == nullptr || !withSound || group == 0) return right;
    // The right parts (they start at the cut) leave the left parts' group.
    const int32_t fresh = GetFreeGroupNumber();
    // Without a free number both halves remain in the old group.
    if (fresh == 0) return right;
    for (auto* t = ListFirstAs<SampleInfo>(&project_->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            // Cutting group 5 at 48000 leaves the left picture and sound in 5, while the parts
            // starting at 48000 get the new number. Without this, the block and the movie beside
            // it would still be one group.
            if (o->ple_GroupNumber == group && o->ple_StartZeit == position) o->ple_GroupNumber = fresh;
        }
    }
    return right;
}

void CCutCommercial::DeleteWithSound(PlayListEntry* ple) {
    // The partners are looked up through the picture object, so they have to go while it still
    // exists.
    ApplyToPartnerAudioObjects(project_, ple, kPartnerOpDelete, 0);
    DeleteTrackObject(track_, ple);
}

// Returns the part on the far side of the cut as seen in the walking direction. For an object
// 0..100 cut at 40, forward returns 40..100 and ple stays 0..40; backward returns 0..40 and ple
// becomes 40..100. A cut on or beyond an edge splits nothing and returns the object itself or its
// neighbour, which can be null.
PlayListEntry* CCutCommercial::SplitObjectForCut(PlayListEntry*& ple, int32_t position, bool forward) {
    if (forward) {
        if (position <= ple->ple_StartZeit) return ple;
        if (position >= ple->ple_EndZeit) return NextObjectSkipLinked(ple);
        PlayListEntry* right = SplitWithSound(ple, position);
        return right != nullptr ? right : ple;
    }
    if (position >= ple->ple_EndZeit) return ple;
    if (position <= ple->ple_StartZeit) return PrevObjectSkipLinked(ple);
    PlayListEntry* left = ple;
    PlayListEntry* right = SplitWithSound(ple, position);
    if (right == nullptr) return ple;
    ple = right;
    return left;
}

// Cuts at the given marker and at its partner, and removes what lies between if asked. The walk
// goes forward from a START marker and backward from an END marker. It gives up when an object of
// other media comes before the partner, so a block has to lie in consecutive objects of one media
// project.
bool CCutCommercial::CutAdBlock(PlayListEntry* ple, MarkerListEntry* marker, bool deleteBlocks) {
    if (ple == nullptr || ple->ple_Projekt == nullptr || !IsCommercialMarker(marker)) return false;
    ProjektInfo* media = ple->ple_Projekt;
    MarkerListEntry* partner = FindCommercialPartner(media, marker);
    if (partner == nullptr) return false;
    const bool forward = marker->mle_Kind == MARKER_COMM_START;
    const int32_t firstCut = Snap(MediaToArrangementPos(ple, marker->mle_StartSample));
    PlayListEntry* piece = SplitObjectForCut(ple, firstCut, forward);
    if (piece == nullptr) return false;

    std::vector<PlayListEntry*> doomed;
    int64_t deleted = 0;
    for (PlayListEntry* o = piece; o != nullptr && o->ple_Projekt == media;
         o = forward ? NextObjectSkipLinked(o) : PrevObjectSkipLinked(o)) {
        // One bound is enough, because the walk approaches the partner from the other side.
        const bool holds = forward ? partner->mle_StartSample <= o->ple_EndSample
                                   : partner->mle_StartSample >= o->ple_StartSample;
        if (!holds) {
            if (deleteBlocks) {
                // Only collected here: deleting at once would break the walk, and the block may
                // still turn out to have no usable second cut.
                doomed.push_back(o);
                deleted += int64_t{o->ple_EndZeit} - o->ple_StartZeit;
            }
            continue;
        }
        const int32_t secondCut = Snap(MediaToArrangementPos(o, partner->mle_StartSample));
        if (secondCut < workStart_ || secondCut > workEnd_ || secondCut == firstCut) return false;
        PlayListEntry* holder = o;
        PlayListEntry* split = SplitObjectForCut(holder, secondCut, forward);
        // Forward, a second cut at the piece's start leaves no block; backward
        // the split hands back the part before the block, which may be the piece.
        if (!deleteBlocks || (forward && split == piece)) return true;
        // The part of this object inside the block: forward the left part of
        // the second split, backward its right part.
        PlayListEntry* blockPart = forward ? (split == o ? nullptr : o) : holder;
        // The second cut fell on this object's start and no whole object lies before it, so there
        // is nothing to delete.
        if (blockPart == nullptr && doomed.empty()) return true;
        if (blockPart != nullptr) {
            doomed.push_back(blockPart);
            deleted += int64_t{blockPart->ple_EndZeit} - blockPart->ple_StartZeit;
        }
        // The last object of the block in time. Going backward that is the piece the walk began
        // with, or its right part if the second cut split that same piece.
        PlayListEntry* blockLast = forward ? (blockPart != nullptr ? blockPart : doomed.back())
                                           : (o == piece ? holder : piece);
        // The successor must be found before the deletion, because afterwards the block's objects
        // can no longer lead to it.
        PlayListEntry* after = NextObjectSkipLinked(blockLast);
        for (PlayListEntry* d : doomed) DeleteWithSound(d);
        if (after != nullptr) ReinsertObjectWrap(project_, after, static_cast<int32_t>(-deleted));
        // The material behind the block moves forward, so the end of the range moves with it: with
        // 30 seconds removed, an end at 3600 seconds becomes 3570. CutAtCommercialMarkers relies
        // on this for the blocks that follow.
        workEnd_ = static_cast<int32_t>(workEnd_ - deleted);
        return true;
    }
    return false;
}

void CCutCommercial::CutAtCommercialMarkers(bool deleteBlocks) {
    if (project_ == nullptr || track_ == nullptr) return;
    PlayListEntry* o = ObjectAt(workStart_);
    if (o == nullptr) return;
    // One sample less, so that a marker exactly on the object's first sample is found.
    int32_t searchPos = o->ple_StartSample - 1;
    while (o != nullptr) {
        PlayListEntry* next = NextObjectSkipLinked(o);
        ProjektInfo* media = o->ple_Projekt;
        for (MarkerListEntry* m = FindNextMarkerOfKind(media, searchPos, MARKER_COMM_START);
             m != nullptr && m->mle_StartSample < o->ple_EndSample; m = NextMarkerOfKind(m, MARKER_COMM_START)) {
            const int32_t mapped = MediaToArrangementPos(o, m->mle_StartSample);
            if (mapped < workStart_) continue;
            if (mapped >= workEnd_) return;
            if (CutAdBlock(o, m, deleteBlocks)) {
                // The cut may have split or deleted the current object, so the walk resumes with
                // whatever now lies just behind the first cut: the material after the block if it
                // was deleted, otherwise the block itself.
                next = ObjectAt(mapped + 1);
                break;
            }
        }
        o = next;
        // Here the start sample is used without the - 1. A piece cut off at a START marker begins
        // exactly on it, and finding that marker again would cut the same block twice.
        if (o != nullptr) searchPos = o->ple_StartSample;
    }
}

// Cuts the one block that belongs to a marker of the arrangement. That marker only gives a
// position; the pair itself is in the media project, so the media marker mapped to the same place
// is looked up and passed to CutAdBlock.
bool CCutCommercial::CutAdBlockAtMarker(MarkerListEntry* arrangementMarker, bool deleteBlocks) {
    if (project_ == nullptr || track_ == nullptr || !IsCommercialMarker(arrangementMarker)) return false;
    // The range is opened fully so that the range test for the second cut in CutAdBlock does not
    // refuse the block. It stays open afterwards, until InitSearch or Run sets it again.
    workStart_ = 0;
    workEnd_ = INT_MAX;
    PlayListEntry* o = ObjectAt(arrangementMarker->mle_StartSample);
    if (o == nullptr || o->ple_Projekt == nullptr) return false;
    for (auto* m = ListFirstAs<MarkerListEntry>(&o->ple_Projekt->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
        if (!IsCommercialMarker(m)) continue;
        // Compared after snapping, the same way CutAdBlock computes its cut position.
        if (Snap(MediaToArrangementPos(o, m->mle_StartSample)) == arrangementMarker->mle_StartSample)
            return CutAdBlock(o, m, deleteBlocks);
    }
    return false;
}
