// Resampled copies of wave projects.

#include "engine/audio/projects/project_rate.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/projects/project_close.h"

namespace {

// Reads the sample's values with the channels interleaved; si_Size counts values, not frames. The
// loop relies on ReadSampleAsFloat to move the pointer on. An empty result means an empty sample
// or no pointer.
std::vector<float> ReadAll(SampleInfo* si) {
    std::vector<float> values;
    if (si->si_Size <= 0) return values;
    VPointer* vp = CreateVPointerForSample(si, 0, VP_READ);
    if (vp == nullptr) return values;
    values.reserve(static_cast<size_t>(si->si_Size));
    for (int64_t i = 0; i < si->si_Size; ++i) values.push_back(ReadSampleAsFloat(vp));
    FreeVPointer(vp);
    return values;
}

// Writes in the element's own units: integers are rounded, not scaled, so 100.6 is stored as 101.
// The caller moves the pointer on.
void Store(VPointer* vp, float v) {
    switch (vp->vp_ElemSize) {
    case 1: *reinterpret_cast<int8_t*>(vp->vp_Cur) = static_cast<int8_t>(std::lround(v)); break;
    case 2: *reinterpret_cast<int16_t*>(vp->vp_Cur) = static_cast<int16_t>(std::lround(v)); break;
    default: *reinterpret_cast<float*>(vp->vp_Cur) = v; break;
    }
}

// The source's frames at `step` source frames a target frame, linearly interpolated.
bool Resample(SampleInfo* from, SampleInfo* to, double step) {
    const std::vector<float> values = ReadAll(from);
    const int32_t channels = from->si_Channels >= 2 ? 2 : 1;
    const int64_t sourceFrames = static_cast<int64_t>(values.size()) / channels;
    const int64_t frames = to->si_Size / channels;
    // An empty target counts as done, but an empty source cannot fill a target that has frames.
    if (sourceFrames == 0 || frames == 0) return frames == 0;
    VPointer* vp = CreateVPointerForSample(to, 0, VP_WRITE);
    if (vp == nullptr) return false;
    for (int64_t f = 0; f < frames; ++f) {
        const double at = f * step;
        // Both indices stop at the last source frame. With two source frames and step 0.5, target
        // frame 1 lies halfway between them, while frame 3 (at 1.5) has i = j = 1 and repeats the
        // last one.
        const int64_t i = std::min<int64_t>(static_cast<int64_t>(at), sourceFrames - 1);
        const int64_t j = std::min<int64_t>(i + 1, sourceFrames - 1);
        const float w = static_cast<float>(at - static_cast<double>(i));
        for (int32_t c = 0; c < channels; ++c) {
            const float a = values[static_cast<size_t>(i * channels + c)];
            const float b = values[static_cast<size_t>(j * channels + c)];
            Store(vp, a + (b - a) * w);
            AdvanceVPointer(vp);
        }
    }
    FreeVPointer(vp);
    return true;
}

}  // namespace

std::string ResampledProjectName(const ProjektInfo* pi, int32_t rate) {
    if (pi == nullptr) return {};
    const std::string file = pi->pi_FileName;
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    // A dot counts only after the last slash, so a folder name with a dot is not split.
    // "voice.wav" at 44100 becomes "voice#44kHz.wav".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    char tag[24];
    std::snprintf(tag, sizeof tag, "#%02dkHz", rate / 1000);
    return hasExtension ? file.substr(0, dot) + tag + file.substr(dot) : file + tag;
}

ProjektInfo* CreateResampledProject(ProjektInfo* pi, int32_t rate) {
    if (pi == nullptr || rate <= 0 || pi->pi_Periods <= 0) return nullptr;
    SampleInfo* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (first == nullptr) return nullptr;
    const std::string name = ResampledProjectName(pi, rate);
    const int32_t channels = first->si_Channels >= 2 ? 2 : 1;
    // Source frames per target frame: from 48000 to 24000 the step is 2, so 48000 source frames
    // give 24000.
    const double step = static_cast<double>(pi->pi_Periods) / rate;
    const int64_t frames = static_cast<int64_t>(static_cast<double>(first->si_Size / channels) / step);
    // The size parameter below has 32 bits, so longer results are refused before the cast.
    if (frames > INT32_MAX) return nullptr;
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_FileName = name.c_str();
    p.pp_DirName = pi->pi_DirName;
    p.pp_TrackCount = pi->pi_SampleInfoCount > 0 ? pi->pi_SampleInfoCount : 1;
    p.pp_Rate = rate;
    p.sp_Flags = first->si_Flags & (SI_FLAG_RAM | SI_FLAG_DISK | SI_FLAG_WAVFILE | SI_FLAG_STEREO | SI_FLAG_MONO_WAV);
    p.sp_Bits = first->si_Bits;
    p.sp_Size = static_cast<int32_t>(frames);
    ProjektInfo* copy = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    if (copy == nullptr) return nullptr;
    SampleInfo* to = ListFirstAs<SampleInfo>(&copy->pi_SampleInfoList);
    // Walks both sample lists in step, pairing them by position. If one pair fails, the partly
    // filled copy is closed and the source stays as it was.
    for (SampleInfo* from = first; from != nullptr && to != nullptr; from = ListNextAs(from), to = ListNextAs(to)) {
        if (!Resample(from, to, step)) {
            CloseProjekt(copy);
            return nullptr;
        }
    }
    MarkProjektChanged(copy);
    return copy;
}

// Tries the cheapest way first: the project itself, a copy already open, a copy on disk, and only
// then a new one. When the rate already fits, pi is returned and stays open even with dropSource.
ProjektInfo* GetProjectAtRate(ProjektInfo* pi, int32_t rate, bool dropSource) {
    if (pi == nullptr) return nullptr;
    if (rate <= 0 || rate == pi->pi_Periods) return pi;
    const std::string name = ResampledProjectName(pi, rate);
    ProjektInfo* result = FindProjektByName(name.c_str(), pi->pi_DirName, kLookupWaveProjekte, nullptr);
    if (result == nullptr) {
        const std::string path = std::string(pi->pi_DirName) + "/" + name;
        if (::access(path.c_str(), R_OK) == 0) result = FindOrOpenProjektByPath(path.c_str());
    }
    if (result == nullptr) result = CreateResampledProject(pi, rate);
    // The name holds only whole kHz, so 44100 and 44056 share one; the real rate decides whether
    // the copy found is usable.
    if (result != nullptr && result->pi_Periods != rate) {
        CloseProjekt(result);
        result = nullptr;
    }
    // The source is closed only once a result exists. On failure the caller still has pi open;
    // after success with dropSource it must no longer use pi.
    if (result != nullptr && result != pi && dropSource) CloseProjekt(pi);
    return result;
}
