// The loudness curve of an object's sound.

#include "engine/video/keyframes/ui/kfa_sound_scan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/text/round_to_int.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"

namespace vidcraft::video::keyframes {

namespace {

// Walks the object's media frame by frame as the object plays it: a looping
// object jumps back to its loop start behind the loop end, any other ends at
// its end sample. Reading also ends where the media itself ends.
class ObjectFrameReader {
public:
    ObjectFrameReader(PlayListEntry* object, SampleInfo* si, VPointer* vp)
        : vp_(vp),
          channels_(std::max<int64_t>(si->si_Channels, 1)),
          size_(si->si_Size),
          looping_((object->ple_Flags & PLE_LOOP_ON) != 0),
          current_(looping_ ? object->ple_OrigStartSample : object->ple_StartSample),
          end_(object->ple_EndSample),
          loopStart_(object->ple_OrigLoopStart),
          loopEnd_(object->ple_OrigLoopEnd),
          element_(channels_ * object->ple_OrigStartSample) {}

    bool Ended() const { return ended_; }

    // Reads the next `frames` frames into lo/hi; false once reading ended.
    bool Read(int64_t frames, float& lo, float& hi) {
        while (frames > 0 && !ended_) {
            int64_t run = frames;
            if (!looping_) run = std::min(run, end_ - current_);
            else run = std::min(run, loopEnd_ + 1 - current_);
            run = std::min(run, (size_ - element_) / channels_);
            if (run <= 0) {
                ended_ = true;
                break;
            }
            ReadRun(run * channels_, lo, hi);
            frames -= run;
            current_ += run;
            element_ += run * channels_;
            if (looping_ && current_ > loopEnd_) {
                current_ = loopStart_;
                element_ = channels_ * loopStart_;
                if (loopStart_ < 0 || loopStart_ > loopEnd_ || !MovePointer(vp_, element_)) ended_ = true;
            }
        }
        return !ended_;
    }

private:
    // `count` elements from element_ on, all inside the media, walked a
    // window at a time. The pointer moves on to the next block only while
    // the media goes on, so it never steps past the media's last element.
    void ReadRun(int64_t count, float& lo, float& hi) {
        int64_t at = element_;
        while (count > 0) {
            const int64_t inWindow = std::min(count, VPointerWindowElements(vp_));
            if (inWindow <= 0) {
                ended_ = true;
                return;
            }
            switch (vp_->vp_ElemSize) {
            case 1: Scan(reinterpret_cast<const int8_t*>(vp_->vp_Cur), inWindow, lo, hi); break;
            case 2: Scan(reinterpret_cast<const int16_t*>(vp_->vp_Cur), inWindow, lo, hi); break;
            case 4: Scan(reinterpret_cast<const float*>(vp_->vp_Cur), inWindow, lo, hi); break;
            default: break;
            }
            count -= inWindow;
            at += inWindow;
            vp_->vp_Cur += inWindow * vp_->vp_ElemSize;
            if (vp_->vp_Cur >= vp_->vp_End && at < size_ && !NextPage(vp_)) {
                ended_ = true;
                return;
            }
        }
    }

    // Lowest and highest element, in the elements' own type so that the
    // loop runs on whole vectors (the comparison form is the one that maps
    // to the vector min and max instructions).
    template <class T>
    static void Scan(const T* p, int64_t count, float& lo, float& hi) {
        if (count <= 0) return;
        T l = p[0];
        T h = p[0];
        for (int64_t i = 1; i < count; ++i) {
            const T v = p[i];
            l = v < l ? v : l;
            h = v > h ? v : h;
        }
        lo = std::min(lo, static_cast<float>(l));
        hi = std::max(hi, static_cast<float>(h));
    }

    VPointer* vp_;
    int64_t channels_;
    int64_t size_;
    bool looping_;
    int64_t current_;
    int64_t end_;
    int64_t loopStart_;
    int64_t loopEnd_;
    int64_t element_;  // the element the pointer stands on
    bool ended_ = false;
};

double Clamp01(double r) {
    return std::isnan(r) ? 0.0 : std::clamp(r, 0.0, 1.0);
}

}  // namespace

bool CanScanObjectSound(PlayListEntry* object) {
    if (object == nullptr || object->ple_SampleInfo == nullptr) return false;
    if (FindVirtualProjektOfObject(object) == nullptr) return false;
    return (object->ple_SampleInfo->si_Flags & SI_FLAGS_AUDIO) != 0;
}

RubberPairs ScanObjectSound(PlayListEntry* object, double from, double to) {
    RubberPairs pairs;
    if (!CanScanObjectSound(object)) return pairs;
    ProjektInfo* project = FindVirtualProjektOfObject(object);
    SampleInfo* si = object->ple_SampleInfo;

    double tempo = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, project);
    if (!(tempo > 0.0) || !std::isfinite(tempo)) tempo = 1.0;
    const double length = static_cast<double>(object->ple_EndSample) - object->ple_StartSample;
    const int64_t a = RoundToInt64(length * Clamp01(from), kRoundNearest);
    const int64_t b = RoundToInt64(length * Clamp01(to), kRoundNearest);
    const int32_t rate = project->pi_Periods > 0 ? project->pi_Periods : GetDefaultSampleRate();
    // A rate below 50 would make blocks of no sample.
    const int64_t block = std::max<int64_t>(rate / 50, 1);
    if (b <= a) return pairs;
    const int64_t n = (b - a + block - 1) / block;

    const int64_t channels = std::max<int64_t>(si->si_Channels, 1);
    const int64_t start = channels * static_cast<int64_t>(object->ple_OrigStartSample);
    if (start < 0 || start >= si->si_Size) return pairs;
    VPointer* vp = CreateVPointerForSample(si, start, VP_READ);
    if (vp == nullptr) return pairs;

    std::vector<float> lows(static_cast<size_t>(n), 1e30f);
    std::vector<float> highs(static_cast<size_t>(n), -1e30f);
    std::vector<bool> read(static_cast<size_t>(n), false);
    ObjectFrameReader reader(object, si, vp);
    float skipLo = 0.0f;
    float skipHi = 0.0f;
    reader.Read(RoundToInt64(static_cast<double>(a) * tempo, kRoundNearest), skipLo, skipHi);
    const double step = static_cast<double>(block) * tempo;
    int64_t previous = 0;
    for (int64_t k = 0; k < n && !reader.Ended(); ++k) {
        const int64_t next = RoundToInt64(static_cast<double>(k + 1) * step, kRoundNearest);
        const int64_t frames = next - previous;
        previous = next;
        if (frames <= 0) continue;
        float lo = 1e30f;
        float hi = -1e30f;
        reader.Read(frames, lo, hi);
        if (lo <= hi) {
            lows[static_cast<size_t>(k)] = lo;
            highs[static_cast<size_t>(k)] = hi;
            read[static_cast<size_t>(k)] = true;
        }
    }
    FreeVPointer(vp);

    // Blocks without a sample take the value of the block before them (the
    // first read block's for those in front).
    const auto firstRead = std::find(read.begin(), read.end(), true);
    if (firstRead == read.end()) return pairs;
    size_t source = static_cast<size_t>(firstRead - read.begin());
    for (size_t k = 0; k < read.size(); ++k) {
        if (read[k]) {
            source = k;
        } else {
            lows[k] = lows[source];
            highs[k] = highs[source];
        }
    }

    double lo = 1.0;
    double hi = -1.0;
    for (size_t k = 0; k < lows.size(); ++k) {
        lo = std::min(lo, static_cast<double>(lows[k]));
        hi = std::max(hi, static_cast<double>(highs[k]));
    }
    const double centre = (hi + lo) / 2.0;
    const double scale = 2.0 / std::max(hi - lo, 1e-16);
    pairs.resize(static_cast<size_t>(n));
    for (size_t k = 0; k < pairs.size(); ++k) {
        pairs[k] = {static_cast<double>(k) / static_cast<double>(n), scale * (highs[k] - centre)};
    }
    ThinOutRubberPairs(pairs);
    return pairs;
}

}  // namespace vidcraft::video::keyframes
