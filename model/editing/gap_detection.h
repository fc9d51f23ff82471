#pragma once
// Gaps of an arrangement: stretches in which no track plays material of a
// given kind (for instance no picture at all). The export and disc code ask
// for them before they go on; the main view jumps the play cursor to the
// next or previous one. User-interface thread only.

#include <cstdint>
#include <vector>

#include "core/memory/node_list.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// Pool class of the gap nodes.
inline constexpr int32_t kGapNodePoolClass = 12;

// One gap: [gap_Start, gap_End), sample positions.
struct Gap {
    int32_t gap_Start;
    int32_t gap_End;
};

// A gap in a detector's list.
struct GapNode {
    ListNode gn_Node;
    int32_t gn_Start;
    int32_t gn_End;
};

// What a search found: the number of gaps and the longest one (-1, -1 when none).
struct GapResult {
    int32_t gr_Count;
    int32_t gr_LongestStart;
    int32_t gr_LongestEnd;
};

// Frees every node of a gap list.
void FreeGapList(NodeList* list, int32_t* count);
// Appends a gap; false when the pool gives no node.
bool AddGap(NodeList* list, int32_t* count, int32_t start, int32_t end);

class CGapDetector {
public:
    // from -1: 0; to -1: the end of the project's content.
    CGapDetector(ProjektInfo* pi, uint32_t materialMask, int32_t from, int32_t to);
    virtual ~CGapDetector();
    CGapDetector(const CGapDetector&) = delete;
    CGapDetector& operator=(const CGapDetector&) = delete;

    // The object's material shares a bit with the mask and it overlaps [from, to).
    bool IsFillingObject(const PlayListEntry* ple) const;
    // The gaps of one track, at least one video frame long, in time order.
    void CollectTrackGaps(SampleInfo* track, std::vector<Gap>& gaps) const;
    // Refills the gap list with the stretches that every track leaves empty.
    GapResult FindGaps();
    // Moves the play cursor to the start of the next (previous) gap; false when there is none.
    bool JumpToGap(int32_t position, bool forward);

    NodeList* GapList() { return &m_gapList; }
    int32_t GapCount() const { return m_gapCount; }
    int32_t From() const { return m_from; }
    int32_t To() const { return m_to; }

private:
    ProjektInfo* m_pi;
    uint32_t m_mask;
    int32_t m_from;
    int32_t m_to;
    NodeList m_gapList;
    int32_t m_gapCount = 0;
};

// Gaps of one shown project; {0, -1, -1} for a project that is not shown.
GapResult CountGapsInProject(ProjektInfo* pi, uint32_t materialMask, int32_t from, int32_t to);
// Gaps of every shown arrangement added up; the longest gap wins (a later
// one of equal length replaces an earlier one) and names its project.
GapResult CountGapsInAllProjects(uint32_t materialMask, ProjektInfo** longestProject);
