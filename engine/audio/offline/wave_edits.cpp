/*
 * Reverses ranges and makes the surround pair directly in the sample data, through pointers that
 * show one block of a sample at a time. A reversal walks two pointers from the ends of the range
 * towards its middle, swapping runs of frames where the blocks allow it, and then repeats this on
 * the overview levels with a smaller range. Surround rewrites the elements in a single forward
 * pass. Both then mark the project changed, redraw it and its users, and save it. Ranges are
 * frames at project level and elements at sample level.
 */
#include "engine/audio/offline/wave_edits.h"

#include <algorithm>
#include <cstring>

#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "engine/audio/offline/element_walk.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/projects/clips/clip_projects.h"
#include "model/projects/project_save.h"
#include "model/records/project_services.h"
#include "model/records/status_progress.h"
#include "platform/dsp/sample_kernels.h"

namespace {

constexpr long kReversing = 1566;
constexpr int64_t kWaveEditOverviewGroup = 128;

void SwapElements(VPointer* a, VPointer* b) {
    // Four bytes are enough because ReverseLevel, the only caller, lets through widths of 1, 2 and
    // 4.
    uint8_t t[4];
    const auto n = static_cast<size_t>(a->vp_ElemSize);
    std::memcpy(t, a->vp_Cur, n);
    std::memcpy(a->vp_Cur, b->vp_Cur, n);
    std::memcpy(b->vp_Cur, t, n);
}

// Puts the pointer on the element at `position`: within the block it shows
// or a neighbouring one without a search of the sample's blocks.
bool Reposition(VPointer* vp, int64_t position) {
    auto inside = [vp, position] {
        return position >= vp->vp_Block->be_FirstSample && position < vp->vp_Block->be_EndSample;
    };
    // Only one step to a neighbouring block is tried. If the position is still outside, or there
    // is no neighbour on that side, MovePointer does the full search.
    if (!inside()) {
        if (position >= vp->vp_Block->be_EndSample && ListNextAs(vp->vp_Block) != nullptr) {
            if (!NextPage(vp)) return false;
        } else if (position < vp->vp_Block->be_FirstSample && ListPrev(&vp->vp_Block->be_Node) != nullptr) {
            if (!PrevPage(vp)) return false;
        }
        if (!inside()) return MovePointer(vp, position);
    }
    // In a block starting at element 16384, position 16390 with 2-byte elements lies 12 bytes
    // after vp_Begin.
    vp->vp_Cur = vp->vp_Begin + static_cast<int64_t>(vp->vp_ElemSize) * (position - vp->vp_Block->be_FirstSample);
    return true;
}

// One level: the frames of [first, first + count) in reverse order.
void ReverseLevel(SampleInfo* si, int64_t first, int64_t count, bool progress, int32_t index, int32_t total) {
    const int32_t width = si->si_MemBytesPerSample;
    if (si->si_Size <= 0 || first < 0 || first >= si->si_Size || (width != 1 && width != 2 && width != 4)) return;
    const int64_t channels = si->si_Channels == 2 ? 2 : 1;
    count = std::min(count, si->si_Size - first);
    // Drops half a frame left by the clipping: a stereo count of 7 becomes 6.
    count -= count % channels;
    // Five stereo frames are 10 elements and give 10 / 4 = 2 swaps, so the middle frame stays.
    const int64_t swaps = count / (2 * channels);  // frame pairs
    if (swaps <= 0) return;
    VPointer* front = CreateVPointer(si, first, VP_WRITE, width);
    VPointer* back = front != nullptr ? CreateVPointer(si, first + count - channels, VP_WRITE, width) : nullptr;
    if (back == nullptr) {
        FreeVPointer(front);
        return;
    }
    // The progress ends at half the count because each swap settles two frames.
    if (progress) OpenStatusProgress(first, first + count / 2, kReversing, index, total, kProgressPlainCaption);
    // Whole windows at a time: the frames from the front pointer to the end of
    // its block trade places with as many frames backwards from the back
    // pointer to the start of its block. A frame split between two blocks is
    // swapped element by element.
    const int64_t frameBytes = channels * width;
    int64_t frontAt = first;                  // first element of the next front frame
    int64_t backAt = first + count - channels;  // first element of the next back frame
    int64_t k = 0;
    int64_t shown = 0;
    while (k < swaps) {
        const int64_t frontFrames = (front->vp_End - front->vp_Cur) / frameBytes;
        // Counts the frames from the back pointer down to the block's start: at byte 12 with
        // 4-byte frames that is 12 / 4 + 1 = 4. A frame reaching past the block's end gives 0 and
        // takes the element path below.
        const int64_t backFrames =
            back->vp_Cur + frameBytes <= back->vp_End ? (back->vp_Cur - back->vp_Begin) / frameBytes + 1 : 0;
        // The limit swaps - k keeps the two runs from crossing the middle when both pointers are
        // in the same block.
        int64_t n = std::min({frontFrames, backFrames, swaps - k});
        if (n > 0) {
            plat::dsp::SwapMirroredFrames(front->vp_Cur, back->vp_Cur, static_cast<size_t>(n),
                                          static_cast<size_t>(frameBytes));
        } else {
            n = 1;
            for (int64_t c = 0; c < channels; ++c) {
                // The same channel offset on both ends keeps left on the left and right on the
                // right.
                if (!Reposition(front, frontAt + c) || !Reposition(back, backAt + c)) break;
                SwapElements(front, back);
            }
        }
        k += n;
        frontAt += n * channels;
        backAt -= n * channels;
        if (k < swaps && (!Reposition(front, frontAt) || !Reposition(back, backAt))) break;
        if (progress && k - shown >= 0x10000) {
            shown = k;
            SetStatusProgress(first + k * channels);
        }
    }
    if (progress) CloseStatusProgress();
    FreeVPointer(back);
    FreeVPointer(front);
}

void FinishEditedProject(ProjektInfo* pi) {
    // Marking comes first because the save at the end depends on the project being changed.
    MarkProjektChanged(pi);
    RedrawProjektsUsingSource(pi, false);
    ProjectServices().RedrawArrangement(pi, 0);
    SaveWaveProjektIfChanged(pi);
}

template <class T>
void MidAndNegated(SampleInfo* left, SampleInfo* right) {
    const int64_t n = std::min(left->si_Size, right->si_Size);
    // VP_WRITE_OVERVIEW is used here instead of VP_WRITE, and no separate pass over the overview
    // levels follows as in ReverseSample.
    VPointer* l = CreateVPointer(left, 0, VP_WRITE_OVERVIEW, sizeof(T));
    VPointer* r = l != nullptr ? CreateVPointer(right, 0, VP_WRITE_OVERVIEW, sizeof(T)) : nullptr;
    const int32_t maxValue = left->si_MaxValue;
    for (int64_t i = 0; r != nullptr && i < n; ++i) {
        auto* lp = reinterpret_cast<T*>(l->vp_Cur);
        auto* rp = reinterpret_cast<T*>(r->vp_Cur);
        // The sum is formed in 32 bits, so two 16-bit values can't overflow it, and the division
        // cuts towards zero.
        const int32_t mid = (static_cast<int32_t>(*lp) + static_cast<int32_t>(*rp)) / 2;
        *lp = static_cast<T>(mid);
        *rp = static_cast<T>(std::min(maxValue, -mid));
        if (i + 1 < n && (!offline::StepForward(l) || !offline::StepForward(r))) break;
    }
    FreeVPointer(r);
    FreeVPointer(l);
}

void RightFromNegatedLeft(SampleInfo* si) {
    const int64_t frames = si->si_Size / 2;
    VPointer* vp = CreateVPointer(si, 0, VP_WRITE_OVERVIEW, 2);
    const int32_t maxValue = si->si_MaxValue;
    for (int64_t f = 0; vp != nullptr && f < frames; ++f) {
        const int32_t left = *reinterpret_cast<int16_t*>(vp->vp_Cur);
        // The first step goes from the left element to the right one of the same frame, the second
        // to the next frame.
        if (!offline::StepForward(vp)) break;
        *reinterpret_cast<int16_t*>(vp->vp_Cur) = static_cast<int16_t>(std::min(maxValue, -left));
        if (f + 1 < frames && !offline::StepForward(vp)) break;
    }
    FreeVPointer(vp);
}

}  // namespace

void ReverseSample(SampleInfo* si, int64_t first, int64_t count, int32_t index, int32_t total) {
    if (si == nullptr || si->si_Size <= 0) return;
    ReverseLevel(si, first, count, true, index, total);
    for (SampleInfo* level = si->si_Overview; level != nullptr && level->si_Size > 0; level = level->si_Overview) {
        // The division adds up from level to level: first 1000 and count 5000 become 7 and 39,
        // then 0 and 0, where nothing is left to swap.
        first /= kWaveEditOverviewGroup;
        count /= kWaveEditOverviewGroup;
        ReverseLevel(level, first, count, false, index, total);
    }
}

bool ReverseRange(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    const int64_t left = std::max(0, pi->pi_RangeInfo.ri_Left);
    const int64_t right = std::min(pi->pi_RangeInfo.ri_Right, pi->pi_Size);
    if (right <= left) return false;
    const int32_t total = pi->pi_SampleInfoCount;
    int32_t index = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        const int64_t channels = si->si_Channels == 2 ? 2 : 1;
        // Frames become elements here: the range [2, 7) of a stereo sample is passed as first 4
        // and count 10.
        ReverseSample(si, left * channels, (right - left) * channels, ++index, total);
    }
    FinishEditedProject(pi);
    return true;
}

bool MakeSurround(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Size <= 0) return false;
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (first == nullptr) return false;
    auto* second = ListNextAs(first);
    const int32_t width = first->si_MemBytesPerSample;
    if (width != 1 && width != 2) {
        ShowMessage("Surround is available for 8 and 16 bit projects only.");
        return false;
    }
    if (second != nullptr) {
        // Differing widths are refused before anything is written, since both samples are walked
        // with one element type.
        if (second->si_MemBytesPerSample != width) return false;
        if (width == 1) MidAndNegated<int8_t>(first, second);
        else MidAndNegated<int16_t>(first, second);
    } else if (first->si_Channels == 2 && width == 2) {
        RightFromNegatedLeft(first);
    } else {
        return false;
    }
    MarkProjektChanged(pi);
    ProjectServices().RedrawArrangement(pi, 0);
    SaveWaveProjektIfChanged(pi);
    RedrawProjektsUsingSource(pi, false);
    return true;
}
