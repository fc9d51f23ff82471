#include "app/arranger/editing/wave_range_samples.h"

#include <algorithm>
#include <cstring>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"

namespace {

// Every object of every loaded arrangement (its tracks).
template <class Visit>
void ForEachWaveUserObject(Visit visit) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                visit(o);
}

bool PlaysWaveChannelOf(const PlayListEntry* o, ProjektInfo* wave) {
    if (o->ple_SampleInfo == nullptr) return false;
    for (auto* si = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (o->ple_SampleInfo == si) return true;
    return false;
}

SampleInfo* WaveChannelAt(ProjektInfo* pi, int32_t index) {
    auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    for (int32_t i = 0; si != nullptr && i < index; ++i) si = ListNextAs(si);
    return si;
}

int32_t WaveChannelIndex(ProjektInfo* pi, const SampleInfo* channel) {
    int32_t i = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++i)
        if (si == channel) return i;
    return -1;
}

void ShiftWaveMediaPositions(PlayListEntry* o, int32_t threshold, int32_t delta) {
    for (int32_t* field : {&o->ple_StartSample, &o->ple_EndSample, &o->ple_LoopStart, &o->ple_LoopEnd,
                           &o->ple_OrigStartSample, &o->ple_OrigEndSample, &o->ple_OrigLoopStart,
                           &o->ple_OrigLoopEnd})
        if (*field >= threshold) *field += delta;
    o->ple_Flags |= PLE_NEEDS_REDRAW;
}

bool CopyWaveValuesForwards(VPointer* in, VPointer* out, int64_t count, int32_t width) {
    while (count > 0) {
        const int64_t run = std::min({count, VPointerWindowElements(in), VPointerWindowElements(out)});
        if (run <= 0) return false;
        std::memmove(out->vp_Cur, in->vp_Cur, static_cast<size_t>(run * width));
        in->vp_Cur += run * width;
        out->vp_Cur += run * width;
        count -= run;
        if (count == 0) break;
        if ((in->vp_Cur >= in->vp_End && !NextPage(in)) || (out->vp_Cur >= out->vp_End && !NextPage(out)))
            return false;
    }
    return true;
}

// The pointers stand on the last value of the span; runs go down to the windows' starts.
bool CopyWaveValuesBackwards(VPointer* in, VPointer* out, int64_t count, int32_t width) {
    while (count > 0) {
        const int64_t inRun = (in->vp_Cur - in->vp_Begin) / width + 1;
        const int64_t outRun = (out->vp_Cur - out->vp_Begin) / width + 1;
        const int64_t run = std::min({count, inRun, outRun});
        if (run <= 0) return false;
        const int64_t back = (run - 1) * width;
        std::memmove(out->vp_Cur - back, in->vp_Cur - back, static_cast<size_t>(run * width));
        count -= run;
        if (count == 0) break;
        in->vp_Cur -= run * width;
        out->vp_Cur -= run * width;
        if ((in->vp_Cur < in->vp_Begin && !PrevPage(in)) || (out->vp_Cur < out->vp_Begin && !PrevPage(out)))
            return false;
    }
    return true;
}

}  // namespace

bool CopyChannelValues(SampleInfo* source, SampleInfo* target, int64_t from, int64_t to, int64_t count,
                       bool backward) {
    if (source == nullptr || target == nullptr || from < 0 || to < 0) return false;
    if (source->si_MemBytesPerSample != target->si_MemBytesPerSample) return false;
    count = std::min({count, source->si_Size - from, target->si_Size - to});
    if (count <= 0) return true;
    const int32_t width = source->si_MemBytesPerSample;
    VPointer* in = CreateVPointer(source, backward ? from + count - 1 : from, VP_READ, width);
    VPointer* out = in != nullptr ? CreateVPointer(target, backward ? to + count - 1 : to, VP_WRITE_OVERVIEW, width)
                                  : nullptr;
    const bool copied = in != nullptr && out != nullptr &&
                        (backward ? CopyWaveValuesBackwards(in, out, count, width) : CopyWaveValuesForwards(in, out, count, width));
    if (out != nullptr) FreeVPointer(out);
    if (in != nullptr) FreeVPointer(in);
    return copied;
}

bool IsSampleRangeUsed(const SampleInfo* channel, int32_t a, int32_t b) {
    bool used = false;
    ForEachWaveUserObject([&](PlayListEntry* o) {
        if (o->ple_SampleInfo == channel && o->ple_StartSample < b && o->ple_EndSample > a) used = true;
    });
    return used;
}

bool IsWaveRangeUsed(ProjektInfo* pi, int32_t a, int32_t b) {
    if (pi == nullptr) return false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (si->si_Users > 0 && IsSampleRangeUsed(si, a, b)) return true;
    return false;
}

int32_t ShiftWaveObjects(ProjektInfo* pi, int32_t a, int32_t b, bool cut) {
    if (pi == nullptr || a == b) return 0;
    int32_t moved = 0;
    ForEachWaveUserObject([&](PlayListEntry* o) {
        if (!PlaysWaveChannelOf(o, pi)) return;
        ShiftWaveMediaPositions(o, cut ? b : a, cut ? a - b : b - a);
        ++moved;
    });
    return moved;
}

bool SetWaveProjectLength(ProjektInfo* pi, int32_t frames) {
    if (pi == nullptr || frames < 0) return false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (SetSampleSize(pi, si, int64_t{frames} * std::max(1, si->si_Channels)) == 0) return false;
    pi->pi_Size = frames;
    return true;
}

int32_t RepointObjectsToProject(ProjektInfo* clip, ProjektInfo* pi, int32_t shift) {
    if (clip == nullptr || pi == nullptr || clip == pi) return 0;
    int32_t moved = 0;
    ForEachWaveUserObject([&](PlayListEntry* o) {
        const int32_t index = WaveChannelIndex(clip, o->ple_SampleInfo);
        SampleInfo* channel = index >= 0 ? WaveChannelAt(pi, index) : nullptr;
        if (channel == nullptr) return;
        UnLockSample(o->ple_SampleInfo);
        o->ple_SampleInfo = LockSample(channel);
        o->ple_Projekt = pi;
        ShiftWaveMediaPositions(o, INT32_MIN, shift);
        ++moved;
    });
    return moved;
}
