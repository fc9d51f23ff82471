#pragma once
// A small arrangement in memory for the mixer's tests: a project record with
// its master channel and a few tracks with their mix states, nothing loaded,
// and a watcher of the audio log lines.

#include <memory>
#include <string>
#include <vector>

#include "core/audio/sample_conversion_settings.h"
#include "core/memory/node_list.h"
#include "engine/audio/trace/audio_trace.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_mixer.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_values.h"

namespace mixing_test {

inline std::vector<std::string>& LoggedLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Watches the audio log and restores the engine format for the test's life.
class LogWatch {
public:
    LogWatch() {
        LoggedLines().clear();
        previous_ = SetAudioTraceWatcher([](const std::string& line) { LoggedLines().push_back(line); });
        format_ = GetInternalSampleFormat();
    }
    ~LogWatch() {
        SetAudioTraceWatcher(previous_);
        SetInternalSampleFormat(format_);
    }
    static bool Logged(const std::string& part) {
        for (const auto& line : LoggedLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    AudioTraceWatcher previous_ = nullptr;
    int format_ = 1;
};

// A project of `rate` Hz and `size` frames with stereo (2) or mono (1) tracks.
class Arrangement {
public:
    Arrangement(std::vector<int> channels, int32_t rate = 48000, int32_t size = 480000)
        : project_(std::make_unique<ProjektInfo>()) {
        ListInit(&project_->pi_SampleInfoList, &project_->pi_SampleInfoCount);
        project_->pi_Periods = rate;
        project_->pi_Size = size;
        for (int c : channels) {
            tracks_.push_back(std::make_unique<SampleInfo>());
            SampleInfo* t = tracks_.back().get();
            t->si_Channels = c;
            for (auto& curve : t->si_TrackCurves) ListInit(&curve.tec_Points, &curve.tec_PointCount);
            ListAddTail(&project_->pi_SampleInfoList, &t->si_Node, &project_->pi_SampleInfoCount, 0);
        }
        InitProjectMixer(project_.get());
    }
    ~Arrangement() {
        for (auto& t : tracks_) FreeTrackCurves(t.get());
    }
    ProjektInfo* pi() { return project_.get(); }
    SampleInfo* track(size_t i) { return tracks_[i].get(); }
    // A curve of the track switched on with points {position, value}.
    void Curve(size_t i, int32_t id, std::vector<std::pair<int32_t, int32_t>> points) {
        SampleInfo* t = track(i);
        t->si_TrackFlags |= kTrackEffectsOn;
        MasterFXSetActive(t, id);
        TrackEffectCurve& curve = t->si_TrackCurves[id];
        for (auto [position, value] : points) {
            RubberListEntry* p = NewRubberListEntry(__FILE__, __LINE__, position, value, 0, 0.0, 0, nullptr, -1.0);
            ListAddTail(&curve.tec_Points, &p->rle_Node, &curve.tec_PointCount, 0);
        }
    }

private:
    std::unique_ptr<ProjektInfo> project_;
    std::vector<std::unique_ptr<SampleInfo>> tracks_;
};

}  // namespace mixing_test
