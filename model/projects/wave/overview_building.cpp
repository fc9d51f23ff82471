// Rebuilding the overview data of sample ranges.

#include "model/projects/wave/overview_building.h"

#include <algorithm>
#include <cstring>

#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_overview_pages.h"
#include "model/arrangement/sample_pointer.h"
#include "model/records/project_options.h"
#include "model/records/sample_info_services.h"
#include "model/records/status_progress.h"

namespace {

constexpr long kCalculatingCaption = 1551;  // "Calculating graphics data..."

// Copies n elements from the reading pointer on, stepping its windows; the
// number copied.
template <class T>
int64_t TakeElements(VPointer* vp, T* out, int64_t n) {
    // A run may cross the border of two windows, so it is gathered in pieces: of 128 elements with
    // 50 left in the window, 50 are copied first and 78 after the next page. A result below n
    // means there was no further page.
    int64_t done = 0;
    while (done < n) {
        if (vp->vp_Cur >= vp->vp_End && !NextPage(vp)) break;
        const int64_t k = std::min(VPointerWindowElements(vp), n - done);
        std::memcpy(out + done, vp->vp_Cur, static_cast<size_t>(k) * sizeof(T));
        vp->vp_Cur += k * static_cast<int64_t>(sizeof(T));
        done += k;
    }
    return done;
}

// Writes one overview element and steps on; false when the overview ends.
// *changed counts values that differ from what was there.
template <class T>
bool PutElement(VPointer* ov, T value, int64_t* changed) {
    if (ov->vp_Cur >= ov->vp_End && !NextPage(ov)) return false;
    T old;
    std::memcpy(&old, ov->vp_Cur, sizeof(T));
    if (changed != nullptr && old != value) ++*changed;
    std::memcpy(ov->vp_Cur, &value, sizeof(T));
    ov->vp_Cur += sizeof(T);
    return true;
}

// The element width picks the peak function at compile time. A stride of 2 looks at one channel of
// interleaved data; floatLimit reaches the float branch only.
template <class T>
T Peak(const T* data, int64_t n, int64_t stride, float floatLimit) {
    if constexpr (sizeof(T) == 1) return static_cast<T>(PeakOfBytes(data, n, stride));
    else if constexpr (sizeof(T) == 2) return static_cast<T>(PeakOfShorts(data, n, stride));
    else return PeakOfFloats(data, n, stride, floatLimit);
}

// Reads the source group by group and writes each group's peak (stereo: two) through a second
// pointer, until the range, the source or the overview ends. The caller picks T by the source's
// width; the overview's width is checked here.
template <class T>
void Build(SampleInfo* si, int64_t first, int64_t count, bool progress) {
    SampleInfo* overview = si->si_Overview;
    if (overview->si_MemBytesPerSample != static_cast<int32_t>(sizeof(T))) return;
    const bool stereo = si->si_Channels == 2;
    if (stereo) first &= ~int64_t{1};
    if (first >= si->si_Size) return;
    count = std::min(count, si->si_Size - first);
    if (count <= 0) return;
    // Mono element 512 belongs to overview element 4. Stereo element 512 opens frame 256, the
    // third group of 128 frames, whose left and right peaks are elements 4 and 5; clearing the
    // lowest bit keeps the start on a left one.
    int64_t at = first / kOverviewReduction;
    if (stereo) at &= ~int64_t{1};
    if (at >= overview->si_Size) return;
    VPointer* in = CreateVPointer(si, first, VP_READ, sizeof(T));
    if (in == nullptr) return;
    VPointer* out = CreateVPointer(overview, at, VP_WRITE, sizeof(T));
    if (out == nullptr) {
        FreeVPointer(in);
        return;
    }
    if (progress) OpenStatusProgress(first, first + count, kCalculatingCaption, 0, 0, kProgressPlainCaption);
    const float limit = stereo ? static_cast<float>(si->si_MaxValue) : -1.0f;
    const bool countChanges = sizeof(T) == 2 && !stereo;
    int64_t changed = 0;
    T group[2 * kOverviewReduction];
    for (int64_t left = count; left > 0;) {
        // `left` counts elements, so stereo halves it: 300 are 150 frames, cut to 128, which takes
        // 256 elements; the other 44 make a group of 22 frames. A single stereo element makes no
        // frame and ends the loop.
        const int64_t frames = std::min<int64_t>(kOverviewReduction, stereo ? left / 2 : left);
        if (frames <= 0) break;
        const int64_t elements = stereo ? 2 * frames : frames;
        if (TakeElements(in, group, elements) != elements) break;
        bool room = true;
        if (stereo) {
            room = PutElement(out, Peak(group, frames, 2, limit), nullptr) &&
                   PutElement(out, Peak(group + 1, frames, 2, limit), nullptr);
        } else {
            room = PutElement(out, Peak(group, frames, 1, limit), countChanges ? &changed : nullptr);
        }
        left -= elements;
        if (progress) SetStatusProgress(first + count - left);
        // A last partial group ends here: 300 mono elements have an overview of 2, so the third
        // group of 44 is read but finds no room.
        if (!room) break;
    }
    if (progress) CloseStatusProgress();
    if (changed > 0) TraceLevel(5, "%ld Unterschiede bei SubType %ld\n", static_cast<long>(changed), static_cast<long>(si->si_TrackNumber));
    FreeVPointer(out);
    FreeVPointer(in);
}

class OverviewServices final : public ISampleInfoServices {
public:
    int BuildSubSampleData(SampleInfo* si, int64_t first, int64_t count, bool progress) override {
        // Without the leading :: the name would find this method, which would call itself without
        // end.
        return ::BuildSubSampleData(si, first, count, progress);
    }
    int UpdateSubSampleDataFrom(SampleInfo* si, int64_t oldSize) override {
        BuildSubSampleDataFrom(si, oldSize);
        return 1;
    }
};

}  // namespace

int BuildSubSampleData(SampleInfo* si, int64_t first, int64_t count, bool progress) {
    if (si == nullptr || first < 0 || (GetProjektCreateOptions() & kProjektOptionNoOverviews) != 0) return 1;
    if (si->si_Overview == nullptr || si->si_Overview->si_Size == 0) return 1;
    switch (si->si_MemBytesPerSample) {
    case 1: Build<int8_t>(si, first, count, progress); break;
    case 2: Build<int16_t>(si, first, count, progress); break;
    case 4: Build<float>(si, first, count, progress); break;
    default: break;
    }
    return 1;
}

int BuildSubSampleDataForProjekt(ProjektInfo* pi, int64_t first, int64_t count) {
    if (pi == nullptr) return 0;
    // Only the first sample is asked, and its answer scales the range for all of them: 1000 frames
    // become 2000 elements.
    const auto* head = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (head != nullptr && (head->si_Flags & SI_FLAG_STEREO) != 0) {
        first *= 2;
        count *= 2;
    }
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        BuildSubSampleData(si, first, count, true);
        // Level 1 must be built before this call, which reads it as the source of level 2. The
        // range shrinks with it: element 32768 is level 1 element 256.
        if (si->si_Overview != nullptr)
            BuildSubSampleData(si->si_Overview, first / kOverviewReduction, count / kOverviewReduction, true);
    }
    return 1;
}

void RebuildSecondLevel(SampleInfo* si, bool progress) {
    if (si != nullptr && si->si_Overview != nullptr)
        BuildSubSampleData(si->si_Overview, 0, si->si_Overview->si_Size, progress);
}

int RebuildSubSampleDataOfProjekt(ProjektInfo* pi, bool progress) {
    if (pi == nullptr) return 0;
    int n = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++n)
        RebuildSecondLevel(si, progress);
    return n;
}

// Each round builds the overview of `si`, then makes that overview the source and scales `first`
// to it. From 0 on, 1,000,000 elements give 7812 on level 1 and 61 on level 2; 61 is not more than
// 128, so the climb stops. A missing overview ends it as well.
void BuildSubSampleDataFrom(SampleInfo* si, int64_t first) {
    while (si != nullptr && first >= 0 && si->si_Size - first > kOverviewReduction) {
        BuildSubSampleData(si, first, si->si_Size - first, true);
        si = si->si_Overview;
        first /= kOverviewReduction;
    }
}

ISampleInfoServices& OverviewBuildingServices() {
    // Made on the first call and shared by all callers; the reference stays valid until the
    // program ends.
    static OverviewServices services;
    return services;
}
