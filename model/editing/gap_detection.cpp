/*
 * Searches a project for stretches of time that all its tracks leave empty of material matching a
 * bit mask, and reports how many there are and which is longest. A detector first collects the
 * gaps of each track by itself, then runs one sweep over these lists and keeps the time they have
 * in common. The common gaps stay in the detector's list of pool nodes, in rising time order,
 * until the next search or the destructor frees them. A cursor jump repeats the search before it
 * picks a target, so it works on the current arrangement. The project-wide counts use a temporary
 * detector and hand back numbers only.
 */
#include "model/editing/gap_detection.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "core/memory/entry_pool.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/records/model_entry_pool.h"

namespace {

// Play cursor move to a gap: keep a margin of 10 and use the external video option.
constexpr int32_t kJumpMargin = 10;
constexpr uint32_t kJumpOptions = 0x800;

constexpr GapResult kNoGaps{0, -1, -1};

// A later gap of equal length replaces the earlier one.
void TakeIfLongest(GapResult& result, int32_t start, int32_t end) {
    // Taken in 64 bits, since the difference of two 32-bit positions can overflow. With 100 to 200
    // held and 500 to 600 offered, 100 >= 100 is true and the result becomes 500 to 600.
    const int64_t length = static_cast<int64_t>(end) - start;
    const int64_t longest = result.gr_LongestEnd < 0 ? -1
                                                     : static_cast<int64_t>(result.gr_LongestEnd) - result.gr_LongestStart;
    if (length >= longest) {
        result.gr_LongestStart = start;
        result.gr_LongestEnd = end;
    }
}

}  // namespace

void FreeGapList(NodeList* list, int32_t* count) {
    if (list == nullptr) return;
    while (ListNode* n = ListRemoveHead(list, count, kListCallerLocked))
        FreeElement(ModelEntryPool(), n, kGapNodePoolClass);
}

// The node goes to the tail, so the list has the order of the calls; JumpToGap relies on FindGaps
// adding gaps by rising start. Whether start lies before end is left to the caller.
bool AddGap(NodeList* list, int32_t* count, int32_t start, int32_t end) {
    auto* node = static_cast<GapNode*>(
        AllocElement(ModelEntryPool(), kGapNodePoolClass, sizeof(GapNode), __FILE__, __LINE__));
    if (node == nullptr) return false;
    node->gn_Start = start;
    node->gn_End = end;
    ListAddTail(list, &node->gn_Node, count, kListCallerLocked);
    return true;
}

// The -1 defaults are resolved once, here. An object added later behind m_to does not widen the
// range of an existing detector.
CGapDetector::CGapDetector(ProjektInfo* pi, uint32_t materialMask, int32_t from, int32_t to)
    : m_pi(pi), m_mask(materialMask), m_from(from == -1 ? 0 : from),
      m_to(to == -1 ? GetEndOfLastObject(pi, 0) : to) {
    ListInit(&m_gapList, &m_gapCount);
}

CGapDetector::~CGapDetector() { FreeGapList(&m_gapList, &m_gapCount); }

// Both bounds are strict: for a range of 1000 to 5000, an object from 0 to 1000 does not fill,
// because 1000 > 1000 is false.
bool CGapDetector::IsFillingObject(const PlayListEntry* ple) const {
    return ple != nullptr && ple->ple_SampleInfo != nullptr && (ple->ple_SampleInfo->si_Flags & m_mask) != 0 &&
           ple->ple_StartZeit < m_to && ple->ple_EndZeit > m_from;
}

// Walks the objects in list order and expects them sorted by start. With a range of 0 to 1200, a
// frame of 100 and objects 0-500, 100-200 and 800-1000, the gaps are 500-800 and 1000-1200.
void CGapDetector::CollectTrackGaps(SampleInfo* track, std::vector<Gap>& gaps) const {
    gaps.clear();
    if (track == nullptr) return;
    const int32_t frame = GetFrameLengthSamples(m_pi);
    auto add = [&](int32_t start, int32_t end) {
        // The first test drops reversed pairs, which arise when an object starts before m_from or
        // before the end of what is already covered.
        if (start < end && static_cast<int64_t>(end) - start >= frame) gaps.push_back({start, end});
    };
    bool any = false;
    // The furthest end so far: an object hidden under a longer one leaves no gap behind it.
    int32_t coveredTo = 0;
    for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple)) {
        if (!IsFillingObject(ple)) continue;
        if (!any) {
            add(m_from, ple->ple_StartZeit);
            coveredTo = ple->ple_EndZeit;
            any = true;
            continue;
        }
        add(coveredTo, ple->ple_StartZeit);
        coveredTo = std::max(coveredTo, ple->ple_EndZeit);
    }
    if (!any)
        add(m_from, m_to);
    else
        add(coveredTo, m_to);
}

GapResult CGapDetector::FindGaps() {
    // Nodes of an earlier search are freed here, so pointers taken from GapList before this call
    // no longer hold.
    FreeGapList(&m_gapList, &m_gapCount);
    if (!IsShownProjekt(m_pi)) return kNoGaps;

    // The map is ordered by track address, not by track position. That does no harm, since the
    // overlap of the gaps is the same in any order. A track filled throughout has an empty vector
    // and ends the sweep in its first round.
    std::map<SampleInfo*, std::vector<Gap>> trackGaps;
    for (auto* track = ListFirstAs<SampleInfo>(&m_pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track))
        CollectTrackGaps(track, trackGaps[track]);

    GapResult result = kNoGaps;
    int32_t a = m_from;
    // Example: one track has gaps 0-300 and 500-900, another 200-600. At a = 0 the overlap is
    // 200-300 and a becomes 300; then it is 500-600 and a becomes 600, where the second track has
    // no gap left. The result is two gaps, the longest being 500-600.
    while (a < m_to && !trackGaps.empty()) {
        int32_t commonStart = a;
        int32_t commonEnd = INT32_MAX;
        bool everyTrack = true;
        for (const auto& [track, gaps] : trackGaps) {
            auto it = std::find_if(gaps.begin(), gaps.end(),
                                   [a](const Gap& g) { return g.gap_Start >= a || g.gap_End > a; });
            if (it == gaps.end()) {
                everyTrack = false;
                break;
            }
            commonStart = std::max(commonStart, it->gap_Start);
            commonEnd = std::min(commonEnd, it->gap_End);
        }
        if (!everyTrack) break;
        // The one-frame minimum was applied to each track's own gaps; their overlap is kept at any
        // length above zero. An empty overlap only moves the sweep on.
        if (commonStart < commonEnd) {
            if (!AddGap(&m_gapList, &m_gapCount, commonStart, commonEnd)) break;
            TakeIfLongest(result, commonStart, commonEnd);
        }
        a = commonEnd;  // every chosen gap ends after a, so the sweep moves on
    }
    result.gr_Count = m_gapCount;
    return result;
}

// Both directions compare strictly, so a cursor already on a gap's start goes to the neighbouring
// gap. From inside a gap, backward leads to the start of that same gap: with gaps 100-200 and
// 500-600, position 550 leads to 500.
bool CGapDetector::JumpToGap(int32_t position, bool forward) {
    FindGaps();
    const GapNode* target = nullptr;
    if (forward) {
        for (auto* g = ListFirstAs<GapNode>(&m_gapList); g != nullptr; g = ListNextAs(g))
            if (g->gn_Start > position) {
                target = g;
                break;
            }
    } else {
        for (ListNode* n = ListLast(&m_gapList); n != nullptr; n = ListPrev(n)) {
            const auto* g = reinterpret_cast<const GapNode*>(n);
            if (g->gn_Start < position) {
                target = g;
                break;
            }
        }
    }
    if (target == nullptr) return false;
    SetPlayCursorPosition(m_pi, target->gn_Start, kJumpMargin, kJumpOptions);
    return true;
}

GapResult CountGapsInProject(ProjektInfo* pi, uint32_t materialMask, int32_t from, int32_t to) {
    if (!IsShownProjekt(pi)) return kNoGaps;
    CGapDetector detector(pi, materialMask, from, to);
    return detector.FindGaps();
}

GapResult CountGapsInAllProjects(uint32_t materialMask, ProjektInfo** longestProject) {
    GapResult total = kNoGaps;
    if (longestProject != nullptr) *longestProject = nullptr;
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return total;
    int64_t longest = -1;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        if (!IsShownProjekt(pi)) continue;
        const GapResult r = CountGapsInProject(pi, materialMask, -1, -1);
        total.gr_Count += r.gr_Count;
        // A project without gaps carries -1 and -1, which would count as length 0 and beat the
        // initial longest of -1, so it must be passed over.
        if (r.gr_Count == 0) continue;
        const int64_t length = static_cast<int64_t>(r.gr_LongestEnd) - r.gr_LongestStart;
        if (length >= longest) {
            longest = length;
            total.gr_LongestStart = r.gr_LongestStart;
            total.gr_LongestEnd = r.gr_LongestEnd;
            if (longestProject != nullptr) *longestProject = pi;
        }
    }
    return total;
}
